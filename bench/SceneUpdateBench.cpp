// Cost per instance of the scene update, alone and with the render manager's drawing of the frame.
//
// 10,000 instances of a one-primitive mesh (a small triangle) in one scene manager, in two shapes:
//   Roots    10,000 parentless instances, each started by the update's loop over its list;
//   Depth8   trees filled breadth-first with 4 children per instance: 8 levels, 4,539 leaves.
// Update is the scene manager's Update: absolute matrices, node matrices and one primitive queued
// per instance (the queue is then dropped undrawn). Frame is what DrawScene does with it: the
// update, clearing the back buffer, the render manager drawing every queued primitive seen through
// a camera of the scene, and the end of the frame, waiting for the rasteriser. Everything draws
// into a 64 × 64 back buffer, so that rasterising stays cheap and the CPU cost dominates.
//
// Items are instances: CPU time per instance is the inverse of items/s (also given as the counter
// per_instance). CPU time is the whole process's, as a software rasteriser draws on threads of its
// own. `--frames=N` runs N updates of the Roots scene outside the benchmark library, for
// instruction counts: valgrind --tool=callgrind --toggle-collect='*CSceneManager::Update*'.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "BenchDevice.h"
#include "Vekt-Engine/CSceneManager.h"
#include "Vekt-Render/CRenderManager.h"
#include "Vekt-Render/Interface/IMeshManager.h"

namespace {

using namespace vekt;

constexpr int kInstances = 10000;
constexpr int kSize = 64;
constexpr std::uint32_t kGroup = 1;

// A triangle a hundredth of a unit wide with one material: one primitive.
constexpr const char* kTriangle = R"(xof 0303txt 0032
Mesh Triangle {
  3;
  0.0;0.0;0.0;,
  0.0;0.01;0.0;,
  0.01;0.0;0.0;;
  1;
  3;0,1,2;;
  MeshMaterialList { 1; 1; 0; Material White { 1.0;1.0;1.0;1.0;; 20.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; } }
}
)";

// The device, the mesh loaded as the front end loads it, and the camera's scene.
struct SEngine {
    bench::SEngineDevice engine{"SceneUpdateBench", kSize, kSize};
    CRenderDeviceDX* device = engine.device.get();
    CRenderManager* renderManager = nullptr;
    IMesh* mesh = nullptr;
    std::filesystem::path folder;

    SEngine() {
        if (!engine.started) return;
        folder = std::filesystem::temp_directory_path() / ("sceneupdatebench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "triangle.x") << kTriangle;
        device->AddResourceFolder(folder.string());
        renderManager = dynamic_cast<CRenderManager*>(device->GetRenderManager());
        if (device->GetMeshManager()->ImportMesh("triangle.x", kGroup, &mesh) != kOK || mesh->AllocateResources() != kOK) {
            mesh = nullptr;
        }
        renderManager->SortBuckets();
    }
    ~SEngine() { std::filesystem::remove_all(folder); }
    bool Ready() const { return mesh != nullptr && renderManager != nullptr; }
};

SEngine& Engine() {
    static SEngine engine;
    return engine;
}

// A scene of kInstances instances in trees of at most `levels` levels with up to 4 children per
// instance, filled breadth-first, seen by a camera that is one more root.
struct SScene {
    CSceneManager manager;
    ICamera* camera = nullptr;

    SScene(IMesh* mesh, int levels) {
        struct SOpen {
            IInstance* instance;
            int level;
            int children;
        };
        std::deque<SOpen> open;
        for (int i = 0; i < kInstances; ++i) {
            // Roots on a grid across the view; children a little beside their parent, turned.
            const float angle = 0.001f * static_cast<float>(i % 1000);
            while (!open.empty() && (open.front().level == levels || open.front().children == 4)) open.pop_front();
            const bool root = open.empty();
            const CVector3 position = root ? CVector3(static_cast<float>(i % 100) / 50.0f - 1.0f,
                                                      static_cast<float>(i / 100) / 50.0f - 1.0f, 0.0f)
                                           : CVector3(0.002f, 0.001f, 0.0f);
            IInstance* instance = manager.CreateInstance(mesh, position, CVector3(0, 0, angle), kZXY, CVector3(1, 1, 1));
            if (!root) {
                instance->AttachToParent(open.front().instance);
                ++open.front().children;
            }
            open.push_back({instance, root ? 1 : open.front().level + 1, 0});
        }
        camera = manager.CreateCamera(CVector3(0, 0, -3), CVector3(0, 0, 0), kZXY, 0.1f, 100.0f, 1.0f, 1.0f, 0.0f,
                                      false);
    }
};

void DropQueues(CRenderManager& renderManager) {
    for (std::size_t b = 0; b < renderManager.GetNumBuckets(); ++b) renderManager.GetBucket(b)->DropQueue();
}

void DrawFrame(SEngine& engine, SScene& scene) {
    engine.device->ClearBackBuffer(true, 0xFF000000u, true, 1.0f);
    engine.device->StartRender();
    engine.renderManager->Render(scene.camera->AbsMatrix(), scene.camera->GetProjectionMatrix());
    engine.device->FinishRender();
    glFinish();
}

// Runs `pass` once per iteration on a scene of the given depth.
template <class Pass>
void RunScene(benchmark::State& state, int levels, Pass pass) {
    SEngine& engine = Engine();
    if (!engine.Ready()) {
        state.SkipWithError("no device or mesh");
        return;
    }
    SScene scene(engine.mesh, levels);
    for (auto _ : state) pass(engine, scene);
    state.SetItemsProcessed(state.iterations() * kInstances);
    state.counters["per_instance"] =
        benchmark::Counter(kInstances, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void UpdateOnly(SEngine& engine, SScene& scene) {
    scene.manager.Update();
    DropQueues(*engine.renderManager);
}

void UpdateAndDraw(SEngine& engine, SScene& scene) {
    scene.manager.Update();
    DrawFrame(engine, scene);
}

void Update(benchmark::State& state, int levels) { RunScene(state, levels, UpdateOnly); }
void Frame(benchmark::State& state, int levels) { RunScene(state, levels, UpdateAndDraw); }

void UpdateRoots(benchmark::State& state) { Update(state, 1); }
void UpdateDepth8(benchmark::State& state) { Update(state, 8); }
void FrameRoots(benchmark::State& state) { Frame(state, 1); }
void FrameDepth8(benchmark::State& state) { Frame(state, 8); }

BENCHMARK(UpdateRoots)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(UpdateDepth8)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(FrameRoots)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime();
BENCHMARK(FrameDepth8)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime();

int RunFrames(int frames) {
    SEngine& engine = Engine();
    if (!engine.Ready()) return 1;
    SScene scene(engine.mesh, 1);
    for (int frame = 0; frame < frames; ++frame) UpdateOnly(engine, scene);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (!bench::PrepareEngineProcess(MORA_SHADER_DIR)) return 1;
    if (argc == 2 && std::strncmp(argv[1], "--frames=", 9) == 0) return RunFrames(std::atoi(argv[1] + 9));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
