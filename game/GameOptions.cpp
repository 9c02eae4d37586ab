#include "game/GameOptions.h"

#include <charconv>

namespace game {

namespace {

// Larger than any display, smaller than what the window system and the GL refuse outright.
constexpr int kLargestSide = 16384;

std::optional<int> NumberIn(const std::string& text, int least, int most) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, value);
    if (failure != std::errc() || stop != end || value < least || value > most) return std::nullopt;
    return value;
}

}  // namespace

const char* const kCommandName = "sphere-arcade";

const char* GameUsage() {
    return "usage: sphere-arcade [--fullscreen | --window W H] [--frames N]\n"
           "  Roll your sphere around the island, eat cubes and reach 120 points before the enemy.\n"
           "  W and S roll, A and D turn, P pauses, 1 and 2 switch the camera, Escape quits.\n"
           "  --fullscreen  play on the full screen, at the desktop's size\n"
           "  --window W H  play in a window of W x H pixels (default 1280 x 720)\n"
           "  --frames N    play N frames and leave (for checks)\n"
           "  --help        print this text;  --version  print the version\n";
}

std::string GameVersion() { return std::string(kCommandName) + " " + MORA_GAME_VERSION; }

std::optional<SGameOptions> ParseGameOptions(const std::vector<std::string>& arguments, std::string& error) {
    SGameOptions options;
    bool windowGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const std::size_t valuesLeft = arguments.size() - i - 1;
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--fullscreen") {
            options.screen.fullscreen = true;
        } else if (argument == "--window") {
            const auto width = valuesLeft >= 2 ? NumberIn(arguments[i + 1], 1, kLargestSide) : std::nullopt;
            const auto height = valuesLeft >= 2 ? NumberIn(arguments[i + 2], 1, kLargestSide) : std::nullopt;
            if (!width || !height) {
                error = "--window takes a width and a height, whole numbers from 1 to " + std::to_string(kLargestSide);
                return std::nullopt;
            }
            options.screen.width = *width;
            options.screen.height = *height;
            windowGiven = true;
            i += 2;
        } else if (argument == "--frames") {
            const auto frames = valuesLeft >= 1 ? NumberIn(arguments[i + 1], 1, 1 << 30) : std::nullopt;
            if (!frames) {
                error = "--frames takes a whole number above 0";
                return std::nullopt;
            }
            options.frames = *frames;
            ++i;
        } else if (!argument.empty() && argument[0] == '-') {
            error = "unknown option " + argument;
            return std::nullopt;
        } else {
            error = "unexpected argument '" + argument + "'";
            return std::nullopt;
        }
    }
    if (windowGiven && options.screen.fullscreen) {
        error = "--fullscreen and --window exclude each other";
        return std::nullopt;
    }
    return options;
}

}  // namespace game
