#pragma once
// Keeps the lines the engine logs while it is alive: the tools show what an import logged (a
// texture found by another name, a template read in another letter case) beside their results.

#include <string>
#include <vector>

#include "Vekt-Common/Interface/LogStream.h"

namespace tools {

class CLogLines : public vekt::CLogStream {
public:
    CLogLines() : CLogStream(&vekt::gLog) {}
    void Write(const char* text, int count) override { current_.append(text, static_cast<std::size_t>(count)); }
    void NewLine() override {
        lines.push_back(current_);
        current_.clear();
    }
    void Flush() override {}

    std::vector<std::string> lines;

private:
    std::string current_;
};

}  // namespace tools
