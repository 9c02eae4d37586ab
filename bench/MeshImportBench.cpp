// Cost of turning a model file into a drawable mesh, next to the cost of reading the file alone.
//
// The model is a grid of 99,856 vertices with normals and texture coordinates and two materials
// in alternating rows, one of them textured (written as text and as binary .x). "Import" reads it
// as a mesh reads an importer: ImportFile, then GetSubMesh. "ImportMeshAndAllocate" is the whole
// load through the engine: ImportMesh (the same reading, then face blocks, the texture, buffers
// and render buckets) and AllocateResources (device buffers filled, the texture loaded). Each
// iteration loads into a new group; the group's buffers and surfaces are deleted outside the
// timing.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchDevice.h"
#include "Vekt-Render/DirectX/CImportXFile.h"
#include "Vekt-Render/Interface/IBufferManager.h"
#include "Vekt-Render/Interface/IMeshManager.h"
#include "Vekt-Render/Interface/ITextureManager.h"
#include "tests/Vekt-Render/PngFile.h"
#include "tools/XFileWriter.h"

namespace {

namespace fs = std::filesystem;
using namespace vekt;

constexpr std::uint32_t kCells = 315;  // (315 + 1)² = 99,856 vertices

// The grid files and the texture they name, in a folder removed when the run ends.
struct SGridFolder {
    fs::path path = fs::temp_directory_path() / ("meshimportbench-" + std::to_string(::getpid()));
    std::string text;
    std::string binary;

    SGridFolder() {
        fs::create_directories(path);
        xwriter::SModel grid = xwriter::Grid(kCells);
        grid.meshes[0].materials[0].textureFile = "grass.png";
        text = (path / "grid.txt.x").string();
        binary = (path / "grid.bin.x").string();
        std::ofstream(text, std::ios::binary) << xwriter::Write(grid, xwriter::EFormat::kText);
        std::ofstream(binary, std::ios::binary) << xwriter::Write(grid, xwriter::EFormat::kBinary);
        test_images::WritePngFile((path / "grass.png").string(), 64, 64, [](unsigned, unsigned) { return 0xFF00A040u; });
    }
    ~SGridFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

struct SEngine {
    SGridFolder files;
    bench::SEngineDevice engine{"MeshImportBench", 64, 64};
    std::uint32_t nextGroup = 1;

    SEngine() {
        if (engine.started) engine.device->AddResourceFolder(files.path.string());
    }
};

SEngine& Engine() {
    static SEngine engine;
    return engine;
}

const std::string& GridPath(const SEngine& engine, bool binary) {
    return binary ? engine.files.binary : engine.files.text;
}

void Import(benchmark::State& state, bool binary) {
    SEngine& engine = Engine();
    if (!engine.engine.started) {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state) {
        CImportXFile importer(engine.engine.device->GetResourceManager());
        if (importer.ImportFile(GridPath(engine, binary)) != kOK) {
            state.SkipWithError("import failed");
            return;
        }
        SSubMesh subMesh;
        importer.GetSubMesh(0, subMesh);
        benchmark::DoNotOptimize(subMesh.vertexData.get());
    }
}

void ImportMeshAndAllocate(benchmark::State& state, bool binary) {
    SEngine& engine = Engine();
    if (!engine.engine.started) {
        state.SkipWithError("no device");
        return;
    }
    CRenderDeviceDX& device = *engine.engine.device;
    std::uint32_t vertices = 0;
    for (auto _ : state) {
        const std::uint32_t group = engine.nextGroup++;
        IMesh* mesh = nullptr;
        if (device.GetMeshManager()->ImportMesh(GridPath(engine, binary), group, &mesh) != kOK ||
            mesh->AllocateResources() != kOK) {
            state.SkipWithError("load failed");
            return;
        }
        state.PauseTiming();
        vertices = mesh->GetNumVertices();
        device.GetMeshManager()->RemoveMesh(mesh);
        device.GetBufferManager()->DeleteGroupBuffers(group);
        device.GetTextureManager()->DeleteGroupTextureSurfaces(group);
        state.ResumeTiming();
    }
    // Vertices as the mesh stores them: those shared by two blocks count twice.
    state.counters["mesh_vertices"] = vertices;
}

BENCHMARK_CAPTURE(Import, text, false)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(ImportMeshAndAllocate, text, false)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(Import, binary, true)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(ImportMeshAndAllocate, binary, true)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
    if (!bench::PrepareEngineProcess(MORA_SHADER_DIR)) return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
