// Real-GL test harness: the program's own scene code on Mesa, in a window opened as the program opens
// it, with every frame read back just before its swap.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "projection.h"

struct Rgb {
    int r, g, b;
};
std::ostream& operator<<(std::ostream& out, const Rgb& c);

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // rows bottom to top, as the GL reads them

    Rgb at(int x, int y) const;
};

// The last frame the program swapped, read from the back buffer just before the swap, while
// captureFrames is on (the default).
const Image& lastFrame();
extern bool captureFrames;

// The colour a flat-coloured surface shows: each channel to the nearest of the frame buffer's levels.
Rgb flat(double r, double g, double b);

// True when each channel is within tolerance (in 1/255 steps).
bool near(const Rgb& a, const Rgb& b, int tolerance);

bool writePng(const std::string& path, const Image& image);
bool readPng(const std::string& path, Image& image);

// Resizes the current window and waits until freeglut's own reshape has set the viewport to match.
void resizeWindow(int width, int height);

// A fresh window, and so a fresh GL context with the GL's default state, for every test; the scene
// is put back to its process-start values and initScene runs, as at program start.
class RealGl : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One frame through display(); checks the GL reports no error and the matrix stack is back.
    const Image& frame();

    // Lets the window system deliver pending events, such as a resize.
    static void pumpEvents();

    int window = 0;
};

// The GL's switch for a capability, as a bool.
bool enabled(unsigned int capability);
