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

}  // namespace

void pause(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

int Screenshot::colourCount() const {
    return int(std::set<std::uint32_t>(pixels.begin(), pixels.end()).size());
}

ToytownProcess::ToytownProcess(const std::vector<std::string>& args, const char* display,
                               const std::vector<std::string>& wrapper, const std::vector<std::string>& environment) {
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
        std::vector<char*> argv;
        argv.reserve(wrapper.size() + args.size() + 2);
        for (const std::string& word : wrapper) {
            argv.push_back(const_cast<char*>(word.c_str()));
        }
        argv.push_back(const_cast<char*>(TOYTOWN_BINARY));
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // Xvfb now and then turns a connection away while the program makes its own: try again briefly.
    for (int attempt = 0; attempt < 40 && x == nullptr; ++attempt) {
        x = XOpenDisplay(nullptr);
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
