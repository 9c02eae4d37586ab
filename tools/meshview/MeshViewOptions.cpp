#include "tools/meshview/MeshViewOptions.h"

#include <charconv>
#include <utility>

#include "Mora-Engine/MoraTypes.h"

namespace meshview {

namespace {

std::optional<int> EngineType(const std::string& name) {
    if (name == "core") return mora::kCore;
    if (name == "legacy") return mora::kCoreLegacy;
    if (name == "irrlicht") return mora::kIrrlicht;
    return std::nullopt;
}

std::optional<int> PositiveNumber(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, value);
    if (failure != std::errc() || stop != end || value <= 0) return std::nullopt;
    return value;
}

}  // namespace

const char* Usage() {
    return "usage: meshview [--engine core|legacy|irrlicht] [--frames N] [--screenshot PNG] FILE...\n"
           "  Shows the meshes side by side; arrow keys and mouse fly the camera, Escape quits.\n"
           "  --engine   the engine to draw with (default core)\n"
           "  --frames   draw N frames, print the frame-time statistics and leave\n"
           "  --screenshot  save the last frame drawn as a PNG file (core and legacy engines)\n"
           "  A file that cannot be loaded is named with the reason, the others are shown, and the\n"
           "  exit code is 1.\n";
}

std::optional<SMeshViewOptions> ParseOptions(const std::vector<std::string>& arguments, std::string& error) {
    SMeshViewOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--engine") {
            const auto type = hasValue ? EngineType(arguments[i + 1]) : std::nullopt;
            if (!type) {
                error = "--engine takes core, legacy or irrlicht";
                return std::nullopt;
            }
            options.engineName = arguments[++i];
            options.engineType = *type;
        } else if (argument == "--frames") {
            const auto frames = hasValue ? PositiveNumber(arguments[i + 1]) : std::nullopt;
            if (!frames) {
                error = "--frames takes a whole number above 0";
                return std::nullopt;
            }
            options.frames = *frames;
            ++i;
        } else if (argument == "--screenshot") {
            if (!hasValue) {
                error = "--screenshot takes the name of a PNG file";
                return std::nullopt;
            }
            options.screenshot = arguments[++i];
        } else if (argument.size() > 1 && argument[0] == '-') {
            error = "unknown option " + argument;
            return std::nullopt;
        } else {
            options.files.push_back(argument);
        }
    }
    if (!options.screenshot.empty() && options.engineType == mora::kIrrlicht) {
        error = "--screenshot works with the core and legacy engines";
        return std::nullopt;
    }
    if (options.files.empty() && !options.help) {
        error = "no mesh file given";
        return std::nullopt;
    }
    return options;
}

}  // namespace meshview
