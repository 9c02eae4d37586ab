#pragma once
// Imports a .x file as the engine does and prints what the engine sees: the node tree, each
// sub-mesh's vertex layout, vertex and triangle counts and material use, and each material with
// its render-state bytes; with vertices, every interleaved vertex and face too. A failed import
// prints its result code and the warnings logged. Returns the import's result code.

#include <ostream>
#include <string>

namespace xdump {

int Dump(const std::string& path, bool vertices, std::ostream& out);

}  // namespace xdump
