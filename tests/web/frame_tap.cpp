// libframe_tap.so, preloaded into the unchanged toytown by the web tests, so that the desktop program
// can be driven frame for frame beside the web page: at every glutSwapBuffers it hands the frame it
// is about to show to the test, then waits for the keys to type before the next frame. It types them
// as X key events sent to the program's own window, which freeglut reads at the start of its next
// loop: after the idle step, before the next display, where a key typed by hand arrives too.
//
// The test names two descriptors: TOYTOWN_TAP_FRAMES, where each frame goes as a line
// "frame WIDTH HEIGHT" and then its RGB bytes, rows bottom to top, as glReadPixels gives them; and
// TOYTOWN_TAP_KEYS, where it answers each frame with one line: the keys to type as X keysym names
// ("plus", "p", "Escape"), separated by spaces, or nothing; at "quit" the program exits with status 0.
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

int descriptor(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::atoi(value) : -1;
}

bool writeAll(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written <= 0) {
            return false;
        }
        bytes += written;
        size -= std::size_t(written);
    }
    return true;
}

std::string readLine(int fd) {
    std::string line;
    char c = 0;
    while (read(fd, &c, 1) == 1 && c != '\n') {
        line += c;
    }
    return line;
}

// One key press, as the X server would deliver it to the focused window: the key's code, with Shift
// held where the keymap has the symbol on its shifted level ("plus" on the "equal" key).
void typeKey(Display* display, Window window, const std::string& name) {
    const KeySym symbol = XStringToKeysym(name.c_str());
    const KeyCode code = XKeysymToKeycode(display, symbol);
    if (symbol == NoSymbol || code == 0) {
        std::fprintf(stderr, "frame_tap: no key for %s\n", name.c_str());
        std::exit(2);
    }
    XKeyEvent event {};
    event.type = KeyPress;
    event.display = display;
    event.window = window;
    event.root = DefaultRootWindow(display);
    event.time = CurrentTime;
    event.same_screen = True;
    event.keycode = code;
    event.state = XkbKeycodeToKeysym(display, code, 0, 0) == symbol ? 0 : ShiftMask;
    XSendEvent(display, window, True, KeyPressMask, reinterpret_cast<XEvent*>(&event));
}

}  // namespace

extern "C" void glutSwapBuffers() {
    using Swap = void (*)();
    static const auto realSwap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glutSwapBuffers"));
    static const int frames = descriptor("TOYTOWN_TAP_FRAMES");
    static const int keys = descriptor("TOYTOWN_TAP_KEYS");
    static std::vector<unsigned char> pixels;

    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int width = viewport[2], height = viewport[3];
    pixels.resize(std::size_t(width) * std::size_t(height) * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    const std::string header = "frame " + std::to_string(width) + " " + std::to_string(height) + "\n";
    if (!writeAll(frames, header.data(), header.size()) || !writeAll(frames, pixels.data(), pixels.size())) {
        std::exit(3);  // the test has gone
    }

    const std::string answer = readLine(keys);
    if (answer == "quit") {
        std::exit(0);
    }
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    std::istringstream names(answer);
    std::string name;
    while (names >> name) {
        typeKey(display, window, name);
    }
    // The server has sent the events back once this returns: freeglut finds them queued.
    XSync(display, False);
    realSwap();
}
