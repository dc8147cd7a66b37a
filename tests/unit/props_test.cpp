/*
 * Checks, call by call and in order, the GL calls each of the town's props makes when drawn alone:
 * the ground, a tower, a house and a tree. Each test draws one prop into the empty log the
 * Recording fixture leaves and matches the whole log, so an extra, missing or reordered call
 * fails. The nested push and pop pairs are part of what is checked: a part drawn before its
 * parent's matrix is popped inherits the parent's translation and scale.
 */
#include <GL/glut.h>

#include "recording.h"
#include "render/render.h"

namespace {

using PropsTest = Recording;

// The cube's edge of 20, scaled by (50, 0.1, 50), makes a slab 1000 wide and 2 deep; centred at y
// = -1, it spans y from -2 to 0, so its top face lies at y = 0.
TEST_F(PropsTest, GroundIsAFlattenedCubeBelowTheOrigin) {
    drawGround();
    EXPECT_THAT(glrec::calls(), ::testing::ElementsAreArray(Calls {
                                    {"glPushMatrix", {}},
                                    {"glColor3f", {0.0, 0.1, 0.1}},
                                    {"glTranslatef", {0, -1, 0}},
                                    {"glScalef", {50, 0.1, 50}},
                                    {"glutSolidCube", {20.0}},
                                    {"glPopMatrix", {}},
                                }));
}

// The block is a 200 cube stretched to 300 high. The cap is pushed before the block's matrix is
// popped, so its y translation of 100 is also scaled by 1.5 to 150, the block's top, and its 220 x
// 30 x 220 unit cube ends up 45 high.
TEST_F(PropsTest, TowerCapIsNestedInTheBlocksFrame) {
    drawTower(-400, 300);
    EXPECT_THAT(glrec::calls(), ::testing::ElementsAreArray(Calls {
                                    {"glPushMatrix", {}},
                                    {"glColor3f", {0.8, 0.3, 0.3}},
                                    {"glTranslatef", {-400, 0, 300}},
                                    {"glScalef", {1, 1.5, 1}},
                                    {"glutSolidCube", {200.0}},
                                    {"glPushMatrix", {}},
                                    {"glColor3f", {0.1, 1.0, 1.0}},
                                    {"glTranslatef", {0, 100, 0}},
                                    {"glScalef", {220, 30, 220}},
                                    {"glutSolidCube", {1.0}},
                                    {"glPopMatrix", {}},
                                    {"glPopMatrix", {}},
                                }));
}

// All six quads go between one glBegin and glEnd, each with its colour set before its four
// vertices. With back faces culled, as initScene sets up, the vertex order decides which side of
// each quad shows. Scaled by 10, the walls are 100 square, and the two grey roof slopes run from
// eaves at height 80, overhanging by 20, up to a ridge at 150.
TEST_F(PropsTest, HouseQuadsKeepTheirColoursAndWinding) {
    drawHouse(400, -200);
    EXPECT_THAT(glrec::calls(), ::testing::ElementsAreArray(Calls {
                                    {"glPushMatrix", {}},
                                    {"glTranslatef", {400, 0, -200}},
                                    {"glScalef", {10, 10, 10}},
                                    {"glBegin", {GL_QUADS}},
                                    {"glColor3f", {0, 0, 1}},
                                    {"glVertex3f", {10, 0, 0}},
                                    {"glVertex3f", {10, 10, 0}},
                                    {"glVertex3f", {0, 10, 0}},
                                    {"glVertex3f", {0, 0, 0}},
                                    {"glColor3f", {1, 0, 0}},
                                    {"glVertex3f", {0, 0, 0}},
                                    {"glVertex3f", {0, 0, 10}},
                                    {"glVertex3f", {0, 10, 10}},
                                    {"glVertex3f", {0, 10, 0}},
                                    {"glColor3f", {1, 1, 0}},
                                    {"glVertex3f", {10, 0, 10}},
                                    {"glVertex3f", {10, 10, 10}},
                                    {"glVertex3f", {0, 10, 10}},
                                    {"glVertex3f", {0, 0, 10}},
                                    {"glColor3f", {0, 1, 0}},
                                    {"glVertex3f", {10, 0, 0}},
                                    {"glVertex3f", {10, 0, 10}},
                                    {"glVertex3f", {10, 10, 10}},
                                    {"glVertex3f", {10, 10, 0}},
                                    {"glColor3f", {0.1, 0.1, 0.1}},
                                    {"glVertex3f", {-2, 8, -2}},
                                    {"glVertex3f", {-2, 8, 12}},
                                    {"glVertex3f", {5, 15, 12}},
                                    {"glVertex3f", {5, 15, -2}},
                                    {"glColor3f", {0.1, 0.1, 0.1}},
                                    {"glVertex3f", {12, 8, -2}},
                                    {"glVertex3f", {12, 8, 12}},
                                    {"glVertex3f", {5, 15, 12}},
                                    {"glVertex3f", {5, 15, -2}},
                                    {"glEnd", {}},
                                    {"glPopMatrix", {}},
                                }));
}

// The trunk colour is recorded as given, outside the 0 to 1 range. The canopy inherits the trunk's
// (1, 10, 1) scale, so its translation of 10 lands at 100, and the radius-10 sphere, scaled again
// by (5, 1, 5), reaches 50 across and 100 up and down.
TEST_F(PropsTest, TreeCanopyIsNestedInTheTrunksFrame) {
    drawTree(-50, -500);
    EXPECT_THAT(glrec::calls(), ::testing::ElementsAreArray(Calls {
                                    {"glPushMatrix", {}},
                                    {"glTranslatef", {-50, 0, -500}},
                                    {"glScalef", {1, 10, 1}},
                                    {"glColor3f", {128.0, 64.0, 0.0}},
                                    {"glutSolidCube", {30.0}},
                                    {"glPushMatrix", {}},
                                    {"glColor3f", {0.0, 1.0, 0.0}},
                                    {"glTranslatef", {0, 10, 0}},
                                    {"glScalef", {5, 1, 5}},
                                    {"glutSolidSphere", {10.0, 10, 10}},
                                    {"glPopMatrix", {}},
                                    {"glPopMatrix", {}},
                                }));
}

}  // namespace
