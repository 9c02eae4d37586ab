#include "Vekt-Common/Interface/Exceptions.h"

#include "Vekt-Common/Interface/SystemMessageBox.h"

namespace vekt {

namespace {

// Displays name the file alone: the part after the last backslash or slash.
std::string_view FileName(std::string_view path) {
    const auto separator = path.find_last_of("\\/");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

}  // namespace

CFatalException::CFatalException(std::string message, std::string file, int line)
    : message_(std::move(message)), file_(std::move(file)), line_(line) {}

CFatalException::CFatalException(std::string file, std::string_view operation, std::string_view detail)
    : message_("Unhandled Exception"), file_(std::move(file)), line_(-1) {
    AddToCallStack(operation, detail, false);
}

void CFatalException::AddToCallStack(std::string_view name, std::string_view detail, bool last) {
    callStack_ += name;
    if (!detail.empty()) {
        callStack_ += '[';
        callStack_ += detail;
        callStack_ += ']';
    }
    if (!last) callStack_ += " <- ";
}

std::string CFatalException::DisplayText() const {
    std::string text = message_ + "\n\n";
    text += "File: ";
    text += FileName(file_);
    if (line_ >= 0) text += ",  Line: " + std::to_string(line_);
    text += "\n\nCall stack: ";
    text += callStack_;
    return text;
}

void CFatalException::Display() const { SystemMessageBox(DisplayText(), "Vektor: Exception", false); }

}  // namespace vekt
