// The built toytown on an X display of its own, driven by real key events and judged by what its
// window shows. The animation never waits for the test, so every check holds whatever step the scene
// has reached. TOYTOWN_PROGRAM names another toytown to test, such as an installed one (and
// TOYTOWN_ICON_THEME the icon theme it installed), and TOYTOWN_EMULATOR the emulator that runs one
// built for another processor.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <sstream>

#include "toytown_process.h"

namespace {

// The program with its arguments, behind the emulator (words split at spaces) when there is one.
std::vector<std::string> commandWith(const std::vector<std::string>& args) {
    std::vector<std::string> command;
    const char* emulatorWords = std::getenv("TOYTOWN_EMULATOR");
    std::istringstream emulator(emulatorWords != nullptr ? emulatorWords : "");
    for (std::string word; emulator >> word;) {
        command.push_back(word);
    }
    const char* program = std::getenv("TOYTOWN_PROGRAM");
    command.emplace_back(program != nullptr ? program : TOYTOWN_BINARY);
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

class Binary : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(display.name().empty()) << "Xvfb did not start"; }

    // Starts toytown and waits until its window shows the town.
    void start(const std::vector<std::string>& args = {}) {
        program = std::make_unique<ToytownProcess>(commandWith(args), display.name().c_str());
        ASSERT_NE(program->waitForWindow(10.0), 0u)
            << "no window; status " << program->waitForExit(0).status << ", stderr: " << program->err();
        ASSERT_TRUE(eventually([&] { return program->showsTheTown(); })) << "the window shows no town";
    }

    void expectClosesCleanly() {
        program->requestClose();
        const Exit exit = program->waitForExit(10.0);
        EXPECT_TRUE(exit.exited) << "still running 10 s after its window was closed";
        EXPECT_EQ(exit.status, 0);
        EXPECT_EQ(program->out(), "");
        EXPECT_EQ(program->err(), "");
        EXPECT_EQ(program->filesWritten(), "") << "files written in its working folder";
    }

    PrivateDisplay display;
    std::unique_ptr<ToytownProcess> program;
};

TEST_F(Binary, OpensItsWindowDrawsAnimatesAndEndsWhenClosed) {
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(program->title(), "Press p to rotate camera, + - to zoom in and out");
    EXPECT_TRUE(program->hasFocus());
    const ToytownProcess::Place place = program->place();
    EXPECT_EQ(place.width, 800);
    EXPECT_EQ(place.height, 600);
    EXPECT_EQ(place.left, 0);
    EXPECT_EQ(place.top, 0);

    EXPECT_TRUE(program->orbitMoves()) << "the orbit does not move";
    expectClosesCleanly();
}

// The launcher's icon of this size: installed in TOYTOWN_ICON_THEME's folders when that names an
// icon theme (an install's share/icons/hicolor), else the one the project ships.
std::string launcherIcon(unsigned long size) {
    const std::string pixels = std::to_string(size);
    const char* theme = std::getenv("TOYTOWN_ICON_THEME");
    return theme != nullptr ? std::string(theme) + "/" + pixels + "x" + pixels + "/apps/toytown.png"
                            : TOYTOWN_ICON_DIR "/toytown-" + pixels + ".png";
}

// A PNG's pixels as 0xAARRGGBB, rows top to bottom; empty when it cannot be read.
std::vector<std::uint32_t> pngPixels(const std::string& path, unsigned long& width, unsigned long& height) {
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    std::vector<std::uint32_t> pixels;
    if (png_image_begin_read_from_file(&png, path.c_str()) != 0) {
        png.format = PNG_FORMAT_BGRA;  // in a little-endian word: 0xAARRGGBB
        width = png.width;
        height = png.height;
        pixels.resize(std::size_t(width) * height);
        if (png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr) == 0) {
            pixels.clear();
        }
    }
    return pixels;
}

