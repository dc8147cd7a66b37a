// The values the GLUT callbacks share, and the callbacks that change them.
#pragma once

struct SceneState {
    float cameraAngle = 0.0f;     // radians around the y axis
    float cameraStep = 0.01f;     // radians per animation step; its sign is the orbit's direction
    float cameraDistance = 0.0f;  // orbit radius and height, in world units
    bool rotateCamera = false;    // whether the orbit advances
    float sunAngle = 0.0f;        // radians for sin and cos, degrees for glRotatef
    float sunStep = 0.01f;        // per animation step; its sign is the sun's direction
    float vehicleX = 0.0f;
    float vehicleZ = 0.0f;
    float vehicleHeading = 0.0f;  // radians; 0 points the vehicle along world +x
    float vehicleSpeed = 0.0f;    // world units per animation step
};

// The one scene of the process; the callbacks take no context, so they reach it here.
extern SceneState scene;

// Applies the fixed render state and the projection, and puts the controls back to their defaults.
void initScene();

// GLUT idle callback: one animation step.
void idle();

// GLUT keyboard callback.
void keyboard(unsigned char key, int x, int y);
