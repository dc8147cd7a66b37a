#include "../app/scene_state.h"
#include "../gl_headers.h"
#include "render.h"

// A white lower box, a green upper box and dome, and a bright bar pointing forward along local +x.
void drawVehicle() {
    glPushMatrix();
    {
        glTranslatef(scene.vehicleX, 0.0f, scene.vehicleZ);
        // 60 degrees per radian, not 57.3: the drawn body turns a little faster than its path.
        glRotatef(-60.0f * scene.vehicleHeading, 0.0f, 1.0f, 0.0f);
        glPushMatrix();
        {
            glScalef(10.0f, 2.0f, 8.0f);
            glColor3f(1.0f, 1.0f, 1.0f);
            glutSolidCube(10.0);
        }
        glPopMatrix();

        glPushMatrix();
        {
            glTranslatef(1.0f, 20.0f, 1.0f);
            glScalef(8.0f, 2.0f, 6.0f);
            glColor3f(0.0f, 1.0f, 0.0f);
            glutSolidCube(10.0);
        }
        glPopMatrix();

        glPushMatrix();
        {
            glTranslatef(3.0f, 20.0f, 2.0f);
            glScalef(2.0f, 2.0f, 2.0f);
            glColor3f(0.0f, 1.0f, 0.0f);
            glutSolidSphere(10.0, 20, 5);
        }
        glPopMatrix();

        glPushMatrix();
        {
            glTranslatef(50.0f, 20.0f, 0.0f);
            glScalef(6.0f, 1.0f, 1.0f);
            glColor3f(0.0f, 2.0f, 0.0f);  // twice full green: lit, its faces stay brighter than the body's
            glutSolidCube(10.0);
        }
        glPopMatrix();
    }
    glPopMatrix();
}
