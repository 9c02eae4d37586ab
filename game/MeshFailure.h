#pragma once
// Why the engine could not load a mesh of the game. The front end only answers null; the files
// behind the mesh are looked at again, in the order the engine reads them, with the engine's own
// readers: the model, the textures its materials name, the shaders.

#include <string>

namespace game {

// "Cannot load sky.x: its texture sky.jpg is missing from ./media", or the model or texture that
// is damaged with its reader's reason, or the shader that is missing or does not compile. A
// second line says to start the game in the run folder when the working directory has no media
// folder or none of the shader files.
std::string ExplainMeshFailure(const std::string& fileName, const std::string& mediaFolder);

}  // namespace game
