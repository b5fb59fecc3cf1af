#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "render/KyOrient2d.h"

namespace
{
int Sign(double v)
{
    return (v > 0.0) - (v < 0.0);
}
} // namespace

TEST(KyOrient2d, PlainCasesGiveTheTurn)
{
    struct Case
    {
        Ky2dPoint a, b, c;
        int sign;
    };
    const Case cases[] = {
        {{0, 0}, {1, 0}, {0, 1}, 1},        // counterclockwise
        {{0, 0}, {0, 1}, {1, 0}, -1},       // clockwise
        {{0, 0}, {1, 1}, {2, 2}, 0},        // on one line
        {{0, 0}, {2, 2}, {1, 1}, 0},        // on one line, c between
        {{1, 1}, {1, 1}, {3, 7}, 0},        // two equal points
        {{-5, 3}, {4, -2}, {10, 9}, 1},     //
        {{1e10, 1}, {1e10 + 1, 1}, {1e10, 2}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(KyOrient2d(c.a, c.b, c.c)), c.sign) << c.a.x << "," << c.a.y;
        // Swapping two points reverses the turn.
        EXPECT_EQ(Sign(KyOrient2d(c.b, c.a, c.c)), -c.sign);
    }
}

// a = (0.5 + i u, 0.5 + j u) with u the ulp of 0.5, b and c on the line y = x
// farther out: the true sign is that of j - i, while the plain formula rounds
// most of these to 0 or to the wrong sign.
TEST(KyOrient2d, TinyOffsetsFromALineGetTheExactSign)
{
    const double u = std::ldexp(1.0, -53);
    const Ky2dPoint b{12.0, 12.0};
    const Ky2dPoint c{24.0, 24.0};
    int plainWrong = 0;
    for (int i = 0; i < 16; ++i) {
        for (int j = 0; j < 16; ++j) {
            const Ky2dPoint a{0.5 + i * u, 0.5 + j * u};
            const int expected = Sign(static_cast<double>(j - i));
            EXPECT_EQ(Sign(KyOrient2d(a, b, c)), expected) << i << "," << j;
            const double plain = (a.x - c.x) * (b.y - c.y) - (a.y - c.y) * (b.x - c.x);
            plainWrong += Sign(plain) != expected;
        }
    }
    // The grid really is out of reach of plain evaluation.
    EXPECT_GT(plainWrong, 0);
}

// Points exactly on a line y = s x (s a power of two or its negative, so s x
// is exact), with c moved off it by one ulp or not at all: the sign says on
// which side c lies, for coordinates of very different magnitudes whose
// differences do not fit in a double.
TEST(KyOrient2d, RandomNearlyCollinearPointsGetTheExactSign)
{
    std::mt19937_64 random(20240117);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    std::uniform_int_distribution<int> nudge(-1, 1);
    const double slopes[] = {1.0, 2.0, -1.0, 0.5, -4.0};
    for (int round = 0; round < 20000; ++round) {
        const double s = slopes[round % 5];
        const double ax = std::ldexp(unit(random), exponent(random));
        const double bx = std::ldexp(unit(random), exponent(random));
        const double cx = std::ldexp(unit(random), exponent(random));
        if (ax == bx) {
            continue;
        }
        const double onLine = s * cx;
        const int side = nudge(random);
        const double cy = side == 0 ? onLine
                                    : std::nextafter(onLine, side > 0 ? std::numeric_limits<double>::infinity()
                                                                      : -std::numeric_limits<double>::infinity());
        // Left of the direction a -> b is the side y > s x when a.x < b.x.
        const int expected = (ax < bx ? 1 : -1) * side;
        EXPECT_EQ(Sign(KyOrient2d({ax, s * ax}, {bx, s * bx}, {cx, cy})), expected)
            << "round " << round << ": " << ax << " " << bx << " " << cx;
    }
}

TEST(KyOrient2d, FirstUseFromManyThreadsAgrees)
{
    const double u = std::ldexp(1.0, -53);
    std::vector<int> signs(8, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&signs, t, u] {
            signs[t] = Sign(KyOrient2d({0.5 + u, 0.5}, {12.0, 12.0}, {24.0, 24.0}));
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(signs, std::vector<int>(8, -1));
}
