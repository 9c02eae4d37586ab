#pragma once
// Collects the lines written to the engine log while it exists.

#include <algorithm>
#include <string>
#include <vector>

#include "Vekt-Common/Interface/LogStream.h"

namespace testing_support {

class CLogCapture : public vekt::CLogStream {
public:
    CLogCapture() : CLogStream(&vekt::gLog) {}

    void Write(const char* text, int count) override { current_.append(text, static_cast<std::size_t>(count)); }
    void NewLine() override {
        lines.push_back(current_);
        current_.clear();
    }
    void Flush() override {}

    bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

    std::vector<std::string> lines;

private:
    std::string current_;
};

}  // namespace testing_support
