#pragma once

#include <cstdint>

// A point of two 32-bit integers.
struct KyPoint
{
    KyPoint(int32_t xx, int32_t yy) : x(xx), y(yy) {}

    int32_t x;
    int32_t y;
};
