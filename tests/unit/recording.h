// Shared by the unit tests: a fresh scene and an empty call log for every test.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/scene_state.h"
#include "gl_recorder.h"

using glrec::Call;
using Calls = std::vector<Call>;

class Recording : public ::testing::Test {
protected:
    void SetUp() override {
        scene = SceneState {};
        glrec::clear();
    }
};

// The calls one piece of drawing makes, recorded on their own.
inline Calls recordOf(const std::function<void()>& draw) {
    glrec::clear();
    draw();
    Calls made = glrec::calls();
    glrec::clear();
    return made;
}
