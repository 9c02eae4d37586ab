// Draw-call cost of the Direct3D 9 layer against the same draws issued straight to GL.
//
// Each benchmark iteration is one frame: 10,000 indexed lists of 12 triangles (a cube), each with
// its own world matrix, into a small back buffer so that rasterising stays cheap and the CPU cost
// of issuing draws dominates. Items are draws: CPU time per draw is the inverse of items/s.
//
// CPU time is the whole process's: a software rasteriser does part of every draw on threads of its
// own. Compare the two variants within one run, best with
// `--benchmark_repetitions=5 --benchmark_enable_random_interleaving=true`.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <array>
#include <cstring>
#include <vector>

#include "BenchCube.h"
#include "BenchD3D9.h"
#include "Platform/D3D9/ShaderCode.h"

namespace {

// Ten thousand draws form a 100 × 100 grid of world matrices; kSize is both the width and the
// height of the target.
constexpr int kDrawsPerFrame = 10000;
constexpr int kSize = 64;

// Both variants compile this same GLSL. Attributes 0 and 4 take the position and the colour from
// the vertex layout that each variant declares.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 Position;
layout(location = 4) in vec4 Diffuse;
uniform mat4 ViewProjMatrix;
uniform mat4 WorldMatrix;
out vec4 vColour;
void main() {
    gl_Position = ViewProjMatrix * WorldMatrix * vec4(Position, 1.0);
    vColour = Diffuse;
}
)";

const char* const kPixelShader = R"(#version 330 core
in vec4 vColour;
out vec4 FragColour;
void main() { FragColour = vColour; }
)";

using bench::Cube;
using SVertex = bench::SCubeVertex;

// Column-major translations spread over the target, one per draw.
std::vector<std::array<float, 16>> WorldMatrices() {
    // Each draw's translation sits in elements 12–14. For example, i = 0 gives x = y = −1, i = 150
    // gives x = 0 and y = −0.98, and i = 9999 gives x = y = 0.98, so the cubes step by 0.02 across
    // clip space at depth 0.5.
    std::vector<std::array<float, 16>> matrices(kDrawsPerFrame);
    for (int i = 0; i < kDrawsPerFrame; ++i) {
        matrices[i] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        matrices[i][12] = static_cast<float>(i % 100) / 50.0f - 1.0f;
        matrices[i][13] = static_cast<float>(i / 100) / 50.0f - 1.0f;
        matrices[i][14] = 0.5f;
    }
    return matrices;
}

// The view-projection matrix in both variants, so only the world translation moves the vertices.
constexpr std::array<float, 16> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Builds the shaders, the declaration and the cube's buffers once, then times whole frames drawn
// through the layer. The resources are unbound and released after the loop, before the device goes
// with bench at scope end.
void ThroughTheLayer(benchmark::State& state) {
    bench::CBenchDevice bench(kSize, kSize);
    IDirect3DDevice9* device = bench.Device();
    if (device == nullptr) {
        state.SkipWithError("no device");
        return;
    }
    IDirect3DVertexShader9* vertexShader = nullptr;
    IDirect3DPixelShader9* pixelShader = nullptr;
    device->CreateVertexShader(MakeShaderCode(kShaderCodeVertex, kVertexShader).data(), &vertexShader);
    device->CreatePixelShader(MakeShaderCode(kShaderCodePixel, kPixelShader).data(), &pixelShader);
    // A float3 position at byte 0 and a D3DCOLOR at byte 12, both in stream 0 with the stride of
    // SVertex.
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        D3DDECL_END(),
    };
    IDirect3DVertexDeclaration9* declaration = nullptr;
    device->CreateVertexDeclaration(elements, &declaration);
    std::vector<SVertex> vertices;
    std::vector<WORD> indices;
    Cube(&vertices, &indices);
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    IDirect3DIndexBuffer9* indexBuffer = nullptr;
    // Both buffers hold exactly the cube's data and are filled once through Lock/Unlock.
    device->CreateVertexBuffer(static_cast<UINT>(vertices.size() * sizeof(SVertex)), D3DUSAGE_WRITEONLY, 0,
                               D3DPOOL_MANAGED, &vertexBuffer, nullptr);
    device->CreateIndexBuffer(static_cast<UINT>(indices.size() * sizeof(WORD)), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                              D3DPOOL_MANAGED, &indexBuffer, nullptr);
    void* data = nullptr;
    // Offset and size 0 lock the whole buffer.
    vertexBuffer->Lock(0, 0, &data, D3DLOCK_NOSYSLOCK);
    std::memcpy(data, vertices.data(), vertices.size() * sizeof(SVertex));
    vertexBuffer->Unlock();
    indexBuffer->Lock(0, 0, &data, D3DLOCK_NOSYSLOCK);
    std::memcpy(data, indices.data(), indices.size() * sizeof(WORD));
    indexBuffer->Unlock();
    // Computed once, so each frame only reads the matrices.
    const auto worlds = WorldMatrices();

    for (auto _ : state) {
        // Opaque black and depth 1.0, the same values the GL variant clears to.
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        // As the engine's render manager does: set once per bucket, then per primitive only the
        // world matrix and the draw.
        device->SetVertexDeclaration(declaration);
        device->SetVertexShader(vertexShader);
        device->SetPixelShader(pixelShader);
        device->SetStreamSource(0, vertexBuffer, 0, sizeof(SVertex));
        device->SetIndices(indexBuffer);
        // Four float4 registers from 0, that is, one 4 × 4 matrix.
        device->SetVertexShaderConstantF(0, kIdentity.data(), 4);
        for (const auto& world : worlds) {
            device->SetVertexShaderConstantF(4, world.data(), 4);
            // The cube's 24 vertices and 12 triangles (36 indices) from the start of the buffers;
            // GL draws the same 36 indices.
            device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 24, 0, 12);
        }
        device->EndScene();
        // Waits until the frame is finished inside the timed iteration, so queued rasterising
        // neither spills into the next frame nor goes uncounted.
        glFinish();
    }
    // One item per draw: for example, 50 iterations report 500,000 items.
    state.SetItemsProcessed(state.iterations() * kDrawsPerFrame);

    // Unbinding first leaves the device with no reference to the objects released below.
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetIndices(nullptr);
    device->SetVertexDeclaration(nullptr);
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    vertexBuffer->Release();
    indexBuffer->Release();
    declaration->Release();
    vertexShader->Release();
    pixelShader->Release();
}

