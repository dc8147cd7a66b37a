#include <initializer_list>

#include "render.h"

void drawScene() {
    drawGround();

    drawTower(-400, -300);
    drawTower(-400, 300);
    drawTower(-400, 0);

    drawHouse(200, 200);
    drawHouse(400, 200);
    drawHouse(0, 200);

    // Four rows of four trees; the row at z = -500 stands on the ground's far edge.
    for (const int z : {-300, -400, -500, -200}) {
        for (const int x : {250, 150, 50, -50}) {
            drawTree(x, z);
        }
    }

    // Last, so that it re-aims the light for everything drawn after the town.
    drawSun();
}
