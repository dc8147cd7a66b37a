// The desktops users run toytown under, each started headless for one test and ended with it: an X11
// window manager on an Xvfb of the test's own, or a Wayland compositor with the Xwayland it starts,
// through which toytown, an X11 program, draws there. Each runs in its own process group (see
// child.h) with its own runtime, home and configuration folders, in a folder of the test's own, and a
// D-Bus session where it needs one.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "private_display.h"
#include "toytown_process.h"

struct DesktopKind {
    const char* name;  // as the tests name it
    bool wayland;
    // What users of it see: whether it gives a new window the keyboard, and whether it puts the
    // window's frame where the program asks (the top-left corner), or tiles it.
    bool givesFocus;
    bool placesWhereAsked;
    bool tiles;
};

// The desktops this build tests: those found when it was configured.
std::vector<DesktopKind> desktopKinds();

class Desktop {
public:
    explicit Desktop(const DesktopKind& kind);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // ":N", where X clients connect; empty when it did not start, and then why() says what happened.
    const std::string& display() const { return displayName; }
    std::string why() const;
    // Where the desktop's seat takes key presses and pointer motions, when they do not go to the
    // X display its programs draw on: a nested compositor's X server. Empty otherwise.
    const std::string& seatDisplay() const { return seatDisplayName; }
    // What a program started in the session has in its environment, beside DISPLAY.
    const std::vector<std::string>& environment() const { return sessionEnvironment; }
    // Asks the desktop to close the program's window, as its user does with the close button.
    void close(const ToytownProcess& program) const;
    // GNOME Shell: what the shell's own JavaScript makes of expression, as gdbus prints it ("" when
    // it could not ask). The shell's main module is there as Main.
    std::string eval(const std::string& expression) const;
    // The processes of this name that the desktop started (a program its launcher started).
    std::vector<pid_t> programsStarted(const std::string& name) const;
    // GNOME Shell: starts toytown from its launcher, as the dash does, with the time of the user's
    // click, without which the shell drops the start-up notice.
    void startFromLauncher() const;
    // GNOME Shell: the whole screen, as a PNG at path; whether it was made.
    bool screenshot(const std::string& path) const;
    // KWin: each window as its scripting knows it, "process|class|launcher", the windows parted by
    // semicolons ("" when it could not ask).
    std::string kwinWindows() const;

private:
    bool startX11(const std::vector<std::string>& command);
    bool startGnomeShell();
    bool startWayland(const std::vector<std::string>& command, bool unprivileged);
    bool waitForWindowManager(double seconds);
    bool displayAnswers(double seconds) const;
    void endSession();  // the desktop's processes, and the X locks they leave
    void focusSeat() const;
    // Runs a command in the session, as the desktop's own user; its status.
    int runAsUser(const std::vector<std::string>& command) const;

    DesktopKind kind;
    std::string folder;  // the desktop's files; removed when the test passes
    std::unique_ptr<PrivateDisplay> xvfb;
    pid_t session = -1;
    std::string displayName;
    std::string seatDisplayName;
    std::vector<std::pair<int, pid_t>> locks;  // the X displays it holds, with the process each lock names
    std::vector<std::string> sessionEnvironment;
    std::vector<pid_t> buses;    // the D-Bus daemons it needs, where it needs more than one
    mutable int scriptsRun = 0;  // KWin's, each named anew
    std::string problem;
};
