// Frames of the town on the real GL, in a real window: run it on an X display (scripts/bench.sh
// runs it on one of its own).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <initializer_list>

#include "app/scene_state.h"
#include "gl_headers.h"
#include "projection.h"
#include "render/render.h"

namespace {

// The share of the window that the town's bounding box covers in the current frame, or -1 when a
// corner of it lies outside the window or beyond the near or far plane.
double townShareOfWindow() {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    int left = viewport[2], right = 0, bottom = viewport[3], top = 0;
    // The ground slab is 1000 units square; nothing of the town stands higher than 200.
    for (const double x : {-500.0, 500.0}) {
        for (const double y : {-2.0, 200.0}) {
            for (const double z : {-500.0, 500.0}) {
                const Pixel corner = project(x, y, z);
                if (!corner.onScreen) {
                    return -1;
                }
                left = std::min(left, corner.x);
                right = std::max(right, corner.x);
                bottom = std::min(bottom, corner.y);
                top = std::max(top, corner.y);
            }
        }
    }
    return double(right - left) * (top - bottom) / (double(viewport[2]) * viewport[3]);
}

// One frame from a fixed state, finished by the GL before the clock stops.
void drawFrames(benchmark::State& state, float distance, float sunAngle) {
    scene.cameraDistance = distance;
    scene.sunAngle = sunAngle;
    for ([[maybe_unused]] auto _ : state) {
        display();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations());
}

// The default view by day: the town fills the window and more.
void litTown(benchmark::State& state) {
    drawFrames(state, 200.0f, 1.5f);
}

// Far out, the whole town in view and small: the same calls over fewer pixels, to tell geometry
// from fill. The program's far plane, 800 units from the eye, would cut the town off from here, so
// this one alone draws with the plane moved back, and checks that the town is indeed all in view.
void litTownFarAway(benchmark::State& state) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPerspective(100.0, 1.0, 1.0, 4000.0);
    drawFrames(state, 800.0f, 1.5f);
    const double share = townShareOfWindow();
    if (share < 0 || share > 0.25) {
        state.SkipWithError("the town is not all in view, or not small");
    }
    state.counters["town_share_of_window"] = share;
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
}

// One animation step, with no drawing.
// cppcheck-suppress constParameterCallback ; the loop over state advances it
void animationStep(benchmark::State& state) {
    scene.vehicleSpeed = 1.0f;
    for ([[maybe_unused]] auto _ : state) {
        idle();
    }
}

}  // namespace

BENCHMARK(litTown)->Unit(benchmark::kMicrosecond);
BENCHMARK(litTownFarAway)->Unit(benchmark::kMicrosecond);
BENCHMARK(animationStep);

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    glutInitWindowSize(800, 600);
    glutCreateWindow("toytown benchmark");
    initScene();
    display();  // the first daytime frame switches the lighting on
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
