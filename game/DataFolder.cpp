#include "game/DataFolder.h"

#include <system_error>

namespace game {

std::optional<std::filesystem::path> InstalledDataFolder(const std::filesystem::path& program) {
    // The path from the command's folder to the data folder, as the build installs them.
    const std::filesystem::path folder = program.parent_path() / MORA_GAME_DATA_FROM_BIN;
    std::error_code ignored;
    if (!std::filesystem::is_directory(folder / "media", ignored)) return std::nullopt;
    return folder.lexically_normal();
}

bool EnterDataFolder(std::string& error) {
    std::error_code failure;
    // The program's own file, links resolved: a link to the command elsewhere still finds the data.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failure);
    if (failure) return true;  // without /proc the working directory is all there is to go on
    const auto folder = InstalledDataFolder(program);
    if (!folder) return true;
    std::filesystem::current_path(*folder, failure);
    if (failure) {
        error = "cannot enter the game's data folder " + folder->string() + ": " + failure.message();
        return false;
    }
    return true;
}

}  // namespace game
