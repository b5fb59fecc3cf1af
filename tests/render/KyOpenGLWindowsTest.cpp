#include <gtest/gtest.h>

#include "KyRequireDisplay.h"
#include "KyOpenGLWindows.h"

TEST(KyOpenGLWindowsGl, StartsOnceAndRestartsAfterStop)
{
    KY_REQUIRE_DISPLAY();
    EXPECT_TRUE(KyOpenGLWindows::InitOpenGL());
    EXPECT_FALSE(KyOpenGLWindows::InitOpenGL());
    KyOpenGLWindows::UnInitOpenGL();
    EXPECT_FALSE(KyOpenGLWindows::isInitialized());
    EXPECT_TRUE(KyOpenGLWindows::InitOpenGL());
    KyOpenGLWindows::UnInitOpenGL();
}

// Without a display GLFW cannot start; the engine says so and stays stopped.
TEST(KyOpenGLWindows, WithoutDisplayInitFailsQuietly)
{
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(KyOpenGLWindows::InitOpenGL());
    EXPECT_FALSE(KyOpenGLWindows::isInitialized());
    KyOpenGLWindows::UnInitOpenGL();
    EXPECT_FALSE(KyOpenGLWindows::isInitialized());
}
