// The GLUT calls toytown makes, for the browser build: web/glut.cpp gives them the page's canvas as
// the window, the browser's animation frames as the main loop and its key events as the keyboard;
// web/glut_shapes.cpp draws the two solids as freeglut 3.4 does.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

#define GLUT_RGB 0
#define GLUT_DOUBLE 2
#define GLUT_DEPTH 16

#ifdef __cplusplus
extern "C" {
#endif

void glutInit(int* argcp, char** argv);
void glutInitDisplayMode(unsigned int mode);
void glutInitWindowSize(int width, int height);
void glutInitWindowPosition(int x, int y);
int glutCreateWindow(const char* title);

void glutDisplayFunc(void (*callback)(void));
void glutIdleFunc(void (*callback)(void));
void glutKeyboardFunc(void (*callback)(unsigned char key, int x, int y));
void glutMainLoop(void);
void glutPostRedisplay(void);
void glutSwapBuffers(void);

void glutSolidCube(double size);
void glutSolidSphere(double radius, GLint slices, GLint stacks);

#ifdef __cplusplus
}
#endif
