#pragma once
// Reads a .x file from disk into pages of its own rather than the heap, so that the parser can
// give back what it has read while it reads on: a large file is never held whole beside the data
// parsed from it.

#include "Platform/D3DX9/XFileDocument.h"

namespace xfile {

// The whole file at path (either separator) into bytes. S_OK, D3DXFERR_FILENOTFOUND,
// D3DXFERR_BADFILE when reading fails, or E_OUTOFMEMORY.
HRESULT ReadFileInput(const char* path, CByteArena& bytes);

}  // namespace xfile
