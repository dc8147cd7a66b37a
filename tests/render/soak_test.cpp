// A long run on real GL with keys mixed in at random: every frame must leave the GL without an
// error and the model-view stack at its base. TOYTOWN_SOAK_FRAMES sets the length (default 10,000).
#include <GL/glut.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <set>
#include <vector>

#include "app/scene_state.h"
#include "real_gl.h"
#include "render/render.h"

namespace {

long soakFrames() {
    const char* frames = std::getenv("TOYTOWN_SOAK_FRAMES");
    return frames != nullptr ? std::atol(frames) : 10000;
}

using Soak = RealGl;

TEST_F(Soak, FramesWithRandomKeysLeaveNoErrorAndABalancedStack) {
    captureFrames = false;  // reading each frame back would only slow the run
    std::mt19937 random(20261211);
    const unsigned char runKeys[] = {'8', '2', '4', '6', '+', '-'};
    std::set<int> keysSent;
    unsigned char runKey = 0;
    long runLeft = 0;
    std::vector<int> deck(256);
    std::iota(deck.begin(), deck.end(), 0);
    std::size_t next = deck.size();
    long errors = 0;
    long unbalanced = 0;
    const long frames = soakFrames();

    for (long frame = 0; frame < frames; ++frame) {
        idle();
        if (runLeft > 0) {  // a key held down
            keyboard(runKey, 0, 0);
            --runLeft;
        } else if (random() % 200 == 0) {
            runKey = runKeys[random() % 6];
            runLeft = 50 + long(random() % 450);
            keysSent.insert(runKey);
        } else if (random() % 4 == 0) {
            if (next == deck.size()) {  // every key code once per round, in a new order each round
                std::shuffle(deck.begin(), deck.end(), random);
                next = 0;
            }
            const auto key = static_cast<unsigned char>(deck[next++]);
            keyboard(key, int(random() % 800), int(random() % 600));
            keysSent.insert(key);
        }
        display();
        errors += glGetError() != GL_NO_ERROR ? 1 : 0;
        GLint depth = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
        unbalanced += depth != 1 ? 1 : 0;
    }
    captureFrames = true;

    std::printf("soaked %ld frames with %zu distinct keys: %ld GL errors, %ld unbalanced stacks\n", frames,
                keysSent.size(), errors, unbalanced);
    RecordProperty("frames", int(frames));
    RecordProperty("gl_errors", int(errors));
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(unbalanced, 0);
    if (frames >= 2000) {
        EXPECT_EQ(keysSent.size(), 256u) << "not every key code was sent";
    }
}

}  // namespace
