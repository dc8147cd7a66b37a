// Runs toytown_traced: the shipped main, linked with the recorder, whose main loop calls the
// registered callbacks as its command line says and then prints every call made.
#include <GL/glut.h>

#include <cstdio>
#include <string>

#include "recording.h"
#include "render/render.h"

// What the traced program is started with: nothing, or its emulator when built for another processor.
#ifndef TOYTOWN_TRACED_RUNNER
#define TOYTOWN_TRACED_RUNNER ""
#endif

namespace {

Calls runTraced(const std::string& steps) {
    const std::string command = TOYTOWN_TRACED_RUNNER TOYTOWN_TRACED " " + steps;
    FILE* out = popen(command.c_str(), "r");
    EXPECT_NE(out, nullptr) << command;
    Calls calls;
    if (out == nullptr) {
        return calls;
    }
    std::string line;
    for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out)) {
        if (c == '\n') {
            calls.push_back(glrec::parse(line));
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    EXPECT_EQ(pclose(out), 0) << command;
    return calls;
}

using MainTest = Recording;

Calls startCalls(const std::string& commandLine, int argc) {
    const Calls reset = recordOf(initScene);
    Calls expected = {
        {"glutInit", {double(argc)}, commandLine},
        {"glutInitDisplayMode", {GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH}},
        {"glutInitWindowSize", {800, 600}},
        {"glutInitWindowPosition", {0, 0}},
        {"glutCreateWindow", {}, "Press p to rotate camera, + - to zoom in and out"},
#ifdef TOYTOWN_X11
        // The window's class and icon: asked of GLX, which has no window here, so nothing is set.
        {"glXGetCurrentDisplay", {}},
        {"glXGetCurrentDrawable", {}},
#endif
        {"glutDisplayFunc", {}},
        {"glutIdleFunc", {}},
        {"glutKeyboardFunc", {}},
    };
    expected.insert(expected.end(), reset.begin(), reset.end());
    expected.push_back({"glutMainLoop", {}});
    return expected;
}

TEST_F(MainTest, OpensTheWindowRegistersCallbacksResetsAndEntersTheLoop) {
    EXPECT_THAT(runTraced(""), ::testing::ElementsAreArray(startCalls(TOYTOWN_TRACED, 1)));
}

TEST_F(MainTest, RegisteredCallbacksAreTheProgramsOwnAndShareOneScene) {
    const std::string steps = "display idle key=112 idle display key=114 idle display";
    Calls expected = startCalls(std::string(TOYTOWN_TRACED) + " " + steps, 9);

    // The same steps run here, from the state main leaves behind.
    scene = SceneState {};
    initScene();
    glrec::clear();
    display();
    idle();
    keyboard('p', 0, 0);
    idle();
    display();
    keyboard('r', 0, 0);
    idle();
    display();
    expected.insert(expected.end(), glrec::calls().begin(), glrec::calls().end());

    EXPECT_THAT(runTraced(steps), ::testing::ElementsAreArray(expected));
}

}  // namespace
