// Counts every heap allocation in this test binary (malloc, calloc, realloc and operator new,
// which comes through malloc) while the per-frame code runs on the silent recorder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "app/scene_state.h"
#include "gl_recorder.h"
#include "render/render.h"

// glibc's own allocator entry points, which the counting versions below forward to.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
}
// NOLINTEND(bugprone-reserved-identifier)

namespace {
bool counting = false;
long allocations = 0;
}  // namespace

extern "C" {
void* malloc(std::size_t size) {
    allocations += counting ? 1 : 0;
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    allocations += counting ? 1 : 0;
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size) {
    allocations += counting ? 1 : 0;
    return __libc_realloc(pointer, size);
}
}

namespace {

long allocationsDuring(void (*work)()) {
    allocations = 0;
    counting = true;
    work();
    counting = false;
    return allocations;
}

TEST(Allocation, TheCounterSeesAnAllocation) {
    static std::string* kept = nullptr;
    EXPECT_GT(allocationsDuring([] { kept = new std::string(100, 'x'); }), 0);
    delete kept;
}

TEST(Allocation, NoneOnThePerFramePath) {
    glrec::setRecording(false);
    scene = SceneState {};
    initScene();
    const long counted = allocationsDuring([] {
        for (int frame = 0; frame < 20000; ++frame) {
            idle();
            keyboard(static_cast<unsigned char>(frame % 256), 0, 0);
            scene.sunAngle = frame % 2 == 0 ? 1.0f : -1.0f;  // by day and by night
            display();
        }
    });
    glrec::setRecording(true);
    EXPECT_EQ(counted, 0);
}

}  // namespace
