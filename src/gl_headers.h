// The fixed-function GL, GLU and GLUT declarations, wherever the platform keeps them.
#pragma once

#ifdef __APPLE__
#include <GLUT/glut.h>
#else
#include <GL/glut.h>
#endif
