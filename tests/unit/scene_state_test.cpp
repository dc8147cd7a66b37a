/*
 * Checks the scene's starting values and what initScene does to a scene: the exact render-state
 * and projection calls it makes, in order, and which fields it resets and which it leaves alone.
 */
#include <GL/glut.h>

#include "recording.h"

namespace {

// The calls initScene makes, in order, whatever the scene held before; both tests below compare
// against this one list.
const Calls initSceneCalls = {
    {"glClearColor", {1.0, 1.0, 1.0, 0.0}},
    {"glEnable", {GL_DEPTH_TEST}},
    {"glDepthFunc", {GL_LEQUAL}},
    {"glClearDepth", {1.0}},
    {"glEnable", {GL_CULL_FACE}},
    {"glColor3f", {0.0, 0.0, 0.0}},
    {"glCullFace", {GL_BACK}},
    {"glMatrixMode", {GL_PROJECTION}},
    {"glLoadIdentity", {}},
    {"gluPerspective", {100.0, 1.0, 1.0, 800.0}},
};

using SceneStateTest = Recording;

TEST_F(SceneStateTest, ProcessStartsWithTheOrbitOffAndEverythingAtRest) {
    const SceneState start;
    EXPECT_EQ(start.cameraAngle, 0.0f);
    EXPECT_EQ(start.cameraStep, 0.01f);
    EXPECT_EQ(start.cameraDistance, 0.0f);
    EXPECT_FALSE(start.rotateCamera);
    EXPECT_EQ(start.sunAngle, 0.0f);
    EXPECT_EQ(start.sunStep, 0.01f);
    EXPECT_EQ(start.vehicleX, 0.0f);
    EXPECT_EQ(start.vehicleZ, 0.0f);
    EXPECT_EQ(start.vehicleHeading, 0.0f);
    EXPECT_EQ(start.vehicleSpeed, 0.0f);
}

TEST_F(SceneStateTest, InitSceneAppliesRenderStateAndProjectionInOrder) {
    initScene();
    EXPECT_THAT(glrec::calls(), ::testing::ElementsAreArray(initSceneCalls));
    EXPECT_EQ(scene.cameraDistance, 200.0f);
    EXPECT_TRUE(scene.rotateCamera);
    EXPECT_EQ(scene.vehicleHeading, 0.0f);
    EXPECT_EQ(scene.vehicleSpeed, 0.0f);
}

TEST_F(SceneStateTest, ResetRestoresControlsAndLeavesMotionWhereItIs) {
    // The fields are given in declaration order. Each is set away from what initScene gives it,
    // and to a value exact in float, so the EXPECT_EQ checks below tell a reset field from a kept
    // one.
    scene = {12.5f, -0.01f, -35.0f, false, -200.25f, -0.01f, 640.5f, -77.25f, 7.3f, -4.0f};

    initScene();

    EXPECT_THAT(glrec::calls(), ::testing::ElementsAreArray(initSceneCalls));
    // Restored.
    EXPECT_EQ(scene.cameraDistance, 200.0f);
    EXPECT_TRUE(scene.rotateCamera);
    EXPECT_EQ(scene.vehicleHeading, 0.0f);
    EXPECT_EQ(scene.vehicleSpeed, 0.0f);
    // Left as they were: the orbit and the sun go on in their directions, the vehicle stops where it stands.
    EXPECT_EQ(scene.cameraAngle, 12.5f);
    EXPECT_EQ(scene.cameraStep, -0.01f);
    EXPECT_EQ(scene.sunAngle, -200.25f);
    EXPECT_EQ(scene.sunStep, -0.01f);
    EXPECT_EQ(scene.vehicleX, 640.5f);
    EXPECT_EQ(scene.vehicleZ, -77.25f);
}

}  // namespace
