#pragma once
// What meshview says about the files it cannot show.

#include <ostream>
#include <string>
#include <vector>

namespace meshview {

// "meshview: cannot load FILE: " and why: for a file that does not import as a .x model, the
// result code with its name and meaning, and the reason found on the next line; otherwise that
// the engine refused it.
void ReportLoadFailure(std::ostream& out, const std::string& file, const std::string& engineName);

// After the files that load are shown: those left out. Nothing when there are none.
void ReportNotLoaded(std::ostream& out, const std::vector<std::string>& files);

}  // namespace meshview
