#include "scene_state.h"

#include "../gl_headers.h"

SceneState scene;

void initScene() {
    glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClearDepth(1.0);
    glEnable(GL_CULL_FACE);
    glColor3f(0.0f, 0.0f, 0.0f);

    scene.cameraDistance = 200.0f;
    scene.vehicleHeading = 0.0f;
    scene.vehicleSpeed = 0.0f;
    scene.rotateCamera = true;

    glCullFace(GL_BACK);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Aspect 1.0 whatever the window's shape: the 800 x 600 picture is meant to be stretched.
    // Near at 1.0: close enough for a camera zoomed in among the roofs, far enough that
    // 800 units of depth still leave the walls and their roofs well apart in the depth buffer.
    gluPerspective(100.0, 1.0, 1.0, 800.0);
}
