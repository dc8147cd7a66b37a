// A program as a user meets it: started as a process on an X display, its window found by the process
// that made it, looked at through the X server's copy of the window, and typed at with XTEST key
// events.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "child.h"
#include "private_display.h"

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
// The sun, which moves across the sky and in front of the town whether the orbit moves or not.
bool isSun(std::uint32_t rgb);
// The share of pixels that are background in one picture and town in the other: the town's outline
// moving. Pixels where either shows the sun are left out, so that only the camera moves the outline.
double outlineChange(const Screenshot& a, const Screenshot& b);
// The ground, lit or not.
bool isGround(std::uint32_t rgb);

// One image of a window's own icon, as X has it in the window's _NET_WM_ICON.
struct WindowIcon {
    unsigned long width = 0, height = 0;
    std::vector<std::uint32_t> argb;  // 0xAARRGGBB, rows top to bottom
};

struct Exit {
    bool exited = false;  // false: still running when the wait ran out
    int status = -1;
};

// A folder of the test's own for the files it and its programs write: removed when the test
// passes, kept (and named) when it fails, for a look at what went wrong.
class TestFolder {
public:
    explicit TestFolder(const std::string& what);
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // Empty when it could not be made.
    const std::string& path() const { return where; }

private:
    std::string where;
};

class ToytownProcess {
public:
    // Runs command (the program, or a wrapper such as valgrind or wine, and then its arguments) in
    // an empty folder of its own, with DISPLAY set to display, or unset when it is null; environment
    // entries are NAME=VALUE, or NAME alone to take it out.
    ToytownProcess(const std::vector<std::string>& command, const char* display,
                   const std::vector<std::string>& environment = {});
    ~ToytownProcess();
    ToytownProcess(const ToytownProcess&) = delete;
    ToytownProcess& operator=(const ToytownProcess&) = delete;

    // Waits for the program's own window, made by its process, to be mapped; 0 when none came. With
    // giveFocus, as where no window manager runs, the test gives it the keyboard itself.
    Window waitForWindow(double seconds, bool giveFocus = true);
    // Whether the window has the keyboard, so that the keys typed reach it.
    bool hasFocus() const;
    std::string title() const;
    // The window's class (WM_CLASS): its instance name and its class name, as set.
    std::vector<std::string> windowClass() const;
    // A text property of the window, such as _KDE_NET_WM_DESKTOP_FILE; "" when it has none.
    std::string textProperty(const char* name) const;
    // Every image of the window's own icon, in the order set.
    std::vector<WindowIcon> icons() const;
    Screenshot screenshot() const;
    // The share of the picture whose outline changes over this many seconds.
    double outlineChangeOver(double seconds) const;
    // What the window shows, as the tests judge it: the town (more than its few flat colours), the
    // clear colour alone (the eye on its target), the orbit standing still for half a second.
    bool showsTheTown() const;
    bool showsOnlyTheClearColour() const;
    bool orbitStands() const;
    // Whether the town's outline moves on from how it is now within ten seconds: at once on a fast
    // machine, in a second or so at the ten frames a second of an emulated processor.
    bool orbitMoves() const;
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
    // The files it left in its own working folder, one a line.
    std::string filesWritten() const;

    Display* x = nullptr;
    Window window = 0;
    // Where press() types, when not on the window's own display: the X server of a desktop that
    // takes its keys there and passes them on, as a nested compositor does.
    Display* keyboard = nullptr;

private:
    TestFolder folder {"run"};
    std::string workingFolder;
    pid_t pid = -1;
};

void pause(double seconds);

// Polls condition every 50 ms until it holds or seconds have passed; whether it held. The program
// draws as fast as the machine lets it, and a busy machine (tests side by side, a build) may take a
// while to show what a key press changed.
bool eventually(const std::function<bool()>& condition, double seconds = 10.0);
