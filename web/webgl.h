// The WebGL side of the stand-in, in web/webgl.js: the canvas, its context, and the browser's frames
// and keys.
#pragma once

// A vertex as WebGL draws it: its position in clip space, then its colour, already lit.
constexpr int positionFloats = 4;
constexpr int colourFloats = 4;
constexpr int floatsPerVertex = positionFloats + colourFloats;

extern "C" {

// The page's canvas at this size as the window, the page titled, drawing vertices laid out as above;
// 0 when the browser has no WebGL, and the page then says so where the town would be. Should the
// browser take the context away (a GPU reset, a phone reclaiming memory), it is asked for it back,
// and the canvas is set up again once it returns.
int toytownOpenCanvas(int width, int height, const char* title, int positionSize, int colourSize);

// Clears the colour buffer, the depth buffer or both to these values.
void toytownClear(int colour, int depth, float red, float green, float blue, float alpha, float depthValue);

// Draws triangles of count vertices, with the depth test (0 for off, or its comparison) and the face
// culling (0 for off, or the faces culled).
void toytownDrawTriangles(const float* vertices, int count, int depthFunc, int cullFace);

// Hands every key typed in the page to toytownKey.
void toytownListenForKeys();

// Runs toytownFrame on every animation frame of the browser.
void toytownRunFrames();
}
