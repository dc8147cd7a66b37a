// main for the real-GL tests: an X display of the process's own, freeglut set up on it once; each
// test opens its own window.
#include <GL/freeglut.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "child.h"
#include "private_display.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests, as the build does to register them, needs no display.
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    const PrivateDisplay display;
    if (display.name().empty()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    setenv("DISPLAY", display.name().c_str(), 1);
    // The tests run in a process of their own, which ends as the program does, with its GL context,
    // its connection and its threads alive, and LeakSanitizer's check after it, while the display
    // is still there; the display ends after.
    const pid_t tests = fork();
    if (tests == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);  // and ends should this process end first
        glutInit(&argc, argv);
        std::exit(RUN_ALL_TESTS());
    }
    return tests < 0 ? 1 : waitForChild(tests, -1);
}
