#pragma once
// The engine names files with backslashes (resource folders and names are joined with one); the
// file system here separates folders with slashes. Paths the engine and the front ends open
// themselves, rather than through the platform layer, pass through this so that both separators
// work.

#include <algorithm>
#include <string>

namespace vekt {

inline std::string FileSystemPath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

}  // namespace vekt
