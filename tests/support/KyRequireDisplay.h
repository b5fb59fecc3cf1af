#pragma once

#include <cstdlib>
#include <gtest/gtest.h>

// Display tests run under xvfb-run. Without a display they skip, except in CI,
// where a missing display is a failure.
#define KY_REQUIRE_DISPLAY()                                                                  \
    do {                                                                                      \
        const char* display = std::getenv("DISPLAY");                                         \
        if (!display || !*display) {                                                          \
            const char* ci = std::getenv("CI");                                               \
            if (ci && std::string(ci) == "true")                                              \
                FAIL() << "no display: display tests must run under xvfb-run in CI";          \
            GTEST_SKIP() << "no display (run under xvfb-run)";                                \
        }                                                                                     \
    } while (0)
