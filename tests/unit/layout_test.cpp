#include "recording.h"
#include "render/render.h"

namespace {

using LayoutTest = Recording;

// The town, prop by prop, in the order it is drawn; each prop's own calls are checked on their own.
Calls townInOrder() {
    Calls expected;
    const auto add = [&expected](const std::function<void()>& draw) {
        const Calls calls = recordOf(draw);
        expected.insert(expected.end(), calls.begin(), calls.end());
    };
    add(drawGround);
    for (const int z : {-300, 300, 0}) {
        add([z] { drawTower(-400, z); });
    }
    for (const int x : {200, 400, 0}) {
        add([x] { drawHouse(x, 200); });
    }
    for (const int z : {-300, -400, -500, -200}) {
        for (const int x : {250, 150, 50, -50}) {
            add([x, z] { drawTree(x, z); });
        }
    }
    add(drawSun);
    return expected;
}

TEST_F(LayoutTest, DrawsGroundTowersHousesTreesThenTheSun) {
    for (const float sunAngle : {0.0f, 1.5f}) {  // by night the sun adds nothing; by day it comes last
        scene.sunAngle = sunAngle;
        const Calls expected = townInOrder();
        drawScene();
        EXPECT_THAT(glrec::calls(), ::testing::ElementsAreArray(expected)) << "sunAngle " << sunAngle;
        glrec::clear();
    }
}

}  // namespace
