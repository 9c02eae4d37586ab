#include "Mora-Engine/CMoraException.h"

#include <utility>

#include "Platform/Win32/MessageBox.h"

namespace mora {

namespace {

// The part of the path after its last separator; Windows paths use '\', ours '/'.
std::string FileName(const std::string& path) {
    const auto separator = path.find_last_of("\\/");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

}  // namespace

CMoraException::CMoraException(std::string message, std::string file, int line)
    : message_(std::move(message)), file_(std::move(file)), line_(line) {}

void CMoraException::AddToCallStack(const std::string& entry) {
    callStack_ += entry;
    callStack_ += "<-";
}

std::string CMoraException::ErrorText() const {
    std::string text = message_;
    text += "\nIn ";
    text += FileName(file_);
    if (line_ >= 0) text += " at line " + std::to_string(line_);
    text += "\nCall stack: ";
    text += callStack_;
    return text;
}

void CMoraException::ShowError() const { MessageBoxA(nullptr, ErrorText().c_str(), "Mora-Engine Error", MB_ICONERROR); }

void ShowWarning(const std::string& message, const std::string& file, int line) {
    CMoraException(message, file, line).ShowError();
}

}  // namespace mora
