#include <cmath>

#include "../app/scene_state.h"
#include "../gl_headers.h"
#include "render.h"

// The sun's one angle is read as radians by sin and cos and as degrees by glRotatef.
void drawSun() {
    const double sine = std::sin(double {scene.sunAngle});
    if (!(sine * 360.0 > 0.0)) {
        return;  // below the horizon: nothing drawn, the light keeps its last direction
    }
    const double cosine = std::cos(double {scene.sunAngle});

    const GLfloat ambient[] = {0.1f, 0.1f, 0.1f, 1.0f};
    const GLfloat diffuse[] = {0.8f, 0.8f, 0.6f, 1.0f};
    // w = 0: a directional light, pointing from the sun's side of the sky.
    const GLfloat position[] = {static_cast<float>(300.0 * cosine), static_cast<float>(300.0 * sine), 0.0f, 0.0f};

    glPushMatrix();
    {
        glRotatef(scene.sunAngle, 0.0f, 0.0f, 1.0f);
        glTranslatef(static_cast<float>(500.0 * cosine), static_cast<float>(500.0 * sine),
                     static_cast<float>(500.0 * cosine));
        glColor3f(0.8f, 0.8f, 0.4f);
        // Drawn before its own light moves, so the sphere is lit from the previous frame's direction.
        glutSolidSphere(20.0, 20, 20);
        glClearColor(0.2f, 0.2f, 0.7f, 1.0f);  // the sky, from the next frame's clear on
        glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
        glLightfv(GL_LIGHT0, GL_POSITION, position);  // carried through the camera and the rotation above
        glEnable(GL_LIGHT0);
        glEnable(GL_COLOR_MATERIAL);
        glEnable(GL_LIGHTING);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 1.0f);
    }
    glPopMatrix();
}
