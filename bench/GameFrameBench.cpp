// Frames of the game itself, drawn through the front end on the core engine and on Irrlicht.
//
// The game runs as the game program runs it (game::CGame, here with a fixed seed and no input) on
// a 1280 × 720 window: water, island and sky, the two spheres, the cube field of twelve cubes, and
// the score lines in two fonts. Each iteration is one pass of the program's loop: IsRunning (the
// window's messages), then RunPass (the scene drawn, the turn played, the text queued). Items are
// frames, so items/s is frames per second. Time is given both as wall time and as the whole
// process's CPU time, as the software rasteriser draws on threads of its own.
// FirstFrame is the time from the engine's creation to the end of the first pass: the window and
// device started, the media loaded, the first frame drawn. Deleting the engine is not timed.
//
// Both engines draw into a window of an X server, as the game does on a desktop: there every
// Present hands the frame to the server, so every frame is drawn in full. (A window of SDL's
// offscreen driver is an EGL pbuffer, whose buffer swap does nothing; the software rasteriser then
// need not draw every frame, and frames timed there come out up to five times cheaper than drawn
// ones.)
// The game reads ./media and the shader files from its working directory, so the benchmark moves
// into the run folder (build/run) itself. Run it from the run folder as
//   cd build/run && xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" ../bin/GameFrameBench
//       --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true
// `--frames=N` plays N passes on the core engine outside the benchmark library, for instruction
// counts per frame (the set-up is outside the collection); `--irrlicht-frames=N` does the same on
// Irrlicht. Without a display they draw offscreen: the engine's instructions are all counted, the
// rasteriser's are not.
//   valgrind --tool=callgrind --toggle-collect='*CGame::RunPass*' ../bin/GameFrameBench --frames=N
//
// The filters. The core engine's device samples textures trilinearly (linear within and between
// mip levels); Irrlicht draws the game bilinear within the nearest mip level. Two variants of the
// benchmark only, never of the game, tell what the filter costs from the rest:
// CoreFrameIrrlichtFilter draws the core frame with Irrlicht's filter, and IrrlichtFrameTrilinear
// draws Irrlicht's frame with the trilinear filter (through Irrlicht's override material). At the
// end the benchmark prints the core engine's frame over Irrlicht's, wall and CPU, for the filters
// each draws with and for both on either filter (medians of the repetitions).
//
// CoreFrameCopiedAtPresent keeps the device's back buffer apart from the window and copies it there
// at every Present, as the device did before it drew straight into the window: what the copy costs.
//
// Irrlicht finds fonts only as files in its media folders, and the game asks for "Comic Sans". The
// benchmark gives it one: a bitmap font in Irrlicht's image format (corner markers around every
// glyph, from the space on), in a media folder of its own. Its glyphs are plain blocks of about
// the small font's size, so that Irrlicht draws as many glyph quads as the core engine does.

#include <IVideoDriver.h>
#include <IrrlichtDevice.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "3DEngine/IrrlichtEngine.h"
#include "BenchDevice.h"
#include "Mora-Engine/Mora-Engine.h"
#include "Platform/D3D9/Testing.h"
#include "Platform/Win32/Testing.h"
#include "game/CGame.h"

namespace {

namespace fs = std::filesystem;

constexpr unsigned kSeed = 1;
const std::string kGameFontFile = "Comic Sans";

// The bitmap font: glyphs for the characters from the space to '~', in one row.
constexpr int kFirstCharacter = 32;
constexpr int kGlyphCount = 127 - kFirstCharacter;
constexpr int kGlyphWidth = 18;
constexpr int kGlyphHeight = 30;
constexpr int kGlyphPitch = kGlyphWidth + 4;
constexpr int kFontImageWidth = kGlyphCount * kGlyphPitch;
constexpr int kFontImageHeight = kGlyphHeight + 1;

using SRgb = std::array<std::uint8_t, 3>;
constexpr SRgb kUpperLeftMarker{255, 0, 0};
constexpr SRgb kLowerRightMarker{255, 255, 0};
constexpr SRgb kBackground{0, 0, 255};
constexpr SRgb kInk{255, 255, 255};

// Irrlicht's image font: pixel (0,0) shows the colour marking a glyph's upper left corner, and is
// the first glyph's; (1,0) shows the colour marking a lower right corner, (2,0) the background
// that becomes transparent. Glyphs are numbered in the order their corners are met, row by row,
// from the space on.
std::vector<SRgb> FontImage() {
    std::vector<SRgb> pixels(static_cast<std::size_t>(kFontImageWidth * kFontImageHeight), kBackground);
    auto at = [&](int x, int y) -> SRgb& { return pixels[static_cast<std::size_t>(y * kFontImageWidth + x)]; };
    at(1, 0) = kLowerRightMarker;
    for (int glyph = 0; glyph < kGlyphCount; ++glyph) {
        const int left = glyph * kGlyphPitch;
        at(left, 0) = kUpperLeftMarker;
        at(left + kGlyphWidth, kGlyphHeight) = kLowerRightMarker;
        if (glyph + kFirstCharacter == ' ') continue;
        for (int y = 3; y < kGlyphHeight - 3; ++y) {
            for (int x = left + 2; x < left + kGlyphWidth - 2; ++x) at(x, y) = kInk;
        }
    }
    return pixels;
}

void PutLittleEndian(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

// A 24-bit bottom-up BMP; Irrlicht knows the format by its header, whatever the file's name.
bool WriteBmp(const fs::path& file, const std::vector<SRgb>& pixels, int width, int height) {
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3u + 3u) & ~3u;
    const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(height);
    std::ofstream out(file, std::ios::binary);
    out.write("BM", 2);
    PutLittleEndian(out, 54u + imageBytes, 4);
    PutLittleEndian(out, 0, 4);
    PutLittleEndian(out, 54, 4);
    PutLittleEndian(out, 40, 4);
    PutLittleEndian(out, static_cast<std::uint32_t>(width), 4);
    PutLittleEndian(out, static_cast<std::uint32_t>(height), 4);
    PutLittleEndian(out, 1, 2);
    PutLittleEndian(out, 24, 2);
    PutLittleEndian(out, 0, 4);
    PutLittleEndian(out, imageBytes, 4);
    for (int i = 0; i < 4; ++i) PutLittleEndian(out, 0, 4);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const SRgb& rgb = pixels[static_cast<std::size_t>(y * width + x)];
            out.put(static_cast<char>(rgb[2])).put(static_cast<char>(rgb[1])).put(static_cast<char>(rgb[0]));
        }
        for (std::uint32_t pad = static_cast<std::uint32_t>(width) * 3u; pad < rowBytes; ++pad) out.put(0);
    }
    return static_cast<bool>(out);
}

