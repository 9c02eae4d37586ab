#include "game/CommandLine.h"

#include <iostream>
#include <string>
#include <vector>

#include "game/DataFolder.h"
#include "game/DesktopSize.h"

namespace game {

namespace {

constexpr int kPlayed = 0;
constexpr int kCannotStart = 1;
constexpr int kWrongCommandLine = 2;

}  // namespace

SCommand ReadCommand(int argc, char** argv) {
    SCommand command;
    std::string error;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto options = ParseGameOptions(arguments, error);
    if (!options) {
        std::cerr << kCommandName << ": " << error << "\n" << GameUsage();
        command.exitCode = kWrongCommandLine;
        return command;
    }
    if (options->help || options->version) {
        std::cout << (options->help ? GameUsage() : GameVersion() + "\n");
        command.exitCode = kPlayed;
        return command;
    }
    if (!EnterDataFolder(error)) {
        std::cerr << kCommandName << ": " << error << "\n";
        command.exitCode = kCannotStart;
        return command;
    }
    command.options = *options;
    if (command.options.screen.fullscreen) command.options.screen = AtDesktopSize(command.options.screen);
    return command;
}

}  // namespace game
