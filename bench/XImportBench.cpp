// Import throughput of .x files: a grid with smooth normals, texture coordinates and a material
// list, written as text and as binary, read through ImportFile and GetSubMesh as a mesh reads it.
// Reports file bytes per second, and the peak memory of one import (the growth of the resident
// set, measured in a child process started fresh for it) against the decoded vertex and face data
// that the import yields.
//
// The child is spawned, not forked: after a fork every page of the benchmark's heap is shared
// copy-on-write, and the next timed imports would pay a fault on each page they write.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <sstream>
#include <string>

#include "Vekt-Render/DirectX/CImportXFile.h"
#include "tools/XFileWriter.h"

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

// Imports the file as a mesh does; the decoded bytes of its sub-meshes, or a negative number.
double ImportAndDecode(const std::string& path, std::uint32_t& vertices) {
    vekt::CImportXFile importer(nullptr);
    if (importer.ImportFile(path) != vekt::kOK) return -1.0;
    double decodedBytes = 0.0;
    std::vector<vekt::SSubMesh> subMeshes(importer.GetNumSubMeshes());
    for (std::uint32_t i = 0; i < subMeshes.size(); ++i) {
        if (importer.GetSubMesh(i, subMeshes[i]) != vekt::kOK) return -1.0;
        vertices = subMeshes[i].numVertices;
        decodedBytes += static_cast<double>(subMeshes[i].numVertices) *
                            vekt::MeshDataStructSize(subMeshes[i].vertexLayout) +
                        static_cast<double>(subMeshes[i].faces.size() * sizeof(vekt::SMeshFace));
    }
    benchmark::DoNotOptimize(subMeshes.data());
    return decodedBytes;
}

// A field of /proc/self/status in bytes.
double StatusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::strlen(field) + 1)) * 1024.0;
    }
    return 0.0;
}

constexpr const char* kPeakOption = "--peak-of=";

// In the child: the peak growth of the resident set during one import of path, written to stdout.
// The allocator keeps its default thresholds fixed, so large blocks are mapped and unmapped as
// they come and go. A first import brings in the program's code and the allocator's bookkeeping,
// which a game has in memory long before it loads a model; the heap it leaves is given back
// before measuring.
int ReportPeakImport(const std::string& path) {
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    std::uint32_t vertices = 0;
    ImportAndDecode(path, vertices);
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    const double before = StatusBytes("VmRSS:");
    const double peak = ImportAndDecode(path, vertices) < 0.0 ? -1.0 : StatusBytes("VmHWM:") - before;
    std::printf("%.17g\n", peak);
    return 0;
}

// Everything that can be read from fd until its end.
std::string ReadAll(int fd) {
    std::string text;
    char chunk[64];
    ssize_t length = 0;
    while ((length = read(fd, chunk, sizeof(chunk))) > 0) text.append(chunk, static_cast<std::size_t>(length));
    return text;
}

// Peak growth of the resident set during one import, in a child of this program started for it
// with the default allocation policy; a negative number when that fails.
double PeakImportBytes(const std::string& path) {
    int channel[2];
    if (pipe(channel) != 0) return -1.0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, channel[0]);
    std::string option = kPeakOption + path;
    char program[] = "/proc/self/exe";
    char* arguments[] = {program, option.data(), nullptr};
    pid_t child = -1;
    const bool spawned = posix_spawn(&child, program, &actions, nullptr, arguments, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(channel[1]);
    const std::string text = spawned ? ReadAll(channel[0]) : std::string();
    close(channel[0]);
    int status = 0;
    if (spawned) waitpid(child, &status, 0);
    if (text.empty() || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
    return std::strtod(text.c_str(), nullptr);
}

void ImportGrid(benchmark::State& state, xwriter::EFormat format) {
    const auto cells = static_cast<std::uint32_t>(state.range(0));
    const std::string& path = GridFile(cells, format);
    const auto fileBytes = static_cast<double>(fs::file_size(path));
    double decodedBytes = 0.0;
    std::uint32_t vertices = 0;
    for (auto _ : state) {
        decodedBytes = ImportAndDecode(path, vertices);
        if (decodedBytes < 0.0) {
            state.SkipWithError("import failed");
            return;
        }
    }
    const double peakBytes = PeakImportBytes(path);
    state.SetBytesProcessed(static_cast<std::int64_t>(static_cast<double>(state.iterations()) * fileBytes));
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

int main(int argc, char** argv) {
    if (argc == 2 && std::strncmp(argv[1], kPeakOption, std::strlen(kPeakOption)) == 0) {
        return ReportPeakImport(argv[1] + std::strlen(kPeakOption));
    }
    // Freed memory stays with the process, as in a game that loads model after model: each
    // iteration then measures the import, not the operating system handing out fresh pages.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, -1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
