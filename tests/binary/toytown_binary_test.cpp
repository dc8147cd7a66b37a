// The built toytown on the X display, driven by real key events and judged by what its window shows.
// The animation never waits for the test, so every check holds whatever step the scene has reached.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "toytown_process.h"

namespace {

// The clear colours: the sky, (0.2, 0.2, 0.7) on eight bits a channel, and the white that a reset
// brings back until the sun is up again.
bool isBackground(std::uint32_t rgb) {
    return rgb == 0x3333B2 || rgb == 0xFFFFFF;
}

// The share of pixels that are background in one picture and not in the other: the town's outline moving.
double outlineChange(const Screenshot& a, const Screenshot& b) {
    long changed = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        changed += isBackground(a.pixels[i]) != isBackground(b.pixels[i]) ? 1 : 0;
    }
    return double(changed) / double(a.pixels.size());
}

// The ground's colour has no red, and blue at least half its green, lit or not: the vehicle's
// green has no blue, its white box as much red as green, and the sky has red.
bool isGround(std::uint32_t rgb) {
    const int r = int(rgb >> 16), g = int((rgb >> 8) & 0xFF), b = int(rgb & 0xFF);
    return r == 0 && g > 0 && 2 * b >= g;
}

bool hasDisplay() {
    return std::getenv("DISPLAY") != nullptr;
}

class Binary : public ::testing::Test {
protected:
    void SetUp() override {
        if (!hasDisplay()) {
            GTEST_SKIP() << "no X display (scripts/test.sh starts one)";
        }
    }

    // Starts toytown and waits until its window shows the sky, which it does from its second frame.
    void start(const std::vector<std::string>& args = {}) {
        program = std::make_unique<ToytownProcess>(args, std::getenv("DISPLAY"));
        ASSERT_NE(program->waitForWindow(10.0), 0u)
            << "no window; status " << program->waitForExit(0).status << ", stderr: " << program->err();
        pause(0.3);
    }

    // Two pictures this far apart, compared by their outlines.
    double outlineChangeOver(double seconds) {
        const Screenshot before = program->screenshot();
        pause(seconds);
        return outlineChange(before, program->screenshot());
    }

    void expectClosesCleanly() {
        program->requestClose();
        const Exit exit = program->waitForExit(5.0);
        EXPECT_TRUE(exit.exited) << "still running 5 s after its window was closed";
        EXPECT_EQ(exit.status, 0);
        EXPECT_EQ(program->out(), "");
        EXPECT_EQ(program->err(), "");
    }

    std::unique_ptr<ToytownProcess> program;
};

TEST_F(Binary, OpensItsWindowDrawsAnimatesAndEndsWhenClosed) {
    start();
    XWindowAttributes attributes;
    ASSERT_NE(XGetWindowAttributes(program->x, program->window, &attributes), 0);
    EXPECT_EQ(attributes.width, 800);
    EXPECT_EQ(attributes.height, 600);
    int left = -1, top = -1;
    Window child = 0;
    XTranslateCoordinates(program->x, program->window, DefaultRootWindow(program->x), 0, 0, &left, &top, &child);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(top, 0);

    const Screenshot shot = program->screenshot();
    EXPECT_GT(shot.colourCount(), 8) << "the window shows no town";
    EXPECT_GT(outlineChangeOver(0.3), 0.01) << "the orbit does not move";
    expectClosesCleanly();
}

TEST_F(Binary, PStopsAndRestartsTheOrbit) {
    start();
    program->press(XK_p);
    pause(0.2);
    EXPECT_LT(outlineChangeOver(0.5), 0.002) << "the orbit still moves after p";
    program->press(XK_P);  // upper case is not p
    pause(0.2);
    EXPECT_LT(outlineChangeOver(0.5), 0.002) << "P restarted the orbit";
    program->press(XK_p);
    pause(0.1);
    EXPECT_GT(outlineChangeOver(0.3), 0.01) << "the orbit did not restart after a second p";
    expectClosesCleanly();
}

TEST_F(Binary, PlusAndMinusMoveTheCamera) {
    start();
    program->press(XK_plus, 40);  // distance 200 down to 0: the eye on its target sees nothing
    pause(0.2);
    EXPECT_EQ(program->screenshot().colourCount(), 1) << "at distance 0 only the clear colour should show";
    program->press(XK_minus, 40);
    pause(0.2);
    EXPECT_GT(program->screenshot().colourCount(), 8) << "back at distance 200 the town should show";
    expectClosesCleanly();
}

TEST_F(Binary, RResetsTheCameraAndRestartsTheOrbit) {
    start();
    program->press(XK_p);
    program->press(XK_plus, 40);
    pause(0.2);
    ASSERT_EQ(program->screenshot().colourCount(), 1);
    program->press(XK_R);  // upper case does nothing
    pause(0.2);
    EXPECT_EQ(program->screenshot().colourCount(), 1) << "R acted as a reset";
    program->press(XK_r);
    pause(0.2);
    EXPECT_GT(program->screenshot().colourCount(), 8) << "the reset did not bring the camera back";
    EXPECT_GT(outlineChangeOver(0.3), 0.01) << "the reset did not restart the orbit";
    expectClosesCleanly();
}

TEST_F(Binary, EightDrivesTheVehicleOffItsSpot) {
    start();
    // The camera always looks at the origin, where the vehicle stands: the window's centre.
    EXPECT_FALSE(isGround(program->screenshot().at(400, 300))) << "no vehicle at the centre";
    program->press(XK_8, 30);  // 30 units a step: gone within frames
    pause(0.3);
    const std::uint32_t centre = program->screenshot().at(400, 300);
    EXPECT_TRUE(isGround(centre)) << "the centre still shows 0x" << std::hex << centre;
    expectClosesCleanly();
}

TEST_F(Binary, EscapeQAndOtherKeysLeaveItRunning) {
    start();
    for (const KeySym key : {XK_Escape, XK_q, XK_Q, XK_x, XK_space, XK_Return, XK_0, XK_9}) {
        program->press(key);
    }
    pause(0.5);
    EXPECT_TRUE(program->running());
    EXPECT_GT(outlineChangeOver(0.3), 0.01) << "the orbit stopped";
    expectClosesCleanly();
}

TEST_F(Binary, IgnoresArgumentsThatAreNotTheToolkits) {
    start({"--help", "-v", "anything"});
    XWindowAttributes attributes;
    ASSERT_NE(XGetWindowAttributes(program->x, program->window, &attributes), 0);
    EXPECT_EQ(attributes.width, 800);
    EXPECT_EQ(attributes.height, 600);
    expectClosesCleanly();
}

TEST_F(Binary, RaisesNoGlErrorInAnyFrameUnderTheToolkitsGlDebugOption) {
    // With -gldebug freeglut reads the GL's error flag after every frame and prints what it finds.
    start({"-gldebug"});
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
    const char* display = std::getenv("DISPLAY");
    ASSERT_NE(display, nullptr);
    program = std::make_unique<ToytownProcess>(std::vector<std::string>{"-display", display}, nullptr);
    ASSERT_NE(program->waitForWindow(10.0), 0u)
        << "no window; status " << program->waitForExit(0).status << ", stderr: " << program->err();
    expectClosesCleanly();
}

struct NoDisplayCase {
    const char* what;
    std::vector<std::string> args;
};

TEST(BinaryWithoutDisplay, FailsWithTheToolkitsMessageAlone) {
    const NoDisplayCase cases[] = {
        {"no DISPLAY", {}},
        {"a -display with no server", {"-display", ":93"}},
    };
    for (const NoDisplayCase& c : cases) {
        ToytownProcess program(c.args, nullptr);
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
