// GoogleTest before X11, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include "toytown_process.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <dirent.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <thread>

namespace {

const char* const title = "Press p to rotate camera, + - to zoom in and out";

Window findByTitle(Display* x, Window under) {
    char* name = nullptr;
    if (XFetchName(x, under, &name) != 0 && name != nullptr) {
        const bool match = std::string(name) == title;
        XFree(name);
        XWindowAttributes attributes;
        if (match && XGetWindowAttributes(x, under, &attributes) != 0 && attributes.map_state == IsViewable) {
            return under;
        }
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(x, under, &root, &parent, &children, &count) != 0) {
        for (unsigned int i = 0; i < count && found == 0; ++i) {
            found = findByTitle(x, children[i]);
        }
        XFree(children);
    }
    return found;
}

// Windows come and go while the tree is searched (the toolkit's, Wine's): an X error about one that
// has gone is expected, and must not end the test as Xlib's default handler would.
int ignoreXErrors(Display* /*x*/, XErrorEvent* /*error*/) {
    return 0;
}

}  // namespace

void pause(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

bool eventually(const std::function<bool()>& condition, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        pause(0.05);
    }
    return true;
}

TestFolder::TestFolder(const std::string& what) : where(privateFolder(what)) {}

TestFolder::~TestFolder() {
    if (::testing::Test::HasFailure()) {
        std::printf("kept for a look: %s\n", where.c_str());
    } else {
        removeTree(where);
    }
}

// The sky is (0.2, 0.2, 0.7) on eight bits a channel.
bool isBackground(std::uint32_t rgb) {
    return rgb == 0x3333B2 || rgb == 0xFFFFFF;
}

double outlineChange(const Screenshot& a, const Screenshot& b) {
    long changed = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        changed += isBackground(a.pixels[i]) != isBackground(b.pixels[i]) ? 1 : 0;
    }
    return double(changed) / double(a.pixels.size());
}

// The ground's colour has no red, and blue at least half its green, lit or not: the vehicle's
// green has no blue, its white box as much red as green, and the sky has red.
bool isGround(std::uint32_t rgb) {
    const int r = int(rgb >> 16), g = int((rgb >> 8) & 0xFF), b = int(rgb & 0xFF);
    return r == 0 && g > 0 && 2 * b >= g;
}

int Screenshot::colourCount() const {
    return int(std::set<std::uint32_t>(pixels.begin(), pixels.end()).size());
}

ToytownProcess::ToytownProcess(const std::vector<std::string>& command, const char* display,
                               const std::vector<std::string>& environment)
    : workingFolder(folder.path() + "/cwd") {
    if (folder.path().empty() || mkdir(workingFolder.c_str(), 0700) != 0) {
        return;
    }
    ChildOptions options;
    options.environment = environment;
    if (display != nullptr) {
        options.environment.push_back(std::string("DISPLAY=") + display);
    } else {
        options.environment.emplace_back("DISPLAY");
    }
    options.directory = workingFolder;
    options.out = folder.path() + "/stdout";
    options.err = folder.path() + "/stderr";
    pid = startChild(command, options);
    XSetErrorHandler(ignoreXErrors);
    // Xvfb now and then turns a connection away while the program makes its own: try again briefly.
    for (int attempt = 0; attempt < 40 && x == nullptr && display != nullptr; ++attempt) {
        x = XOpenDisplay(display);
        if (x == nullptr) {
            pause(0.05);
        }
    }
}

ToytownProcess::~ToytownProcess() {
    endChild(pid);
    if (x != nullptr) {
        XCloseDisplay(x);
    }
}

Window ToytownProcess::waitForWindow(double seconds) {
    for (double waited = 0; x != nullptr && waited < seconds && running(); waited += 0.05) {
        window = findByTitle(x, DefaultRootWindow(x));
        if (window != 0) {
            // No window manager runs here: give the window the keyboard, as a click would.
            XSetInputFocus(x, window, RevertToParent, CurrentTime);
            XSync(x, False);
            return window;
        }
        pause(0.05);
    }
    return 0;
}

Screenshot ToytownProcess::screenshot() const {
    Screenshot shot;
    XWindowAttributes attributes;
    XGetWindowAttributes(x, window, &attributes);
    XImage* image =
        XGetImage(x, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return shot;
    }
    shot.width = attributes.width;
    shot.height = attributes.height;
    shot.pixels.reserve(std::size_t(shot.width) * shot.height);
    for (int y = 0; y < shot.height; ++y) {
        for (int x0 = 0; x0 < shot.width; ++x0) {
            shot.pixels.push_back(std::uint32_t(XGetPixel(image, x0, y)) & 0xFFFFFFu);
        }
    }
    XDestroyImage(image);
    return shot;
}

double ToytownProcess::outlineChangeOver(double seconds) const {
    const Screenshot before = screenshot();
    pause(seconds);
    return outlineChange(before, screenshot());
}

bool ToytownProcess::showsTheTown() const {
    return screenshot().colourCount() > 8;
}

bool ToytownProcess::showsOnlyTheClearColour() const {
    return screenshot().colourCount() == 1;
}

bool ToytownProcess::orbitMoves() const {
    const Screenshot before = screenshot();
    return eventually([&] { return outlineChange(before, screenshot()) > 0.01; });
}

bool ToytownProcess::orbitStands() const {
    return outlineChangeOver(0.5) < 0.002;
}

ToytownProcess::Place ToytownProcess::place() const {
    Place where;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(x, window, &attributes) != 0) {
        where.width = attributes.width;
        where.height = attributes.height;
        Window child = 0;
        XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &where.left, &where.top, &child);
    }
    return where;
}

void ToytownProcess::press(KeySym key, int times) {
    const KeyCode code = XKeysymToKeycode(x, key);
    const bool shifted = XkbKeycodeToKeysym(x, code, 0, 0) != key;
    const KeyCode shift = XKeysymToKeycode(x, XK_Shift_L);
    for (int i = 0; i < times; ++i) {
        if (shifted) {
            XTestFakeKeyEvent(x, shift, True, CurrentTime);
        }
        XTestFakeKeyEvent(x, code, True, CurrentTime);
        XTestFakeKeyEvent(x, code, False, CurrentTime);
        if (shifted) {
            XTestFakeKeyEvent(x, shift, False, CurrentTime);
        }
        XSync(x, False);
    }
}

void ToytownProcess::requestClose() {
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, window, False, NoEventMask, &event);
    XSync(x, False);
}

bool ToytownProcess::running() {
    return pid > 0 && exitStatus(pid) < 0;
}

Exit ToytownProcess::waitForExit(double seconds) {
    const int status = pid > 0 ? waitForChild(pid, seconds) : -1;
    return {status >= 0, status};
}

std::string ToytownProcess::out() const {
    return slurp(folder.path() + "/stdout");
}

std::string ToytownProcess::err() const {
    return slurp(folder.path() + "/stderr");
}

std::string ToytownProcess::filesWritten() const {
    std::string files;
    if (DIR* dir = opendir(workingFolder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            files += name == "." || name == ".." ? "" : name + "\n";
        }
        closedir(dir);
    }
    return files;
}
