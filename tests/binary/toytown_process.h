// A program as a user meets it: started as a process on an X display, found by its window, looked at
// through the X server's copy of the window, and typed at with XTEST key events.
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

// What the town's pictures show, read off a screenshot.
// The clear colours: the sky, and the white that a reset brings back until the sun is up again.
bool isBackground(std::uint32_t rgb);
// The share of pixels that are background in one picture and not in the other: the town's outline moving.
double outlineChange(const Screenshot& a, const Screenshot& b);
// The ground, lit or not.
bool isGround(std::uint32_t rgb);

struct Exit {
    bool exited = false;  // false: still running when the wait ran out
    int status = -1;
};

// An Xvfb server of its own, so that windows of tests running side by side never cover each other.
class PrivateDisplay {
public:
    PrivateDisplay();
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // ":N", or empty when the server did not start.
    const std::string& name() const { return displayName; }

private:
    pid_t pid = -1;
    std::string displayName;
};

class ToytownProcess {
public:
    // Runs command (the program, or a wrapper such as valgrind or wine, and then its arguments) with
    // DISPLAY set to display, or unset when it is null; environment entries are NAME=VALUE. It runs
    // in directory when one is given.
    ToytownProcess(const std::vector<std::string>& command, const char* display,
                   const std::vector<std::string>& environment = {}, const std::string& directory = {});
    ~ToytownProcess();
    ToytownProcess(const ToytownProcess&) = delete;
    ToytownProcess& operator=(const ToytownProcess&) = delete;

    // Waits for the program's window to be mapped; 0 when none came.
    Window waitForWindow(double seconds);
    Screenshot screenshot() const;
    // The share of the picture whose outline changes over this many seconds.
    double outlineChangeOver(double seconds) const;
    // The window's place on the screen and its size.
    struct Place {
        int left = -1, top = -1, width = 0, height = 0;
    };
    Place place() const;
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
