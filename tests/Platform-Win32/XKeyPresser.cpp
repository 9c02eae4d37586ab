#include "XKeyPresser.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdlib>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The window may go between finding it and pressing in it: the key then finds nothing, which is
// as good as pressed. Xlib's own handler would end the program.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// A window's title as the window manager reads it: the UTF-8 _NET_WM_NAME that toolkits set
// (SDL's message boxes set no plain WM_NAME), else WM_NAME as it stands.
std::string WindowTitle(Display* display, Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* value = nullptr;
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    std::string title;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &remaining,
                           &value) == Success &&
        value != nullptr && format == 8) {
        title.assign(reinterpret_cast<const char*>(value), count);
    } else {
        XTextProperty name{};
        if (XGetWMName(display, window, &name) != 0 && name.value != nullptr && name.format == 8) {
            title.assign(reinterpret_cast<const char*>(name.value), name.nitems);
        }
        if (name.value != nullptr) XFree(name.value);
    }
    if (value != nullptr) XFree(value);
    return title;
}

// The top-level window titled `title` that is shown and takes key presses, or None.
Window FindKeyWindow(Display* display, const std::string& title) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return None;
    Window found = None;
    for (unsigned int i = 0; i < count && found == None; ++i) {
        XWindowAttributes attributes{};
        if (WindowTitle(display, children[i]) == title && XGetWindowAttributes(display, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable && (attributes.all_event_masks & KeyReleaseMask) != 0) {
            found = children[i];
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

void SendKey(Display* display, Window window, unsigned long keysym) {
    XKeyEvent key{};
    key.display = display;
    key.window = window;
    key.root = DefaultRootWindow(display);
    key.time = CurrentTime;
    key.same_screen = True;
    key.keycode = XKeysymToKeycode(display, keysym);
    key.type = KeyPress;
    XSendEvent(display, window, True, KeyPressMask, reinterpret_cast<XEvent*>(&key));
    key.type = KeyRelease;
    XSendEvent(display, window, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&key));
    XSync(display, False);
}

// Presses the key in the window titled `title` whenever it is there, until killed; gives up
// after a minute, so that nothing outlives a test that went wrong.
[[noreturn]] void PressUntilKilled(const std::string& title, unsigned long keysym) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) _exit(1);
    XSetErrorHandler(&IgnoreErrors);
    for (int attempt = 0; attempt < 1200; ++attempt) {
        if (const Window window = FindKeyWindow(display, title); window != None) SendKey(display, window, keysym);
        usleep(50'000);
    }
    _exit(0);
}

}  // namespace

CXKeyPresser::CXKeyPresser(const std::string& title, unsigned long keysym) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') return;
    process_ = fork();
    if (process_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // and with the test, should it end first
        PressUntilKilled(title, keysym);
    }
}

CXKeyPresser::~CXKeyPresser() {
    if (process_ <= 0) return;
    kill(process_, SIGKILL);
    waitpid(process_, nullptr, 0);
}
