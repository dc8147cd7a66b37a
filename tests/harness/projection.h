// Where a world point lands in the window, with the matrices and viewport the GL holds now (after a
// frame, the camera display() left current): for the render tests' probes and the benchmarks.
#pragma once

struct Pixel {
    int x, y;
    bool onScreen;  // inside the window and between the near and far planes
};
Pixel project(double x, double y, double z);
