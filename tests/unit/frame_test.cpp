#include <GL/glut.h>

#include <cmath>

#include "recording.h"
#include "render/render.h"

namespace {

using FrameTest = Recording;

struct View {
    float angle;
    float distance;
};

const float halfPi = static_cast<float>(M_PI / 2);
const View views[] = {{0.0f, 200.0f}, {halfPi, 200.0f}, {1.0f, 0.0f}, {0.0f, -45.0f}, {3.0f, -45.0f}};

// The C runtime's own cosine and sine in double. Through a volatile, so that the compiler cannot work
// them out itself while it builds the test: near pi/2 Windows' runtime differs from the correctly
// rounded value by a few hundred units in the last place (glibc gives the correctly rounded one).
double runtimeCos(volatile double a) {
    return std::cos(a);
}
double runtimeSin(volatile double a) {
    return std::sin(a);
}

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
    // The eye circles the y axis at radius and height d: (d cos a, d, d sin a), in double from the
    // float state. A float cosine would put it elsewhere at pi/2: that row tells the precisions apart.
    ASSERT_NE(double(200.0f * std::cos(halfPi)), 200.0 * runtimeCos(halfPi));
    for (const View& view : views) {
        scene.cameraAngle = view.angle;
        scene.cameraDistance = view.distance;
        const double d = view.distance;
        const Calls frame = recordOf(display);
        ASSERT_GE(frame.size(), 4u);
        EXPECT_EQ(frame[3],
                  (Call {"gluLookAt", {d * runtimeCos(view.angle), d, d * runtimeSin(view.angle), 0, 0, 0, 0, 1, 0}}))
            << "angle " << view.angle << ", distance " << view.distance;
    }
}

}  // namespace
