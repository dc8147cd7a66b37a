/*
 * Drives the program's idle step one call at a time on the recording fixture. Each test sets scene
 * fields directly and checks the exact floats idle leaves behind. The camera orbit jumps back
 * inside ±50. The sun reverses its step past ±360 but keeps moving. The vehicle advances by its
 * speed along its heading. Each step makes one redisplay request and nothing else.
 */
#include <cmath>

#include "recording.h"

namespace {

using IdleTest = Recording;

struct OrbitCase {
    const char* what;
    bool rotate;
    float angle, step;
    float angleAfter, stepAfter;
};

// Each row sets the orbit switch, angle and step, runs one idle step, and expects exact values.
// For example, 49.995 + 0.01 = 50.005 is past 50, so the angle jumps to 1 and the step turns to
// -0.01. A frozen orbit leaves both fields as they were.
TEST_F(IdleTest, CameraOrbitStepsAndJumpsAtItsLimits) {
    const float justBelowFifty = 50.0f - 0.01f;  // one step short of exactly 50.0
    // The assert proves the "exactly 50" row really lands on 50.0 in float, so that row shows the
    // limit is a strict "past".
    ASSERT_EQ(justBelowFifty + 0.01f, 50.0f);
    const OrbitCase cases[] = {
        {"first step", true, 0.0f, 0.01f, 0.01f, 0.01f},
        {"just past 50 jumps to 1", true, 49.995f, 0.01f, 1.0f, -0.01f},
        {"exactly 50 is not yet past", true, justBelowFifty, 0.01f, 50.0f, 0.01f},
        {"falling", true, 1.0f, -0.01f, 0.99f, -0.01f},
        {"just past -50 jumps to 0", true, -49.995f, -0.01f, 0.0f, 0.01f},
        {"exactly -50 is not yet past", true, -justBelowFifty, -0.01f, -50.0f, -0.01f},
        {"frozen orbit", false, 49.995f, 0.01f, 49.995f, 0.01f},
        {"frozen orbit, falling", false, -12.0f, -0.01f, -12.0f, -0.01f},
    };
    for (const OrbitCase& c : cases) {
        scene.rotateCamera = c.rotate;
        scene.cameraAngle = c.angle;
        scene.cameraStep = c.step;
        idle();
        EXPECT_EQ(scene.cameraAngle, c.angleAfter) << c.what;
        EXPECT_EQ(scene.cameraStep, c.stepAfter) << c.what;
    }
}

// Stopping the orbit keeps both the angle and the negative step through 100 idle steps. So the
// first step after restarting moves 3.0 down by 0.01, not up.
TEST_F(IdleTest, FrozenOrbitResumesFromTheSameAngleInTheSameDirection) {
    scene.cameraAngle = 3.0f;
    scene.cameraStep = -0.01f;
    scene.rotateCamera = false;
    for (int i = 0; i < 100; ++i) {
        idle();
    }
    scene.rotateCamera = true;
    idle();
    EXPECT_EQ(scene.cameraAngle, 3.0f - 0.01f);
}

struct SunCase {
    const char* what;
    float angle, step;
    float angleAfter, stepAfter;
};

// Unlike the orbit, the sun never jumps. On the step that takes 359.995 to 360.005, the angle
// keeps its new value and only the step's sign turns. The next step starts past 360 but is already
// falling, so it keeps its step.
TEST_F(IdleTest, SunTurnsBackPastItsLimitsWithoutJumping) {
    const float justBelow360 = 360.0f - 0.01f;  // one step short of exactly 360.0
    ASSERT_EQ(justBelow360 + 0.01f, 360.0f);
    const SunCase cases[] = {
        {"first step", 0.0f, 0.01f, 0.01f, 0.01f},
        {"past 360 only the step turns", 359.995f, 0.01f, 359.995f + 0.01f, -0.01f},
        {"coming back from the overshoot", 360.005f, -0.01f, 360.005f - 0.01f, -0.01f},
        {"exactly 360 is not past", justBelow360, 0.01f, 360.0f, 0.01f},
        {"exactly -360 is not past", -justBelow360, -0.01f, -360.0f, -0.01f},
        {"past -360 only the step turns", -359.995f, -0.01f, -359.995f - 0.01f, 0.01f},
        {"rising through zero", -0.005f, 0.01f, -0.005f + 0.01f, 0.01f},
    };
    for (const SunCase& c : cases) {
        scene.sunAngle = c.angle;
        scene.sunStep = c.step;
        idle();
        EXPECT_EQ(scene.sunAngle, c.angleAfter) << c.what;
        EXPECT_EQ(scene.sunStep, c.stepAfter) << c.what;
    }
}

// From the fixture's starting scene, the sun climbs to just past 360, then falls to just past
// -360, and each overshoot is under one 0.01 step. The loop bounds only stop a run whose step
// never turns.
TEST_F(IdleTest, SunOvershootsEachLimitByLessThanAStep) {
    for (int i = 0; i < 80000 && scene.sunStep > 0.0f; ++i) {
        idle();
    }
    EXPECT_GT(scene.sunAngle, 360.0f);
    EXPECT_LT(scene.sunAngle, 360.01f);
    for (int i = 0; i < 160000 && scene.sunStep < 0.0f; ++i) {
        idle();
    }
    EXPECT_LT(scene.sunAngle, -360.0f);
    EXPECT_GT(scene.sunAngle, -360.01f);
}

struct DriveCase {
    const char* what;
    float x, z, heading, speed;
    float xAfter, zAfter;
};

// Heading 2.5 at speed 3 moves the vehicle by (3 cos 2.5, 3 sin 2.5) = (-2.40343, 1.79542), worked
// in double and stored as float. The asserts below show that float cosine and sine give other
// values. The last row shows there is no clamp at the ground's edge. Every row checks that idle
// leaves heading and speed alone.
TEST_F(IdleTest, VehicleMovesAlongItsHeadingInDouble) {
    const DriveCase cases[] = {
        {"standing", 12.0f, -7.0f, 1.0f, 0.0f, 12.0f, -7.0f},
        {"heading 0 is world +x", 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f},
        {"backwards", 100.0f, 50.0f, 0.0f, -2.0f, 98.0f, 50.0f},
        {"turned", 0.0f, 0.0f, 2.5f, 3.0f, -2.40343094f, 1.79541647f},
        {"far past the ground's edge", 5000.0f, -9000.0f, 0.7f, 3.0f, 5002.29443f, -8998.06738f},
    };
    // Float arithmetic would move the turned vehicle elsewhere.
    ASSERT_NE(3.0f * std::cos(2.5f), -2.40343094f);
    ASSERT_NE(3.0f * std::sin(2.5f), 1.79541647f);
    for (const DriveCase& c : cases) {
        scene.vehicleX = c.x;
        scene.vehicleZ = c.z;
        scene.vehicleHeading = c.heading;
        scene.vehicleSpeed = c.speed;
        idle();
        EXPECT_EQ(scene.vehicleX, c.xAfter) << c.what;
        EXPECT_EQ(scene.vehicleZ, c.zAfter) << c.what;
        EXPECT_EQ(scene.vehicleHeading, c.heading) << c.what;
        EXPECT_EQ(scene.vehicleSpeed, c.speed) << c.what;
    }
}

// Whether the orbit runs or not, one idle step records only glutPostRedisplay. No GL drawing
// happens in idle.
TEST_F(IdleTest, EveryStepPostsOneRedisplayAndNothingElse) {
    for (const bool rotate : {false, true}) {
        scene.rotateCamera = rotate;
        glrec::clear();
        idle();
        EXPECT_THAT(glrec::calls(), ::testing::ElementsAre(Call {"glutPostRedisplay", {}}));
    }
}

}  // namespace
