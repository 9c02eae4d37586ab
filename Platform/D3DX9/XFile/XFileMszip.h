#pragma once
// MSZIP decompression of compressed .x files ("tzip", "bzip"): after the header, a DWORD with the
// decompressed size, then blocks of WORD decompressed size, WORD compressed size and the
// compressed bytes ("CK" and a raw deflate stream). Each block holds at most 32 KB and may refer
// back into the previous block's output.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/Win32/Win32Types.h"

namespace xfile {

// Decompresses the part of a file that follows its 16-byte header. D3DXFERR_BADFILE for a
// corrupt, truncated or oversized stream, and for one that would expand beyond kMaxExpansion
// times size (kExpansionFloor at least); E_OUTOFMEMORY when the output cannot be held.
HRESULT DecompressMszip(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& output);

}  // namespace xfile
