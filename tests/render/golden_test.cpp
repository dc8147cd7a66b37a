// Whole frames compared with committed images. Made on Debian 12's Mesa (llvmpipe); another Mesa may
// round edges differently, so these carry the CTest label "golden" and can be left out there.
// To make them anew: TOYTOWN_UPDATE_GOLDEN=1 build-dev/tests/toytown_golden_tests
#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/scene_state.h"
#include "icon.h"
#include "real_gl.h"

namespace {

// llvmpipe gives the same bytes on every run here (21 runs of the four frames, with 0, 1 and 2
// rasteriser threads: not one pixel differed), so this allowance is for another build of Mesa: a
// pixel counts as different past 2 levels in a channel, and a quarter of a percent may, at edges.
constexpr int levelTolerance = 2;
constexpr double differentShare = 0.0025;

std::string goldenPath(const std::string& name) {
    return std::string(TOYTOWN_GOLDEN_DIR) + "/" + name + ".png";
}

void expectMatches(const Image& actual, const std::string& path, const std::string& name) {
    if (std::getenv("TOYTOWN_UPDATE_GOLDEN") != nullptr) {
        ASSERT_TRUE(writePng(path, actual)) << path;
        return;
    }
    Image golden;
    ASSERT_TRUE(readPng(path, golden)) << "cannot read " << path;
    ASSERT_EQ(golden.width, actual.width);
    ASSERT_EQ(golden.height, actual.height);

    Image diff = actual;
    long different = 0;
    int worst = 0;
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            const Rgb a = actual.at(x, y);
            const Rgb g = golden.at(x, y);
            const int d = std::max({std::abs(a.r - g.r), std::abs(a.g - g.g), std::abs(a.b - g.b)});
            worst = std::max(worst, d);
            different += d > levelTolerance ? 1 : 0;
            std::uint8_t* p = &diff.rgb[(std::size_t(y) * diff.width + x) * 3];
            p[0] = p[1] = p[2] = static_cast<std::uint8_t>(d > levelTolerance ? 255 : d * 40);
        }
    }
    const long allowed = long(differentShare * actual.width * actual.height);
    if (different > allowed) {
        const std::string out = std::string(TOYTOWN_RENDER_OUTPUT) + "/" + name;
        writePng(out + ".actual.png", actual);
        writePng(out + ".diff.png", diff);
        ADD_FAILURE() << name << ": " << different << " pixels differ by more than " << levelTolerance
                      << " levels (at most " << allowed << " may; the worst by " << worst << "); see " << out
                      << ".actual.png and .diff.png";
    }
}

void expectMatchesGolden(const Image& actual, const std::string& name) {
    expectMatches(actual, goldenPath(name), name);
}

using Golden = RealGl;

TEST_F(Golden, FirstFrame) {
    expectMatchesGolden(frame(), "first-frame");
}

TEST_F(Golden, ByDay) {
    scene.sunAngle = 1.2f;
    frame();
    expectMatchesGolden(frame(), "by-day");
}

TEST_F(Golden, DrivenVehicle) {
    scene.sunAngle = 0.8f;
    keyboard('p', 0, 0);
    keyboard('8', 0, 0);
    keyboard('8', 0, 0);
    for (int i = 0; i < 4; ++i) {
        keyboard('4', 0, 0);
    }
    for (int i = 0; i < 40; ++i) {
        idle();
    }
    frame();
    expectMatchesGolden(frame(), "driven-vehicle");
}

// The icons the package installs, at every size, are what the drawing code draws
// (scripts/pictures.sh renders them).
TEST_F(Golden, Icons) {
    for (const int size : iconSizes) {
        const Image icon = drawIcon(size);
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        const std::string name = "toytown-" + std::to_string(size);
        expectMatches(icon, std::string(TOYTOWN_ICON_DIR) + "/" + name + ".png", name);
    }
}

// So are the web page's icons as an app.
TEST_F(Golden, AppIcons) {
    const std::string dir = std::string(TOYTOWN_APP_ICON_DIR) + "/";
    const std::string plain = "toytown-" + std::to_string(appIconSize);
    expectMatches(drawIcon(appIconSize), dir + plain + ".png", plain);
    const std::string maskable = "toytown-maskable-" + std::to_string(maskableIconSize);
    expectMatches(drawMaskableIcon(maskableIconSize), dir + maskable + ".png", maskable);
}

TEST_F(Golden, FromBelow) {
    scene.sunAngle = 1.2f;
    scene.cameraDistance = -150.0f;
    frame();
    expectMatchesGolden(frame(), "from-below");
}

}  // namespace
