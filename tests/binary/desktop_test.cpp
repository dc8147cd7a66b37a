// toytown as users start it on their desktops: under each X11 window manager and each Wayland
// compositor (through its Xwayland) found here, its own window, titled, 800 x 600 where the desktop
// lets it choose, animated, answering keys as the desktop delivers them, and ended with status 0
// when the desktop asks it to close, having printed and written nothing.
#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "desktop.h"
#include "toytown_process.h"

// GoogleTest names a desktop by its name.
void PrintTo(const DesktopKind& kind, std::ostream* out) {
    *out << kind.name;
}

namespace {

// Where the window's frame shows on the screen: the client's place less the frame's extents that
// the window manager gives (EWMH), which leave out any invisible border round a frame window.
ToytownProcess::Place frameOf(const ToytownProcess& program) {
    ToytownProcess::Place frame = program.place();
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Display* x = program.x;
    if (XGetWindowProperty(x, program.window, XInternAtom(x, "_NET_FRAME_EXTENTS", False), 0, 4, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) == Success &&
        count == 4) {
        const auto* extents = reinterpret_cast<const long*>(data);  // left, right, top, bottom
        frame = {frame.left - int(extents[0]), frame.top - int(extents[2]), frame.width + int(extents[0] + extents[1]),
                 frame.height + int(extents[2] + extents[3])};
    }
    XFree(data);
    return frame;
}

class OnDesktop : public ::testing::TestWithParam<DesktopKind> {};

TEST_P(OnDesktop, OpensAnimatesTakesKeysAndEndsWhenTheDesktopClosesIt) {
    const DesktopKind kind = GetParam();
    const Desktop desktop(kind);
    ASSERT_FALSE(desktop.display().empty()) << kind.name << " did not start: " << desktop.why();
    ToytownProcess program({TOYTOWN_BINARY}, desktop.display().c_str(), desktop.environment());
    ASSERT_NE(program.waitForWindow(30.0, false), 0u)
        << "no window; status " << program.waitForExit(0).status << ", stderr: " << program.err();
    EXPECT_EQ(program.title(), "Press p to rotate camera, + - to zoom in and out");
    ASSERT_TRUE(eventually([&] { return program.showsTheTown(); })) << "the window shows no town";

    const ToytownProcess::Place client = program.place();
    const ToytownProcess::Place frame = frameOf(program);
    std::printf("%s on %s: client %dx%d at %d,%d; frame %dx%d at %d,%d\n", kind.name, desktop.display().c_str(),
                client.width, client.height, client.left, client.top, frame.width, frame.height, frame.left, frame.top);
    if (kind.tiles) {
        // The tile it is given, the picture stretched to its edges: the bottom corners look down at
        // the town near the eye, the top ones a little above the horizon. A picture drawn at its
        // old size would leave the clear colour right and below it, where the whole window is
        // cleared.
        EXPECT_GT(client.width, 800);
        EXPECT_GT(client.height, 600);
        EXPECT_TRUE(eventually([&] {
            const Screenshot shot = program.screenshot();
            const auto sky = [&](int x, int y) { return isBackground(shot.at(x, y)) || isSun(shot.at(x, y)); };
            const int right = shot.width - 1, bottom = shot.height - 1;
            return sky(0, 0) && sky(right, 0) && !sky(0, bottom) && !sky(right, bottom);
        })) << "the picture does not fill the tile";
    } else {
        EXPECT_EQ(client.width, 800);
        EXPECT_EQ(client.height, 600);
    }
    if (kind.placesWhereAsked) {
        EXPECT_EQ(frame.left, 0);
        EXPECT_EQ(frame.top, 0);
    }

    EXPECT_TRUE(program.orbitMoves()) << "the orbit does not move";
    Display* seat = desktop.seatDisplay().empty() ? nullptr : XOpenDisplay(desktop.seatDisplay().c_str());
    program.keyboard = seat;
    if (kind.givesFocus) {
        EXPECT_TRUE(eventually([&] { return program.hasFocus(); })) << kind.name << " did not give it the keyboard";
        program.press(XK_p);
        EXPECT_TRUE(eventually([&] { return program.orbitStands(); })) << "the orbit still moves after p";
        program.press(XK_plus, 40);  // distance 200 down to 0: the eye on its target sees nothing
        EXPECT_TRUE(eventually([&] { return program.showsOnlyTheClearColour(); }))
            << "at distance 0 only the clear colour should show";
        program.press(XK_r);
        EXPECT_TRUE(eventually([&] { return program.showsTheTown(); })) << "the reset did not bring the camera back";
        EXPECT_TRUE(program.orbitMoves()) << "the reset did not restart the orbit";
    } else {
        std::printf("%s: no keys typed: its headless seat has no keyboard, so no window has one\n", kind.name);
    }

    program.keyboard = nullptr;
    if (seat != nullptr) {
        XCloseDisplay(seat);
    }
    desktop.close(program);
    const Exit exit = program.waitForExit(15.0);
    EXPECT_TRUE(exit.exited) << "still running 15 s after " << kind.name << " closed its window";
    EXPECT_EQ(exit.status, 0);
    EXPECT_EQ(program.out(), "");
    EXPECT_EQ(program.err(), "");
    EXPECT_EQ(program.filesWritten(), "") << "files written in its working folder";
}

// What GNOME Shell's JavaScript gave back, when it was a string: its text.
std::string textOf(const std::string& printed) {
    const std::size_t start = printed.find("'\""), end = printed.rfind("\"'");
    return start == std::string::npos || end == std::string::npos || end < start
               ? printed
               : printed.substr(start + 2, end - start - 2);
}

// The app GNOME Shell shows each window of a process as, in its top bar, Alt-Tab and dash: "id|name|
// icon|state", the windows parted by semicolons.
std::string appsOf(const Desktop& gnome, pid_t pid) {
    // A function of its own: a const would stay declared in the shell from one question to the next.
    return textOf(gnome.eval(
        "(() => { const Shell = imports.gi.Shell; return global.display.list_all_windows().filter(w => w.get_pid() "
        "=== " +
        std::to_string(pid) +
        ").map(w => { const app = Shell.WindowTracker.get_default().get_window_app(w); "
        "return [app.get_id(), app.get_name(), app.get_icon() ? app.get_icon().to_string() : 'no icon', "
        "app.get_state() === Shell.AppState.RUNNING ? 'running' : 'not running'].join('|'); }).join(';'); })()"));
}

// GNOME knows a window's launcher by the window's class alone: it shows toytown as its launcher's
// app (Toytown, with its icon) and that app as running, whether the dash started it or a terminal
// did. Activated again while toytown runs, the launcher brings its window, not a second copy.
TEST(OnGnomeShell, ShowsTheWindowAsItsLaunchersApp) {
    const std::vector<DesktopKind> kinds = desktopKinds();
    const auto gnome = std::find_if(kinds.begin(), kinds.end(),
                                    [](const DesktopKind& kind) { return std::string(kind.name) == "gnome-shell"; });
    if (gnome == kinds.end()) {
        GTEST_SKIP() << "GNOME Shell was not found when this build was configured";
    }
    const Desktop desktop(*gnome);
    ASSERT_FALSE(desktop.display().empty()) << "GNOME Shell did not start: " << desktop.why();
    const std::string toytown = "toytown.desktop|Toytown|toytown|running";

    desktop.startFromLauncher();
    std::vector<pid_t> started;
    ASSERT_TRUE(eventually([&] { return (started = desktop.programsStarted("toytown")).size() == 1; }, 30.0))
        << started.size() << " copies started from the launcher";
    EXPECT_TRUE(eventually([&] { return appsOf(desktop, started[0]) == toytown; }, 30.0))
        << "started from the launcher, shown as " << appsOf(desktop, started[0]);
    desktop.startFromLauncher();
    pause(3.0);
    EXPECT_EQ(desktop.programsStarted("toytown"), started) << "the launcher started another copy";
    EXPECT_EQ(appsOf(desktop, started[0]), toytown);

    // As its close button does.
    desktop.eval("global.display.list_all_windows().filter(w => w.get_pid() === " + std::to_string(started[0]) +
                 ").forEach(w => w.delete(global.get_current_time())); 'closed'");
    EXPECT_TRUE(eventually([&] { return desktop.programsStarted("toytown").empty(); }, 15.0))
        << "still running 15 s after GNOME closed its window";

    {  // and from a terminal
        ToytownProcess fromTerminal({TOYTOWN_BINARY}, desktop.display().c_str(), desktop.environment());
        ASSERT_NE(fromTerminal.waitForWindow(30.0, false), 0u) << "no window; stderr: " << fromTerminal.err();
        EXPECT_TRUE(eventually([&] { return appsOf(desktop, fromTerminal.processId()) == toytown; }))
            << "started from a terminal, shown as " << appsOf(desktop, fromTerminal.processId());
        desktop.close(fromTerminal);
        EXPECT_EQ(fromTerminal.waitForExit(15.0).status, 0);
    }
}

// KWin knows a window's launcher by the launcher's name the window gives (it leaves matching classes
// to Plasma's task manager): asked through its scripting, on X11 and on Wayland, it names toytown's.
class OnKWin : public ::testing::TestWithParam<DesktopKind> {};

TEST_P(OnKWin, KnowsTheWindowsLauncher) {
    const DesktopKind kind = GetParam();
    const Desktop desktop(kind);
    ASSERT_FALSE(desktop.display().empty()) << kind.name << " did not start: " << desktop.why();
    ToytownProcess program({TOYTOWN_BINARY}, desktop.display().c_str(), desktop.environment());
    ASSERT_NE(program.waitForWindow(30.0, false), 0u) << "no window; stderr: " << program.err();
    const std::string toytown = std::to_string(program.processId()) + "|toytown|toytown;";
    std::string windows;
    EXPECT_TRUE(eventually([&] { return (windows = desktop.kwinWindows()).find(toytown) != std::string::npos; }, 30.0))
        << kind.name << " knows the windows as: " << windows;
    desktop.close(program);
    EXPECT_EQ(program.waitForExit(15.0).status, 0);
}

std::vector<DesktopKind> kwinKinds() {
    std::vector<DesktopKind> kinds;
    for (const DesktopKind& kind : desktopKinds()) {
        if (std::string(kind.name).rfind("kwin", 0) == 0) {
            kinds.push_back(kind);
        }
    }
    return kinds;
}

std::string nameOf(const ::testing::TestParamInfo<DesktopKind>& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        c = c == '-' ? '_' : c;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Desktops, OnDesktop, ::testing::ValuesIn(desktopKinds()), nameOf);
INSTANTIATE_TEST_SUITE_P(Desktops, OnKWin, ::testing::ValuesIn(kwinKinds()), nameOf);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(OnKWin);

}  // namespace
