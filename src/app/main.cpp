#include "../gl_headers.h"
#include "../render/render.h"
#include "scene_state.h"
#include "window_identity.h"

namespace {
// The program's only text, and its only help.
constexpr char windowTitle[] = "Press p to rotate camera, + - to zoom in and out";
}  // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    glutInitWindowSize(800, 600);
    glutInitWindowPosition(0, 0);
    glutCreateWindow(windowTitle);
    // Its class and icon, which GLUT does not set, on the window GLUT has just made.
    identifyWindow();
    glutDisplayFunc(display);
    glutIdleFunc(idle);
    glutKeyboardFunc(keyboard);
    // After the window: it issues GL calls to the window's context.
    initScene();
    glutMainLoop();
    return 0;
}