// The source is passed as one null-terminated string, so no length array is needed.
GLuint CompileShader(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

void DirectlyWithGL(benchmark::State& state) {
    // A 3.3 core context, as the shaders' "#version 330 core" requires, on a hidden window of the
    // size the layer's device uses.
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, kSize, kSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr) {
        state.SkipWithError("no GL context");
        return;
    }
    // The same target as the layer draws into: a 64 x 64 colour texture and depth buffer.
    GLuint framebuffer = 0, colour = 0, depth = 0;
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, kSize, kSize, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    // Depth and stencil as in the layer's device (D24S8).
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kSize, kSize);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    glViewport(0, 0, kSize, kSize);

    const GLuint program = glCreateProgram();
    const GLuint vertexShader = CompileShader(GL_VERTEX_SHADER, kVertexShader);
    const GLuint pixelShader = CompileShader(GL_FRAGMENT_SHADER, kPixelShader);
    glAttachShader(program, vertexShader);
    glAttachShader(program, pixelShader);
    glLinkProgram(program);
    // The uniform locations are looked up once, outside the timed loop.
    const GLint viewProjection = glGetUniformLocation(program, "ViewProjMatrix");
    const GLint world = glGetUniformLocation(program, "WorldMatrix");

    std::vector<SVertex> vertices;
    std::vector<WORD> indices;
    Cube(&vertices, &indices);
    GLuint vertexArray = 0, buffers[2] = {};
    // A core profile needs a vertex array object bound for the attribute state and the element
    // buffer that follow.
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(SVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(WORD)), indices.data(),
                 GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SVertex), nullptr);
    // GL_BGRA as the size reads the four colour bytes in D3DCOLOR order, normalised to 0..1.
    // Offset 12 matches the declaration in the layer variant.
    glVertexAttribPointer(4, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SVertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(4);
    // Less-or-equal depth test, the same as Direct3D 9's default depth function.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    const auto worlds = WorldMatrices();

    for (auto _ : state) {
        glClearColor(0, 0, 0, 1);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Bound once per frame, as the layer variant sets its shaders once per frame.
        glUseProgram(program);
        glUniformMatrix4fv(viewProjection, 1, GL_FALSE, kIdentity.data());
        for (const auto& matrix : worlds) {
            glUniformMatrix4fv(world, 1, GL_FALSE, matrix.data());
            // Unsigned shorts, as in the layer's 16-bit index buffer, with base vertex 0.
            glDrawElementsBaseVertex(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr, 0);
        }
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kDrawsPerFrame);

    // Everything is deleted while the context is still alive, and the context goes before its
    // window.
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteProgram(program);
    glDeleteShader(vertexShader);
    glDeleteShader(pixelShader);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &colour);
    glDeleteRenderbuffers(1, &depth);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Process CPU time includes the software rasteriser's own threads; each variant runs for at least
// two seconds.
BENCHMARK(ThroughTheLayer)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime();
BENCHMARK(DirectlyWithGL)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime();

}  // namespace

// RunOffscreen prepares the offscreen driver and the allocator before the benchmarks run.
int main(int argc, char** argv) { return bench::RunOffscreen(argc, argv); }
