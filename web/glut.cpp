// GLUT in a web page: the window is the page's canvas, the main loop the browser's animation frames,
// and the keyboard the page's key events. On each frame the display callback runs when a redisplay
// is pending (as it is for a new window), then the idle callback, as freeglut's loop does: so the
// first frame shows the scene as it starts, and a key typed between two frames reaches the program
// after the idle step and before the next display, where freeglut hands it over too.
#include <GL/glut.h>
#include <emscripten.h>

#include "pipeline.h"
#include "webgl.h"

namespace {

struct GlutState {
    int width = 300;  // GLUT's default window size
    int height = 300;
    bool windowOpen = false;
    bool redisplay = false;
    void (*display)() = nullptr;
    void (*idle)() = nullptr;
    void (*keyboard)(unsigned char, int, int) = nullptr;
};

GlutState glut;

}  // namespace

extern "C" {

// GLUT's options are the X server's and the window's; a page has neither.
void glutInit(int* /*argcp*/, char** /*argv*/) {}

// The canvas is always double-buffered RGB with a depth buffer.
void glutInitDisplayMode(unsigned int /*mode*/) {}

void glutInitWindowSize(int width, int height) {
    glut.width = width;
    glut.height = height;
}

// The page places its canvas itself.
void glutInitWindowPosition(int /*x*/, int /*y*/) {}

int glutCreateWindow(const char* title) {
    glut.windowOpen = toytownOpenCanvas(glut.width, glut.height, title, positionFloats, colourFloats) != 0;
    glut.redisplay = true;
    return 1;
}

void glutDisplayFunc(void (*callback)()) {
    glut.display = callback;
}

void glutIdleFunc(void (*callback)()) {
    glut.idle = callback;
}

void glutKeyboardFunc(void (*callback)(unsigned char, int, int)) {
    glut.keyboard = callback;
}

// Never returns, as GLUT's does: the frames go on in the browser's hands.
void glutMainLoop(void) {
    if (glut.windowOpen) {
        toytownListenForKeys();
        toytownRunFrames();
    }
    emscripten_exit_with_live_runtime();
}

void glutPostRedisplay(void) {
    glut.redisplay = true;
}

// The browser shows the canvas once the frame's callback returns.
void glutSwapBuffers(void) {
    flushDrawing();
}

// One frame of the loop, run by the page on each of the browser's animation frames.
EMSCRIPTEN_KEEPALIVE void toytownFrame(void) {
    if (glut.redisplay && glut.display != nullptr) {
        glut.redisplay = false;
        glut.display();
    }
    if (glut.idle != nullptr) {
        glut.idle();
    }
}

// A key typed, as the character GLUT delivers, with the pointer's place in the window.
EMSCRIPTEN_KEEPALIVE void toytownKey(int key, int x, int y) {
    if (glut.keyboard != nullptr) {
        glut.keyboard(static_cast<unsigned char>(key), x, y);
    }
}

}  // extern "C"
