#pragma once

#include <string>

namespace mora {

// The one exception type of the front end. On its way out through engine operations it collects
// their names ("CVektEngine::LoadMesh<-"), innermost first, so the report reads like a call stack.
class CMoraException {
public:
    CMoraException(std::string message, std::string file, int line);

    // Appends the entry followed by "<-".
    void AddToCallStack(const std::string& entry);
    // Shows the exception in the "Mora-Engine Error" message box and returns when it is closed.
    void ShowError() const;
    // The text ShowError shows.
    std::string ErrorText() const;

    const std::string& GetMessage() const { return message_; }
    const std::string& GetFile() const { return file_; }
    int GetLine() const { return line_; }
    const std::string& GetCallStack() const { return callStack_; }

private:
    std::string message_;
    std::string file_;
    int line_;  // -1 when the raising code gives none
    std::string callStack_;
};

// Shows a warning for something a configuration does not support; the caller then returns.
void ShowWarning(const std::string& message, const std::string& file, int line);

}  // namespace mora

// MORA_THROW("Mesh not found") — raise a failure with this source file and line.
#define MORA_THROW(message) throw ::mora::CMoraException((message), __FILE__, __LINE__)
// MORA_WARNING("Fullscreen not supported for Irrlicht devices") — show it and carry on.
#define MORA_WARNING(message) ::mora::ShowWarning((message), __FILE__, __LINE__)
