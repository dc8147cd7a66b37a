// libswap_counter.so, preloaded into an unchanged GL program (toytown, the floor, glxgears): counts
// the frames it swaps with glXSwapBuffers, which freeglut's glutSwapBuffers calls. With
// TOYTOWN_SWAPS_FILE naming a new file, it keeps "<frames> <first swap, CLOCK_MONOTONIC ns>" there,
// rewritten every 16 frames and at the first, so another process can follow the frame rate.
// With TOYTOWN_EXIT_AFTER_FRAMES=N the process exits (status 0) after its Nth frame.
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

long frames = 0;
long long firstSwap = 0;
int file = -2;  // -2: not opened yet, -1: no file wanted

long long now() {
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

void report() {
    if (file == -2) {
        const char* path = std::getenv("TOYTOWN_SWAPS_FILE");
        // A new file only, never one planted in its place: the caller names one in a folder of its own.
        file = path != nullptr ? open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600) : -1;
    }
    if (file >= 0) {
        char line[64];
        const int length = std::snprintf(line, sizeof line, "%20ld %20lld\n", frames, firstSwap);
        if (pwrite(file, line, std::size_t(length), 0) < 0) {
            file = -1;  // nowhere to report to: stop trying
        }
    }
}

}  // namespace

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    using Swap = void (*)(Display*, GLXDrawable);
    static const auto realSwap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    static const char* exitAfter = std::getenv("TOYTOWN_EXIT_AFTER_FRAMES");
    realSwap(display, drawable);
    if (++frames == 1) {
        firstSwap = now();
    }
    if (frames == 1 || frames % 16 == 0) {
        report();
    }
    if (exitAfter != nullptr && frames >= std::atol(exitAfter)) {
        report();
        std::exit(0);
    }
}
