#include <GL/glut.h>

#include <cmath>

#include "recording.h"
#include "render/render.h"

namespace {

using SunTest = Recording;

TEST_F(SunTest, BelowTheHorizonNothingAtAllIsCalled) {
    // 0.0 is the start; pi as a float lies just past pi; -360.005 is where the sun turns back at night.
    for (const float angle : {0.0f, static_cast<float>(M_PI), 3.5f, 6.0f, -1.0f, -360.005f}) {
        scene.sunAngle = angle;
        drawSun();
        EXPECT_THAT(glrec::calls(), ::testing::IsEmpty()) << "sunAngle " << angle;
    }
}

struct Day {
    float angle;
    float translate[3];  // 500 (cos, sin, cos) of the angle as radians
    float light[2];      // 300 (cos, sin)
};

TEST_F(SunTest, AboveTheHorizonDrawsTheSunAndAimsLightZero) {
    const Day days[] = {
        {0.01f, {499.975006f, 4.99991655f, 499.975006f}, {299.984985f, 2.99994993f}},
        {1.0f, {270.151154f, 420.735504f, 270.151154f}, {162.090698f, 252.441299f}},
        {-4.0f, {-326.821808f, 378.401245f, -326.821808f}, {-196.093094f, 227.040741f}},
        {360.005f, {-144.243393f, 478.741943f, -144.243393f}, {-86.5460358f, 287.245178f}},
    };
    // Float sines and cosines would give other values at 1.0: that row tells the precisions apart.
    ASSERT_NE(500.0f * std::cos(1.0f), days[1].translate[0]);
    ASSERT_NE(300.0f * std::sin(1.0f), days[1].light[1]);

    for (const Day& day : days) {
        scene.sunAngle = day.angle;
        drawSun();
        const auto& t = day.translate;
        EXPECT_THAT(glrec::calls(), ::testing::ElementsAreArray(Calls {
                                        {"glPushMatrix", {}},
                                        {"glRotatef", {day.angle, 0, 0, 1}},  // the same angle, read as degrees
                                        {"glTranslatef", {t[0], t[1], t[2]}},
                                        {"glColor3f", {0.8, 0.8, 0.4}},
                                        {"glutSolidSphere", {20.0, 20, 20}},
                                        {"glClearColor", {0.2, 0.2, 0.7, 1.0}},
                                        {"glLightfv", {GL_LIGHT0, GL_AMBIENT, 0.1, 0.1, 0.1, 1.0}},
                                        {"glLightfv", {GL_LIGHT0, GL_DIFFUSE, 0.8, 0.8, 0.6, 1.0}},
                                        {"glLightfv", {GL_LIGHT0, GL_POSITION, day.light[0], day.light[1], 0.0, 0.0}},
                                        {"glEnable", {GL_LIGHT0}},
                                        {"glEnable", {GL_COLOR_MATERIAL}},
                                        {"glEnable", {GL_LIGHTING}},
                                        {"glMaterialf", {GL_FRONT_AND_BACK, GL_SHININESS, 1.0}},
                                        {"glPopMatrix", {}},
                                    }))
            << "sunAngle " << day.angle;
        glrec::clear();
    }
}

}  // namespace
