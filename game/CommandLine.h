#pragma once

#include <optional>

#include "game/GameOptions.h"

namespace game {

struct SCommand {
    SGameOptions options;
    std::optional<int> exitCode;  // set when the program leaves without playing
};

// What the program does before the engine starts: reads the command line, answers --help and
// --version (exit code 0) and refuses a wrong command line with the usage (exit code 2), enters the
// installed game's data folder, and for --fullscreen takes the desktop's size. Everything it says
// goes to standard output for --help and --version, to standard error otherwise.
SCommand ReadCommand(int argc, char** argv);

}  // namespace game
