// GoogleTest before X11, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include "toytown_process.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>
#include <dirent.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <thread>

namespace {

// The process of the client that made a window, as the X server knows it (X-Resource extension);
// 0 when it cannot tell.
pid_t ownerOf(Display* x, Window window) {
    XResClientIdSpec query {window, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* ids = nullptr;
    pid_t owner = 0;
    if (XResQueryClientIds(x, 1, &query, &count, &ids) == Success) {
        for (long i = 0; i < count && owner <= 0; ++i) {
            owner = XResGetClientPid(&ids[i]);
        }
        XResClientIdsDestroy(count, ids);
    }
    return owner > 0 ? owner : 0;
}

// The viewable window with a name that the program's process made: its own window, not a frame
// or anything else of the desktop's, whatever title those carry. Under Wine the program's own
// process makes it too, among windows of Wine's that are never shown.
Window findByProcess(Display* x, Window under, pid_t pid) {
    XWindowAttributes attributes;
    char* name = nullptr;
    if (XGetWindowAttributes(x, under, &attributes) != 0 && attributes.map_state == IsViewable &&
        XFetchName(x, under, &name) != 0 && name != nullptr) {
        XFree(name);
        if (ownerOf(x, under) == pid) {
            return under;
        }
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(x, under, &root, &parent, &children, &count) != 0) {
        for (unsigned int i = 0; i < count && found == 0; ++i) {
            found = findByProcess(x, children[i], pid);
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

// The sun's (0.8, 0.8, 0.4), lit or not: red equal to green and blue 0.4 to 0.5 of them, as the
// light's (0.8, 0.8, 0.6) diffuse and the 0.3 of ambient in all shade it. Nothing in the town has
// that colour: its greys and white keep blue near red, its yellows have no blue.
bool isSun(std::uint32_t rgb) {
    const int r = int(rgb >> 16), g = int((rgb >> 8) & 0xFF), b = int(rgb & 0xFF);
    return std::abs(r - g) <= 1 && r >= 50 && 100 * b >= 35 * r && 100 * b <= 56 * r;
}

double outlineChange(const Screenshot& a, const Screenshot& b) {
    long changed = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        const std::uint32_t before = a.pixels[i], after = b.pixels[i];
        changed += !isSun(before) && !isSun(after) && isBackground(before) != isBackground(after) ? 1 : 0;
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

Window ToytownProcess::waitForWindow(double seconds, bool giveFocus) {
    for (double waited = 0; x != nullptr && waited < seconds && running(); waited += 0.05) {
        window = findByProcess(x, DefaultRootWindow(x), pid);
        if (window != 0) {
            if (giveFocus) {
                // No window manager gives it the keyboard: the test does, as a click would, and
                // makes sure it has it rather than leave it to where the pointer happens to be.
                eventually([&] {
                    XSetInputFocus(x, window, RevertToParent, CurrentTime);
                    return hasFocus();
                });
            }
            return window;
        }
        pause(0.05);
    }
    return 0;
}

bool ToytownProcess::hasFocus() const {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
    return focus == window;
}

std::string ToytownProcess::title() const {
    char* name = nullptr;
    std::string text;
    if (XFetchName(x, window, &name) != 0 && name != nullptr) {
        text = name;
        XFree(name);
    }
    return text;
}

std::vector<std::string> ToytownProcess::windowClass() const {
    std::vector<std::string> names;
    XClassHint hint {};
    if (XGetClassHint(x, window, &hint) != 0) {
        for (char* name : {hint.res_name, hint.res_class}) {
            names.emplace_back(name != nullptr ? name : "");
            XFree(name);
        }
    }
    return names;
}

std::string ToytownProcess::textProperty(const char* name) const {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(x, window, XInternAtom(x, name, False), 0, 1024, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr && format == 8) {
        text.assign(reinterpret_cast<const char*>(data), count);
    }
    XFree(data);
    return text;
}

std::vector<WindowIcon> ToytownProcess::icons() const {
    std::vector<WindowIcon> images;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, window, XInternAtom(x, "_NET_WM_ICON", False), 0, 1L << 20, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);  // Xlib's format 32 is long
        for (unsigned long at = 0; at + 2 <= count;) {
            WindowIcon icon {values[at], values[at + 1], {}};
            if (at + 2 + icon.width * icon.height > count) {
                break;
            }
            for (unsigned long i = 0; i < icon.width * icon.height; ++i) {
                icon.argb.push_back(std::uint32_t(values[at + 2 + i]));  // 32 bits in a long
            }
            at += 2 + icon.width * icon.height;
            images.push_back(std::move(icon));
        }
    }
    XFree(data);
    return images;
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
    Display* const typing = keyboard != nullptr ? keyboard : x;
    const KeyCode code = XKeysymToKeycode(typing, key);
    const bool shifted = XkbKeycodeToKeysym(typing, code, 0, 0) != key;
    const KeyCode shift = XKeysymToKeycode(typing, XK_Shift_L);
    for (int i = 0; i < times; ++i) {
        if (shifted) {
            XTestFakeKeyEvent(typing, shift, True, CurrentTime);
        }
        XTestFakeKeyEvent(typing, code, True, CurrentTime);
        XTestFakeKeyEvent(typing, code, False, CurrentTime);
        if (shifted) {
            XTestFakeKeyEvent(typing, shift, False, CurrentTime);
        }
        XSync(typing, False);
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
