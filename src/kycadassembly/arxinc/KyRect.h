#pragma once

#include <cstdint>

// A rectangle of 32-bit integers, y downwards: Width = right - left, Height =
// bottom - top.
struct KyRect
{
    // (0, 0, width, height).
    KyRect(int32_t width, int32_t height) : left(0), top(0), right(width), bottom(height) {}
    KyRect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }

    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// The same rectangle in doubles.
struct KyRectReal
{
    // (0, 0, width, height).
    KyRectReal(double width, double height) : left(0.0), top(0.0), right(width), bottom(height) {}

    double Width() const { return right - left; }
    double Height() const { return bottom - top; }

    double left;
    double top;
    double right;
    double bottom;
};
