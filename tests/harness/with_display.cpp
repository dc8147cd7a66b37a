// with_display COMMAND [ARGUMENT...]: runs COMMAND on an Xvfb display of its own (DISPLAY set to
// it) and exits with its status. The display, the command and anything the command leaves running
// end with it, also when with_display is itself ended.
#include <cstdio>
#include <string>
#include <vector>

#include "child.h"
#include "private_display.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: with_display COMMAND [ARGUMENT...]\n");
        return 2;
    }
    const PrivateDisplay display;
    if (display.name().empty()) {
        std::fprintf(stderr, "with_display: Xvfb did not start\n");
        return 1;
    }
    ChildOptions options;
    options.environment = {"DISPLAY=" + display.name()};
    options.keepOutput = true;
    const pid_t command = startChild(std::vector<std::string>(argv + 1, argv + argc), options);
    if (command < 0) {
        return 127;
    }
    waitForChild(command, -1);
    return endChild(command);
}
