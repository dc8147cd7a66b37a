// pictures DIR: renders the README's pictures and the icons with the program's own scene
// code into DIR: toytown.png, the town by day from the default orbit; frame-NNN.png, a run from the
// start through the orbit and the first sunrise, for an animation; the icons, toytown-SIZE.png; and
// window_icon.inc, the same icons as numbers for the program's X11 window icon; and the web page's
// own icons as an app, toytown-192.png and toytown-maskable-512.png.
#include <GL/freeglut.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "app/scene_state.h"
#include "icon.h"
#include "real_gl.h"
#include "render/render.h"

namespace {
void noDrawing() {}

// The sizes that title bars, task lists and window switchers draw a window's own icon at.
constexpr int windowIconSizes[] = {16, 24, 32, 48, 64};

// The icons as the items of X11's _NET_WM_ICON: each icon's width and height, then its pixels as
// 0xAARRGGBB (opaque), rows top to bottom; eight pixels a line.
bool writeWindowIcon(const std::string& path) {
    std::ofstream out(path);
    out << "// The launcher's icons (packaging/icons/toytown-SIZE.png), made with them by scripts/pictures.sh:\n"
           "// each icon's width and height, then its pixels as 0xAARRGGBB, rows top to bottom.\n";
    char pixel[16];
    for (const int size : windowIconSizes) {
        const Image icon = drawIcon(size);
        out << size << ", " << size << ",\n";
        for (int y = size - 1; y >= 0; --y) {
            for (int x = 0; x < size; ++x) {
                const Rgb rgb = icon.at(x, y);
                std::snprintf(pixel, sizeof pixel, "0xff%02x%02x%02x,", rgb.r, rgb.g, rgb.b);
                out << pixel << ((x + 1) % 8 == 0 ? "\n" : " ");
            }
        }
    }
    return bool(out);
}
}  // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: pictures DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    glutInitWindowSize(800, 600);
    glutCreateWindow("toytown pictures");
    glutDisplayFunc(noDrawing);
    initScene();

    // The run from the start: every fifth step, so 80 frames span 400 steps (four radians of orbit).
    char name[32];
    for (int frame = 0; frame < 80; ++frame) {
        display();
        std::snprintf(name, sizeof name, "/frame-%03d.png", frame);
        if (!writePng(dir + name, lastFrame())) {
            return 1;
        }
        for (int step = 0; step < 5; ++step) {
            idle();
        }
    }

    // By day, high sun, the eye at the orbit's default distance a little round from its start.
    scene.cameraAngle = 0.6f;
    scene.sunAngle = 1.2f;
    display();
    display();
    if (!writePng(dir + "/toytown.png", lastFrame())) {
        return 1;
    }
    for (const int size : iconSizes) {
        if (!writePng(dir + "/toytown-" + std::to_string(size) + ".png", drawIcon(size))) {
            return 1;
        }
    }
    if (!writePng(dir + "/toytown-" + std::to_string(appIconSize) + ".png", drawIcon(appIconSize)) ||
        !writePng(dir + "/toytown-maskable-" + std::to_string(maskableIconSize) + ".png",
                  drawMaskableIcon(maskableIconSize))) {
        return 1;
    }
    return writeWindowIcon(dir + "/window_icon.inc") ? 0 : 1;
}
