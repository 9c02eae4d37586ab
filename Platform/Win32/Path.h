#pragma once
// File lookup of the Win32 subset (shlwapi). Paths may separate folders with `\` or `/`: the
// backslashes are translated to slashes before the file system sees the path, so Windows-style
// names written by the engine resolve unchanged.

#include <string>

#include "Platform/Win32/Win32Types.h"

// TRUE when a file or folder exists at `path`; FALSE for a null or empty path or when nothing
// (reachable) is there.
BOOL PathFileExistsA(LPCSTR path);

namespace platform_paths {

// The path as the file system here takes it: Windows separators turned into ours. Every path the
// platform layer receives goes through this before it is opened.
std::string NativePath(std::string path);

}  // namespace platform_paths
