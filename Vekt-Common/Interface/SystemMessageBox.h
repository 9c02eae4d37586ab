#pragma once

#include <string>

namespace vekt {

// A modal message box without owner window. yesNo false: an OK button and the exclamation icon;
// true: Yes and No with the question icon. True when the user pressed OK or Yes.
bool SystemMessageBox(const std::string& text, const std::string& caption, bool yesNo);

}  // namespace vekt
