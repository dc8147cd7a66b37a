// OpenGL 1.x's fixed-function pipeline, as far as toytown uses it, over WebGL: the matrix stacks,
// immediate mode with the current colour and normal, and per-vertex lighting as the GL defines it.
// Each vertex is transformed to clip space and lit here, in single precision as Mesa does; WebGL
// then clips, culls, fills and depth-tests the triangles, drawn in the order they were given.
#include <GL/gl.h>

#include <cmath>
#include <cstring>

#include "pipeline.h"
#include "webgl.h"

namespace {

constexpr int maxStackDepth = 32;  // the GL's minimum depth of the model-view stack
constexpr GLenum glLess = 0x0201;  // the depth test's default comparison

// A matrix stack, column-major matrices as the GL keeps them. A push on a full stack and a pop of
// the last matrix change nothing, as in the GL.
struct MatrixStack {
    float matrices[maxStackDepth][16] = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    int depth = maxStackDepth;
    int top = 0;  // the current matrix's place

    float* current() { return matrices[top]; }
    const float* current() const { return matrices[top]; }
    void push() {
        if (top + 1 < depth) {
            std::memcpy(matrices[top + 1], matrices[top], sizeof matrices[top]);
            ++top;
        }
    }
    void pop() {
        if (top > 0) {
            --top;
        }
    }
};

// Light 0 as toytown sets it: ambient and diffuse, and a position in eye coordinates, carried there
// by the model-view matrix of the moment it was given.
struct Light {
    float ambient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float position[4] = {0.0f, 0.0f, 1.0f, 0.0f};
};

// The material's specular colour stays the GL's default black, as nothing toytown calls can change
// it, so no specular light shows, whatever the shininess.
struct Material {
    float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    float diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    float emission[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

// The GL's state, with its defaults.
struct GlState {
    MatrixStack modelview;
    MatrixStack projection {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}, 2};  // the GL's minimum depth
    GLenum matrixMode = GL_MODELVIEW;

    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float normal[3] = {0.0f, 0.0f, 1.0f};
    float clearColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float clearDepth = 1.0f;

    bool depthTest = false;
    GLenum depthFunc = glLess;
    bool cullFace = false;
    GLenum cullMode = GL_BACK;

    bool lighting = false;
    bool light0 = false;
    bool colourMaterial = false;
    float globalAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    Light light;
    Material material;

    // Derived from the matrices when a vertex needs them after a change.
    bool derivedValid = false;
    float modelviewProjection[16] = {};
    float normalMatrix[9] = {};  // the inverse transpose of the model-view's upper 3 x 3, row by row
};

GlState state;

// The primitive being assembled, and the triangles waiting for WebGL.
constexpr int batchVertices = 3 * 4096;
float batch[batchVertices * floatsPerVertex];
int batchCount = 0;
Primitive primitive = Primitive::triangles;
bool inPrimitive = false;
float pending[4][floatsPerVertex];
int pendingCount = 0;
bool oddStripTriangle = false;

void identity(float m[16]) {
    std::memset(m, 0, 16 * sizeof(float));
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

void multiply(const float a[16], const float b[16], float result[16]) {
    float product[16];
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            product[column * 4 + row] = a[row] * b[column * 4] + a[4 + row] * b[column * 4 + 1] +
                                        a[8 + row] * b[column * 4 + 2] + a[12 + row] * b[column * 4 + 3];
        }
    }
    std::memcpy(result, product, sizeof product);
}

// The point (x, y, z, w) carried by the matrix m.
void transformPoint(const float m[16], float x, float y, float z, float w, float result[4]) {
    for (int k = 0; k < 4; ++k) {
        result[k] = m[k] * x + m[4 + k] * y + m[8 + k] * z + m[12 + k] * w;
    }
}

float dot3(const float a[3], const float b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The stack glMatrixMode chose, and its top matrix, which every matrix call changes.
MatrixStack& currentStack() {
    return state.matrixMode == GL_PROJECTION ? state.projection : state.modelview;
}

float* matrixToChange() {
    state.derivedValid = false;
    return currentStack().current();
}

// The inverse transpose of the model-view's upper 3 x 3, which normals are carried by; a singular
// matrix has none, and the identity stands in for it, as in Mesa.
void deriveNormalMatrix(const float m[16], float normalMatrix[9]) {
    const float a = m[0], b = m[4], c = m[8];
    const float d = m[1], e = m[5], f = m[9];
    const float g = m[2], h = m[6], i = m[10];
    const float cofactors[3][3] = {
        {e * i - f * h, f * g - d * i, d * h - e * g},
        {c * h - b * i, a * i - c * g, b * g - a * h},
        {b * f - c * e, c * d - a * f, a * e - b * d},
    };
    const float determinant = a * cofactors[0][0] + b * cofactors[0][1] + c * cofactors[0][2];
    if (determinant == 0.0f || !std::isfinite(determinant)) {
        const float unit[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::memcpy(normalMatrix, unit, sizeof unit);
        return;
    }
    // (M^-1)^T is the cofactor matrix over the determinant.
    for (int k = 0; k < 9; ++k) {
        normalMatrix[k] = cofactors[k / 3][k % 3] / determinant;
    }
}

void deriveFromMatrices() {
    if (state.derivedValid) {
        return;
    }
    multiply(state.projection.current(), state.modelview.current(), state.modelviewProjection);
    deriveNormalMatrix(state.modelview.current(), state.normalMatrix);
    state.derivedValid = true;
}

float clamp01(float value) {
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

// The lighting equation of OpenGL 1.x for light 0 with an infinite viewer and one-sided lighting:
// emission, the material's ambient under the global ambient, and light 0's ambient and diffuse
// terms. The normal is used as the model-view carries it, not renormalised (GL_NORMALIZE is off), so
// a scaled solid is lit more or less strongly than its colour.
void lightVertex(const float objectPosition[3], const float objectNormal[3], float colour[4]) {
    const Material& material = state.material;
    const float* n = state.normalMatrix;
    const float normal[3] = {dot3(n, objectNormal), dot3(n + 3, objectNormal), dot3(n + 6, objectNormal)};
    for (int k = 0; k < 3; ++k) {
        colour[k] = material.emission[k] + material.ambient[k] * state.globalAmbient[k];
    }
    if (state.light0) {
        const Light& light = state.light;
        float towardLight[3] = {light.position[0], light.position[1], light.position[2]};
        if (light.position[3] != 0.0f) {
            float eye[4];
            transformPoint(state.modelview.current(), objectPosition[0], objectPosition[1], objectPosition[2], 1.0f,
                           eye);
            for (int k = 0; k < 3; ++k) {
                towardLight[k] = light.position[k] / light.position[3] - eye[k];
            }
        }
        normalize3(towardLight);
        const float diffuse = dot3(normal, towardLight);
        const float lit = diffuse > 0.0f ? diffuse : 0.0f;
        for (int k = 0; k < 3; ++k) {
            colour[k] += material.ambient[k] * light.ambient[k] + lit * material.diffuse[k] * light.diffuse[k];
        }
    }
    for (int k = 0; k < 3; ++k) {
        colour[k] = clamp01(colour[k]);
    }
    colour[3] = clamp01(material.diffuse[3]);
}

void queueVertex(const float vertex[floatsPerVertex]) {
    if (batchCount == batchVertices) {
        flushDrawing();
    }
    std::memcpy(&batch[batchCount * floatsPerVertex], vertex, floatsPerVertex * sizeof(float));
    ++batchCount;
}

void queueTriangle(int first, int second, int third) {
    queueVertex(pending[first]);
    queueVertex(pending[second]);
    queueVertex(pending[third]);
}

// A change to how triangles are filled applies to those drawn after it.
void rasterStateChanging() {
    flushDrawing();
}

void copy4(float to[4], const GLfloat* from) {
    std::memcpy(to, from, 4 * sizeof(float));
}

}  // namespace

void normalize3(float v[3]) {
    const float length = std::sqrt(dot3(v, v));
    if (length > 0.0f) {
        v[0] /= length;
        v[1] /= length;
        v[2] /= length;
    }
}

void multiplyCurrentMatrix(const float m[16]) {
    float* current = matrixToChange();
    multiply(current, m, current);
}

void beginPrimitive(Primitive kind) {
    primitive = kind;
    inPrimitive = true;
    pendingCount = 0;
    oddStripTriangle = false;
    deriveFromMatrices();
}

void emitVertex(const float position[3], const float normal[3]) {
    if (!inPrimitive) {
        return;
    }
    float* vertex = pending[pendingCount];
    transformPoint(state.modelviewProjection, position[0], position[1], position[2], 1.0f, vertex);
    float* colour = vertex + positionFloats;
    if (state.lighting) {
        lightVertex(position, normal, colour);
    } else {
        // The vertex colour is clamped: glColor3f(128, 64, 0) shows as full yellow.
        for (int k = 0; k < colourFloats; ++k) {
            colour[k] = clamp01(state.colour[k]);
        }
    }
    ++pendingCount;

    switch (primitive) {
        case Primitive::triangles:
            if (pendingCount == 3) {
                queueTriangle(0, 1, 2);
                pendingCount = 0;
            }
            break;
        case Primitive::quads:
            if (pendingCount == 4) {
                queueTriangle(0, 1, 2);
                queueTriangle(0, 2, 3);
                pendingCount = 0;
            }
            break;
        case Primitive::triangleStrip:
            if (pendingCount == 3) {
                // Every other triangle of a strip turns the other way, so all keep one winding.
                if (oddStripTriangle) {
                    queueTriangle(1, 0, 2);
                } else {
                    queueTriangle(0, 1, 2);
                }
                oddStripTriangle = !oddStripTriangle;
                std::memcpy(pending[0], pending[1], sizeof pending[0]);
                std::memcpy(pending[1], pending[2], sizeof pending[0]);
                pendingCount = 2;
            }
            break;
    }
}

void endPrimitive() {
    inPrimitive = false;
    pendingCount = 0;
}

void flushDrawing() {
    if (batchCount > 0) {
        toytownDrawTriangles(batch, batchCount, state.depthTest ? int(state.depthFunc) : 0,
                             state.cullFace ? int(state.cullMode) : 0);
        batchCount = 0;
    }
}

extern "C" {

void glClear(GLbitfield mask) {
    flushDrawing();
    toytownClear(int((mask & GL_COLOR_BUFFER_BIT) != 0), int((mask & GL_DEPTH_BUFFER_BIT) != 0), state.clearColour[0],
                 state.clearColour[1], state.clearColour[2], state.clearColour[3], state.clearDepth);
}

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
    const float colour[4] = {clamp01(red), clamp01(green), clamp01(blue), clamp01(alpha)};
    copy4(state.clearColour, colour);
}

void glClearDepth(GLclampd depth) {
    state.clearDepth = clamp01(static_cast<float>(depth));
}

void glEnable(GLenum capability) {
    switch (capability) {
        case GL_DEPTH_TEST:
            rasterStateChanging();
            state.depthTest = true;
            break;
        case GL_CULL_FACE:
            rasterStateChanging();
            state.cullFace = true;
            break;
        case GL_LIGHTING:
            state.lighting = true;
            break;
        case GL_LIGHT0:
            state.light0 = true;
            break;
        case GL_COLOR_MATERIAL:
            // From now on the current colour is the material's ambient and diffuse colour.
            state.colourMaterial = true;
            copy4(state.material.ambient, state.colour);
            copy4(state.material.diffuse, state.colour);
            break;
        default:
            break;
    }
}

void glDepthFunc(GLenum func) {
    rasterStateChanging();
    state.depthFunc = func;
}

void glCullFace(GLenum mode) {
    rasterStateChanging();
    state.cullMode = mode;
}

void glMatrixMode(GLenum mode) {
    if (mode == GL_MODELVIEW || mode == GL_PROJECTION) {
        state.matrixMode = mode;
    }
}

void glLoadIdentity(void) {
    identity(matrixToChange());
}

void glPushMatrix(void) {
    currentStack().push();
}

void glPopMatrix(void) {
    currentStack().pop();
    state.derivedValid = false;
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    float* m = matrixToChange();
    float column[4];
    transformPoint(m, x, y, z, 1.0f, column);
    copy4(m + 12, column);
}

void glScalef(GLfloat x, GLfloat y, GLfloat z) {
    float* m = matrixToChange();
    for (int row = 0; row < 4; ++row) {
        m[row] *= x;
        m[4 + row] *= y;
        m[8 + row] *= z;
    }
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    const float s = static_cast<float>(std::sin(angle * M_PI / 180.0));
    const float c = static_cast<float>(std::cos(angle * M_PI / 180.0));
    float r[16];
    identity(r);
    if (x == 0.0f && y == 0.0f && z != 0.0f) {
        // About a coordinate axis the matrix is exact: its 1 stays 1.
        const float sz = z < 0.0f ? -s : s;
        r[0] = c;
        r[4] = -sz;
        r[1] = sz;
        r[5] = c;
    } else if (x == 0.0f && z == 0.0f && y != 0.0f) {
        const float sy = y < 0.0f ? -s : s;
        r[0] = c;
        r[8] = sy;
        r[2] = -sy;
        r[10] = c;
    } else if (y == 0.0f && z == 0.0f && x != 0.0f) {
        const float sx = x < 0.0f ? -s : s;
        r[5] = c;
        r[9] = -sx;
        r[6] = sx;
        r[10] = c;
    } else {
        float axis[3] = {x, y, z};
        normalize3(axis);
        const float u = axis[0], v = axis[1], w = axis[2], t = 1.0f - c;
        r[0] = u * u * t + c;
        r[4] = u * v * t - w * s;
        r[8] = u * w * t + v * s;
        r[1] = v * u * t + w * s;
        r[5] = v * v * t + c;
        r[9] = v * w * t - u * s;
        r[2] = u * w * t - v * s;
        r[6] = v * w * t + u * s;
        r[10] = w * w * t + c;
    }
    multiplyCurrentMatrix(r);
}

// Kept as given: the GL clamps colours when a vertex is coloured, not when they are set.
void glColor3f(GLfloat red, GLfloat green, GLfloat blue) {
    const float colour[4] = {red, green, blue, 1.0f};
    copy4(state.colour, colour);
    if (state.colourMaterial) {
        copy4(state.material.ambient, colour);
        copy4(state.material.diffuse, colour);
    }
}

void glBegin(GLenum mode) {
    if (mode == GL_QUADS) {
        beginPrimitive(Primitive::quads);
    }
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    const float position[3] = {x, y, z};
    emitVertex(position, state.normal);
}

void glEnd(void) {
    endPrimitive();
}

void glLightfv(GLenum light, GLenum pname, const GLfloat* params) {
    if (light != GL_LIGHT0) {
        return;
    }
    switch (pname) {
        case GL_AMBIENT:
            copy4(state.light.ambient, params);
            break;
        case GL_DIFFUSE:
            copy4(state.light.diffuse, params);
            break;
        case GL_POSITION:
            // Carried into eye coordinates by the model-view matrix of the moment.
            transformPoint(state.modelview.current(), params[0], params[1], params[2], params[3], state.light.position);
            break;
        default:
            break;
    }
}

// The shininess shapes only the specular light, and the material has none (see Material).
void glMaterialf(GLenum /*face*/, GLenum /*pname*/, GLfloat /*param*/) {}

}  // extern "C"
