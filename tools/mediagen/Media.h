#pragma once
// Every file of the game's media folder, made in memory.

#include <string>
#include <vector>

namespace mediagen {

struct SMediaFile {
    std::string name;
    std::string contents;
};

// The models, the textures their materials name and the skins the game puts on the spheres and
// cubes, in a fixed order; the same bytes on every call.
std::vector<SMediaFile> MakeMedia();

}  // namespace mediagen
