// Import throughput of .x files: a grid with smooth normals, texture coordinates and a material
// list, written as text and as binary, read through ImportFile and GetSubMesh as a mesh reads it.
// Reports file bytes per second and the peak heap in use during the import against the decoded
// vertex and face data it yields.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>

#include "Vekt-Render/DirectX/CImportXFile.h"
#include "tools/XFileWriter.h"

namespace {

// Heap accounting through the global allocation functions.
std::size_t gInUse = 0;
std::size_t gPeak = 0;

void* Allocate(std::size_t bytes) {
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    if (block == nullptr) throw std::bad_alloc();
    gInUse += malloc_usable_size(block);
    if (gInUse > gPeak) gPeak = gInUse;
    return block;
}

void Free(void* block) {
    if (block == nullptr) return;
    gInUse -= malloc_usable_size(block);
    std::free(block);
}

}  // namespace

void* operator new(std::size_t bytes) { return Allocate(bytes); }
void* operator new[](std::size_t bytes) { return Allocate(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    try {
        return Allocate(bytes);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
    try {
        return Allocate(bytes);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* block) noexcept { Free(block); }
void operator delete[](void* block) noexcept { Free(block); }
void operator delete(void* block, std::size_t) noexcept { Free(block); }
void operator delete[](void* block, std::size_t) noexcept { Free(block); }

namespace {

namespace fs = std::filesystem;

// The grid files of one run, in a folder removed when the run ends.
struct SGridFolder {
    fs::path path = fs::temp_directory_path() / ("ximportbench-" + std::to_string(::getpid()));
    ~SGridFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

// Each grid file is written once per run.
const std::string& GridFile(std::uint32_t cells, xwriter::EFormat format) {
    static SGridFolder folder;
    static std::map<std::pair<std::uint32_t, int>, std::string> files;
    auto& path = files[{cells, static_cast<int>(format)}];
    if (path.empty()) {
        fs::create_directories(folder.path);
        path = (folder.path / ("grid-" + std::to_string(cells) + (format == xwriter::EFormat::kText ? ".txt.x" : ".bin.x")))
                   .string();
        std::ofstream(path, std::ios::binary) << xwriter::Write(xwriter::Grid(cells), format);
    }
    return path;
}

void ImportGrid(benchmark::State& state, xwriter::EFormat format) {
    const auto cells = static_cast<std::uint32_t>(state.range(0));
    const std::string& path = GridFile(cells, format);
    const auto fileBytes = static_cast<double>(fs::file_size(path));
    double peakBytes = 0.0;
    double decodedBytes = 0.0;
    std::uint32_t vertices = 0;
    for (auto _ : state) {
        const std::size_t baseline = gInUse;
        gPeak = gInUse;
        vekt::CImportXFile importer(nullptr);
        if (importer.ImportFile(path) != vekt::kOK) {
            state.SkipWithError("import failed");
            return;
        }
        decodedBytes = 0.0;
        std::vector<vekt::SSubMesh> subMeshes(importer.GetNumSubMeshes());
        for (std::uint32_t i = 0; i < subMeshes.size(); ++i) {
            importer.GetSubMesh(i, subMeshes[i]);
            vertices = subMeshes[i].numVertices;
            decodedBytes += static_cast<double>(subMeshes[i].numVertices) *
                                vekt::MeshDataStructSize(subMeshes[i].vertexLayout) +
                            static_cast<double>(subMeshes[i].faces.size() * sizeof(vekt::SMeshFace));
        }
        benchmark::DoNotOptimize(subMeshes.data());
        peakBytes = static_cast<double>(gPeak - baseline);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileBytes));
    state.counters["vertices"] = vertices;
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["decoded_MB"] = decodedBytes / 1e6;
    state.counters["peak_MB"] = peakBytes / 1e6;
    state.counters["peak_per_decoded"] = peakBytes / decodedBytes;
}

// (cells + 1)² vertices: 10 000, 50 176, 99 856, 499 849 and 1 000 000.
void GridSizes(benchmark::internal::Benchmark* benchmark) {
    for (int cells : {99, 223, 315, 706, 999}) benchmark->Arg(cells);
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

BENCHMARK_CAPTURE(ImportGrid, text, xwriter::EFormat::kText)->Apply(GridSizes);
BENCHMARK_CAPTURE(ImportGrid, binary, xwriter::EFormat::kBinary)->Apply(GridSizes);

BENCHMARK_MAIN();
