#pragma once
// Imports a .x file as the engine does and prints what the engine sees: the node tree, each
// sub-mesh's vertex layout, vertex and triangle counts and material use, and each material with
// its render-state bytes; with vertices, every interleaved vertex and face too. A failed import
// prints its result code with the code's name and meaning, the reason it was refused and the
// warnings logged. A texture found beside the model that cannot be loaded (damaged, cut short, not
// an image) fails the import with 33, as it does in the engine. Returns the import's result code.

#include <ostream>
#include <string>
#include <vector>

namespace xdump {

int Dump(const std::string& path, bool vertices, std::ostream& out);

// Why the file at path does not import, for people: the result code with its name and meaning
// ("12 kInvalidFormat: data in a form the engine cannot use"), then, on a line of its own, the
// reason found ("line 3, column 1: unknown template Gizmo") when one is known. Empty when the
// file imports.
std::string ExplainImportFailure(const std::string& path);

// The texture files that the materials of the model at path name, each once, in material order;
// empty when it does not import.
std::vector<std::string> TextureFiles(const std::string& path);

}  // namespace xdump
