// The built toytown as a user meets it: started as a process on the X display, found by its window,
// looked at through the X server's copy of the window, and typed at with XTEST key events.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB, rows top to bottom

    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    int colourCount() const;
};

struct Exit {
    bool exited = false;  // false: still running when the wait ran out
    int status = -1;
};

class ToytownProcess {
public:
    // Starts toytown with these arguments; DISPLAY unset when display is null. A wrapper such as
    // valgrind and its options come before the program; environment entries are NAME=VALUE.
    ToytownProcess(const std::vector<std::string>& args, const char* display,
                   const std::vector<std::string>& wrapper = {}, const std::vector<std::string>& environment = {});
    ~ToytownProcess();
    ToytownProcess(const ToytownProcess&) = delete;
    ToytownProcess& operator=(const ToytownProcess&) = delete;

    // Waits for the program's window to be mapped; 0 when none came.
    Window waitForWindow(double seconds);
    Screenshot screenshot() const;
    // Types one key: a keysym such as XK_plus or XK_Escape, with Shift where the keymap needs it.
    void press(KeySym key, int times = 1);
    // What a window manager sends when the user closes the window.
    void requestClose();

    bool running();
    pid_t processId() const { return pid; }
    Exit waitForExit(double seconds);
    std::string out() const;
    std::string err() const;

    Display* x = nullptr;
    Window window = 0;

private:
    pid_t pid = -1;
    std::string outPath, errPath;
    Exit ended;
};

void pause(double seconds);
