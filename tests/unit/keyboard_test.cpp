/*
 * Calls keyboard() directly on the recording fixture and compares the whole scene before and
 * after. Each bound key changes its one control by a fixed amount. 'r' repeats initScene's calls
 * and resets four controls. Every other byte changes nothing. No key records a call or clamps its
 * control. Each case starts from a mid-run scene, so a change to any field shows.
 */
#include <set>

#include "recording.h"

namespace {

using KeyboardTest = Recording;

// A scene in mid-run: every control away from its reset value.
SceneState midRun() {
    SceneState s;
    s.cameraAngle = 7.5f;
    // The steps are set negative as well, so any key that touched a step would show in same().
    s.cameraStep = -0.01f;
    s.cameraDistance = 150.0f;
    s.rotateCamera = true;
    s.sunAngle = 2.0f;
    s.sunStep = -0.01f;
    s.vehicleX = 30.0f;
    s.vehicleZ = -20.0f;
    s.vehicleHeading = 0.5f;
    s.vehicleSpeed = 2.0f;
    return s;
}

// Compares all ten scene fields exactly. A field added to SceneState goes unchecked unless it is
// also added here.
bool same(const SceneState& a, const SceneState& b) {
    return a.cameraAngle == b.cameraAngle && a.cameraStep == b.cameraStep && a.cameraDistance == b.cameraDistance &&
           a.rotateCamera == b.rotateCamera && a.sunAngle == b.sunAngle && a.sunStep == b.sunStep &&
           a.vehicleX == b.vehicleX && a.vehicleZ == b.vehicleZ && a.vehicleHeading == b.vehicleHeading &&
           a.vehicleSpeed == b.vehicleSpeed;
}

// Each row is one key press: the orbit switch before it, then the distance, orbit, heading and
// speed expected afterwards. Every other field must keep its midRun value.
struct KeyCase {
    unsigned char key;
    bool rotateCameraBefore;
    float cameraDistance;
    bool rotateCamera;
    float vehicleHeading, vehicleSpeed;
};

// '+' and '-' move the distance by 5, and '8' and '2' move the speed by 1, while '5' zeroes it.
// '6' and '4' add or take 0.1 in double before the heading is stored back as float.
TEST_F(KeyboardTest, EachKeyChangesItsOneControl) {
    const KeyCase cases[] = {
        {'+', true, 145.0f, true, 0.5f, 2.0f},
        {'-', true, 155.0f, true, 0.5f, 2.0f},
        {'p', true, 150.0f, false, 0.5f, 2.0f},  // p toggles: it stops a running orbit
        {'p', false, 150.0f, true, 0.5f, 2.0f},  // and restarts a stopped one
        {'8', true, 150.0f, true, 0.5f, 3.0f},
        {'2', true, 150.0f, true, 0.5f, 1.0f},
        {'5', true, 150.0f, true, 0.5f, 0.0f},
        {'6', true, 150.0f, true, static_cast<float>(0.5f + 0.1), 2.0f},
        {'4', true, 150.0f, true, static_cast<float>(0.5f - 0.1), 2.0f},
    };
    for (const KeyCase& c : cases) {
        scene = midRun();
        scene.rotateCamera = c.rotateCameraBefore;
        SceneState expected = midRun();
        expected.cameraDistance = c.cameraDistance;
        expected.rotateCamera = c.rotateCamera;
        expected.vehicleHeading = c.vehicleHeading;
        expected.vehicleSpeed = c.vehicleSpeed;

        keyboard(c.key, 400, 300);

        EXPECT_TRUE(same(scene, expected))
            << "key " << c.key << " with the orbit " << (c.rotateCameraBefore ? "on" : "off");
        // The recorder is not cleared between rows, so an empty list also shows that no earlier
        // key in the loop recorded anything.
        EXPECT_THAT(glrec::calls(), ::testing::IsEmpty()) << "key " << c.key << " asks for no redisplay";
    }
}

// The initScene calls are recorded first. Then 'r' must repeat them exactly and set distance,
// orbit, heading and speed to their reset values. It must leave the angles, the steps, the sun and
// the vehicle's position as midRun had them. Starting with the orbit off shows that the reset
// turns it on.
TEST_F(KeyboardTest, ResetKeyRunsInitSceneAndKeepsMotion) {
    const Calls reset = recordOf(initScene);
    scene = midRun();
    scene.rotateCamera = false;

    keyboard('r', 0, 0);

    EXPECT_THAT(glrec::calls(), ::testing::ElementsAreArray(reset));
    SceneState expected = midRun();
    expected.cameraDistance = 200.0f;
    expected.rotateCamera = true;
    expected.vehicleHeading = 0.0f;
    expected.vehicleSpeed = 0.0f;
    EXPECT_TRUE(same(scene, expected));
}

// Skips the nine bound keys and checks that every other byte from 0 to 255 changes no field and
// records no call.
TEST_F(KeyboardTest, EveryOtherKeyDoesNothing) {
    const std::set<int> used = {'+', '-', 'p', 'r', '8', '2', '5', '6', '4'};
    for (int key = 0; key < 256; ++key) {
        if (used.count(key) != 0) {
            continue;
        }
        scene = midRun();
        keyboard(static_cast<unsigned char>(key), 0, 0);
        EXPECT_TRUE(same(scene, midRun())) << "key " << key;  // 'P', 'R', Escape (27) and 'q' among them
        EXPECT_THAT(glrec::calls(), ::testing::IsEmpty()) << "key " << key;
    }
}

// From the default scene, three '8' presses reach speed 3 and five '2' presses go on to -2. The
// distance passes through 0 into negatives under '+', so neither control has a limit.
TEST_F(KeyboardTest, ControlsAreUnboundedAndAddInTheirOwnPrecision) {
    scene = SceneState {};
    for (int i = 0; i < 3; ++i) {
        keyboard('8', 0, 0);
    }
    EXPECT_EQ(scene.vehicleSpeed, 3.0f);
    for (int i = 0; i < 5; ++i) {
        keyboard('2', 0, 0);
    }
    EXPECT_EQ(scene.vehicleSpeed, -2.0f);

    scene.cameraDistance = 5.0f;
    keyboard('+', 0, 0);
    EXPECT_EQ(scene.cameraDistance, 0.0f);
    keyboard('+', 0, 0);
    EXPECT_EQ(scene.cameraDistance, -5.0f);

    // Each turn adds or takes the double 0.1: a turn and back, either way round, leaves a trace that
    // float arithmetic (0.1f) would not.
    const struct {
        unsigned char turn, back;
        float heading;
    } turnsAndBack[] = {
        {'6', '4', static_cast<float>(double {0.1f} - 0.1)},
        {'4', '6', static_cast<float>(double {-0.1f} + 0.1)},
    };
    // For example, 0.0f + 0.1 stored as float is 0.1f, and 0.1f widened to double minus 0.1 leaves
    // about 1.5e-9, which is not zero.
    for (const auto& c : turnsAndBack) {
        scene.vehicleHeading = 0.0f;
        keyboard(c.turn, 0, 0);
        keyboard(c.back, 0, 0);
        EXPECT_EQ(scene.vehicleHeading, c.heading) << c.turn << " then " << c.back;
        EXPECT_NE(scene.vehicleHeading, 0.0f) << c.turn << " then " << c.back;
    }

    // A thousand turns of 0.1 sum to about 100 radians, far past one full turn, and the heading
    // keeps growing.
    for (int i = 0; i < 1000; ++i) {
        keyboard('6', 0, 0);
    }
    EXPECT_GT(scene.vehicleHeading, 99.0f);  // never wrapped
}

}  // namespace
