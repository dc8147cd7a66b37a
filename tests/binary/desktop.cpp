// GoogleTest before X11, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include "desktop.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <dirent.h>
#include <glob.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "child.h"

namespace {

// The compositors' own Wayland display, in the desktop's runtime folder.
const char* const waylandDisplay = "toytown-wayland";

// The parent and the process group of a process, from /proc; 0 when it has gone.
pid_t parentOf(pid_t pid, pid_t* group = nullptr) {
    const std::string stat = slurp("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t afterName = stat.rfind(')');  // the name may hold spaces and brackets
    if (afterName == std::string::npos) {
        return 0;
    }
    std::istringstream fields(stat.substr(afterName + 2));
    char state = 0;
    long parent = 0, processGroup = 0;
    fields >> state >> parent >> processGroup;
    if (group != nullptr) {
        *group = pid_t(processGroup);
    }
    return pid_t(parent);
}

// Whether a process runs: it has not ended, nor ended and waits to be reaped by a parent that has
// gone, as the session's own processes may once they are the test's (see child.h).
bool running(pid_t pid) {
    const std::string stat = slurp("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t afterName = stat.rfind(')');
    return afterName != std::string::npos && afterName + 2 < stat.size() && stat[afterName + 2] != 'Z';
}

// Whether pid is the session's: in its process group, or started by it.
bool ofSession(pid_t pid, pid_t session) {
    pid_t group = 0;
    parentOf(pid, &group);
    if (group == session) {
        return true;
    }
    for (pid_t at = pid; at > 1; at = parentOf(at)) {
        if (at == session) {
            return true;
        }
    }
    return false;
}

// The X displays whose locks name a process of the session: the Xwayland it started, or the
// compositor itself, which holds a display until the first X client comes. mutter holds two, the
// lower for its users and the other for its own services. Each as its number and that process.
std::vector<std::pair<int, pid_t>> displaysOfSession(pid_t session) {
    std::vector<std::pair<int, pid_t>> found;
    if (DIR* tmp = opendir("/tmp")) {
        while (const dirent* entry = readdir(tmp)) {
            const std::string name = entry->d_name;
            if (name.rfind(".X", 0) == 0 && name.size() > 7 && name.compare(name.size() - 5, 5, "-lock") == 0) {
                const pid_t owner = pid_t(std::atol(slurp("/tmp/" + name).c_str()));
                if (owner > 0 && ofSession(owner, session)) {
                    found.emplace_back(std::atoi(name.c_str() + 2), owner);
                }
            }
        }
        closedir(tmp);
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::string firstMatch(const std::string& pattern) {
    glob_t matches {};
    std::string first;
    if (glob(pattern.c_str(), 0, nullptr, &matches) == 0 && matches.gl_pathc > 0) {
        first = matches.gl_pathv[0];
    }
    globfree(&matches);
    return first;
}

// The window manager's sign that it runs, on the root window (EWMH): set once it manages windows.
bool windowManagerRuns(Display* x) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool set = XGetWindowProperty(x, DefaultRootWindow(x), XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False), 0,
                                        1, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
                     count == 1;
    XFree(data);
    return set;
}

// The major version a program prints first after its name, as "weston 10.0.1".
int majorVersion(const std::string& program) {
    std::string output;
    if (FILE* pipe = popen((program + " --version 2>&1").c_str(), "r")) {
        char line[256] = {};
        if (std::fgets(line, sizeof line, pipe) != nullptr) {
            output = line;
        }
        pclose(pipe);
    }
    const std::size_t digit = output.find_first_of("0123456789");
    return digit == std::string::npos ? 0 : std::atoi(output.c_str() + digit);
}

// dbus-run-session around command, with a session bus whose socket is in folder. The session bus's
// own configuration puts it in /tmp, where a bus ended before it can tidy up (under load, a desktop
// that does not end in time is killed) would leave it.
std::vector<std::string> withBus(const std::string& folder, const std::vector<std::string>& command) {
    const std::string config = folder + "/session-bus.conf";
    if (FILE* out = std::fopen(config.c_str(), "w")) {
        std::fprintf(out,
                     "<busconfig>\n"
                     "  <type>session</type>\n"
                     "  <keep_umask/>\n"
                     "  <listen>unix:dir=%s</listen>\n"
                     "  <auth>EXTERNAL</auth>\n"
                     "  <standard_session_servicedirs/>\n"
                     "  <policy context=\"default\">\n"
                     "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                     "    <allow eavesdrop=\"true\"/>\n"
                     "    <allow own=\"*\"/>\n"
                     "  </policy>\n"
                     "</busconfig>\n",
                     folder.c_str());
        std::fclose(out);
    }
    std::vector<std::string> full = {"dbus-run-session", "--config-file=" + config, "--"};
    full.insert(full.end(), command.begin(), command.end());
    return full;
}

// withBus, the session bus's address noted in folder/bus for the test, which asks the desktop there.
std::vector<std::string> inSession(const std::string& folder, const std::vector<std::string>& command) {
    std::vector<std::string> full = {"sh", "-c", "echo \"$DBUS_SESSION_BUS_ADDRESS\" >\"$0\" && exec \"$@\"",
                                     folder + "/bus"};
    full.insert(full.end(), command.begin(), command.end());
    return withBus(folder, full);
}

// sway and labwc (wlroots) refuse to run as root: as root, the tests run them as nobody.
bool runsAsNobody(const std::string& desktop) {
    return geteuid() == 0 && (desktop == "sway" || desktop == "labwc");
}

}  // namespace

std::vector<DesktopKind> desktopKinds() {
    // name, Wayland, gives focus, places where asked, tiles
    const DesktopKind all[] = {
        {"openbox", false, true, true, false},       {"xfwm4", false, true, true, false},
        {"mutter-x11", false, true, true, false},    {"kwin-x11", false, true, true, false},
        {"mutter-wayland", true, true, true, false}, {"kwin-wayland", true, true, true, false},
        {"weston", true, true, false, false},        {"sway", true, true, false, true},
        {"labwc", true, true, false, false},         {"gnome-shell", true, true, false, false},
    };
    const std::string configured = std::string(",") + TOYTOWN_DESKTOPS + ",";
    std::vector<DesktopKind> found;
    for (const DesktopKind& kind : all) {
        if (configured.find(std::string(",") + kind.name + ",") != std::string::npos) {
            found.push_back(kind);
        }
    }
    return found;
}

Desktop::Desktop(const DesktopKind& desktop) : kind(desktop) {
    const std::string name = kind.name;
    const bool unprivileged = runsAsNobody(name);
    if (unprivileged) {
        // Somewhere the unprivileged user can reach: not under a home that is root's alone.
        char pattern[] = "/tmp/toytown-desktop-XXXXXX";
        folder = mkdtemp(pattern) != nullptr ? pattern : "";
    } else {
        folder = privateFolder("desktop");
    }
    if (folder.empty()) {
        problem = "no folder for the desktop";
        return;
    }
    for (const char* dir : {"runtime", "home", "config", "cache", "data", "state"}) {
        mkdir((folder + "/" + dir).c_str(), 0700);
    }
    // A session of its own, writing nothing outside its folder: no D-Bus, display or Wayland
    // display of the test's.
    sessionEnvironment = {"HOME=" + folder + "/home",
                          "XDG_RUNTIME_DIR=" + folder + "/runtime",
                          "XDG_CONFIG_HOME=" + folder + "/config",
                          "XDG_CACHE_HOME=" + folder + "/cache",
                          "XDG_DATA_HOME=" + folder + "/data",
                          "XDG_STATE_HOME=" + folder + "/state",
                          "DBUS_SESSION_BUS_ADDRESS",
                          "WAYLAND_DISPLAY",
                          "XAUTHORITY"};
    if (unprivileged) {
        const passwd* nobody = getpwnam("nobody");
        const std::string owner =
            nobody != nullptr ? std::to_string(nobody->pw_uid) + ":" + std::to_string(nobody->pw_gid) : "";
        chmod(folder.c_str(), 0755);
        if (owner.empty() || runChild({"chown", "-R", owner, folder}, {}, 30) != 0) {
            problem = "cannot hand the desktop's folder to the user nobody";
            return;
        }
    }

    if (name == "openbox") {
        startX11({"openbox", "--sm-disable"});
    } else if (name == "xfwm4") {
        // It never finishes starting without a D-Bus session.
        startX11(withBus(folder, {"xfwm4", "--compositor=off", "--sm-client-disable"}));
    } else if (name == "mutter-x11") {
        startX11(withBus(folder, {"mutter", "--x11", "--replace", "--sm-disable"}));
    } else if (name == "kwin-x11") {
        startX11(inSession(folder, {"kwin_x11", "--replace"}));
    } else if (name == "mutter-wayland") {
        startWayland(withBus(folder, {"mutter", "--headless", "--wayland", "--virtual-monitor", "1024x768",
                                      std::string("--wayland-display=") + waylandDisplay}),
                     false);
    } else if (name == "kwin-wayland") {
        // The installed program carries a file capability (cap_sys_resource) that exec refuses where
        // the bounding set lacks it, as in a container; a copy carries none.
        const std::string kwin = folder + "/kwin_wayland";
        if (runChild({"cp", "/usr/bin/kwin_wayland", kwin}, {}, 30) != 0) {
            problem = "cannot copy kwin_wayland";
            return;
        }
        startWayland(inSession(folder, {kwin, "--virtual", "--xwayland", "--width", "1024", "--height", "768",
                                        "--socket", waylandDisplay}),
                     false);
    } else if (name == "weston") {
        // On its X11 backend, in a window on an Xvfb of the test's own, which gives it a seat with a
        // keyboard and a pointer, as a user's weston has. Its headless backend has none: no window
        // gets the keyboard there, and a click typed into its Xwayland through XTEST crashes that
        // server (segmentation fault), which ends every client as "X connection broken".
        xvfb = std::make_unique<PrivateDisplay>();
        if (xvfb->name().empty()) {
            problem = "Xvfb did not start";
            return;
        }
        seatDisplayName = xvfb->name();
        // weston 14 puts a window where the program asks, at the top left, and so under its panel,
        // which sits at the top unless told otherwise: the title bar and its close button are out
        // of reach there. A user drags the window down first; here the panel goes to the bottom.
        const std::string config = folder + "/config/weston.ini";
        if (FILE* out = std::fopen(config.c_str(), "w")) {
            std::fputs("[shell]\npanel-position=bottom\n", out);
            std::fclose(out);
        }
        // weston 11 renamed its backends.
        const std::string backend = majorVersion("weston") >= 11 ? "x11" : "x11-backend.so";
        if (startWayland({"weston", "--config=" + config, "--backend=" + backend, "--xwayland", "--width=1024",
                          "--height=768", std::string("--socket=") + waylandDisplay, "--idle-time=0"},
                         false)) {
            focusSeat();
        }
    } else if (name == "sway") {
        const std::string config = folder + "/sway.conf";
        if (FILE* out = std::fopen(config.c_str(), "w")) {
            std::fputs("xwayland enable\noutput * mode 1024x768\n", out);
            std::fclose(out);
        }
        startWayland({"sway", "-c", config}, unprivileged);
    } else if (name == "labwc") {
        startWayland({"labwc", "-C", folder + "/config"}, unprivileged);
    } else if (name == "gnome-shell") {
        startGnomeShell();
    } else {
        problem = "no such desktop";
    }
}

Desktop::~Desktop() {
    endSession();
    xvfb.reset();
    if (::testing::Test::HasFailure()) {
        std::printf("the desktop's folder, kept for a look: %s\n", folder.c_str());
    } else {
        removeTree(folder);
    }
}

void Desktop::endSession() {
    endChild(session);
    session = -1;
    for (const pid_t bus : buses) {
        endChild(bus);
    }
    buses.clear();
    // What an X server leaves when it is ended before it can tidy up (kwin_wayland's, now and then):
    // its lock, which still names its process, and its socket.
    for (const std::pair<int, pid_t>& held : locks) {
        const std::string number = std::to_string(held.first);
        const pid_t owner = held.second;
        const std::string lock = "/tmp/.X" + number + "-lock";
        if (pid_t(std::atol(slurp(lock).c_str())) == owner && eventually([&] { return !running(owner); }, 5.0)) {
            unlink(lock.c_str());
            unlink(("/tmp/.X11-unix/X" + number).c_str());
        }
    }
    locks.clear();
}

std::string Desktop::why() const {
    return problem + "; its output:\n" + slurp(folder + "/log") + slurp(folder + "/log.err");
}

bool Desktop::startX11(const std::vector<std::string>& command) {
    xvfb = std::make_unique<PrivateDisplay>();
    if (xvfb->name().empty()) {
        problem = "Xvfb did not start";
        return false;
    }
    ChildOptions options;
    options.environment = sessionEnvironment;
    options.environment.push_back("DISPLAY=" + xvfb->name());
    options.out = folder + "/log";
    options.err = folder + "/log.err";
    session = startChild(command, options);
    displayName = xvfb->name();
    return waitForWindowManager(60.0);
}

bool Desktop::startWayland(const std::vector<std::string>& command, bool unprivileged) {
    // Xwayland's socket folder, where every user may make one: weston fails without it.
    if (mkdir("/tmp/.X11-unix", 01777) == 0) {
        chmod("/tmp/.X11-unix", 01777);  // whatever the umask
    }
    ChildOptions options;
    options.environment = sessionEnvironment;
    // A nested compositor's X server, or none.
    options.environment.push_back(seatDisplayName.empty() ? "DISPLAY" : "DISPLAY=" + seatDisplayName);
    // wlroots' compositors: no GPU, no input devices, drawn in memory.
    for (const char* entry : {"WLR_BACKENDS=headless", "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman"}) {
        options.environment.emplace_back(entry);
    }
    options.out = folder + "/log";
    options.err = folder + "/log.err";
    std::vector<std::string> full = command;
    if (unprivileged) {
        full.insert(full.begin(), {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"});
    }
    session = startChild(full, options);
    if (!eventually([&] { return !(locks = displaysOfSession(session)).empty() || exitStatus(session) >= 0; }, 60.0) ||
        locks.empty()) {
        problem = "no Xwayland display came";
        return false;
    }
    for (const auto& [number, owner] : locks) {
        noteDisplay(std::to_string(number), owner);
    }
    displayName = ":" + std::to_string(locks.front().first);
    // The Wayland display it made: the name given, or wayland-N of its own choosing (sway, labwc).
    std::string wayland = firstMatch(folder + "/runtime/" + waylandDisplay);
    wayland = wayland.empty() ? firstMatch(folder + "/runtime/wayland-[0-9]") : wayland;
    sessionEnvironment.push_back("WAYLAND_DISPLAY=" + wayland.substr(wayland.rfind('/') + 1));
    // mutter's Xwayland takes only clients that bring the cookie it wrote.
    const std::string cookie = firstMatch(folder + "/runtime/.mutter-Xwaylandauth.*");
    if (!cookie.empty()) {
        sessionEnvironment.push_back("XAUTHORITY=" + cookie);
        setenv("XAUTHORITY", cookie.c_str(), 1);  // for the test's own connections
    }
    if (std::string(kind.name) == "gnome-shell" &&
        !eventually([&] { return !eval("'up'").empty() || exitStatus(session) >= 0; }, 45.0)) {
        problem = "it never answered on its bus";
        return false;
    }
    if (unprivileged) {
        // Its Xwayland takes its own user's clients alone: let root's in, as that user.
        if (!eventually([&] { return runAsUser({"xhost", "+si:localuser:root"}) == 0; }, 30.0)) {
            problem = "xhost could not let root in";
            return false;
        }
    }
    return waitForWindowManager(60.0);
}

// GNOME Shell, as a user's GNOME on Wayland, headless, in unsafe mode so that the test may ask it
// what it shows. It finds toytown's launcher and icons in the session's data folder and the program
// on the session's PATH, as after an install. It needs a system bus (a private one here), and dies
// on logind where logind's seats are to be seen: it runs where /run/systemd is an empty folder.
bool Desktop::startGnomeShell() {
    // Installed as a package installs them: the launcher, the icon in each size, the program.
    namespace fs = std::filesystem;
    const fs::path data = folder + "/data", bin = folder + "/bin", packaging = TOYTOWN_PACKAGING;
    try {
        fs::create_directories(data / "applications");
        fs::copy_file(packaging / "toytown.desktop", data / "applications/toytown.desktop");
        for (const fs::directory_entry& icon : fs::directory_iterator(packaging / "icons")) {
            const std::string name = icon.path().stem().string();       // toytown-SIZE
            std::string sizeFolder = name.substr(name.rfind('-') + 1);  // SIZExSIZE
            sizeFolder += "x" + sizeFolder;
            const fs::path apps = data / "icons/hicolor" / sizeFolder / "apps";
            fs::create_directories(apps);
            fs::copy_file(icon.path(), apps / "toytown.png");
        }
        fs::create_directories(bin);
        fs::create_symlink(TOYTOWN_BINARY, bin / "toytown");
    } catch (const fs::filesystem_error& error) {
        problem = std::string("cannot install the launcher for the shell: ") + error.what();
        return false;
    }
    const char* path = getenv("PATH");
    sessionEnvironment.push_back("PATH=" + bin.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
    // No accessibility bus: nothing here reads the screen, and the shell need not wait for one.
    sessionEnvironment.emplace_back("NO_AT_BRIDGE=1");
    sessionEnvironment.emplace_back("GTK_A11Y=none");
    std::vector<std::string> command = {"gnome-shell",
                                        "--headless",
                                        "--wayland",
                                        "--virtual-monitor",
                                        "1024x768",
                                        "--unsafe-mode",
                                        std::string("--wayland-display=") + waylandDisplay};
    struct stat seats {};
    if (stat("/run/systemd/seats", &seats) == 0 && geteuid() == 0) {
        command.insert(command.begin(), {"unshare", "--mount", "--propagation", "private", "--", "sh", "-c",
                                         "mount -t tmpfs tmpfs /run/systemd && exec \"$@\"", "sh"});
    } else if (stat("/run/systemd/seats", &seats) == 0) {
        // A user who is not root may mount only in a user namespace of their own, where root's
        // /tmp/.X11-unix shows as nobody's, and mutter then refuses to start Xwayland: there the
        // shell gets a socket folder of its own too, as mutter wants it (writable by all, sticky).
        // Its Xwayland is still reached by the abstract socket every X client tries first.
        const std::string sockets = folder + "/x11-unix";
        mkdir(sockets.c_str(), 0700);
        chmod(sockets.c_str(), 01777);
        command.insert(command.begin(), {"bwrap", "--dev-bind", "/", "/", "--tmpfs", "/run/systemd", "--bind", sockets,
                                         "/tmp/.X11-unix", "--"});
    }
    // GNOME Shell 43 now and then stops part-way through its own start-up, before its main loop
    // runs: it never answers on its bus, and its Xwayland, which that loop serves, takes a
    // connection and never replies. A shell that does not start, or does not leave its overview,
    // is ended and started once more, as a user would log in again; a test never opens a display
    // the shell does not serve.
    const std::size_t settled = sessionEnvironment.size();
    for (int attempt = 1;; ++attempt) {
        for (const char* bus : {"system", "session"}) {
            const std::string address = "unix:path=" + folder + "/" + bus + "-bus";
            ChildOptions options;
            options.environment = sessionEnvironment;  // what it starts (dconf) writes in the session's folders
            options.out = folder + "/" + bus + "-bus.log";
            options.err = options.out + ".err";
            buses.push_back(
                startChild({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address}, options));
            sessionEnvironment.push_back(
                std::string(bus == std::string("system") ? "DBUS_SYSTEM_BUS_ADDRESS=" : "DBUS_SESSION_BUS_ADDRESS=") +
                address);
        }
        // It starts in the overview, which holds the keyboard: the user leaves it first.
        const auto leaveOverview = [&] {
            eval("Main.overview.hide(); 'hidden'");
            if (!eventually([&] { return eval("String(Main.overview.visible)").find("false") != std::string::npos; })) {
                problem = "it stayed in its overview";
                displayName.clear();
                return false;
            }
            return true;
        };
        if (startWayland(command, false) && leaveOverview()) {
            return true;
        }
        if (attempt == 2) {
            return false;
        }
        std::fprintf(stderr, "GNOME Shell did not start (%s); starting it once more\n", problem.c_str());
        endSession();
        sessionEnvironment.resize(settled);
        unsetenv("XAUTHORITY");
        problem.clear();
        removeTree(folder + "/runtime");  // its sockets and its Xwayland's cookie
        mkdir((folder + "/runtime").c_str(), 0700);
        // The first start's output stays beside the second's, for a look should that fail too.
        for (const char* log :
             {"log", "log.err", "system-bus.log", "system-bus.log.err", "session-bus.log", "session-bus.log.err"}) {
            const std::string logPath = folder + "/" + log;
            rename(logPath.c_str(), (logPath + ".1").c_str());
        }
        for (const char* bus : {"system", "session"}) {
            unlink((folder + "/" + bus + "-bus").c_str());
        }
    }
}

std::string Desktop::eval(const std::string& expression) const {
    // gdbus reads each argument as GVariant text: the expression goes as a string in double quotes.
    std::string quoted = "\"";
    for (const char c : expression) {
        quoted += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    }
    quoted += '"';
    ChildOptions options;
    options.environment = sessionEnvironment;
    options.out = folder + "/eval.out";
    options.err = folder + "/eval.err";
    unlink(options.out.c_str());  // they must be new
    unlink(options.err.c_str());
    if (runChild({"gdbus", "call", "--session", "--dest", "org.gnome.Shell", "--object-path", "/org/gnome/Shell",
                  "--method", "org.gnome.Shell.Eval", quoted},
                 options, 20.0) != 0) {
        return "";
    }
    return slurp(options.out);
}

void Desktop::startFromLauncher() const {
    eval(
        "imports.gi.Shell.AppSystem.get_default().lookup_app('toytown.desktop')"
        ".activate_full(-1, Math.floor(imports.gi.GLib.get_monotonic_time() / 1000)); 'started'");
}

bool Desktop::screenshot(const std::string& path) const {
    ChildOptions options;
    options.environment = sessionEnvironment;
    return runChild({"gdbus", "call", "--session", "--dest", "org.gnome.Shell.Screenshot", "--object-path",
                     "/org/gnome/Shell/Screenshot", "--method", "org.gnome.Shell.Screenshot.Screenshot", "false",
                     "false", path},
                    options, 20.0) == 0 &&
           !slurp(path).empty();
}

std::string Desktop::kwinWindows() const {
    // A script of its own each time, whose lines carry its name: KWin prints them into its log. The
    // class in lower case, as KWin 5 gives it (KWin 6 gives it as set).
    const std::string name = "toytown-windows-" + std::to_string(++scriptsRun);
    const std::string script = folder + "/" + name + ".js";
    if (FILE* out = std::fopen(script.c_str(), "w")) {
        std::fprintf(out,
                     "const windows = workspace.windowList ? workspace.windowList() : workspace.clientList();\n"
                     "for (const w of windows) print('%s ' + w.pid + '|' + w.resourceClass.toLowerCase() + '|' + "
                     "w.desktopFileName + ';');\n",
                     name.c_str());
        std::fclose(out);
    }
    std::string bus = slurp(folder + "/bus");
    bus.resize(std::min(bus.size(), bus.find('\n')));
    ChildOptions options;
    options.environment = sessionEnvironment;
    options.environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus);
    const std::vector<std::string> call = {"gdbus",        "call",          "--session",  "--dest",
                                           "org.kde.KWin", "--object-path", "/Scripting", "--method"};
    std::vector<std::string> load = call, start = call;
    load.insert(load.end(), {"org.kde.kwin.Scripting.loadScript", script, name});
    start.push_back("org.kde.kwin.Scripting.start");
    if (bus.empty() || runChild(load, options, 20.0) != 0 || runChild(start, options, 20.0) != 0) {
        return "";
    }
    std::string windows;
    eventually(
        [&] {
            windows.clear();
            std::istringstream log(slurp(folder + "/log") + slurp(folder + "/log.err"));
            for (std::string line; std::getline(log, line);) {
                const std::size_t at = line.find(name + " ");
                windows += at == std::string::npos ? "" : line.substr(at + name.size() + 1);
            }
            return !windows.empty();
        },
        5.0);
    return windows;
}

std::vector<pid_t> Desktop::programsStarted(const std::string& name) const {
    std::vector<pid_t> found;
    if (DIR* processes = opendir("/proc")) {
        while (const dirent* entry = readdir(processes)) {
            const pid_t pid = pid_t(std::atol(entry->d_name));
            if (pid > 0 && slurp("/proc/" + std::string(entry->d_name) + "/comm") == name + "\n" && running(pid) &&
                ofSession(pid, session)) {
                found.push_back(pid);
            }
        }
        closedir(processes);
    }
    return found;
}

// Gives weston's window on the seat's X server the keyboard, as the user's click on it would: no
// window manager runs there.
void Desktop::focusSeat() const {
    Display* seat = XOpenDisplay(seatDisplayName.c_str());
    if (seat == nullptr) {
        return;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(seat, DefaultRootWindow(seat), &root, &parent, &children, &count) != 0) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(seat, children[i], &attributes) != 0 && attributes.map_state == IsViewable) {
                XSetInputFocus(seat, children[i], RevertToParent, CurrentTime);
            }
        }
        XFree(children);
    }
    XSync(seat, False);
    XCloseDisplay(seat);
}

// Whether the desktop's X server takes a connection within the time. Asked by another process
// (xhost, which lists who may connect): XOpenDisplay waits for ever on a server that accepts and
// never replies, as a stalled compositor's Xwayland does.
bool Desktop::displayAnswers(double seconds) const {
    ChildOptions options;
    options.environment = sessionEnvironment;
    options.environment.push_back("DISPLAY=" + displayName);
    return runChild({"xhost"}, options, seconds) == 0;
}

bool Desktop::waitForWindowManager(double seconds) {
    Display* x = nullptr;
    const bool ready = eventually(
        [&] {
            if (exitStatus(session) >= 0) {
                return true;
            }
            if (x == nullptr && displayAnswers(10.0)) {
                x = XOpenDisplay(displayName.c_str());
            }
            return x != nullptr && windowManagerRuns(x);
        },
        seconds);
    // A desktop goes on starting for a moment after it announces its window manager: xfwm4 took
    // the keyboard from a window that opened at once, for a window of its own, once in 37 runs.
    // A user starts a program later than that.
    pause(1.0);
    const bool runs = ready && exitStatus(session) < 0;
    if (x != nullptr) {
        XCloseDisplay(x);
    }
    if (!runs) {
        problem = exitStatus(session) >= 0 ? "it ended with status " + std::to_string(exitStatus(session))
                                           : "its window manager did not start";
        displayName.clear();
    }
    return runs;
}

int Desktop::runAsUser(const std::vector<std::string>& command) const {
    std::vector<std::string> full = command;
    if (runsAsNobody(kind.name)) {
        full.insert(full.begin(), {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"});
    }
    ChildOptions options;
    options.environment = sessionEnvironment;
    options.environment.push_back("DISPLAY=" + displayName);
    options.keepOutput = true;  // in the test's output: what it said, should the test fail
    return runChild(full, options, 10.0);
}

void Desktop::close(const ToytownProcess& program) const {
    const std::string name = kind.name;
    if (name == "sway") {
        runAsUser({"swaymsg", "-s", firstMatch(folder + "/runtime/sway-ipc.*.sock"),
                   "[pid=" + std::to_string(program.processId()) + "] kill"});
        return;
    }
    if (name == "labwc") {
        // What a task bar asks for (wlr foreign toplevel management); labwc answers no X client's
        // close request.
        runAsUser({"wlrctl", "toplevel", "close", "title:" + program.title()});
        return;
    }
    Display* x = program.x;
    if (name == "weston") {
        // weston answers no close request from other clients: the user clicks the close button,
        // which its layout puts at the frame's top right, as far in from the right and the top as
        // the window is from the frame's left. Its seat's pointer moves by the X server's pointer
        // motions, from where it was: to the corner first, where it stops, then to the button.
        Window root = 0, frame = 0, child = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        XQueryTree(x, program.window, &root, &frame, &children, &count);
        XFree(children);
        XWindowAttributes client, outer;
        XGetWindowAttributes(x, program.window, &client);
        XGetWindowAttributes(x, frame, &outer);
        int left = 0, top = 0;
        XTranslateCoordinates(x, frame, root, 0, 0, &left, &top, &child);
        Display* seat = XOpenDisplay(seatDisplayName.c_str());
        if (seat != nullptr) {
            XTestFakeMotionEvent(seat, 0, 0, 0, CurrentTime);
            XSync(seat, False);
            pause(0.2);
            XTestFakeMotionEvent(seat, 0, left + outer.width - client.x - 6, top + client.x + 6, CurrentTime);
            XSync(seat, False);
            pause(0.2);
            XTestFakeButtonEvent(seat, 1, True, CurrentTime);
            XTestFakeButtonEvent(seat, 1, False, CurrentTime);
            XSync(seat, False);
            XCloseDisplay(seat);
        }
        return;
    }
    // What a pager or a task bar sends for the user: the window manager then asks the program.
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = program.window;
    event.xclient.message_type = XInternAtom(x, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2;  // from a pager, on the user's behalf
    XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(x, False);
}
