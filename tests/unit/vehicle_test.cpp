/*
 * Checks drawVehicle's calls for several poses taken from the shared scene. The outer matrix
 * carries the vehicle's position and turn, and each of the four parts is drawn in its own pushed
 * matrix. Because of this, the parts' offsets and scales never stack on one another, and the log
 * matches one fixed list in which only the translation and the turn change from pose to pose.
 */
#include "recording.h"
#include "render/render.h"

namespace {

using VehicleTest = Recording;

// The turn is written out by hand for each pose rather than computed, so the expected rotation is
// checked against fixed numbers.
struct Pose {
    float x, z, heading;
    float turn;  // degrees about +y: -60 per radian of heading
};

TEST_F(VehicleTest, DrawsFourPartsAtItsPositionTurnedSixtyDegreesPerRadian) {
    // Each turn is -60 times the heading: 0.1 gives -6, -2.5 gives 150, and 7.3 gives -438, more
    // than a full turn, which is passed on unwrapped.
    const Pose poses[] = {
        {0.0f, 0.0f, 0.0f, 0.0f},          {0.0f, 0.0f, 0.1f, -6.0f},   {250.5f, -40.25f, 1.0f, -60.0f},
        {-700.0f, 1200.0f, -2.5f, 150.0f}, {3.0f, 4.0f, 7.3f, -438.0f},
    };
    for (const Pose& pose : poses) {
        scene.vehicleX = pose.x;
        scene.vehicleZ = pose.z;
        scene.vehicleHeading = pose.heading;
        drawVehicle();
        EXPECT_THAT(glrec::calls(), ::testing::ElementsAreArray(Calls {
                                        {"glPushMatrix", {}},
                                        {"glTranslatef", {pose.x, 0, pose.z}},
                                        {"glRotatef", {pose.turn, 0, 1, 0}},
                                        // lower box
                                        {"glPushMatrix", {}},
                                        {"glScalef", {10, 2, 8}},
                                        {"glColor3f", {1, 1, 1}},
                                        {"glutSolidCube", {10.0}},
                                        {"glPopMatrix", {}},
                                        // upper box
                                        {"glPushMatrix", {}},
                                        {"glTranslatef", {1, 20, 1}},
                                        {"glScalef", {8, 2, 6}},
                                        {"glColor3f", {0, 1, 0}},
                                        {"glutSolidCube", {10.0}},
                                        {"glPopMatrix", {}},
                                        // dome
                                        {"glPushMatrix", {}},
                                        {"glTranslatef", {3, 20, 2}},
                                        {"glScalef", {2, 2, 2}},
                                        {"glColor3f", {0, 1, 0}},
                                        {"glutSolidSphere", {10.0, 20, 5}},
                                        {"glPopMatrix", {}},
                                        // forward bar, twice full green
                                        {"glPushMatrix", {}},
                                        {"glTranslatef", {50, 20, 0}},
                                        {"glScalef", {6, 1, 1}},
                                        {"glColor3f", {0, 2, 0}},
                                        {"glutSolidCube", {10.0}},
                                        {"glPopMatrix", {}},
                                        {"glPopMatrix", {}},
                                    }))
            << "heading " << pose.heading;
        // Several poses share one test, and the fixture clears the log only before the test
        // starts, so each pose's calls are removed before the next pose is drawn.
        glrec::clear();
    }
}

}  // namespace