// Desktops tie the window to its launcher (toytown.desktop) by its class, KWin by the launcher's
// name, and title bars and task lists draw the icon it carries: the launcher's own, pixel for pixel,
// at each size.
TEST_F(Binary, NamesItsClassAndCarriesTheLaunchersIcon) {
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(program->windowClass(), (std::vector<std::string> {"toytown", "Toytown"}));
    EXPECT_EQ(program->textProperty("_KDE_NET_WM_DESKTOP_FILE"), "toytown");
    std::vector<unsigned long> sizes;
    for (const WindowIcon& icon : program->icons()) {
        sizes.push_back(icon.width);
        unsigned long width = 0, height = 0;
        const std::vector<std::uint32_t> launcher = pngPixels(launcherIcon(icon.width), width, height);
        ASSERT_FALSE(launcher.empty()) << "cannot read " << launcherIcon(icon.width);
        ASSERT_EQ(icon.height, icon.width);
        ASSERT_EQ(width, icon.width);
        ASSERT_EQ(height, icon.height);
        std::size_t differing = 0;
        for (std::size_t i = 0; i < launcher.size(); ++i) {
            differing += icon.argb[i] != launcher[i] ? 1 : 0;
        }
        EXPECT_EQ(differing, 0u) << "pixels of the " << icon.width << "-pixel icon unlike the launcher's";
    }
    EXPECT_EQ(sizes, (std::vector<unsigned long> {16, 24, 32, 48, 64}));
    expectClosesCleanly();
}

TEST_F(Binary, PStopsAndRestartsTheOrbit) {
    ASSERT_NO_FATAL_FAILURE(start());
    program->press(XK_p);
    EXPECT_TRUE(eventually([&] { return program->orbitStands(); })) << "the orbit still moves after p";
    program->press(XK_P);  // upper case is not p
    pause(0.2);
    EXPECT_TRUE(program->orbitStands()) << "P restarted the orbit";
    program->press(XK_p);
    EXPECT_TRUE(program->orbitMoves()) << "the orbit did not restart after a second p";
    expectClosesCleanly();
}

TEST_F(Binary, PlusAndMinusMoveTheCamera) {
    ASSERT_NO_FATAL_FAILURE(start());
    program->press(XK_plus, 40);  // distance 200 down to 0: the eye on its target sees nothing
    EXPECT_TRUE(eventually([&] { return program->showsOnlyTheClearColour(); }))
        << "at distance 0 only the clear colour should show";
    program->press(XK_minus, 40);
    EXPECT_TRUE(eventually([&] { return program->showsTheTown(); })) << "back at distance 200 the town should show";
    expectClosesCleanly();
}

TEST_F(Binary, RResetsTheCameraAndRestartsTheOrbit) {
    ASSERT_NO_FATAL_FAILURE(start());
    program->press(XK_p);
    program->press(XK_plus, 40);
    ASSERT_TRUE(eventually([&] { return program->showsOnlyTheClearColour(); }));
    program->press(XK_R);  // upper case does nothing
    pause(0.2);
    EXPECT_TRUE(program->showsOnlyTheClearColour()) << "R acted as a reset";
    program->press(XK_r);
    EXPECT_TRUE(eventually([&] { return program->showsTheTown(); })) << "the reset did not bring the camera back";
    EXPECT_TRUE(program->orbitMoves()) << "the reset did not restart the orbit";
    expectClosesCleanly();
}

TEST_F(Binary, EightDrivesTheVehicleOffItsSpot) {
    ASSERT_NO_FATAL_FAILURE(start());
    // The camera always looks at the origin, where the vehicle stands: the window's centre.
    EXPECT_FALSE(isGround(program->screenshot().at(400, 300))) << "no vehicle at the centre";
    program->press(XK_8, 30);  // 30 units a step: gone within frames
    EXPECT_TRUE(eventually([&] { return isGround(program->screenshot().at(400, 300)); }))
        << "the centre still shows 0x" << std::hex << program->screenshot().at(400, 300);
    expectClosesCleanly();
}

TEST_F(Binary, EscapeQAndOtherKeysLeaveItRunning) {
    ASSERT_NO_FATAL_FAILURE(start());
    for (const KeySym key : {XK_Escape, XK_q, XK_Q, XK_x, XK_space, XK_Return, XK_0, XK_9}) {
        program->press(key);
    }
    pause(0.5);
    EXPECT_TRUE(program->running());
    EXPECT_TRUE(program->orbitMoves()) << "the orbit stopped";
    expectClosesCleanly();
}

