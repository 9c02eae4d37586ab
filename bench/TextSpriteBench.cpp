// CPU cost of the D3DX layer's text and sprites, drawn through the Direct3D 9 layer.
//
// Text: each iteration is a frame of 100 DrawTextA calls of 40 characters in a 12-pixel font (the
// engine's default), at spread positions; items are characters. Sprites: a frame of 1,000 sprites
// of one 32 × 32 texture in one batch, begun with the engine's flags; items are sprites. The
// glyphs are in the atlas before timing starts, as they are after a game's first frames.
//
// Times are the CPU time of the calling thread (the layer, D3DX and GL's own entry points); the
// software rasteriser's threads draw the pixels. The `news/frame` counter counts operator new
// calls in the timed frames: after the first frames there should be none.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "BenchD3D9.h"
#include "CountingNew.h"
#include "Platform/D3DX9/D3DX9Font.h"
#include "Platform/D3DX9/D3DX9Sprite.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kTextsPerFrame = 100;
constexpr int kCharactersPerText = 40;
constexpr int kSpritesPerFrame = 1000;

// Times frames after one frame that fills the atlas and the buffers, and counts allocations.
template <class Frame>
void TimeFrames(benchmark::State& state, Frame&& frame, int itemsPerFrame) {
    frame();
    const unsigned long newsBefore = bench::NewCount();
    for (auto _ : state) frame();
    state.counters["news/frame"] = benchmark::Counter(static_cast<double>(bench::NewCount() - newsBefore) /
                                                      static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * itemsPerFrame);
}

void Text(benchmark::State& state) {
    bench::CBenchDevice bench(kWidth, kHeight);
    IDirect3DDevice9* device = bench.Device();
    ID3DXFont* font = nullptr;
    if (device == nullptr || FAILED(D3DXCreateFontA(device, 12, 0, FW_SEMIBOLD, 1, FALSE, DEFAULT_CHARSET,
                                                     OUT_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                                     "Arial", &font))) {
        state.SkipWithError("no device or font");
        return;
    }
    // Forty characters a line, every printable one somewhere in the frame.
    std::vector<std::string> lines(kTextsPerFrame);
    for (int i = 0; i < kTextsPerFrame; ++i) {
        for (int c = 0; c < kCharactersPerText; ++c) lines[i] += static_cast<char>(0x20 + (i * 7 + c * 3) % 95);
    }
    auto frame = [&] {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        for (int i = 0; i < kTextsPerFrame; ++i) {
            RECT rect{(i % 2) * 320, (i / 2) * 9, 0, 0};
            font->DrawTextA(nullptr, lines[i].c_str(), -1, &rect, DT_NOCLIP, 0xFFFFFFFF);
        }
        device->EndScene();
        glFinish();
    };
    TimeFrames(state, frame, kTextsPerFrame * kCharactersPerText);
    font->Release();
}

void Sprites(benchmark::State& state) {
    bench::CBenchDevice bench(kWidth, kHeight);
    IDirect3DDevice9* device = bench.Device();
    ID3DXSprite* sprite = nullptr;
    IDirect3DTexture9* texture = nullptr;
    if (device == nullptr || FAILED(D3DXCreateSprite(device, &sprite)) ||
        FAILED(device->CreateTexture(32, 32, 0, D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture,
                                     nullptr))) {
        state.SkipWithError("no device, sprite or texture");
        return;
    }
    std::vector<D3DXVECTOR3> positions(kSpritesPerFrame);
    for (int i = 0; i < kSpritesPerFrame; ++i) {
        positions[i] = {static_cast<float>(i * 37 % (kWidth - 32)), static_cast<float>(i * 53 % (kHeight - 32)),
                        static_cast<float>(i % 100) / 100.0f};
    }
    const RECT source{0, 0, 32, 32};
    const D3DXVECTOR3 centre{0, 0, 0};
    auto frame = [&] {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE | D3DXSPRITE_SORT_DEPTH_FRONTTOBACK);
        sprite->SetWorldViewLH(nullptr, nullptr);
        for (const D3DXVECTOR3& position : positions) sprite->Draw(texture, &source, &centre, &position, 0xFFFFFFFF);
        sprite->End();
        device->EndScene();
        glFinish();
    };
    TimeFrames(state, frame, kSpritesPerFrame);
    texture->Release();
    sprite->Release();
}

BENCHMARK(Text)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(Sprites)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return bench::RunOffscreen(argc, argv); }
