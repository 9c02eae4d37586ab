#pragma once
// Parses a whole .x file (any encoding) in one pass: templates it declares join the document's
// registry, data objects are packed into the document. The registry starts as a copy of the
// templates registered with the reader.

#include <cstddef>
#include <cstdint>

#include "Platform/D3DX9/XFile/XFileDocument.h"

namespace xfile {

// Parses file bytes (header included). On failure the document is left incomplete and must be
// discarded. Codes: those of ID3DXFile::CreateEnumObject.
HRESULT ParseDocument(const std::uint8_t* data, std::size_t size, CXFileDocument& document);
// The same for the file at path (either separator), read as parsing goes: a text file through a
// window of textWindowBytes, any other file whole. Also D3DXFERR_FILENOTFOUND, and
// D3DXFERR_BADFILE when reading fails.
HRESULT ParseFile(const char* path, CXFileDocument& document, std::size_t textWindowBytes);
HRESULT ParseFile(const char* path, CXFileDocument& document);

}  // namespace xfile
