// Import throughput of .x files: a grid with smooth normals, texture coordinates and a material
// list, written as text and as binary, read through ImportFile and GetSubMesh as a mesh reads it.
// Reports file bytes per second, and the peak memory of one import (the growth of the resident
// set, measured in a child process started fresh for it) against the decoded vertex and face data
// that the import yields.
//
// Hostile files show what a small file can make an import cost: references that multiply frames
// and meshes, a million frames side by side, compressed bodies of a gigabyte. Each reports its
// import time, peak memory, and the nodes and sub-meshes it yields (none when it is refused).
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
#include <random>
#include <sstream>
#include <string>
#include <vector>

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

// Imports the file as a mesh does, reading every node and sub-mesh; the decoded bytes of its
// sub-meshes, or a negative number when the import fails.
double ImportAndDecode(const std::string& path, std::uint32_t& vertices, std::uint32_t* nodes = nullptr,
                       std::uint32_t* meshes = nullptr) {
    vekt::CImportXFile importer(nullptr);
    if (importer.ImportFile(path) != vekt::kOK) return -1.0;
    std::vector<vekt::SMeshNode> nodeList(importer.GetNumNodes());
    for (std::uint32_t i = 0; i < nodeList.size(); ++i) importer.GetNode(i, nodeList[i]);
    benchmark::DoNotOptimize(nodeList.data());
    if (nodes != nullptr) *nodes = importer.GetNumNodes();
    if (meshes != nullptr) *meshes = importer.GetNumSubMeshes();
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
    ImportAndDecode(path, vertices);  // a refused file's peak counts too
    const double peak = StatusBytes("VmHWM:") - before;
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

constexpr std::size_t kMszipBlock = 32768;

// A mesh of vertices at the origin, its vertex list in runs of whole blocks: the head block that
// opens it, fill blocks of 4096 vertices, and the faces that close it.
std::vector<xwriter::SRun> CompressedMesh(std::uint64_t fillBlocks) {
    const std::string vertex = "0;0;0;,\n";
    std::string fill;
    while (fill.size() < kMszipBlock) fill += vertex;
    const std::uint64_t numVertices = fillBlocks * (kMszipBlock / vertex.size()) + 1;
    std::string head = "Mesh {\n" + std::to_string(numVertices) + ";\n";
    head.resize(kMszipBlock, ' ');
    return {{head, 1}, {fill, fillBlocks}, {"0;0;0;;\n1;\n3;0,0,0;;\n}\n", 1}};
}

// A comment of pseudo-random letters, one block long, that compresses little.
std::string NoiseComment() {
    std::mt19937 random(17);
    std::uniform_int_distribution<int> letter('a', 'z');
    std::string text;
    while (text.size() < kMszipBlock) {
        text += "# ";
        for (int i = 0; i < 62; ++i) text += static_cast<char>(letter(random));
        text += '\n';
    }
    text.resize(kMszipBlock - 1);
    return text + '\n';
}

// The most vertices a compressed file may hold: vertex blocks, which compress a hundredfold,
// with as many noise blocks in front as it takes for the whole to expand no more than the reader
// allows (32 times).
std::string CompressedMeshAtBound(std::uint64_t fillBlocks) {
    std::vector<xwriter::SRun> runs = CompressedMesh(fillBlocks);
    const std::string noise = NoiseComment();
    const std::uint64_t noiseCompressed = xwriter::CompressedRuns({{noise, 1}}).size() - 20;
    for (std::uint64_t noiseBlocks = 0;; ++noiseBlocks) {
        const std::uint64_t size = xwriter::CompressedRuns(runs).size() + noiseBlocks * noiseCompressed;
        std::uint64_t expanded = 16;
        for (const xwriter::SRun& run : runs) expanded += run.piece.size() * run.repeats;
        if (32 * size >= expanded + noiseBlocks * kMszipBlock) {
            runs.insert(runs.begin(), {noise, noiseBlocks});
            return xwriter::CompressedRuns(runs);
        }
    }
}

enum class EHostile {
    kMeshCopies,
    kFrameTree,
    kSiblingFrames,
    kCompressedVertices,  // a gigabyte of vertices in 7 MB, refused
    kCompressedSpaces,    // a gigabyte of spaces in 5 MB, refused
    kCompressedAtBound,   // 65 MB of vertices in 2 MB, read
};

// Each hostile file is written once per run.
const std::string& HostileFile(EHostile kind) {
    static SGridFolder folder;
    static std::map<EHostile, std::string> files;
    auto& path = files[kind];
    if (!path.empty()) return path;
    fs::create_directories(folder.path);
    path = (folder.path / ("hostile-" + std::to_string(static_cast<int>(kind)) + ".x")).string();
    std::string bytes;
    switch (kind) {
    case EHostile::kMeshCopies: bytes = xwriter::ReferenceTree(9, 4, true); break;
    case EHostile::kFrameTree: bytes = xwriter::ReferenceTree(10, 4, false); break;
    case EHostile::kSiblingFrames: bytes = xwriter::SiblingFrames(1000000); break;
    case EHostile::kCompressedVertices: bytes = xwriter::CompressedRuns(CompressedMesh(32760)); break;
    case EHostile::kCompressedSpaces: bytes = xwriter::CompressedRuns({{std::string(kMszipBlock, ' '), 32760}}); break;
    case EHostile::kCompressedAtBound: bytes = CompressedMeshAtBound(2000); break;
    }
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

void ImportHostile(benchmark::State& state, EHostile kind) {
    const std::string& path = HostileFile(kind);
    std::uint32_t vertices = 0;
    std::uint32_t nodes = 0;
    std::uint32_t meshes = 0;
    for (auto _ : state) {
        nodes = meshes = 0;
        ImportAndDecode(path, vertices, &nodes, &meshes);
    }
    state.counters["file_KB"] = static_cast<double>(fs::file_size(path)) / 1e3;
    state.counters["nodes"] = nodes;
    state.counters["sub_meshes"] = meshes;
    state.counters["peak_MB"] = PeakImportBytes(path) / 1e6;
}

void Hostile(benchmark::internal::Benchmark* benchmark) {
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
}

}  // namespace

BENCHMARK_CAPTURE(ImportGrid, text, xwriter::EFormat::kText)->Apply(GridSizes);
BENCHMARK_CAPTURE(ImportGrid, binary, xwriter::EFormat::kBinary)->Apply(GridSizes);
BENCHMARK_CAPTURE(ImportHostile, mesh_copies_4pow9, EHostile::kMeshCopies)->Apply(Hostile);
BENCHMARK_CAPTURE(ImportHostile, frame_tree_4pow10, EHostile::kFrameTree)->Apply(Hostile);
BENCHMARK_CAPTURE(ImportHostile, sibling_frames_1M, EHostile::kSiblingFrames)->Apply(Hostile);
BENCHMARK_CAPTURE(ImportHostile, compressed_vertices_1GB, EHostile::kCompressedVertices)->Apply(Hostile);
BENCHMARK_CAPTURE(ImportHostile, compressed_spaces_1GB, EHostile::kCompressedSpaces)->Apply(Hostile);
BENCHMARK_CAPTURE(ImportHostile, compressed_vertices_at_bound, EHostile::kCompressedAtBound)->Apply(Hostile);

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
