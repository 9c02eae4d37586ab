#include "Vekt-Common/Interface/SystemMessageBox.h"

#include "Platform/Win32/MessageBox.h"

namespace vekt {

bool SystemMessageBox(const std::string& text, const std::string& caption, bool yesNo) {
    const UINT style = yesNo ? (MB_YESNO | MB_ICONQUESTION) : (MB_OK | MB_ICONEXCLAMATION);
    const int answer = MessageBoxA(nullptr, text.c_str(), caption.c_str(), style);
    return answer == IDOK || answer == IDYES;
}

}  // namespace vekt
