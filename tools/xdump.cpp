// xdump FILE [--vertices]: shows what the engine reads from a .x model file. The exit code is the
// import's result code (0 when the file imports).

#include <cstring>
#include <iostream>

#include "tools/XDump.h"

int main(int argc, char** argv) {
    const bool vertices = argc == 3 && std::strcmp(argv[2], "--vertices") == 0;
    if (argc < 2 || argc > 3 || (argc == 3 && !vertices)) {
        std::cerr << "usage: xdump FILE [--vertices]\n";
        return 64;
    }
    return xdump::Dump(argv[1], vertices, std::cout);
}
