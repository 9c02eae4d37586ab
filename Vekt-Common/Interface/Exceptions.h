#pragma once
// The core engine's two exception types and its call-stack convention.
//
// CFatalException reports a programming error or an unexpected failure. Every public core
// operation runs its body through vekt::Guard with its qualified name, so an exception passing
// outwards collects the path from the failing check to the top ("vekt::CMatrix4x4::GetColumn <- 
// vekt::CPositionNode::SetRotation <- ..."). CErrorException carries only a result code: a
// constructor throws it to report an ordinary failure that its maker turns back into a code.

#include <string>
#include <string_view>
#include <utility>

#include "Vekt-Common/Interface/Result.h"

namespace vekt {

class CFatalException {
public:
    CFatalException(std::string message, std::string file, int line);
    // Made from any other exception type passing through `operation`: "Unhandled Exception".
    CFatalException(std::string file, std::string_view operation, std::string_view detail);

    // Appends name, then "[detail]" when detail is not empty, then " <- " unless this is the last entry.
    void AddToCallStack(std::string_view name, std::string_view detail, bool last);

    // Shows the exception in the "Vektor: Exception" message box.
    void Display() const;
    // The text that Display shows.
    std::string DisplayText() const;

    const std::string& Message() const { return message_; }
    const std::string& File() const { return file_; }
    int Line() const { return line_; }
    const std::string& CallStack() const { return callStack_; }

private:
    std::string message_;
    std::string file_;
    int line_;
    std::string callStack_;
};

class CErrorException {
public:
    explicit CErrorException(EResult code) : code_(code) {}
    EResult Code() const { return code_; }

private:
    EResult code_;
};

// Runs the body of the public core operation `qualifiedName` (defined in `file`) under the
// call-stack convention: a CFatalException gains the name and is thrown on; a CErrorException
// passes unchanged to the maker that expects it; anything else becomes a CFatalException
// "Unhandled Exception" naming this operation.
template <class Body>
decltype(auto) Guard(const char* qualifiedName, const char* file, Body&& body) {
    try {
        return std::forward<Body>(body)();
    } catch (CFatalException& fatal) {
        fatal.AddToCallStack(qualifiedName, std::string_view(), false);
        throw;
    } catch (const CErrorException&) {
        throw;
    } catch (...) {
        throw CFatalException(file, std::string_view(qualifiedName), std::string_view());
    }
}

}  // namespace vekt

// VEKT_GUARD("vekt::CClass::Operation", [&] { ... }) — the body of a public core operation.
#define VEKT_GUARD(qualifiedName, ...) ::vekt::Guard(qualifiedName, __FILE__, __VA_ARGS__)

// VEKT_FATAL("Invalid parameter") — raise a failed check with this source file and line.
#define VEKT_FATAL(message) throw ::vekt::CFatalException((message), __FILE__, __LINE__)
