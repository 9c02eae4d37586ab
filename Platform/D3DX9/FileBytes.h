#pragma once
// Whole-file reading shared by the D3DX functions that take paths; either separator is accepted.

#include <cstdint>
#include <vector>

namespace d3dx9_detail {

enum class EReadResult { Ok, CannotOpen, ReadError, OutOfMemory };

EReadResult ReadWholeFile(const char* path, std::vector<std::uint8_t>& bytes);

}  // namespace d3dx9_detail
