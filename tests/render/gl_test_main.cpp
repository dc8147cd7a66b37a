// main for the real-GL tests: freeglut is set up once; each test opens its own window.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests, as the build does to register them, needs no display.
    if (!GTEST_FLAG_GET(list_tests)) {
        glutInit(&argc, argv);
    }
    return RUN_ALL_TESTS();
}
