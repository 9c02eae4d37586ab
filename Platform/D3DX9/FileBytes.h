#pragma once
// Whole-file reading shared by the D3DX functions that take paths; either separator is accepted.

#include <cstdint>
#include <string>
#include <vector>

namespace d3dx9_detail {

enum class EReadResult { Ok, CannotOpen, ReadError, OutOfMemory };

// CannotOpen for anything but a regular file that can be opened.
EReadResult ReadWholeFile(const char* path, std::vector<std::uint8_t>& bytes);

}  // namespace d3dx9_detail
