#include <cmath>

#include "../gl_headers.h"
#include "scene_state.h"

// One animation step per call, with no clock: motion runs as fast as frames are drawn.
void idle() {
    if (scene.rotateCamera) {
        scene.cameraAngle = scene.cameraAngle + scene.cameraStep;
        // Past +50 the orbit turns back from 1.0, not from 50.0: the viewpoint jumps.
        if (scene.cameraAngle > 50.0f) {
            scene.cameraAngle = 1.0f;
            scene.cameraStep = -0.01f;
        }
        if (scene.cameraAngle < -50.0f) {
            scene.cameraAngle = 0.0f;
            scene.cameraStep = 0.01f;
        }
    }

    // The sun only turns back at its limits, so it overshoots them by less than a step.
    scene.sunAngle = scene.sunAngle + scene.sunStep;
    if (scene.sunAngle > 360.0f) {
        scene.sunStep = -0.01f;
    }
    if (scene.sunAngle < -360.0f) {
        scene.sunStep = 0.01f;
    }

    const double heading = scene.vehicleHeading;
    scene.vehicleX = static_cast<float>(scene.vehicleX + double {scene.vehicleSpeed} * std::cos(heading));
    scene.vehicleZ = static_cast<float>(scene.vehicleZ + double {scene.vehicleSpeed} * std::sin(heading));

    glutPostRedisplay();
}
