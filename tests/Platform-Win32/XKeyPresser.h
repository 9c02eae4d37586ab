#pragma once
// Presses keys in another program's window on the X display, as a person at the keyboard would:
// for tests of windows the program under test does not let us reach, such as a message box that
// runs its own event loop.

#include <string>

#include <sys/types.h>

class CXKeyPresser {
public:
    // Waits in a process of its own for a top-level window titled `title` that takes key
    // presses, then presses and releases the key (an X keysym) in it, again every little while,
    // until the object is destroyed: a key the window missed while it was being set up is
    // pressed again. A process and not a thread, because the program under test may fork to show
    // its window, and a child forked while a thread holds Xlib's lock could never take it.
    CXKeyPresser(const std::string& title, unsigned long keysym);
    ~CXKeyPresser();

    CXKeyPresser(const CXKeyPresser&) = delete;
    CXKeyPresser& operator=(const CXKeyPresser&) = delete;

    // The display exists and the pressing process runs.
    bool Pressing() const { return process_ > 0; }

private:
    pid_t process_ = -1;
};