// The folder holding the game's font for Irrlicht, removed at exit.
struct SFontFolder {
    fs::path folder = fs::temp_directory_path() / ("gameframebench-" + std::to_string(::getpid()));
    bool written = false;

    SFontFolder() {
        std::error_code error;
        fs::create_directories(folder, error);
        written = !error && WriteBmp(folder / kGameFontFile, FontImage(), kFontImageWidth, kFontImageHeight);
    }
    ~SFontFolder() {
        std::error_code error;
        fs::remove_all(folder, error);
    }
};

const SFontFolder& FontFolder() {
    static SFontFolder folder;
    return folder;
}

// A new engine of `engineType` with the game set up on it; the engine is deleted with the game.
class CGameOnEngine {
public:
    explicit CGameOnEngine(int engineType) : engine_(mora::New3DEngine(engineType)) {
        if (engineType == mora::kIrrlicht) engine_->AddMediaFolder(FontFolder().folder.string());
        game_.emplace(engine_, kSeed);
        game_->Setup();
    }
    ~CGameOnEngine() {
        game_.reset();
        engine_->Delete();
    }
    CGameOnEngine(const CGameOnEngine&) = delete;
    CGameOnEngine& operator=(const CGameOnEngine&) = delete;

    // Irrlicht's scene drawn with the trilinear filter: its override material sets the flag on
    // every material of every scene pass as it is drawn.
    void MakeIrrlichtTrilinear() {
        auto* irrlicht = dynamic_cast<mora::CIrrlichtEngine*>(engine_);
        if (irrlicht == nullptr || irrlicht->GetDevice() == nullptr) return;
        irr::video::SOverrideMaterial& override = irrlicht->GetDevice()->getVideoDriver()->getOverrideMaterial();
        override.Material.TextureLayer[0].BilinearFilter = false;
        override.Material.TextureLayer[0].TrilinearFilter = true;
        override.EnableFlags = irr::video::EMF_BILINEAR_FILTER | irr::video::EMF_TRILINEAR_FILTER;
        // Every bit of Irrlicht's scene passes (E_SCENE_NODE_RENDER_PASS, whose header does not
        // build as C++20); the 2D drawing after the scene is not a pass and keeps its own filter.
        override.EnablePasses = 0xFFFF;
    }

    // One pass of the game program's loop; false once the window has closed.
    bool PlayFrame() {
        if (!engine_->IsRunning()) return false;
        game_->RunPass();
        return true;
    }

private:
    mora::I3DEngine* engine_;
    std::optional<game::CGame> game_;
};

bool Ready(benchmark::State& state, int engineType) {
    if (engineType == mora::kIrrlicht && !FontFolder().written) {
        state.SkipWithError("cannot write the bitmap font");
        return false;
    }
    return true;
}

enum class EFilter { kOwn, kTrilinear };

void Frame(benchmark::State& state, int engineType, EFilter filter = EFilter::kOwn) {
    if (!Ready(state, engineType)) return;
    try {
        CGameOnEngine game(engineType);
        if (filter == EFilter::kTrilinear) game.MakeIrrlichtTrilinear();
        for (auto _ : state) {
            if (!game.PlayFrame()) {
                state.SkipWithError("the window closed");
                break;
            }
        }
    } catch (const mora::CMoraException& exception) {
        state.SkipWithError(exception.GetMessage().c_str());
    }
    state.SetItemsProcessed(state.iterations());
}

