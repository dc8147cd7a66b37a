#include <GL/glut.h>

#include <cmath>

#include "recording.h"
#include "render/render.h"

namespace {

using FrameTest = Recording;

struct Eye {
    float angle;
    float distance;
    double x, y, z;
};

// The eye circles the y axis at radius and height d: (d cos a, d, d sin a), in double from the float state.
const float halfPi = static_cast<float>(M_PI / 2);
const Eye eyes[] = {
    {0.0f, 200.0f, 200.0, 200.0, 0.0},
    {halfPi, 200.0f, -8.7422780003724818e-06, 200.0, 199.9999999999998},
    {1.0f, 0.0f, 0.0, 0.0, 0.0},
    {0.0f, -45.0f, -45.0, -45.0, 0.0},
    {3.0f, -45.0f, -45.0 * std::cos(3.0), -45.0, -45.0 * std::sin(3.0)},
};

TEST_F(FrameTest, ClearsPlacesTheEyeDrawsTownThenVehicleAndSwaps) {
    scene.cameraDistance = 200.0f;
    const Calls town = recordOf(drawScene);
    const Calls vehicle = recordOf(drawVehicle);

    Calls expected = {
        {"glClear", {GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT}},
        {"glMatrixMode", {GL_MODELVIEW}},
        {"glLoadIdentity", {}},
        {"gluLookAt", {200, 200, 0, 0, 0, 0, 0, 1, 0}},
    };
    expected.insert(expected.end(), town.begin(), town.end());
    expected.insert(expected.end(), vehicle.begin(), vehicle.end());
    expected.push_back({"glutSwapBuffers", {}});

    display();
    EXPECT_THAT(glrec::calls(), ::testing::ElementsAreArray(expected));
}

TEST_F(FrameTest, EyeFollowsAngleAndDistance) {
    // A float cosine would put the eye elsewhere at pi/2: that row tells the precisions apart.
    ASSERT_NE(double(200.0f * std::cos(halfPi)), eyes[1].x);
    for (const Eye& eye : eyes) {
        scene.cameraAngle = eye.angle;
        scene.cameraDistance = eye.distance;
        const Calls frame = recordOf(display);
        ASSERT_GE(frame.size(), 4u);
        EXPECT_EQ(frame[3], (Call{"gluLookAt", {eye.x, eye.y, eye.z, 0, 0, 0, 0, 1, 0}}))
            << "angle " << eye.angle << ", distance " << eye.distance;
    }
}

}  // namespace
