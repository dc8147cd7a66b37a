#include "../gl_headers.h"
#include "render.h"

// A dark teal slab 1000 x 2 x 1000 whose top face is the plane y = 0.
void drawGround() {
    glPushMatrix();
    {
        glColor3f(0.0f, 0.1f, 0.1f);
        glTranslatef(0.0f, -1.0f, 0.0f);
        glScalef(50.0f, 0.1f, 50.0f);
        glutSolidCube(20.0);
    }
    glPopMatrix();
}

// A 200 x 300 x 200 block, half of it under the ground, with a cap overhanging it by 10.
void drawTower(int x, int z) {
    glPushMatrix();
    {
        glColor3f(0.8f, 0.3f, 0.3f);
        glTranslatef(static_cast<float>(x), 0.0f, static_cast<float>(z));
        glScalef(1.0f, 1.5f, 1.0f);
        glutSolidCube(200.0);
        glPushMatrix();
        {
            glColor3f(0.1f, 1.0f, 1.0f);
            glTranslatef(0.0f, 100.0f, 0.0f);  // in the block's scaled frame: height 150, its top
            glScalef(220.0f, 30.0f, 220.0f);
            glutSolidCube(1.0);
        }
        glPopMatrix();
    }
    glPopMatrix();
}

// Four walls, 100 units a side from (x, z) towards +x and +z, under an open-gabled roof.
// The winding decides which side of each quad survives back-face culling; there are no normals,
// so under lighting the quads take whatever normal the solids drawn before them left current.
void drawHouse(int x, int z) {
    glPushMatrix();
    {
        glTranslatef(static_cast<float>(x), 0.0f, static_cast<float>(z));
        glScalef(10.0f, 10.0f, 10.0f);
        glBegin(GL_QUADS);
        {
            glColor3f(0.0f, 0.0f, 1.0f);
            glVertex3f(10.0f, 0.0f, 0.0f);
            glVertex3f(10.0f, 10.0f, 0.0f);
            glVertex3f(0.0f, 10.0f, 0.0f);
            glVertex3f(0.0f, 0.0f, 0.0f);

            glColor3f(1.0f, 0.0f, 0.0f);
            glVertex3f(0.0f, 0.0f, 0.0f);
            glVertex3f(0.0f, 0.0f, 10.0f);
            glVertex3f(0.0f, 10.0f, 10.0f);
            glVertex3f(0.0f, 10.0f, 0.0f);

            glColor3f(1.0f, 1.0f, 0.0f);
            glVertex3f(10.0f, 0.0f, 10.0f);
            glVertex3f(10.0f, 10.0f, 10.0f);
            glVertex3f(0.0f, 10.0f, 10.0f);
            glVertex3f(0.0f, 0.0f, 10.0f);

            glColor3f(0.0f, 1.0f, 0.0f);
            glVertex3f(10.0f, 0.0f, 0.0f);
            glVertex3f(10.0f, 0.0f, 10.0f);
            glVertex3f(10.0f, 10.0f, 10.0f);
            glVertex3f(10.0f, 10.0f, 0.0f);

            glColor3f(0.1f, 0.1f, 0.1f);
            glVertex3f(-2.0f, 8.0f, -2.0f);
            glVertex3f(-2.0f, 8.0f, 12.0f);
            glVertex3f(5.0f, 15.0f, 12.0f);
            glVertex3f(5.0f, 15.0f, -2.0f);

            glColor3f(0.1f, 0.1f, 0.1f);
            glVertex3f(12.0f, 8.0f, -2.0f);
            glVertex3f(12.0f, 8.0f, 12.0f);
            glVertex3f(5.0f, 15.0f, 12.0f);
            glVertex3f(5.0f, 15.0f, -2.0f);
        }
        glEnd();
    }
    glPopMatrix();
}

// A trunk 30 x 300 x 30 inside a canopy with radii 50, 100 and 50 centred at height 100.
void drawTree(int x, int z) {
    glPushMatrix();
    {
        glTranslatef(static_cast<float>(x), 0.0f, static_cast<float>(z));
        glScalef(1.0f, 10.0f, 1.0f);
        // Far above 1.0 on purpose: the GL clamps it, so the trunk shows full yellow.
        glColor3f(128.0f, 64.0f, 0.0f);
        glutSolidCube(30.0);
        glPushMatrix();
        {
            glColor3f(0.0f, 1.0f, 0.0f);
            glTranslatef(0.0f, 10.0f, 0.0f);  // in the trunk's scaled frame: height 100
            glScalef(5.0f, 1.0f, 5.0f);
            glutSolidSphere(10.0, 10, 10);
        }
        glPopMatrix();
    }
    glPopMatrix();
}
