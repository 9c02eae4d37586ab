#include "Platform/Win32/Path.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>

namespace platform_paths {

std::string NativePath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

}  // namespace platform_paths

BOOL PathFileExistsA(LPCSTR path) {
    if (path == nullptr || *path == '\0') return FALSE;
    struct stat info {};
    return stat(platform_paths::NativePath(path).c_str(), &info) == 0 ? TRUE : FALSE;
}
