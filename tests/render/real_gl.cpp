#include "real_gl.h"

#include <GL/freeglut.h>
#include <dlfcn.h>
#include <link.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ostream>
#include <string>
#include <thread>

#include "app/scene_state.h"
#include "render/render.h"

namespace {

Image captured;

// Keeps the GL driver mapped until the process ends, so that LeakSanitizer, which runs after the
// driver would be unloaded, can name it in its reports (and a suppression can match it).
// cppcheck-suppress constParameterCallback ; the type dl_iterate_phdr calls back through
int keepDriverLoaded(dl_phdr_info* info, std::size_t, void*) {
    const std::string path = info->dlpi_name;
    if (path.size() > 7 && path.compare(path.size() - 7, 7, "_dri.so") == 0) {
        dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}

void captureBackBuffer() {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    captured.width = viewport[2];
    captured.height = viewport[3];
    captured.rgb.resize(std::size_t(captured.width) * captured.height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, captured.width, captured.height, GL_RGB, GL_UNSIGNED_BYTE, captured.rgb.data());
}

void noDrawing() {}

void pumpWindowEvents() {
    for (int i = 0; i < 3; ++i) {
        glutMainLoopEvent();
    }
}

}  // namespace

// The program's frame ends in glutSwapBuffers; this one, linked ahead of freeglut's, reads the
// finished back buffer first (the front buffer cannot be read back on Xvfb) and then swaps.
void FGAPIENTRY glutSwapBuffers() {
    if (captureFrames) {
        captureBackBuffer();
    }
    static const auto realSwap = reinterpret_cast<void (*)()>(dlsym(RTLD_NEXT, "glutSwapBuffers"));
    realSwap();
}

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << '(' << c.r << ", " << c.g << ", " << c.b << ')';
}

Rgb Image::at(int x, int y) const {
    const std::uint8_t* p = &rgb[(std::size_t(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
}

bool captureFrames = true;

const Image& lastFrame() {
    return captured;
}

Rgb flat(double r, double g, double b) {
    const auto level = [](double c) { return int(std::lround(std::clamp(c, 0.0, 1.0) * 255.0)); };
    return {level(r), level(g), level(b)};
}

bool near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

bool writePng(const std::string& path, const Image& image) {
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = PNG_FORMAT_RGB;
    // A negative stride writes the GL's bottom-up rows top-down, as an image is viewed.
    return png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), -image.width * 3, nullptr) != 0;
}

bool readPng(const std::string& path, Image& image) {
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        return false;
    }
    png.format = PNG_FORMAT_RGB;
    image.width = int(png.width);
    image.height = int(png.height);
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    return png_image_finish_read(&png, nullptr, image.rgb.data(), -image.width * 3, nullptr) != 0;
}

bool enabled(unsigned int capability) {
    return glIsEnabled(capability) == GL_TRUE;
}

void resizeWindow(int width, int height) {
    glutReshapeWindow(width, height);
    GLint viewport[4] = {};
    for (int i = 0; i < 100 && (viewport[2] != width || viewport[3] != height); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        pumpWindowEvents();
        glGetIntegerv(GL_VIEWPORT, viewport);
    }
}

void RealGl::SetUp() {
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    glutInitWindowSize(800, 600);
    glutInitWindowPosition(0, 0);
    window = glutCreateWindow("Press p to rotate camera, + - to zoom in and out");
    glutDisplayFunc(noDrawing);  // freeglut wants one; the tests draw when they choose
    dl_iterate_phdr(keepDriverLoaded, nullptr);
    pumpEvents();
    scene = SceneState {};
    initScene();
}

void RealGl::TearDown() {
    glutDestroyWindow(window);
    pumpEvents();
}

const Image& RealGl::frame() {
    display();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1) << "the model-view stack is not back at its base";
    return captured;
}

void RealGl::pumpEvents() {
    pumpWindowEvents();
}
