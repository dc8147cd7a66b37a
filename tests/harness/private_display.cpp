#include "private_display.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "child.h"

void noteDisplay(const std::string& number, pid_t server) {
    const char* log = getenv("TOYTOWN_DISPLAY_LOG");
    if (log == nullptr || *log == '\0') {
        return;
    }
    const std::string line = number + " " + std::to_string(server) + "\n";
    const int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        // One write: lines from tests side by side stay whole.
        [[maybe_unused]] const ssize_t written = write(fd, line.data(), line.size());
        close(fd);
    }
}

PrivateDisplay::PrivateDisplay() {
    // GL programs drawing here, in this process or started from it, keep no shader cache: Mesa
    // would write it into the user's ~/.cache, which it finds whatever HOME says.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        return;
    }
    ChildOptions options;
    options.readyFd = ready[1];
    server = startChild({"Xvfb", "-displayfd", "3", "-screen", "0", "3840x2160x24", "-nolisten", "tcp", "-noreset"},
                        options);
    close(ready[1]);
    // The number arrives when the server takes connections: seconds on a busy machine.
    std::string number;
    pollfd wait {ready[0], POLLIN, 0};
    char digit = 0;
    while (server > 0 && poll(&wait, 1, 60000) == 1 && read(ready[0], &digit, 1) == 1 && digit != '\n') {
        number += digit;
    }
    close(ready[0]);
    if (!number.empty() && digit == '\n') {
        displayName = ":" + number;
        noteDisplay(number, server);
    } else {
        endChild(server);
        server = -1;
    }
}

PrivateDisplay::~PrivateDisplay() {
    endChild(server);  // SIGTERM: the server removes its lock file and socket
}
