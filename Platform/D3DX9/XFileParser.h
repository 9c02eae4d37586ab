#pragma once
// Parses a whole .x file (any encoding) in one pass: templates it declares join the document's
// registry, data objects are packed into the document. The registry starts as a copy of the
// templates registered with the reader.

#include <cstddef>
#include <cstdint>

#include "Platform/D3DX9/XFileDocument.h"

namespace xfile {

// Parses file bytes (header included). On failure the document is left incomplete and must be
// discarded. Codes: those of ID3DXFile::CreateEnumObject.
HRESULT ParseDocument(const std::uint8_t* data, std::size_t size, CXFileDocument& document);
// The same for a file read into input, whose pages are given back as parsing passes them.
HRESULT ParseDocument(CByteArena& input, CXFileDocument& document);

}  // namespace xfile
