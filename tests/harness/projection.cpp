/*
 * Finds where a world point lands in the window by reading back the GL's current modelview,
 * projection and viewport and handing them to gluProject, so the answer follows whatever camera
 * was left current.
 */
#include "projection.h"

#include <GL/glu.h>

#include <cmath>

Pixel project(double x, double y, double z) {
    GLdouble modelview[16];
    GLdouble projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble wx = 0, wy = 0, wz = 0;
    const bool done = gluProject(x, y, z, modelview, projection, viewport, &wx, &wy, &wz) == GL_TRUE;
    const Pixel pixel {int(std::floor(wx)), int(std::floor(wy)), false};
    const bool inside = pixel.x >= 0 && pixel.y >= 0 && pixel.x < viewport[2] && pixel.y < viewport[3];
    // On screen only when gluProject succeeded, the floored pixel is below the viewport's width
    // and height, and the depth lies strictly between the near (0) and far (1) planes.
    return {pixel.x, pixel.y, done && inside && wz > 0.0 && wz < 1.0};
}
