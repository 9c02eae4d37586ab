#include "Platform/D3DX9/FileBytes.h"

#include <sys/stat.h>

#include <cstdio>
#include <new>
#include <stdexcept>

#include "Platform/Win32/Path.h"

namespace d3dx9_detail {

EReadResult ReadWholeFile(const char* path, std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(platform_paths::NativePath(path).c_str(), "rb");
    if (file == nullptr) return EReadResult::CannotOpen;
    // Directories and devices open too, and report sizes that are not theirs: only files are read.
    struct stat status {};
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) {
        std::fclose(file);
        return EReadResult::CannotOpen;
    }
    EReadResult result = EReadResult::Ok;
    try {
        // One read into a buffer of the file's size, so large files are neither copied nor
        // reallocated; the loop below picks up whatever else there is.
        if (std::fseek(file, 0, SEEK_END) == 0) {
            const long size = std::ftell(file);
            std::rewind(file);
            if (size > 0) {
                bytes.resize(static_cast<std::size_t>(size));
                bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
            }
        }
        std::uint8_t chunk[65536];
        std::size_t read = 0;
        while ((read = std::fread(chunk, 1, sizeof(chunk), file)) != 0) bytes.insert(bytes.end(), chunk, chunk + read);
        if (std::ferror(file)) result = EReadResult::ReadError;
    } catch (const std::bad_alloc&) {
        result = EReadResult::OutOfMemory;
    } catch (const std::length_error&) {
        result = EReadResult::OutOfMemory;
    }
    std::fclose(file);
    return result;
}

}  // namespace d3dx9_detail
