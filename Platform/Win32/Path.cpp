#include "Platform/Win32/Path.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>

BOOL PathFileExistsA(LPCSTR path) {
    if (path == nullptr || *path == '\0') return FALSE;
    std::string native(path);
    std::replace(native.begin(), native.end(), '\\', '/');
    struct stat info {};
    return stat(native.c_str(), &info) == 0 ? TRUE : FALSE;
}
