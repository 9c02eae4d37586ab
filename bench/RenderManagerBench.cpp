// Cost of drawing through the render manager against the same draws issued straight on the
// Direct3D 9 layer.
//
// Each iteration is one frame of 10,000 primitives (cubes of 12 triangles, each with its own world
// matrix) spread over 8 buckets whose vertices and indices share one root buffer each. Through the
// render manager, the primitives are queued in their buckets and drawn by Render; directly, the
// same draws go to the device in the same order, with the same states, shaders, buffers and
// view-projection matrix set once per bucket. Items are primitives: CPU time per primitive is the
// inverse of items/s. Both run on one engine device into a 64 × 64 back buffer, so that rasterising
// stays cheap and the CPU cost of issuing draws dominates.
//
// CPU time is the whole process's: a software rasteriser does part of every draw on threads of its
// own. Compare the two within one run, best with
// `--benchmark_repetitions=5 --benchmark_enable_random_interleaving=true`.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchCube.h"
#include "BenchDevice.h"
#include "Platform/D3DX9/D3DX9Shader.h"
#include "Vekt-Render/CRenderManager.h"
#include "Vekt-Render/DirectX/CIndexBufferDX.h"
#include "Vekt-Render/DirectX/CRenderDeviceDX.h"
#include "Vekt-Render/DirectX/CVertexBufferDX.h"
#include "Vekt-Render/DirectX/DXUtility.h"
#include "Vekt-Render/Interface/IBufferManager.h"

namespace {

using namespace vekt;

constexpr int kPrimitivesPerFrame = 10000;
constexpr int kBuckets = 8;
constexpr int kSize = 64;
constexpr std::uint32_t kGroup = 1;

using bench::Cube;
using SVertex = bench::SCubeVertex;
const SMeshDataStruct kVertexLayout = {{kFloat3, kPosition0}, {kColour, kDiffuse}};
const SMeshDataStruct kIndexLayout = {{kUShort1, kIndex}};

// Half the buckets cull back faces, half draw both sides: two processes.
SRenderState BucketState(int bucket) {
    SRenderState state;
    state.Clear();
    state.SetLighting(1);
    state.SetCullMode(bucket % 2 == 0 ? 0 : 2);
    return state;
}

// The engine's device with one vertex and one index root holding a cube per bucket, the
// buckets, and a record and world matrix per primitive. Made once for both benchmarks.
struct SScene {
    bench::SEngineDevice engine{"RenderManagerBench", kSize, kSize};
    CRenderDeviceDX* device = engine.device.get();
    CRenderManager* renderManager = nullptr;
    IBuffer* vertices[kBuckets] = {};
    IBuffer* indices[kBuckets] = {};
    CRenderBucket* buckets[kBuckets] = {};
    std::vector<SRenderRecord> records;
    std::vector<CMatrix4x4> worlds;
    const CMatrix4x4* holder = nullptr;
    bool ready = false;

    SScene() {
        if (!engine.started) return;
        renderManager = dynamic_cast<CRenderManager*>(device->GetRenderManager());
        ready = renderManager != nullptr && MakeBuffers() && MakeBuckets();
        MakePrimitives();
    }
    bool MakeBuffers() {
        std::vector<SVertex> cubeVertices;
        std::vector<WORD> cubeIndices;
        Cube(&cubeVertices, &cubeIndices);
        IBufferManager* buffers = device->GetBufferManager();
        for (int b = 0; b < kBuckets; ++b) {
            if (buffers->CreateBuffer(kWriteOnly, kVertexLayout, 24, kGroup, &vertices[b]) != kOK ||
                buffers->CreateBuffer(kWriteOnly, kIndexLayout, 36, kGroup, &indices[b]) != kOK) {
                return false;
            }
        }
        if (buffers->AllocateGroupResources(kGroup) != kOK) return false;
        for (int b = 0; b < kBuckets; ++b) {
            std::memcpy(vertices[b]->Lock(0, 0), cubeVertices.data(), cubeVertices.size() * sizeof(SVertex));
            vertices[b]->Unlock();
            std::memcpy(indices[b]->Lock(0, 0), cubeIndices.data(), cubeIndices.size() * sizeof(WORD));
            indices[b]->Unlock();
        }
        return vertices[0]->GetRootBuffer() == vertices[kBuckets - 1]->GetRootBuffer();
    }

