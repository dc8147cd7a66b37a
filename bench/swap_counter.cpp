// libswap_counter.so, preloaded into the unchanged toytown: counts the frames it swaps. With
// TOYTOWN_SWAPS_FILE set, it keeps "<frames> <first swap, CLOCK_MONOTONIC ns>" in that file,
// rewritten every 16 frames and at the first, so another process can follow the frame rate.
#include <GL/freeglut.h>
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
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

void report() {
    if (file == -2) {
        const char* path = std::getenv("TOYTOWN_SWAPS_FILE");
        file = path != nullptr ? open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
    }
    if (file >= 0) {
        char line[64];
        const int length = std::snprintf(line, sizeof line, "%20ld %20lld\n", frames, firstSwap);
        (void)!pwrite(file, line, std::size_t(length), 0);
    }
}

}  // namespace

void FGAPIENTRY glutSwapBuffers() {
    static const auto realSwap = reinterpret_cast<void (*)()>(dlsym(RTLD_NEXT, "glutSwapBuffers"));
    realSwap();
    if (++frames == 1) {
        firstSwap = now();
    }
    if (frames == 1 || frames % 16 == 0) {
        report();
    }
}
