// CPU cost of the D3DX layer's text and sprites, drawn through the Direct3D 9 layer.
//
// Text: each iteration is a frame of 100 DrawTextA calls of 40 characters in a 12-pixel font (the
// engine's default), at spread positions; items are characters. Sprites: a frame of 1,000 sprites
// of one 32 × 32 texture in one batch, begun with the engine's flags; items are sprites. The
// glyphs are in the atlas before timing starts, as they are after a game's first frames.
//
// Times are the CPU time of the calling thread: D3DX, the layer, and the work GL's software
// rasteriser does on that thread (vertex shading and triangle set-up); its own threads fill the
// pixels. The `news/frame` counter counts operator new calls in the timed frames: after the first
// frames there should be none. `--frames=N` draws N frames of each outside the benchmark library,
// for instruction counts of D3DX alone against everything:
// `valgrind --tool=callgrind --toggle-collect='*TextFrame*' build-rel/bin/TextSpriteBench --frames=11`.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>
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

// A device with a 12-pixel font and forty-character lines that use every printable character.
class CTextScene {
public:
    CTextScene() : bench_(kWidth, kHeight), lines_(kTextsPerFrame) {
        if (Device() == nullptr ||
            FAILED(D3DXCreateFontA(Device(), 12, 0, FW_SEMIBOLD, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                   DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial", &font_))) {
            font_ = nullptr;
        }
        for (int i = 0; i < kTextsPerFrame; ++i) {
            for (int c = 0; c < kCharactersPerText; ++c) lines_[i] += static_cast<char>(0x20 + (i * 7 + c * 3) % 95);
        }
    }
    ~CTextScene() {
        if (font_ != nullptr) font_->Release();
    }
    CTextScene(const CTextScene&) = delete;
    CTextScene& operator=(const CTextScene&) = delete;

    bool Ready() const { return font_ != nullptr; }
    IDirect3DDevice9* Device() const { return bench_.Device(); }
    ID3DXFont* Font() const { return font_; }
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    bench::CBenchDevice bench_;
    ID3DXFont* font_ = nullptr;
    std::vector<std::string> lines_;
};

// A device, a sprite batch and a texture placed at 1,000 spread positions and depths.
class CSpriteScene {
public:
    CSpriteScene() : bench_(kWidth, kHeight), positions_(kSpritesPerFrame) {
        if (Device() == nullptr || FAILED(D3DXCreateSprite(Device(), &sprite_)) ||
            FAILED(Device()->CreateTexture(32, 32, 0, D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                           &texture_, nullptr))) {
            texture_ = nullptr;
        }
        for (int i = 0; i < kSpritesPerFrame; ++i) {
            positions_[i] = {static_cast<float>(i * 37 % (kWidth - 32)), static_cast<float>(i * 53 % (kHeight - 32)),
                             static_cast<float>(i % 100) / 100.0f};
        }
    }
    ~CSpriteScene() {
        if (texture_ != nullptr) texture_->Release();
        if (sprite_ != nullptr) sprite_->Release();
    }
    CSpriteScene(const CSpriteScene&) = delete;
    CSpriteScene& operator=(const CSpriteScene&) = delete;

    bool Ready() const { return texture_ != nullptr; }
    IDirect3DDevice9* Device() const { return bench_.Device(); }
    ID3DXSprite* Sprite() const { return sprite_; }
    IDirect3DTexture9* Texture() const { return texture_; }
    const std::vector<D3DXVECTOR3>& Positions() const { return positions_; }

private:
    bench::CBenchDevice bench_;
    ID3DXSprite* sprite_ = nullptr;
    IDirect3DTexture9* texture_ = nullptr;
    std::vector<D3DXVECTOR3> positions_;
};

[[gnu::noinline]] void TextFrame(const CTextScene& scene) {
    IDirect3DDevice9* device = scene.Device();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    for (int i = 0; i < kTextsPerFrame; ++i) {
        RECT rect{(i % 2) * 320, (i / 2) * 9, 0, 0};
        scene.Font()->DrawTextA(nullptr, scene.Lines()[i].c_str(), -1, &rect, DT_NOCLIP, 0xFFFFFFFF);
    }
    device->EndScene();
    glFinish();
}

[[gnu::noinline]] void SpriteFrame(const CSpriteScene& scene) {
    static const RECT kSource{0, 0, 32, 32};
    static const D3DXVECTOR3 kCentre{0, 0, 0};
    IDirect3DDevice9* device = scene.Device();
    ID3DXSprite* sprite = scene.Sprite();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE | D3DXSPRITE_SORT_DEPTH_FRONTTOBACK);
    sprite->SetWorldViewLH(nullptr, nullptr);
    for (const D3DXVECTOR3& position : scene.Positions()) {
        sprite->Draw(scene.Texture(), &kSource, &kCentre, &position, 0xFFFFFFFF);
    }
    sprite->End();
    device->EndScene();
    glFinish();
}

// Times frames after one frame that fills the atlas and the buffers, and counts allocations.
template <class Scene, class Frame>
void TimeFrames(benchmark::State& state, const Scene& scene, Frame frame, int itemsPerFrame) {
    if (!scene.Ready()) {
        state.SkipWithError("no device, font, sprite or texture");
        return;
    }
    frame(scene);
    const unsigned long newsBefore = bench::NewCount();
    for (auto _ : state) frame(scene);
    state.counters["news/frame"] = benchmark::Counter(static_cast<double>(bench::NewCount() - newsBefore) /
                                                      static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * itemsPerFrame);
}

void Text(benchmark::State& state) { TimeFrames(state, CTextScene(), TextFrame, kTextsPerFrame * kCharactersPerText); }

void Sprites(benchmark::State& state) { TimeFrames(state, CSpriteScene(), SpriteFrame, kSpritesPerFrame); }

BENCHMARK(Text)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(Sprites)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

int RunFrames(int frames) {
    const CTextScene text;
    const CSpriteScene sprites;
    if (!text.Ready() || !sprites.Ready()) return 1;
    for (int i = 0; i < frames; ++i) TextFrame(text);
    for (int i = 0; i < frames; ++i) SpriteFrame(sprites);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strncmp(argv[1], "--frames=", 9) == 0) {
        bench::PrepareOffscreen();
        return RunFrames(std::atoi(argv[1] + 9));
    }
    return bench::RunOffscreen(argc, argv);
}