    bool MakeBuckets() {
        for (int b = 0; b < kBuckets; ++b) {
            SRenderBucketDesc desc;
            desc.numBuffers = 2;
            desc.buffers[0] = vertices[b];
            desc.buffers[1] = indices[b];
            if (renderManager->GetRenderBucket(BucketState(b), desc, &buckets[b]) != kOK) return false;
        }
        return true;
    }

    // Primitive i is drawn by bucket i % kBuckets with world matrix i.
    void MakePrimitives() {
        for (int i = 0; i < kPrimitivesPerFrame; ++i) {
            const int b = i % kBuckets;
            SRenderRecord record;
            record.primitiveType = kTriangleList;
            record.baseVertex = vertices[b]->GetRootOffset();
            record.numVertices = 24;
            record.baseIndex = indices[b]->GetRootOffset();
            record.numIndices = 36;
            record.nodeIndex = static_cast<std::uint32_t>(i);
            records.push_back(record);
            CMatrix4x4 world;
            world.MakeTranslation(CVector3(static_cast<float>(i % 100) / 50.0f - 1.0f,
                                           static_cast<float>(i / 100) / 50.0f - 1.0f, 0.5f));
            worlds.push_back(world);
        }
        holder = worlds.data();
    }
};

SScene& Scene() {
    static SScene scene;
    return scene;
}

// Frames start and end as the engine's do; the wait for the rasteriser counts in both.
template <class Draw>
void Frame(SScene& scene, Draw draw) {
    scene.device->ClearBackBuffer(true, 0xFF000000u, true, 1.0f);
    scene.device->StartRender();
    draw();
    scene.device->FinishRender();
    glFinish();
}

// Pixels of the back buffer that are not black: a variant whose draws were refused shows none.
int LitPixels(SScene& scene) {
    IDirect3DDevice9* device = scene.device->GetD3DDevice();
    IDirect3DSurface9* backBuffer = nullptr;
    IDirect3DSurface9* copy = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    device->CreateOffscreenPlainSurface(kSize, kSize, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr);
    device->GetRenderTargetData(backBuffer, copy);
    D3DLOCKED_RECT locked{};
    copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    int lit = 0;
    for (int y = 0; y < kSize; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch);
        for (int x = 0; x < kSize; ++x) lit += (row[x] & 0xFFFFFFu) != 0 ? 1 : 0;
    }
    copy->UnlockRect();
    copy->Release();
    backBuffer->Release();
    return lit;
}

void EngineFrame(SScene& scene) {
    const CMatrix4x4 identity = IdentityMatrix();
    for (int i = 0; i < kPrimitivesPerFrame; ++i) scene.buckets[i % kBuckets]->AddPrimitive(&scene.holder, &scene.records[i]);
    Frame(scene, [&] { scene.renderManager->Render(identity, identity); });
}

void ThroughTheRenderManager(benchmark::State& state) {
    SScene& scene = Scene();
    if (!scene.ready) {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state) EngineFrame(scene);
    state.SetItemsProcessed(state.iterations() * kPrimitivesPerFrame);
    state.counters["lit_pixels"] = LitPixels(scene);
}

// The device objects of the direct variant: its own shader pair and declaration, the engine's roots.
struct SDirectPipeline {
    IDirect3DDevice9* device = nullptr;
    IDirect3DVertexDeclaration9* declaration = nullptr;
    IDirect3DVertexShader9* vertexShader = nullptr;
    IDirect3DPixelShader9* pixelShader = nullptr;
    UINT viewProjRegister = 0;
    UINT worldRegister = 0;
    IDirect3DVertexBuffer9* vertexRoot = nullptr;
    IDirect3DIndexBuffer9* indexRoot = nullptr;

