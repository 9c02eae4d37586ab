#pragma once
// The installed game keeps its media and shaders in a data folder found from its command's own
// folder (bin/ → share/sphere-arcade/), and reads them from its working directory like the program
// in the run folder does; so it starts in that folder, wherever it is called from.

#include <filesystem>
#include <optional>
#include <string>

namespace game {

// The data folder of the program at `program`, if one holds the game's media there.
std::optional<std::filesystem::path> InstalledDataFolder(const std::filesystem::path& program);

// Makes the running program's data folder the working directory. Without one (the run folder's
// program) the working directory stays. False, with `error` saying why, when the folder exists but
// cannot be entered.
bool EnterDataFolder(std::string& error);

}  // namespace game
