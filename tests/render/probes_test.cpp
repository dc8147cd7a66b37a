// Pixel probes on real frames: points chosen on the town's geometry, projected with the camera the
// frame used, and the colour the GL must show there.
#include <GL/glut.h>

#include <cmath>

#include "app/scene_state.h"
#include "real_gl.h"
#include "render/render.h"

namespace {

// Eight bits a channel: one level is 1/255; three levels allow for the rounding of colour
// interpolation and lighting in llvmpipe without letting a wrong colour through.
constexpr int tolerance = 3;

struct Probe {
    const char* what;
    double x, y, z;  // world point
    Rgb colour;
};

void expectProbes(const Image& image, std::initializer_list<Probe> probes) {
    for (const Probe& probe : probes) {
        const Pixel pixel = project(probe.x, probe.y, probe.z);
        ASSERT_TRUE(pixel.onScreen) << probe.what << " is out of view";
        const Rgb seen = image.at(pixel.x, pixel.y);
        EXPECT_TRUE(near(seen, probe.colour, tolerance)) << probe.what << " at pixel (" << pixel.x << ", " << pixel.y
                                                         << ") shows " << seen << ", not " << probe.colour;
    }
}

const Rgb white = flat(1, 1, 1);
const Rgb sky = flat(0.2, 0.2, 0.7);

using Probes = RealGl;

TEST_F(Probes, FirstFrameIsUnlitFlatColoursOnWhite) {
    const Image& image = frame();
    // Default eye (200, 200, 0), looking along -x at the origin.
    expectProbes(image, {
                            {"ground between vehicle and trees", 100, 0, -100, flat(0.0, 0.1, 0.1)},
                            {"tower body, face towards the eye", -300, 60, 50, flat(0.8, 0.3, 0.3)},
                            {"tower cap, face towards the eye", -290, 150, 50, flat(0.1, 1.0, 1.0)},
                            {"canopy of the tree at (-50, -200), facing the eye", 0, 100, -200, flat(0.0, 1.0, 0.0)},
                            {"vehicle's lower box, near corner", 45, 10, -35, white},
                            {"vehicle's upper box, top", 33, 30, 20, flat(0, 1, 0)},
                            {"vehicle's bar, top near its tip", 75, 25, 0, flat(0, 1, 0)},
                        });
    const Rgb top = image.at(400, 595);
    EXPECT_TRUE(near(top, white, 0)) << "background above the towers shows " << top;
    EXPECT_FALSE(enabled(GL_LIGHTING));
    EXPECT_FALSE(enabled(GL_LIGHT0));
    EXPECT_FALSE(enabled(GL_COLOR_MATERIAL));
}

TEST_F(Probes, HouseWallFacingTheEyeShowsItsColour) {
    scene.cameraAngle = static_cast<float>(M_PI);  // eye at (-200, 200, 0), looking along +x
    expectProbes(frame(), {
                              {"red wall of the house at (0, 200)", 0, 50, 250, flat(1, 0, 0)},
                          });
}

// The light's direction, as the sun routine aims it: (cos a, sin a, 0) turned by a degrees about z.
double lightElevation(float sunAngle) {
    return double(sunAngle) + double(sunAngle) * M_PI / 180.0;
}

TEST_F(Probes, SkyFollowsTheFirstSunriseAFrameLate) {
    const Rgb top0 = frame().at(400, 595);  // sunAngle 0.0 is night
    EXPECT_TRUE(near(top0, white, 0)) << top0;
    EXPECT_FALSE(enabled(GL_LIGHTING));

    idle();  // the sun rises to 0.01
    const Image& firstDay = frame();
    EXPECT_TRUE(near(firstDay.at(400, 595), white, 0)) << "cleared before the sun set the sky";
    EXPECT_TRUE(enabled(GL_LIGHTING));
    EXPECT_TRUE(enabled(GL_LIGHT0));
    EXPECT_TRUE(enabled(GL_COLOR_MATERIAL));
    // Lighting came on after the town and before the vehicle: the town is flat, the vehicle lit.
    // The upper box's top normal, scaled by its y scale of 2, has length 1/2.
    const double boxGreen = 0.2 + 0.1 + 0.8 * 0.5 * std::sin(lightElevation(0.01f));
    expectProbes(firstDay, {
                               {"ground", 100, 0, -100, flat(0.0, 0.1, 0.1)},
                               {"tower body", -300, 60, 50, flat(0.8, 0.3, 0.3)},
                               {"vehicle's upper box, top, lit by a low sun", 33, 30, 20, flat(0, boxGreen, 0)},
                           });

    idle();
    const Rgb top2 = frame().at(400, 595);
    EXPECT_TRUE(near(top2, sky, tolerance)) << top2;
}

TEST_F(Probes, HighSunLightsTheGroundBrightTealAndTrunksFullYellow) {
    scene.sunAngle = 1.5f;
    frame();  // switches the lighting on halfway
    // Flattened to a tenth, the ground's top normal is ten times too long: ambient 0.2 + 0.1 of its
    // own colour plus ten times the diffuse term.
    const double lift = 10.0 * std::sin(lightElevation(1.5f));
    expectProbes(frame(), {
                              {"ground", 100, 0, -100, flat(0.0, 0.03 + 0.08 * lift, 0.03 + 0.06 * lift)},
                              {"trunk foot of the tree at (-50, -200)", -35, 2.5, -200, flat(1, 1, 0)},
                          });
}

TEST_F(Probes, SunShowsOnItsPathByDayAndNowhereByNight) {
    scene.cameraDistance = 600.0f;  // eye (600, 600, 0): the sun at 1.5 is in view below it
    scene.sunAngle = 1.5f;
    // 500 (cos, sin, cos) of 1.5 radians, turned 1.5 degrees about z.
    const Probe sunCentre = {"sun, unlit in the first daytime frame", 22.3008, 499.5024, 35.3686, flat(0.8, 0.8, 0.4)};
    expectProbes(frame(), {sunCentre});

    scene.sunAngle = -1.5f;  // by night no sun, and the sky keeps the colour the day gave it
    expectProbes(frame(), {{"where the sun stood, by night", sunCentre.x, sunCentre.y, sunCentre.z, sky}});
}

TEST_F(Probes, VehicleMovesAndTurnsAsDriven) {
    scene.sunAngle = -1.0f;  // night for the whole test: flat colours
    keyboard('p', 0, 0);     // hold the camera still
    expectProbes(frame(), {{"lower box, far corner, at rest", -45, 10, -35, white}});

    keyboard('8', 0, 0);
    for (int i = 0; i < 60; ++i) {
        idle();
    }
    expectProbes(frame(), {
                              {"ground where that corner stood", -45, 0, -35, flat(0.0, 0.1, 0.1)},
                              {"bar tip, 60 units on", 60 + 75, 25, 0, flat(0, 1, 0)},
                          });

    keyboard('5', 0, 0);
    for (int i = 0; i < 5; ++i) {
        keyboard('6', 0, 0);  // heading 0.5: the body turns 30 degrees, clockwise from above
    }
    idle();
    const double turn = -30.0 * M_PI / 180.0;
    const double tipX = 60 + 75 * std::cos(turn);
    const double tipZ = -75 * std::sin(turn);
    const Image& turned = frame();
    expectProbes(turned, {{"bar tip, turned on the spot", tipX, 25, tipZ, flat(0, 1, 0)}});
    const Pixel mirror = project(tipX, 25, -tipZ);
    EXPECT_FALSE(near(turned.at(mirror.x, mirror.y), flat(0, 1, 0), 60)) << "the bar turned the wrong way";
}

TEST_F(Probes, ResetShowsOneWhiteFrameByDay) {
    scene.sunAngle = 1.5f;
    frame();
    EXPECT_TRUE(near(frame().at(400, 595), sky, tolerance));
    keyboard('r', 0, 0);
    EXPECT_TRUE(near(frame().at(400, 595), white, 0));
    EXPECT_TRUE(near(frame().at(400, 595), sky, tolerance));
}

TEST_F(Probes, OddViewsDrawWithoutError) {
    scene.cameraDistance = 0.0f;  // the eye on its target: every vertex collapses onto it
    const Image& degenerate = frame();
    for (int y = 0; y < degenerate.height; y += 10) {
        for (int x = 0; x < degenerate.width; x += 10) {
            ASSERT_TRUE(near(degenerate.at(x, y), white, 0)) << "something drawn at (" << x << ", " << y << ")";
        }
    }

    scene.cameraDistance = -200.0f;  // eye (-200, -200, 0), looking up at the ground's underside
    expectProbes(frame(), {{"ground from below", 100, -2, 50, flat(0.0, 0.1, 0.1)}});
}

TEST_F(Probes, ResizedWindowStretchesThePictureInsteadOfRefittingIt) {
    frame();
    const Pixel before = project(-300, 60, 50);
    GLdouble projection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);

    resizeWindow(1000, 400);
    const Image& wide = frame();
    ASSERT_EQ(wide.width, 1000);
    ASSERT_EQ(wide.height, 400);
    GLdouble after[16];
    glGetDoublev(GL_PROJECTION_MATRIX, after);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(after[i], projection[i]) << "projection element " << i;
    }
    const Pixel stretched = project(-300, 60, 50);
    EXPECT_NEAR(stretched.x, before.x * 1000.0 / 800.0, 1.0);
    EXPECT_NEAR(stretched.y, before.y * 400.0 / 600.0, 1.0);
    expectProbes(wide, {{"tower body", -300, 60, 50, flat(0.8, 0.3, 0.3)}});
}

}  // namespace
