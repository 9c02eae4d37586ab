/*
 * Helpers for fuzz targets: a check that reports a failed condition and aborts, a D3DX file reader
 * with three template sets registered, a per-process scratch file that fuzz input is written to,
 * and a byte sum that reads a buffer through volatile reads.
 */
#include "fuzz/FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "Platform/D3DX9/XFile/XFileTemplates.h"

namespace fuzz {

void CheckThat(bool condition, const char* text, const char* file, int line) {
    if (condition) return;
    // Prints the failed expression with its file and line, then aborts.
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, text);
    std::abort();
}

ID3DXFile* MakeStandardReader() {
    ID3DXFile* file = nullptr;
    if (D3DXFileCreate(&file) != S_OK) FUZZ_CHECK(false);
    // The three sets are registered in order; any one not returning S_OK fails the check.
    if (file->RegisterTemplates(D3DRM_XTEMPLATES, D3DRM_XTEMPLATE_BYTES) != S_OK ||
        file->RegisterTemplates(XSKINEXP_TEMPLATES, XSKINEXP_TEMPLATE_BYTES) != S_OK ||
        file->RegisterTemplates(XEXTENSIONS_TEMPLATES, XEXTENSIONS_TEMPLATE_BYTES) != S_OK) {
        FUZZ_CHECK(false);
    }
    return file;
}

CScratchFile::CScratchFile(const char* name) {
    const std::filesystem::path shm = "/dev/shm";
    // The process id keeps scratch files of parallel fuzzing processes apart.
    const std::filesystem::path folder = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    path_ = (folder / ("mora-fuzz-" + std::to_string(getpid()) + "-" + name)).string();
}

CScratchFile::~CScratchFile() { std::remove(path_.c_str()); }

void CScratchFile::Write(const std::uint8_t* data, std::size_t size) const {
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    if (file == nullptr) FUZZ_CHECK(false);
    // With zero size fwrite is skipped, leaving an empty file.
    if (size != 0 && std::fwrite(data, 1, size, file) != size) FUZZ_CHECK(false);
    if (std::fclose(file) != 0) FUZZ_CHECK(false);
}

std::uint8_t Touch(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const volatile std::uint8_t*>(data);
    std::uint8_t sum = 0;
    // The sum wraps modulo 256: bytes 200 and 100 give 44.
    for (std::size_t i = 0; i < size; ++i) sum = static_cast<std::uint8_t>(sum + bytes[i]);
    return sum;
}

}  // namespace fuzz
