// gameshot: plays the game's first frames on the core engine, with nobody at the keys, and saves
// the last one as a PNG file: the picture of the game that the README opens with.
//   gameshot [--frames N] [--seed N] [--half] PNG   (run in the run folder, where the game's media
//   and shaders are)
// The same command makes the same picture: the cubes are placed from a fixed seed unless another
// is given, and the game's clock moves one sixtieth of a second per frame, however long a frame
// takes to draw on this machine.

#include <png.h>

#include <charconv>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "3DEngine/VektEngine.h"
#include "Vekt-Render/DirectX/BackBufferPicture.h"
#include "Mora-Engine/CMoraException.h"
#include "Platform/Win32/Testing.h"
#include "game/CGame.h"
#include "game/CMediaFailure.h"
#include "game/MeshFailure.h"

namespace {

constexpr int kDefaultFrames = 30;
constexpr unsigned kDefaultSeed = 1;
constexpr double kFrameSeconds = 1.0 / 60.0;

void PrintUsage(std::ostream& out) {
    out << "usage: gameshot [--frames N] [--seed N] [--half] PNG\n"
           "  Plays N frames of the game (default 30) on the core engine and saves the last as PNG,\n"
           "  at half the window's width and height with --half. The cubes are placed from the seed\n"
           "  (default 1), and every frame lasts 1/60 s of the game's time, so the same command makes\n"
           "  the same picture.\n"
           "  Start it in the run folder (build/run), where the game's media and shaders are.\n";
}

template <class Number>
bool ParseNumber(const std::string& text, Number& number) {
    const char* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, number);
    return failure == std::errc() && stop == end;
}

bool ParseFrames(const std::string& text, int& frames) { return ParseNumber(text, frames) && frames > 0; }

// Each pixel of the half-size picture averages a 2 × 2 block of the frame, channel by channel.
vekt::SPicture HalfSize(const vekt::SPicture& frame) {
    vekt::SPicture half;
    half.width = frame.width / 2;
    half.height = frame.height / 2;
    half.pixels.resize(std::size_t(half.width) * half.height);
    for (std::uint32_t y = 0; y < half.height; ++y) {
        for (std::uint32_t x = 0; x < half.width; ++x) {
            const std::uint32_t block[] = {frame.At(2 * x, 2 * y), frame.At(2 * x + 1, 2 * y), frame.At(2 * x, 2 * y + 1),
                                           frame.At(2 * x + 1, 2 * y + 1)};
            std::uint32_t averaged = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                std::uint32_t sum = 0;
                for (const std::uint32_t pixel : block) sum += (pixel >> shift) & 0xFFu;
                averaged |= ((sum + 2) / 4) << shift;
            }
            half.pixels[std::size_t(y) * half.width + x] = averaged;
        }
    }
    return half;
}

bool SaveHalfSize(mora::CVektEngine& engine, const std::string& pngFile) {
    vekt::SPicture frame;
    if (!engine.ReadFrame(&frame)) return false;
    const vekt::SPicture half = HalfSize(frame);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = half.width;
    image.height = half.height;
    image.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB words are B, G, R, A bytes in memory
    std::vector<std::uint32_t> opaque = half.pixels;
    for (std::uint32_t& pixel : opaque) pixel |= 0xFF000000u;  // the back buffer's alpha is not a picture's
    return png_image_write_to_file(&image, pngFile.c_str(), 0, opaque.data(), 0, nullptr) != 0;
}

struct SShot {
    int frames = kDefaultFrames;
    unsigned seed = kDefaultSeed;
    bool half = false;
    std::string pngFile;
};

int Shoot(mora::CVektEngine& engine, win32_testing::ManualClock& clock, const SShot& shot) {
    game::CGame game(&engine, shot.seed);
    game.ExplainMeshFailuresWith(game::ExplainMeshFailure);
    game.Setup();
    for (int frame = 0; frame < shot.frames && engine.IsRunning(); ++frame) {
        clock.Advance(kFrameSeconds);
        game.RunPass();
    }
    if (!(shot.half ? SaveHalfSize(engine, shot.pngFile) : engine.SaveScreenshot(shot.pngFile))) {
        std::cerr << "gameshot: the picture cannot be saved to " << shot.pngFile << "\n";
        return 1;
    }
    std::cout << "gameshot: frame " << shot.frames << " of the game is saved in " << shot.pngFile << "\n";
    return 0;
}

// Reads the command line into shot; false when it is wrong.
bool ParseArguments(const std::vector<std::string>& arguments, SShot& shot) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const bool hasValue = i + 1 < arguments.size();
        if (arguments[i] == "--frames" && hasValue && ParseFrames(arguments[i + 1], shot.frames)) {
            ++i;
        } else if (arguments[i] == "--seed" && hasValue && ParseNumber(arguments[i + 1], shot.seed)) {
            ++i;
        } else if (arguments[i] == "--half") {
            shot.half = true;
        } else if (arguments[i].empty() || arguments[i][0] == '-' || !shot.pngFile.empty()) {
            return false;
        } else {
            shot.pngFile = arguments[i];
        }
    }
    return !shot.pngFile.empty();
}

}  // namespace

int main(int argc, char** argv) {
    SShot shot;
    if (!ParseArguments(std::vector<std::string>(argv + 1, argv + argc), shot)) {
        PrintUsage(std::cerr);
        return 2;
    }
    // Made before the engine, so that the engine's timer reads this clock from its start.
    win32_testing::ManualClock clock;
    auto* engine = new mora::CVektEngine();
    int exitCode = 1;
    try {
        exitCode = Shoot(*engine, clock, shot);
    } catch (const game::CMediaFailure& failure) {
        std::cerr << "gameshot: " << failure.what() << "\n";
    } catch (const mora::CMoraException& failure) {
        failure.ShowError();
    }
    engine->Delete();
    return exitCode;
}
