#pragma once
// Command line of meshview: meshview [--engine core|legacy|irrlicht] [--frames N] [--screenshot PNG] FILE...

#include <optional>
#include <string>
#include <vector>

namespace meshview {

struct SMeshViewOptions {
    std::string engineName = "core";
    int engineType = 0;  // the EEngineType New3DEngine takes
    int frames = 0;      // frames to draw before leaving; 0 runs until Escape
    std::string screenshot;  // where the last frame is saved as a PNG file; empty: not saved
    bool help = false;
    std::vector<std::string> files;
};

// The options, or nothing with `error` saying what is wrong.
std::optional<SMeshViewOptions> ParseOptions(const std::vector<std::string>& arguments, std::string& error);

const char* Usage();

}  // namespace meshview
