#pragma once
// Irrlicht's .x loader trusts what a file says: counts, indices, nesting, and the layouts of the
// templates it knows by name. A malformed file makes it read past its buffers, overflow its stack
// or ask for gigabytes. So before a .x file reaches it, the Irrlicht front end reads the file with
// the engine's own reader and importer, which refuse such files cleanly, and checks that the file
// keeps the standard templates Irrlicht assumes.

#include <string>

namespace mora {

// Empty when Irrlicht may load the .x file at path; otherwise why not, in a few words.
std::string WhyIrrlichtMayNotLoadXFile(const std::string& path);

}  // namespace mora
