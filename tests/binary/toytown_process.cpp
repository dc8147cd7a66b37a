#include "toytown_process.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace {

const char* const title = "Press p to rotate camera, + - to zoom in and out";

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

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

PrivateDisplay::PrivateDisplay() {
    // The first free display number from :10 on. Xvfb exits at once when another server has the
    // number, and the next one is tried. It is ready when a client can connect, and it is this one
    // when its lock file names it: a test starting beside this one may have taken the number first.
    for (int number = 10; number < 200 && displayName.empty(); ++number) {
        const std::string candidate = ":" + std::to_string(number);
        const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        if (access(lock.c_str(), F_OK) == 0) {
            continue;
        }
        pid = fork();
        if (pid == 0) {
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 1);
            dup2(quiet, 2);
            execlp("Xvfb", "Xvfb", candidate.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int wait = 0; wait < 200 && pid > 0; ++wait) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                pid = -1;
            } else if (Display* x = XOpenDisplay(candidate.c_str())) {
                XCloseDisplay(x);
                if (std::atol(slurp(lock).c_str()) == long(pid)) {
                    displayName = candidate;
                }
                break;
            } else {
                pause(0.05);
            }
        }
        if (displayName.empty() && pid > 0) {  // another server's number, or never ready
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }
}

PrivateDisplay::~PrivateDisplay() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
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
                               const std::vector<std::string>& environment, const std::string& directory) {
    char pattern[] = "/tmp/toytown-test-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    outPath = dir + "/stdout";
    errPath = dir + "/stderr";
    pid = fork();
    if (pid == 0) {
        const int outFile = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFile = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(outFile, 1);
        dup2(errFile, 2);
        if (display != nullptr) {
            setenv("DISPLAY", display, 1);
        } else {
            unsetenv("DISPLAY");
        }
        for (const std::string& entry : environment) {
            putenv(const_cast<char*>(entry.c_str()));
        }
        if (!directory.empty() && chdir(directory.c_str()) != 0) {
            _exit(126);
        }
        std::vector<char*> argv;
        argv.reserve(command.size() + 1);
        for (const std::string& word : command) {
            argv.push_back(const_cast<char*>(word.c_str()));
        }
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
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
    if (running()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (x != nullptr) {
        XCloseDisplay(x);
    }
    unlink(outPath.c_str());
    unlink(errPath.c_str());
    rmdir(outPath.substr(0, outPath.rfind('/')).c_str());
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
    XEvent event{};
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
    if (ended.exited || pid <= 0) {
        return false;
    }
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
        ended = {true, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)};
        return false;
    }
    return true;
}

Exit ToytownProcess::waitForExit(double seconds) {
    for (double waited = 0; waited < seconds && running(); waited += 0.05) {
        pause(0.05);
    }
    running();
    return ended;
}

std::string ToytownProcess::out() const {
    return slurp(outPath);
}
std::string ToytownProcess::err() const {
    return slurp(errPath);
}
