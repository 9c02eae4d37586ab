// xdump [--vertices] FILE: shows what the engine reads from a .x model file, or why it refuses
// it. The exit code is the import's result code (0 when the file imports), 2 for a wrong command
// line.

#include <iostream>
#include <string>
#include <vector>

#include "Vekt-Common/Interface/Result.h"
#include "tools/XDump.h"

namespace {

constexpr int kUsageError = 2;

void PrintUsage(std::ostream& out) {
    out << "usage: xdump [--vertices] FILE\n"
           "  Imports the .x model FILE as the engine does and prints what the engine sees: the node\n"
           "  tree, each sub-mesh's vertex layout, vertex and triangle counts and materials. For a file\n"
           "  that does not import it prints the result code, what the code means and why the file was\n"
           "  refused: where in the file and what the reader found, the importer's warning, or the\n"
           "  texture beside the model that cannot be loaded and why.\n"
           "options:\n"
           "  --vertices   print every vertex and triangle too\n"
           "  -h, --help   print this text and leave\n"
           "exit codes:\n"
           "  0    the file imports\n"
           "  2    the command line is wrong (an unknown option, no file or more than one)\n";
    for (const vekt::EResult code : {vekt::kFailure, vekt::kInvalidFormat, vekt::kOutOfMemory, vekt::kFileError}) {
        out << "  " << code << (code < 10 ? "    " : "   ") << vekt::ResultMeaning(code) << " ("
            << vekt::ResultName(code) << ")\n";
    }
}

int RefuseCommandLine(const std::string& problem) {
    std::cerr << "xdump: " << problem << "\n";
    PrintUsage(std::cerr);
    return kUsageError;
}

}  // namespace

int main(int argc, char** argv) {
    bool vertices = false;
    std::vector<std::string> files;
    for (const std::string& argument : std::vector<std::string>(argv + 1, argv + argc)) {
        if (argument == "-h" || argument == "--help") {
            PrintUsage(std::cout);
            return 0;
        }
        if (argument == "--vertices") {
            vertices = true;
        } else if (argument.size() > 1 && argument[0] == '-') {
            return RefuseCommandLine("unknown option " + argument);
        } else {
            files.push_back(argument);
        }
    }
    if (files.empty()) return RefuseCommandLine("no file given");
    if (files.size() > 1) return RefuseCommandLine("one file at a time");
    return xdump::Dump(files[0], vertices, std::cout);
}