void FirstFrame(benchmark::State& state, int engineType) {
    if (!Ready(state, engineType)) return;
    try {
        for (auto _ : state) {
            std::optional<CGameOnEngine> game(std::in_place, engineType);
            game->PlayFrame();
            state.PauseTiming();
            game.reset();
            state.ResumeTiming();
        }
    } catch (const mora::CMoraException& exception) {
        state.SkipWithError(exception.GetMessage().c_str());
    }
}

void CoreFrame(benchmark::State& state) { Frame(state, mora::kCore); }
void CoreFrameCopiedAtPresent(benchmark::State& state) {
    d3d9_testing::SetBackBufferApart(true);
    Frame(state, mora::kCore);
    d3d9_testing::SetBackBufferApart(false);
}
void CoreFrameIrrlichtFilter(benchmark::State& state) {
    d3d9_testing::SetNearestMipLevels(true);
    Frame(state, mora::kCore);
    d3d9_testing::SetNearestMipLevels(false);
}
void IrrlichtFrame(benchmark::State& state) { Frame(state, mora::kIrrlicht); }
void IrrlichtFrameTrilinear(benchmark::State& state) { Frame(state, mora::kIrrlicht, EFilter::kTrilinear); }
void CoreFirstFrame(benchmark::State& state) { FirstFrame(state, mora::kCore); }
void IrrlichtFirstFrame(benchmark::State& state) { FirstFrame(state, mora::kIrrlicht); }

BENCHMARK(CoreFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(CoreFrameCopiedAtPresent)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(CoreFrameIrrlichtFilter)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(IrrlichtFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(IrrlichtFrameTrilinear)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(CoreFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(IrrlichtFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime()->MeasureProcessCPUTime();

// The console's report, keeping every repetition's wall and CPU time per benchmark for the ratios.
class CRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            STimes& times = times_[run.run_name.function_name];
            times.wall.push_back(run.GetAdjustedRealTime());
            times.cpu.push_back(run.GetAdjustedCPUTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const {
        PrintRatio("CoreFrame", "IrrlichtFrame", "core/Irrlicht frame (prescribed filter)");
        PrintRatio("CoreFrameIrrlichtFilter", "IrrlichtFrame", "core/Irrlicht frame (Irrlicht's filter)");
        PrintRatio("CoreFrame", "IrrlichtFrameTrilinear", "core/Irrlicht frame (both trilinear)");
        PrintRatio("CoreFrameCopiedAtPresent", "CoreFrame", "core frame copied at Present/drawn in window");
        PrintRatio("CoreFirstFrame", "IrrlichtFirstFrame", "core/Irrlicht first frame");
    }

private:
    struct STimes {
        std::vector<double> wall;
        std::vector<double> cpu;
    };

    static double Median(std::vector<double> values) {
        std::sort(values.begin(), values.end());
        const std::size_t middle = values.size() / 2;
        return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
    }

    void PrintRatio(const std::string& numerator, const std::string& denominator, const char* what) const {
        const auto ours = times_.find(numerator);
        const auto theirs = times_.find(denominator);
        if (ours == times_.end() || theirs == times_.end()) return;
        std::printf("%-46s wall %.2fx  CPU %.2fx  (medians of %zu and %zu runs)\n", what,
                    Median(ours->second.wall) / Median(theirs->second.wall),
                    Median(ours->second.cpu) / Median(theirs->second.cpu), ours->second.wall.size(),
                    theirs->second.wall.size());
    }

    std::map<std::string, STimes> times_;
};

bool HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && display[0] != '\0';
}

int RunFrames(int engineType, int frames) {
    try {
        CGameOnEngine game(engineType);
        for (int frame = 0; frame < frames; ++frame) {
            if (!game.PlayFrame()) return 1;
        }
    } catch (const mora::CMoraException& exception) {
        std::fprintf(stderr, "%s\n", exception.ErrorText().c_str());
        return 1;
    }
    return 0;
}

// The engines' message boxes, printed at the end: under an X server a box would otherwise wait
// for a click that never comes.
void PrintBoxes(const win32_testing::MessageBoxCapture& boxes) {
    for (const auto& box : boxes.Boxes()) std::fprintf(stderr, "%s\n%s\n", box.caption.c_str(), box.text.c_str());
}

int Run(int argc, char** argv) {
    if (argc == 2 && std::strncmp(argv[1], "--frames=", 9) == 0) return RunFrames(mora::kCore, std::atoi(argv[1] + 9));
    if (argc == 2 && std::strncmp(argv[1], "--irrlicht-frames=", 18) == 0) {
        return RunFrames(mora::kIrrlicht, std::atoi(argv[1] + 18));
    }
    if (!HasDisplay()) {
        std::fprintf(stderr, "GameFrameBench: the frames are drawn into windows of an X server; run it under xvfb-run\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (!bench::PrepareEngineProcess(MORA_RUN_DIR)) return 1;
    // With a display the core engine's window is a real one too, as Irrlicht's is.
    if (HasDisplay()) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    win32_testing::MessageBoxCapture boxes;
    const int exitCode = Run(argc, argv);
    PrintBoxes(boxes);
    return exitCode;
}
