// The Windows zip as a user meets it: unpacked, its toytown.exe started under Wine (Wine's opengl32
// draws through GLX on Mesa) on an X display of its own, typed at with real key events and judged
// by what its window shows. Wine keeps its files in a prefix of its own in the build tree.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "toytown_process.h"

namespace {

const std::string wineDir = TOYTOWN_WINE_DIR;
const std::string unpacked = wineDir + "/unpacked";
const std::string programDir = unpacked + "/toytown-" TOYTOWN_VERSION "-windows-x86_64";
const std::string prefix = wineDir + "/prefix";

// Wine, quiet, with its own prefix, without the .NET and HTML engines it would offer to install and
// without winemenubuilder, which would write menu entries into the user's home. Wine 10 (Debian 13)
// aborts whenever TMPDIR is set, so it keeps its server's socket in a folder of /tmp, which the
// prefix names and the tests remove.
const std::vector<std::string> wineEnvironment = {"WINEPREFIX=" + prefix, "TMPDIR", "WINEDEBUG=-all",
                                                  "WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d"};

std::string run(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            output.append(buffer, n);
        }
        pclose(pipe);
    }
    return output;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// Every file on Wine's C: drive with its size and time of change, where a program that writes a
// file shows. C:\windows is left out: Wine keeps its own files there and writes them on its own
// time, such as the set-up caches of the input devices its services find, which may come only
// with the first program after wineboot.
std::set<std::string> filesOnDrive() {
    const std::string drive = prefix + "/drive_c";
    const std::vector<std::string> lines = linesOf(
        run("find '" + drive + "' -path '" + drive + "/windows' -prune -o -type f -printf '%p %s %T@\\n' 2>/dev/null"));
    return {lines.begin(), lines.end()};
}

// The files made or changed on the C: drive since a listing of filesOnDrive, one a line.
std::string filesChangedSince(const std::set<std::string>& before) {
    std::string changed;
    for (const std::string& file : filesOnDrive()) {
        changed += before.count(file) == 0 ? file + "\n" : "";
    }
    return changed;
}

bool exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

int wine(const std::vector<std::string>& command, double seconds);

// The display, the unpacked zip and the Wine prefix, made once for all the tests. Wine's server,
// which it starts itself, becomes a child of the test (see child.h), and ends with it at the latest.
class WineWorld : public ::testing::Environment {
public:
    void SetUp() override {
        display = std::make_unique<PrivateDisplay>();
        ASSERT_FALSE(display->name().empty()) << "Xvfb did not start";
        removeTree(unpacked);
        std::filesystem::create_directories(unpacked);
        ChildOptions inUnpacked;
        inUnpacked.directory = unpacked;
        ASSERT_EQ(runChild({CMAKE_COMMAND, "-E", "tar", "xf", TOYTOWN_WINDOWS_ZIP}, inUnpacked, 60), 0)
            << "cannot unpack " << TOYTOWN_WINDOWS_ZIP;
        if (!exists(prefix + "/system.reg")) {
            wine({"wineboot", "-i"}, 300);
            wine({"wineserver", "-w"}, 60);
            ASSERT_TRUE(exists(prefix + "/system.reg")) << "wineboot made no prefix in " << prefix;
        }
    }

    void TearDown() override {
        wine({"wineserver", "-k"}, 30);
        const std::string server = slurp(prefix + "/wineserver");
        if (server.rfind("wine-", 0) == 0 && server.find('/') == std::string::npos) {
            removeTree("/tmp/" + server);  // the server's folder, empty now that it has ended
        }
        display.reset();
    }

    static std::unique_ptr<PrivateDisplay> display;
};
std::unique_ptr<PrivateDisplay> WineWorld::display;
const auto* const world = ::testing::AddGlobalTestEnvironment(new WineWorld);

// Runs a Wine tool on the display, to its end.
int wine(const std::vector<std::string>& command, double seconds) {
    ChildOptions options;
    options.environment = wineEnvironment;
    options.environment.push_back("DISPLAY=" + WineWorld::display->name());
    return runChild(command, options, seconds);
}

TEST(WindowsZip, HoldsTheProgramItsKeysAndBothLicences) {
    for (const char* file : {"toytown.exe", "README.txt", "LICENSE.txt", "LICENSE-freeglut.txt"}) {
        EXPECT_TRUE(exists(programDir + "/" + file)) << file << " is not in the zip";
    }
    std::ifstream readme(programDir + "/README.txt");
    std::stringstream text;
    text << readme.rdbuf();
    for (const char* key : {"+", "-", "p", "r", "8", "2", "5", "6", "4"}) {
        EXPECT_NE(text.str().find(std::string("\n  ") + key + "   "), std::string::npos) << "no key " << key;
    }
}

