#include "scene_state.h"

// The digits follow a numeric keypad: 8 forward, 2 back, 4 and 6 turn, 5 stops.
// The redraw that idle asks for every step shows the change; nothing is posted here.
void keyboard(unsigned char key, int /*x*/, int /*y*/) {
    switch (key) {
        case '+':
            scene.cameraDistance = scene.cameraDistance - 5.0f;
            break;
        case '-':
            scene.cameraDistance = scene.cameraDistance + 5.0f;
            break;
        case 'p':
            scene.rotateCamera = !scene.rotateCamera;
            break;
        case 'r':
            initScene();
            break;
        case '8':
            scene.vehicleSpeed = scene.vehicleSpeed + 1.0f;
            break;
        case '2':
            scene.vehicleSpeed = scene.vehicleSpeed - 1.0f;
            break;
        case '5':
            scene.vehicleSpeed = 0.0f;
            break;
        case '6':
            scene.vehicleHeading = static_cast<float>(scene.vehicleHeading + 0.1);
            break;
        case '4':
            scene.vehicleHeading = static_cast<float>(scene.vehicleHeading - 0.1);
            break;
        default:
            break;
    }
}