    explicit SDirectPipeline(SScene& scene) : device(scene.device->GetD3DDevice()) {
        D3DVERTEXELEMENT9 elements[MAXD3DDECLLENGTH + 1];
        VertexDeclFromDataStruct(kVertexLayout, elements);
        device->CreateVertexDeclaration(elements, &declaration);
        ID3DXBuffer* code = nullptr;
        ID3DXConstantTable* constants = nullptr;
        D3DXCompileShaderFromFileA("Diffuse.vsh", nullptr, nullptr, "main", "vs_2_0", 0, &code, nullptr, &constants);
        device->CreateVertexShader(static_cast<const DWORD*>(code->GetBufferPointer()), &vertexShader);
        viewProjRegister = Register(constants, "ViewProjMatrix");
        worldRegister = Register(constants, "WorldMatrix");
        code->Release();
        constants->Release();
        D3DXCompileShaderFromFileA("Col.psh", nullptr, nullptr, "main", "ps_2_0", 0, &code, nullptr, nullptr);
        device->CreatePixelShader(static_cast<const DWORD*>(code->GetBufferPointer()), &pixelShader);
        code->Release();
        // The very roots the buffer manager made.
        vertexRoot = dynamic_cast<CVertexBufferDX&>(*scene.vertices[0]->GetRootBuffer()).GetApiBuffer();
        indexRoot = dynamic_cast<CIndexBufferDX&>(*scene.indices[0]->GetRootBuffer()).GetApiBuffer();
    }
    ~SDirectPipeline() {
        device->SetVertexDeclaration(nullptr);
        device->SetVertexShader(nullptr);
        device->SetPixelShader(nullptr);
        declaration->Release();
        vertexShader->Release();
        pixelShader->Release();
    }

    static UINT Register(ID3DXConstantTable* constants, const char* name) {
        D3DXCONSTANT_DESC desc{};
        UINT count = 1;
        constants->GetConstantDesc(constants->GetConstantByName(nullptr, name), &desc, &count);
        return desc.RegisterIndex;
    }

    void SetBucketStates(int bucket) const {
        // What the engine's process sets for these materials, in its order.
        device->SetRenderState(D3DRS_LIGHTING, TRUE);
        device->SetRenderState(D3DRS_CULLMODE, bucket % 2 == 0 ? D3DCULL_CCW : D3DCULL_NONE);
        device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
        device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        device->SetVertexDeclaration(declaration);
        device->SetVertexShader(vertexShader);
        device->SetPixelShader(pixelShader);
    }
};

void DirectFrame(SScene& scene, const SDirectPipeline& pipeline) {
    IDirect3DDevice9* device = pipeline.device;
    const CMatrix4x4 identity = IdentityMatrix();
    Frame(scene, [&] {
        for (int b = 0; b < kBuckets; ++b) {
            pipeline.SetBucketStates(b);
            device->SetVertexShaderConstantF(pipeline.viewProjRegister, identity.e, 4);
            device->SetStreamSource(0, pipeline.vertexRoot, 0, sizeof(SVertex));
            device->SetIndices(pipeline.indexRoot);
            for (int i = b; i < kPrimitivesPerFrame; i += kBuckets) {
                const SRenderRecord& record = scene.records[i];
                device->SetVertexShaderConstantF(pipeline.worldRegister, scene.worlds[i].e, 4);
                device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, static_cast<INT>(record.baseVertex), 0, 24,
                                             record.baseIndex, 12);
            }
        }
    });
}

void StraightOnTheLayer(benchmark::State& state) {
    SScene& scene = Scene();
    if (!scene.ready) {
        state.SkipWithError("no device");
        return;
    }
    SDirectPipeline pipeline(scene);
    if (pipeline.vertexRoot == nullptr || pipeline.indexRoot == nullptr) {
        state.SkipWithError("no roots");
        return;
    }
    for (auto _ : state) DirectFrame(scene, pipeline);
    state.SetItemsProcessed(state.iterations() * kPrimitivesPerFrame);
    state.counters["lit_pixels"] = LitPixels(scene);
}

BENCHMARK(ThroughTheRenderManager)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime();
BENCHMARK(StraightOnTheLayer)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime();

int RunFrames(int frames) {
    SScene& scene = Scene();
    if (!scene.ready) return 1;
    SDirectPipeline pipeline(scene);
    for (int i = 0; i < frames; ++i) EngineFrame(scene);
    for (int i = 0; i < frames; ++i) DirectFrame(scene, pipeline);
    return LitPixels(scene) > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (!bench::PrepareEngineProcess(MORA_SHADER_DIR)) return 1;
    // `--frames=N`: N frames of each variant outside the benchmark library, for instruction counts
    // (valgrind --tool=callgrind --toggle-collect='*EngineFrame*' or '*DirectFrame*').
    if (argc == 2 && std::strncmp(argv[1], "--frames=", 9) == 0) return RunFrames(std::atoi(argv[1] + 9));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
