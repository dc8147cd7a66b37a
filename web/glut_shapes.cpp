// glutSolidCube and glutSolidSphere with the vertices, normals and order freeglut 3.4 draws: each
// vertex with its own normal, from arrays, so the GL's current normal stays as it was (the houses,
// drawn without normals, are lit with it).
#include <GL/glut.h>

#include <cmath>

#include "pipeline.h"

namespace {

// The cube's corners, its faces' normals, and each face's corners counter-clockwise from outside.
constexpr float cubeCorners[8][3] = {{.5f, .5f, .5f},   {-.5f, .5f, .5f}, {-.5f, -.5f, .5f}, {.5f, -.5f, .5f},
                                     {.5f, -.5f, -.5f}, {.5f, .5f, -.5f}, {-.5f, .5f, -.5f}, {-.5f, -.5f, -.5f}};
constexpr float cubeNormals[6][3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
constexpr int cubeFaces[6][4] = {{0, 1, 2, 3}, {0, 3, 4, 5}, {0, 5, 6, 1}, {1, 6, 7, 2}, {7, 4, 3, 2}, {4, 7, 6, 5}};
// Each face as two triangles.
constexpr int quadAsTriangles[6] = {0, 1, 2, 0, 2, 3};

// One point of freeglut's circle tables: n samples round a full circle (clockwise when n is negative)
// or a half circle, the last sample exactly the closing one. Single precision, as freeglut computes it.
void circlePoint(int n, bool halfCircle, int i, float& sine, float& cosine) {
    const int size = std::abs(n);
    const float angle = float(halfCircle ? 1 : 2) * float(M_PI) / float(n == 0 ? 1 : n);
    if (i == 0 || (i == size && !halfCircle)) {
        sine = 0.0f;
        cosine = 1.0f;
    } else if (i == size) {
        sine = 0.0f;
        cosine = -1.0f;
    } else {
        sine = static_cast<float>(std::sin(double(angle * float(i))));
        cosine = static_cast<float>(std::cos(double(angle * float(i))));
    }
}

// Vertex index of freeglut's sphere: 0 the top, then each stack's slices, the last the bottom.
void sphereVertex(float radius, int slices, int stacks, int index, float position[3], float normal[3]) {
    const int count = slices * (stacks - 1) + 2;
    if (index == 0 || index == count - 1) {
        const float z = index == 0 ? 1.0f : -1.0f;
        position[0] = position[1] = normal[0] = normal[1] = 0.0f;
        position[2] = z * radius;
        normal[2] = z;
        return;
    }
    const int stack = 1 + (index - 1) / slices;
    const int slice = (index - 1) % slices;
    float sliceSine, sliceCosine, stackSine, stackCosine;
    circlePoint(-slices, false, slice, sliceSine, sliceCosine);
    circlePoint(stacks, true, stack, stackSine, stackCosine);
    normal[0] = sliceCosine * stackSine;
    normal[1] = sliceSine * stackSine;
    normal[2] = stackCosine;
    for (int k = 0; k < 3; ++k) {
        position[k] = normal[k] * radius;
    }
}

void emitSphereVertex(float radius, int slices, int stacks, int index) {
    float position[3], normal[3];
    sphereVertex(radius, slices, stacks, index, position, normal);
    emitVertex(position, normal);
}

}  // namespace

extern "C" {

void glutSolidCube(double size) {
    const float edge = static_cast<float>(size);
    beginPrimitive(Primitive::triangles);
    for (int face = 0; face < 6; ++face) {
        for (const int corner : quadAsTriangles) {
            const float* unit = cubeCorners[cubeFaces[face][corner]];
            const float position[3] = {edge * unit[0], edge * unit[1], edge * unit[2]};
            emitVertex(position, cubeNormals[face]);
        }
    }
    endPrimitive();
}

// One triangle strip a stack, from the top: each pairs a vertex of the stack below with one of the
// stack above, round the slices and back to the first.
void glutSolidSphere(double radius, GLint slices, GLint stacks) {
    if (slices < 1 || stacks < 2) {
        return;
    }
    const float r = static_cast<float>(radius);
    const int bottom = slices * (stacks - 1) + 1;
    for (int stack = 0; stack < stacks; ++stack) {
        beginPrimitive(Primitive::triangleStrip);
        const int above = stack == 0 ? 0 : 1 + (stack - 1) * slices;
        const int below = 1 + stack * slices;
        for (int slice = 0; slice <= slices; ++slice) {
            const int around = slice % slices;
            if (stack == 0) {
                emitSphereVertex(r, slices, stacks, 1 + around);
                emitSphereVertex(r, slices, stacks, 0);
            } else if (stack == stacks - 1) {
                emitSphereVertex(r, slices, stacks, bottom);
                emitSphereVertex(r, slices, stacks, above + around);
            } else {
                emitSphereVertex(r, slices, stacks, below + around);
                emitSphereVertex(r, slices, stacks, above + around);
            }
        }
        endPrimitive();
    }
}

}  // extern "C"
