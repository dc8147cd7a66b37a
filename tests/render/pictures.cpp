// pictures DIR: renders the README's pictures and the icons with the program's own scene
// code into DIR: toytown.png, the town by day from the default orbit; frame-NNN.png, a run from the
// start through the orbit and the first sunrise, for an animation; and the icons, toytown-SIZE.png.
#include <GL/freeglut.h>

#include <cstdio>
#include <string>

#include "app/scene_state.h"
#include "icon.h"
#include "real_gl.h"
#include "render/render.h"

namespace {
void noDrawing() {}
}  // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: pictures DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    glutInitWindowSize(800, 600);
    glutCreateWindow("toytown pictures");
    glutDisplayFunc(noDrawing);
    initScene();

    // The run from the start: every fifth step, so 80 frames span 400 steps (four radians of orbit).
    char name[32];
    for (int frame = 0; frame < 80; ++frame) {
        display();
        std::snprintf(name, sizeof name, "/frame-%03d.png", frame);
        if (!writePng(dir + name, lastFrame())) {
            return 1;
        }
        for (int step = 0; step < 5; ++step) {
            idle();
        }
    }

    // By day, high sun, the eye at the orbit's default distance a little round from its start.
    scene.cameraAngle = 0.6f;
    scene.sunAngle = 1.2f;
    display();
    display();
    if (!writePng(dir + "/toytown.png", lastFrame())) {
        return 1;
    }
    for (const int size : iconSizes) {
        if (!writePng(dir + "/toytown-" + std::to_string(size) + ".png", drawIcon(size))) {
            return 1;
        }
    }
    return 0;
}
