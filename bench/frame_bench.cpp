// Frames of the town on the real GL, in a real window: run it on an X display.
#include <benchmark/benchmark.h>

#include "app/scene_state.h"
#include "gl_headers.h"
#include "render/render.h"

namespace {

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

// The default view by day: the whole town, lit.
void litTown(benchmark::State& state) {
    drawFrames(state, 200.0f, 1.5f);
}

// Zoomed far out: the same calls over fewer pixels, to tell geometry from fill.
void litTownFarAway(benchmark::State& state) {
    drawFrames(state, 2000.0f, 1.5f);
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
