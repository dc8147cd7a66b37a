// Programs a test starts (Xvfb, toytown, valgrind, wine) as children that cannot outlive it: each in
// a process group of its own, ended with its group, and sent SIGTERM by the kernel should the test
// itself die first (a crash, or CTest's timeout). A test that starts one becomes the "subreaper" of
// whatever its children leave behind (a daemon such as wineserver), so that those stay its
// descendants, where CTest's timeout finds them, and are ended when the test ends.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct ChildOptions {
    std::vector<std::string> environment;  // NAME=VALUE entries added to the test's own, NAME alone taken out
    std::string directory;                 // where it runs; empty: the test's own folder
    std::string out, err;                  // new files for its output; empty: /dev/null
    bool keepOutput = false;               // or the test's own output
    int readyFd = -1;                      // given to the child as its descriptor 3
};

// Starts command (searched on PATH); -1 when it cannot be started.
pid_t startChild(const std::vector<std::string>& command, const ChildOptions& options = {});

// Its exit status (128 + the signal when killed) once it has ended, or -1 while it runs.
int exitStatus(pid_t child);

// Waits up to seconds (for ever when negative) for the child to end by itself; its status, or -1 if
// it is still running.
int waitForChild(pid_t child, double seconds);

// Ends the child, if it is still running, and everything in its process group: SIGTERM, then
// SIGKILL if it has not ended within grace seconds. Returns its exit status.
int endChild(pid_t child, double grace = 5.0);

// Runs command to its end, or ends it after seconds; its status (-1 when it could not start).
int runChild(const std::vector<std::string>& command, const ChildOptions& options, double seconds);

// A new folder of the test's own, mode 0700, under $TMPDIR (or /tmp): toytown-<what>-XXXXXX.
// Empty when it cannot be made.
std::string privateFolder(const std::string& what);

// Removes a folder and everything in it.
void removeTree(const std::string& path);

// The whole of a file, or "" when it cannot be read.
std::string slurp(const std::string& path);
