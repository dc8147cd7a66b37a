// What the stand-in's GL, GLU and GLUT parts share: the current matrix, and the path a vertex takes
// through the transforms and the lighting to WebGL.
#pragma once

// Multiplies the current matrix by m (column-major, as the GL keeps it): glMultMatrixf.
void multiplyCurrentMatrix(const float m[16]);

// The primitives a vertex can belong to: GL_QUADS from glBegin, and the triangles and strips the GLUT
// solids are drawn with.
enum class Primitive { triangles, triangleStrip, quads };

// A primitive's vertices, each transformed and lit with the GL state of the moment: beginPrimitive,
// then emitVertex for each (with its own normal, as from a normal array: the current normal stays as
// it was), then endPrimitive.
void beginPrimitive(Primitive primitive);
void emitVertex(const float position[3], const float normal[3]);
void endPrimitive();

// Hands what is drawn so far to WebGL: the end of a frame.
void flushDrawing();

// Scales v to unit length; a vector of no length stays as it is.
void normalize3(float v[3]);
