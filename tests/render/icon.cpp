#include "icon.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

#include "app/scene_state.h"
#include "render/render.h"

namespace {

struct View {
    double eye[3], target[3], fieldOfView;
};

// From the south-west of the house at (0, 200), where both its walls that show from outside (the red
// and the yellow) face the eye. Small icons look up at the house alone, its roof against the sky;
// larger ones stand farther back, with the next house and a row of trees beside it.
constexpr View small = {{-80, 40, 420}, {50, 80, 250}, 55};
constexpr View large = {{-170, 95, 510}, {70, 80, 225}, 50};
// tan(79 / 2) = tan(50 / 2) / 0.566: the large view, shrunk to the middle 56.6% of the picture.
constexpr View maskable = {{-170, 95, 510}, {70, 80, 225}, 79};

// Drawn twice: the sun's first daytime call switches the light on half-way through a frame.
const Image& drawView(const View& view, int pixels) {
    resizeWindow(pixels, pixels);
    scene = SceneState {};
    initScene();
    scene.sunAngle = 1.2f;  // a high sun, behind the eye
    for (int pass = 0; pass < 2; ++pass) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(view.fieldOfView, 1.0, 10.0, 2000.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(view.eye[0], view.eye[1], view.eye[2], view.target[0], view.target[1], view.target[2], 0, 1, 0);
        drawScene();
        glutSwapBuffers();
    }
    return lastFrame();
}

// The view at size pixels a side, drawn at about 512 and reduced to it.
Image drawReduced(const View& view, int size) {
    const int factor = size >= 512 ? 1 : 512 / size;
    const Image& drawn = drawView(view, size * factor);
    Image icon;
    icon.width = size;
    icon.height = size;
    icon.rgb.resize(std::size_t(size) * size * 3);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            for (int channel = 0; channel < 3; ++channel) {
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy) {
                    for (int dx = 0; dx < factor; ++dx) {
                        const std::size_t row = std::size_t(y) * factor + dy, column = std::size_t(x) * factor + dx;
                        sum += drawn.rgb[(row * drawn.width + column) * 3 + channel];
                    }
                }
                const int samples = factor * factor;
                icon.rgb[(std::size_t(y) * size + x) * 3 + channel] = std::uint8_t((sum + samples / 2) / samples);
            }
        }
    }
    return icon;
}

}  // namespace

Image drawIcon(int size) {
    return drawReduced(size <= 32 ? small : large, size);
}

Image drawMaskableIcon(int size) {
    return drawReduced(maskable, size);
}
