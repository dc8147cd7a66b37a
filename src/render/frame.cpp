#include <cmath>

#include "../app/scene_state.h"
#include "../gl_headers.h"
#include "render.h"

void display() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    // The eye circles the y axis at radius d and height d, looking down at 45 degrees.
    const double d = scene.cameraDistance;
    const double a = scene.cameraAngle;
    gluLookAt(d * std::cos(a), d, d * std::sin(a), 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);

    drawScene();
    drawVehicle();
    glutSwapBuffers();
}
