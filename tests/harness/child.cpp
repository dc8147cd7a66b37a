#include "child.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace {

std::map<pid_t, int> ended;  // children reaped so far, with their status

int statusOf(int waitStatus) {
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

// Reaps the child if it has ended.
bool reap(pid_t child, bool block) {
    if (ended.count(child) != 0) {
        return true;
    }
    int status = 0;
    const pid_t done = waitpid(child, &status, block ? 0 : WNOHANG);
    if (done == child) {
        ended[child] = statusOf(status);
        return true;
    }
    return done < 0;  // not our child (any more): nothing to wait for
}

void pauseBriefly() {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// The parent of a process, from /proc; 0 when it cannot be read.
pid_t parentOf(const char* process) {
    const std::string stat = slurp(std::string("/proc/") + process + "/stat");
    const std::size_t afterName = stat.rfind(')');  // the name may hold spaces and brackets
    return afterName == std::string::npos ? 0 : pid_t(std::atol(stat.c_str() + afterName + 4));
}

// The test's children that are still running when it exits, its own or those orphaned to it: ended.
void endLeftovers() {
    std::vector<pid_t> children;
    if (DIR* proc = opendir("/proc")) {
        while (const dirent* entry = readdir(proc)) {
            if (entry->d_name[0] >= '1' && entry->d_name[0] <= '9' && parentOf(entry->d_name) == getpid()) {
                children.push_back(pid_t(std::atol(entry->d_name)));
            }
        }
        closedir(proc);
    }
    for (const pid_t child : children) {
        endChild(child, 2.0);
    }
}

// The environment for a child: the test's own, less the names given anew or alone, plus the new ones.
std::vector<std::string> environmentFor(const ChildOptions& options) {
    const auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> names;
    names.reserve(options.environment.size());
    for (const std::string& entry : options.environment) {
        names.push_back(nameOf(entry));
    }
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::find(names.begin(), names.end(), nameOf(*entry)) == names.end()) {
            result.emplace_back(*entry);
        }
    }
    for (const std::string& entry : options.environment) {
        if (entry.find('=') != std::string::npos) {
            result.push_back(entry);
        }
    }
    return result;
}

std::vector<char*> pointersTo(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    pointers.reserve(words.size() + 1);
    for (std::size_t i = 0; i < words.size(); ++i) {
        pointers.push_back(words[i].data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// In the child, between fork and exec: only calls that are safe there.
[[noreturn]] void becomeChild(pid_t parent, char** argv, char** envp, const ChildOptions& options) {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) {  // the test died before the line above
        _exit(125);
    }
    const int nothing = open("/dev/null", O_RDWR);
    // New files only: never one planted in their place.
    const auto outputTo = [&](const std::string& path, int own) {
        return options.keepOutput ? own
               : path.empty()     ? nothing
                                  : open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    };
    const int out = outputTo(options.out, 1);
    const int err = outputTo(options.err, 2);
    if (nothing < 0 || out < 0 || err < 0 || dup2(nothing, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) {
        _exit(126);
    }
    if (options.readyFd >= 0 && (dup2(options.readyFd, 3) < 0 || fcntl(3, F_SETFD, 0) < 0)) {
        _exit(126);
    }
    close_range(options.readyFd >= 0 ? 4 : 3, ~0U, 0);  // nothing else of the test's: no stray pipe ends
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) {
        _exit(126);
    }
    execvpe(argv[0], argv, envp);
    _exit(127);
}

}  // namespace

pid_t startChild(const std::vector<std::string>& command, const ChildOptions& options) {
    static const bool subreaper = [] {
        std::atexit(endLeftovers);
        return prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
    }();
    (void)subreaper;
    std::vector<std::string> words = command;
    std::vector<std::string> environment = environmentFor(options);
    std::vector<char*> argv = pointersTo(words);
    std::vector<char*> envp = pointersTo(environment);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        becomeChild(parent, argv.data(), envp.data(), options);
    }
    if (child > 0) {
        setpgid(child, child);  // as the child does itself: whichever comes first
        ended.erase(child);     // a number used before by a child long gone
    }
    return child;
}

int exitStatus(pid_t child) {
    return reap(child, false) && ended.count(child) != 0 ? ended[child] : -1;
}

int waitForChild(pid_t child, double seconds) {
    if (seconds < 0) {
        reap(child, true);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!reap(child, false) && std::chrono::steady_clock::now() < until) {
        pauseBriefly();
    }
    return exitStatus(child);
}

int endChild(pid_t child, double grace) {
    if (child <= 0 || reap(child, false)) {
        return exitStatus(child);  // ended before: its number may belong to another process by now
    }
    kill(-child, SIGTERM);
    kill(child, SIGTERM);
    if (waitForChild(child, grace) < 0) {
        kill(-child, SIGKILL);
        kill(child, SIGKILL);
        reap(child, true);
    }
    kill(-child, SIGKILL);  // whatever it left in its group
    return exitStatus(child);
}

int runChild(const std::vector<std::string>& command, const ChildOptions& options, double seconds) {
    const pid_t child = startChild(command, options);
    if (child < 0) {
        return -1;
    }
    waitForChild(child, seconds);
    return endChild(child);
}

std::string privateFolder(const std::string& what) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/toytown-" + what + "-XXXXXX";
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

void removeTree(const std::string& path) {
    std::error_code ignored;
    if (!path.empty()) {
        std::filesystem::remove_all(path, ignored);
    }
}

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
