#pragma once
// Shared pieces of the fuzz targets: a reader with the standard templates, and a scratch file
// that holds one input at a time.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/D3DX9/D3DX9File.h"

// FUZZ_CHECK(condition): a finding when false; names the condition and aborts.
#define FUZZ_CHECK(condition) ::fuzz::CheckThat((condition), #condition, __FILE__, __LINE__)

namespace fuzz {

void CheckThat(bool condition, const char* text, const char* file, int line);

// A reader with the three standard template sets registered; aborts if they fail to register.
ID3DXFile* MakeStandardReader();

// A file of this process in memory-backed storage (/dev/shm when there is one), rewritten for
// every input and removed at exit.
class CScratchFile {
public:
    explicit CScratchFile(const char* name);
    ~CScratchFile();
    CScratchFile(const CScratchFile&) = delete;
    CScratchFile& operator=(const CScratchFile&) = delete;

    void Write(const std::uint8_t* data, std::size_t size) const;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Reads every byte so that the address sanitizer checks the whole range really exists.
std::uint8_t Touch(const void* data, std::size_t size);

}  // namespace fuzz
