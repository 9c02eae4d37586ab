#include "tools/meshview/LoadReport.h"

#include "tools/XDump.h"

namespace meshview {

void ReportLoadFailure(std::ostream& out, const std::string& file, const std::string& engineName) {
    const std::string explanation = xdump::ExplainImportFailure(file);
    if (explanation.empty()) {
        out << "meshview: cannot load " << file << ": the " << engineName << " engine refused it\n";
        return;
    }
    out << "meshview: cannot load " << file << ": ";
    for (const char c : explanation) {
        out << c;
        if (c == '\n') out << "  ";
    }
    out << "\n";
}

void ReportNotLoaded(std::ostream& out, const std::vector<std::string>& files) {
    if (files.empty()) return;
    out << "meshview: not shown, as " << (files.size() == 1 ? "it" : "they") << " cannot be loaded:";
    for (const std::string& file : files) out << " " << file;
    out << "\n";
}

}  // namespace meshview