TEST_F(Binary, IgnoresArgumentsThatAreNotTheToolkits) {
    ASSERT_NO_FATAL_FAILURE(start({"--help", "-v", "anything"}));
    EXPECT_EQ(program->place().width, 800);
    EXPECT_EQ(program->place().height, 600);
    expectClosesCleanly();
}

TEST_F(Binary, RaisesNoGlErrorInAnyFrameUnderTheToolkitsGlDebugOption) {
    // With -gldebug freeglut reads the GL's error flag after every frame and prints what it finds.
    ASSERT_NO_FATAL_FAILURE(start({"-gldebug"}));
    program->press(XK_plus, 45);  // through distance 0 to below the ground
    program->press(XK_8, 3);
    program->press(XK_6, 4);
    pause(0.3);
    program->press(XK_r);
    pause(0.3);
    expectClosesCleanly();
}

TEST_F(Binary, HonoursTheToolkitsDisplayOption) {
    // No DISPLAY in its environment: only -display tells it where to open its window.
    program = std::make_unique<ToytownProcess>(commandWith({"-display", display.name()}), nullptr);
    program->x = XOpenDisplay(display.name().c_str());
    ASSERT_NE(program->waitForWindow(10.0), 0u)
        << "no window; status " << program->waitForExit(0).status << ", stderr: " << program->err();
    expectClosesCleanly();
}

// A picture of sky with a block of town and the sun's disc; the disc or the block placed at x.
Screenshot skyWith(int townX, int sunX, std::uint32_t sun) {
    Screenshot shot;
    shot.width = 100;
    shot.height = 50;
    shot.pixels.assign(std::size_t(shot.width) * shot.height, 0x3333B2);
    for (int y = 10; y < 40; ++y) {
        for (int x = 0; x < 20; ++x) {
            shot.pixels[std::size_t(y) * shot.width + townX + x] = 0x00C8A0;  // lit ground
            shot.pixels[std::size_t(y) * shot.width + sunX + x] = sun;
        }
    }
    return shot;
}

TEST(OutlineChange, FollowsTheTownAndNotTheSun) {
    // The sun unlit, fully lit and in shade: the sun routine's colour under the light it sets.
    for (const std::uint32_t sun : {0xCCCC66u, 0xE0E05Cu, 0x3D3D1Fu}) {
        EXPECT_TRUE(isSun(sun)) << std::hex << sun;
        // The sun moving across the sky and across the town, the town standing: no change.
        EXPECT_EQ(outlineChange(skyWith(10, 50, sun), skyWith(10, 75, sun)), 0.0) << std::hex << sun;
        EXPECT_EQ(outlineChange(skyWith(10, 50, sun), skyWith(10, 15, sun)), 0.0) << std::hex << sun;
    }
    // The town moving: a change, the sun standing or not.
    EXPECT_GT(outlineChange(skyWith(10, 75, 0xCCCC66), skyWith(40, 75, 0xCCCC66)), 0.1);
    // The town's own colours are not the sun's: its greys and white, its yellows, the ground.
    for (const std::uint32_t town : {0xFFFFFFu, 0x1A1A1Au, 0xB4B4A0u, 0xFFFF00u, 0x00D4A1u, 0xCC4C4Cu}) {
        EXPECT_FALSE(isSun(town)) << std::hex << town;
    }
}

struct NoDisplayCase {
    const char* what;
    std::vector<std::string> args;
};

TEST(BinaryWithoutDisplay, FailsWithTheToolkitsMessageAlone) {
    const NoDisplayCase cases[] = {
        {"no DISPLAY", {}},
        // The tests' own displays take the lowest free numbers: none comes near this one.
        {"a -display with no server", {"-display", ":6093"}},
    };
    for (const NoDisplayCase& c : cases) {
        ToytownProcess program(commandWith(c.args), nullptr);
        const Exit exit = program.waitForExit(10.0);
        ASSERT_TRUE(exit.exited) << c.what;
        EXPECT_NE(exit.status, 0) << c.what;
        EXPECT_EQ(program.out(), "") << c.what;
        const std::string err = program.err();
        EXPECT_NE(err.find("failed to open display"), std::string::npos) << c.what << ": " << err;
        std::istringstream lines(err);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_EQ(line.rfind("freeglut", 0), 0u) << c.what << ": a line not the toolkit's: " << line;
        }
    }
}

}  // namespace
