// mediagen FOLDER: writes the game's media (models, textures and skins) into FOLDER, making it if
// need be. The media are made from code alone, the same bytes on every run.

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "tools/mediagen/Media.h"

namespace {

bool Save(const std::filesystem::path& path, const std::string& contents) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    file.close();
    return static_cast<bool>(file);
}

constexpr const char* kUsage = "usage: mediagen FOLDER\n";

}  // namespace

int main(int argc, char** argv) {
    const std::string argument = argc == 2 ? argv[1] : "";
    if (argument == "--help" || argument == "-h") {
        std::cout << kUsage;
        return 0;
    }
    if (argument.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    // A folder whose name starts with '-' can still be given as ./-name.
    if (argument[0] == '-') {
        std::cerr << "mediagen: unknown option " << argument << "\n" << kUsage;
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    try {
        std::filesystem::create_directories(folder);
        for (const mediagen::SMediaFile& file : mediagen::MakeMedia()) {
            if (!Save(folder / file.name, file.contents)) {
                std::cerr << "mediagen: cannot write " << (folder / file.name).string() << "\n";
                return 1;
            }
        }
    } catch (const std::exception& failure) {
        std::cerr << "mediagen: " << failure.what() << "\n";
        return 1;
    }
    return 0;
}
