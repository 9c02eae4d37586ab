#pragma once
// The game's command line:
//   sphere-arcade [--fullscreen | --window W H] [--frames N] [--help] [--version]

#include <optional>
#include <string>
#include <vector>

#include "game/SGameScreen.h"

namespace game {

struct SGameOptions {
    // With --fullscreen the size is still the window's default: the program puts the desktop's
    // size in before it starts the game.
    SGameScreen screen;
    int frames = 0;  // passes to play before leaving; 0 plays until the window closes
    bool help = false;
    bool version = false;
};

// The options, or nothing with `error` saying what is wrong.
std::optional<SGameOptions> ParseGameOptions(const std::vector<std::string>& arguments, std::string& error);

// The command's name as people call it, the usage text, and the version line.
extern const char* const kCommandName;
const char* GameUsage();
std::string GameVersion();

}  // namespace game
