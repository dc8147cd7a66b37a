// The WebGL side of the stand-in, in web/webgl.js: the canvas, its context, and the browser's frames
// and keys.
#pragma once

extern "C" {

// The page's canvas at this size as the window, the page titled; 0 when the browser has no WebGL,
// and the page then says so where the town would be.
int toytownOpenCanvas(int width, int height, const char* title);

// Clears the colour buffer, the depth buffer or both to these values.
void toytownClear(int colour, int depth, float red, float green, float blue, float alpha, float depthValue);

// Draws triangles, each vertex as its clip-space position and its colour (eight floats), with the
// depth test (0 for off, or its comparison) and the face culling (0 for off, or the faces culled).
void toytownDrawTriangles(const float* vertices, int count, int depthFunc, int cullFace);

// Runs toytownFrame on every animation frame of the browser, and toytownKey for every key typed.
void toytownRunFrames();
}
