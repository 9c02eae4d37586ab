// gameshot: plays the game's first frames on the core engine, with nobody at the keys, and saves
// the last one as a PNG file: the picture of the game that the README opens with.
//   gameshot [--frames N] [--half] PNG   (run in the run folder, where the game's media and shaders are)

#include <png.h>

#include <charconv>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "3DEngine/VektEngine.h"
#include "Vekt-Render/DirectX/BackBufferPicture.h"
#include "Mora-Engine/CMoraException.h"
#include "game/CGame.h"
#include "game/CMediaFailure.h"
#include "game/MeshFailure.h"

namespace {

constexpr int kDefaultFrames = 30;

void PrintUsage(std::ostream& out) {
    out << "usage: gameshot [--frames N] [--half] PNG\n"
           "  Plays N frames of the game (default 30) on the core engine and saves the last as PNG,\n"
           "  at half the window's width and height with --half.\n"
           "  Start it in the run folder (build/run), where the game's media and shaders are.\n";
}

bool ParseFrames(const std::string& text, int& frames) {
    const char* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, frames);
    return failure == std::errc() && stop == end && frames > 0;
}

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

int Shoot(mora::CVektEngine& engine, int frames, bool half, const std::string& pngFile) {
    game::CGame game(&engine);
    game.ExplainMeshFailuresWith(game::ExplainMeshFailure);
    game.Setup();
    for (int frame = 0; frame < frames && engine.IsRunning(); ++frame) game.RunPass();
    if (!(half ? SaveHalfSize(engine, pngFile) : engine.SaveScreenshot(pngFile))) {
        std::cerr << "gameshot: the picture cannot be saved to " << pngFile << "\n";
        return 1;
    }
    std::cout << "gameshot: frame " << frames << " of the game is saved in " << pngFile << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    int frames = kDefaultFrames;
    bool half = false;
    std::string pngFile;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--frames" && i + 1 < arguments.size() && ParseFrames(arguments[i + 1], frames)) {
            ++i;
        } else if (arguments[i] == "--half") {
            half = true;
        } else if (arguments[i].empty() || arguments[i][0] == '-' || !pngFile.empty()) {
            PrintUsage(std::cerr);
            return 2;
        } else {
            pngFile = arguments[i];
        }
    }
    if (pngFile.empty()) {
        PrintUsage(std::cerr);
        return 2;
    }
    auto* engine = new mora::CVektEngine();
    int exitCode = 1;
    try {
        exitCode = Shoot(*engine, frames, half, pngFile);
    } catch (const game::CMediaFailure& failure) {
        std::cerr << "gameshot: " << failure.what() << "\n";
    } catch (const mora::CMoraException& failure) {
        failure.ShowError();
    }
    engine->Delete();
    return exitCode;
}