TEST(WindowsZip, ProgramImportsOnlyDllsThatComeWithWindows) {
    const std::set<std::string> windows = {"advapi32.dll", "gdi32.dll",    "glu32.dll",  "kernel32.dll",
                                           "msvcrt.dll",   "opengl32.dll", "user32.dll", "winmm.dll"};
    std::set<std::string> imported;
    for (std::string line : linesOf(run("x86_64-w64-mingw32-objdump -p '" + programDir + "/toytown.exe'"))) {
        const std::size_t name = line.find("DLL Name: ");
        if (name != std::string::npos) {
            line = line.substr(name + 10);
            std::transform(line.begin(), line.end(), line.begin(), [](unsigned char c) { return std::tolower(c); });
            imported.insert(line);
        }
    }
    EXPECT_TRUE(imported.count("opengl32.dll") == 1 && imported.count("glu32.dll") == 1) << "not a GL program?";
    for (const std::string& dll : imported) {
        EXPECT_EQ(windows.count(dll), 1u) << dll << " does not come with Windows";
    }
}

// The value of VALUE "name", "value" in the resources windres reads back out of an executable.
std::string versionValue(const std::string& resources, const std::string& name) {
    const std::string key = "VALUE \"" + name + "\", \"";
    const std::size_t at = resources.find(key);
    return at == std::string::npos
               ? "(none)"
               : resources.substr(at + key.size(), resources.find('"', at + key.size()) - at - key.size());
}

TEST(WindowsZip, ProgramCarriesTheIconAndItsVersionDetails) {
    const std::string exe = programDir + "/toytown.exe";
    // The icon group freeglut looks for, holding every size Windows asks for.
    const TestFolder files("icon");
    const std::string ico = files.path() + "/icon.ico";
    ASSERT_EQ(runChild({"wrestool", "-x", "--type=14", "--name=GLUT_ICON", "--output=" + ico, exe}, {}, 30), 0)
        << "no icon group GLUT_ICON in " << exe;
    std::set<int> sizes;
    for (const std::string& line : linesOf(run("icotool -l '" + ico + "'"))) {
        const std::size_t width = line.find("--width=");
        if (width != std::string::npos) {
            sizes.insert(std::atoi(line.c_str() + width + 8));
        }
    }
    EXPECT_EQ(sizes, (std::set<int> {16, 24, 32, 48, 64, 256}));

    // The details of its Properties, with the project's version and the licence's copyright line.
    const std::string resources = run("x86_64-w64-mingw32-windres -i '" + exe + "' -O rc");
    EXPECT_EQ(versionValue(resources, "ProductName"), "toytown");
    EXPECT_EQ(versionValue(resources, "FileVersion"), TOYTOWN_VERSION);
    EXPECT_EQ(versionValue(resources, "ProductVersion"), TOYTOWN_VERSION);
    EXPECT_EQ(versionValue(resources, "OriginalFilename"), "toytown.exe");
    EXPECT_NE(versionValue(resources, "FileDescription").find("toy town"), std::string::npos);
    std::string copyright;
    for (const std::string& line : linesOf(slurp(programDir + "/LICENSE.txt"))) {
        copyright = copyright.empty() && line.rfind("Copyright ", 0) == 0 ? line : copyright;
    }
    EXPECT_EQ(versionValue(resources, "LegalCopyright"), copyright);
    std::string fileVersion = TOYTOWN_VERSION;
    std::replace(fileVersion.begin(), fileVersion.end(), '.', ',');
    const std::size_t numbers = resources.find(" FILEVERSION ");
    ASSERT_NE(numbers, std::string::npos);
    std::string given = resources.substr(numbers + 13, resources.find('\n', numbers) - numbers - 13);
    given.erase(std::remove(given.begin(), given.end(), ' '), given.end());
    EXPECT_EQ(given.rfind(fileVersion, 0), 0u) << "FILEVERSION " << given;
}

