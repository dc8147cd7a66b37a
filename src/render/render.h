// Drawing one frame of the town: the GLUT display callback and the routines it calls.
#pragma once

// GLUT display callback: clears, places the camera, draws the town and the vehicle, swaps.
void display();

// The fixed town, ending with the sun and its light.
void drawScene();

// Props stand at (x, 0, z); each leaves the model-view matrix as it found it.
void drawGround();
void drawTower(int x, int z);
void drawHouse(int x, int z);
void drawTree(int x, int z);

// The sun and light 0, while the sun is above the horizon; nothing at all by night.
void drawSun();

// The vehicle at its position, turned to its heading.
void drawVehicle();
