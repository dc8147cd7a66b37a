// Prints the program's own key table, as keyboard() has it: one line for each byte that changes the
// scene, the key and what it changed, in the words tests/keys_documented.py looks for in each place
// the keys are written down for users. The scene starts each key in mid-run, every control away from
// its reset value, so that a reset, a stop and a toggle each show.
#include <cstdio>

#include "app/scene_state.h"
#include "gl_recorder.h"

namespace {

SceneState midRun() {
    SceneState s;
    s.cameraAngle = 7.5f;
    s.cameraDistance = 150.0f;
    s.rotateCamera = false;
    s.sunAngle = 2.0f;
    s.vehicleX = 30.0f;
    s.vehicleZ = -20.0f;
    s.vehicleHeading = 0.5f;
    s.vehicleSpeed = 2.0f;
    return s;
}

// What one key did to the mid-run scene, or nullptr for nothing.
const char* effect(const SceneState& before, const SceneState& after) {
    if (after.cameraDistance == 200.0f && after.rotateCamera && after.vehicleSpeed == 0.0f &&
        after.vehicleHeading == 0.0f) {
        return "reset";
    }
    if (after.cameraDistance < before.cameraDistance) return "nearer";
    if (after.cameraDistance > before.cameraDistance) return "farther";
    if (after.rotateCamera != before.rotateCamera) return "orbit";
    if (after.vehicleSpeed == 0.0f && before.vehicleSpeed != 0.0f) return "stop";
    if (after.vehicleSpeed > before.vehicleSpeed) return "faster";
    if (after.vehicleSpeed < before.vehicleSpeed) return "slower";
    // The vehicle moves along (cos, sin) of its heading in x and z: a growing heading turns it from
    // +x towards +z, clockwise seen from above, to its right.
    if (after.vehicleHeading > before.vehicleHeading) return "right";
    if (after.vehicleHeading < before.vehicleHeading) return "left";
    if (after.cameraAngle != before.cameraAngle || after.cameraStep != before.cameraStep ||
        after.sunAngle != before.sunAngle || after.sunStep != before.sunStep || after.vehicleX != before.vehicleX ||
        after.vehicleZ != before.vehicleZ) {
        return "unknown";
    }
    return nullptr;
}

}  // namespace

int main() {
    for (int key = 1; key < 256; ++key) {
        scene = midRun();
        keyboard(static_cast<unsigned char>(key), 0, 0);
        glrec::clear();
        if (const char* change = effect(midRun(), scene)) {
            std::printf("%d %s\n", key, change);
        }
    }
    return 0;
}
