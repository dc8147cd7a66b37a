// The floor for toytown's frame rate: the same kind of window (800 x 600, double-buffered RGB with
// depth) whose idle posts a redisplay and whose display only clears and swaps.
#include <GL/glut.h>

namespace {
void clearAndSwap() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glutSwapBuffers();
}
void postRedisplay() {
    glutPostRedisplay();
}
}  // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    glutInitWindowSize(800, 600);
    glutInitWindowPosition(0, 0);
    glutCreateWindow("floor");
    glutDisplayFunc(clearAndSwap);
    glutIdleFunc(postRedisplay);
    glutMainLoop();
    return 0;
}