class Wine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WineWorld::display != nullptr);
        driveBefore = filesOnDrive();
        program = std::make_unique<ToytownProcess>(std::vector<std::string> {"wine", programDir + "/toytown.exe"},
                                                   WineWorld::display->name().c_str(), wineEnvironment);
        ASSERT_NE(program->waitForWindow(60.0), 0u)
            << "no window; status " << program->waitForExit(0).status << ", stderr: " << program->err();
        ASSERT_TRUE(eventually([&] { return program->showsTheTown(); }, 30.0)) << "the window shows no town";
    }

    // Closed as a window manager closes it: status 0, no file written, and nothing printed but the
    // toolkit's two lines about Wine's display device.
    void expectClosesCleanly() {
        program->requestClose();
        const Exit exit = program->waitForExit(20.0);
        EXPECT_TRUE(exit.exited) << "still running 20 s after its window was closed";
        EXPECT_EQ(exit.status, 0);
        EXPECT_EQ(program->out(), "");
        for (const std::string& line : linesOf(program->err())) {
            const bool known = line.find("fgPlatformInitialize: CreateDC failed, Screen size info may be incorrect") !=
                                   std::string::npos ||
                               line == "This is quite likely caused by a bad '-display' parameter";
            EXPECT_TRUE(known) << "on stderr: " << line;
        }
        wine({"wineserver", "-w"}, 60);  // until Wine's own processes have ended too
        EXPECT_EQ(program->filesWritten(), "") << "files written in its working folder";
        EXPECT_EQ(filesChangedSince(driveBefore), "") << "files written on its C: drive";
    }

    std::set<std::string> driveBefore;
    std::unique_ptr<ToytownProcess> program;
};

TEST_F(Wine, OpensItsWindowAtTheTopLeftDrawsAnimatesAndEndsWhenClosed) {
    EXPECT_EQ(program->title(), "Press p to rotate camera, + - to zoom in and out");
    const ToytownProcess::Place place = program->place();
    EXPECT_EQ(place.width, 800);
    EXPECT_EQ(place.height, 600);
    // With no window manager Wine draws the frame itself: the client area sits below its caption
    // and inside its border (at +4+23 here), so allow for a frame of that order.
    EXPECT_GE(place.left, 0);
    EXPECT_LE(place.left, 10);
    EXPECT_GE(place.top, 0);
    EXPECT_LE(place.top, 40);

    EXPECT_TRUE(program->orbitMoves()) << "the orbit does not move";
    expectClosesCleanly();
}

TEST_F(Wine, WindowShowsTheLaunchersIcon) {
    WindowIcon icon;  // the largest image
    for (WindowIcon& image : program->icons()) {
        if (image.width * image.height > icon.width * icon.height) {
            icon = std::move(image);
        }
    }
    ASSERT_GE(icon.width, 16u) << "the window has no icon";
    // The launcher's icon of that size, from which the program's icon was made.
    ASSERT_EQ(icon.width, icon.height);
    const std::string size = std::to_string(icon.width);
    const std::string town = run("convert '" TOYTOWN_ICON_DIR "/toytown-" + size + ".png' -depth 8 rgb:-");
    ASSERT_EQ(town.size(), icon.argb.size() * 3) << "no launcher icon of " << size << " pixels";
    long difference = 0;
    long transparent = 0;
    for (std::size_t i = 0; i < icon.argb.size(); ++i) {
        transparent += icon.argb[i] >> 24 != 0xFFu ? 1 : 0;
        for (int channel = 0; channel < 3; ++channel) {
            const int shown = int((icon.argb[i] >> (16 - 8 * channel)) & 0xFF);
            difference += std::abs(shown - int(static_cast<unsigned char>(town[i * 3 + channel])));
        }
    }
    const double mean = double(difference) / double(icon.argb.size() * 3);
    std::printf("%s-pixel icon, %.1f levels from the launcher's on average\n", size.c_str(), mean);
    EXPECT_EQ(transparent, 0) << "transparent pixels: not the opaque town";
    EXPECT_LT(mean, 6.0) << "the window's icon is not the launcher's";
    expectClosesCleanly();
}

TEST_F(Wine, KeysBringTheCameraCloseAndDriveTheVehicleOffWhileEscapeDoesNothing) {
    EXPECT_FALSE(isGround(program->screenshot().at(400, 300))) << "no vehicle at the centre";
    program->press(XK_8, 30);  // 30 units a step: gone within frames
    EXPECT_TRUE(eventually([&] { return isGround(program->screenshot().at(400, 300)); }))
        << "the centre still shows 0x" << std::hex << program->screenshot().at(400, 300);

    program->press(XK_plus, 40);  // distance 200 down to 0: the eye on its target sees nothing
    EXPECT_TRUE(eventually([&] { return program->showsOnlyTheClearColour(); }))
        << "at distance 0 only the clear colour should show";

    program->press(XK_Escape);
    program->press(XK_minus, 40);
    EXPECT_TRUE(eventually([&] { return program->showsTheTown(); })) << "back at distance 200 the town should show";
    EXPECT_TRUE(program->running()) << "Escape ended it";
    EXPECT_TRUE(program->orbitMoves()) << "the orbit stopped";
    expectClosesCleanly();
}

}  // namespace
