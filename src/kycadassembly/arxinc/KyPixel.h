#pragma once

#include <cstdint>

// A 32-bit colour word read as its four bytes r (the low byte), g, b, a. Unlike
// the pool colour word and Ky::stuPixel (blue low), red is the low byte here.
union KyPixel
{
    KyPixel() : value(3) {}
    KyPixel(uint32_t v) : value(v) {}
    KyPixel(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) : r(red), g(green), b(blue), a(alpha) {}

    // Swaps the red and blue bytes.
    void ChangeRedBlue()
    {
        const uint8_t red = r;
        r = b;
        b = red;
    }

    operator uint32_t() const { return value; }

    uint32_t value;
    struct
    {
        uint8_t r;
        uint8_t g;
        uint8_t b;
        uint8_t a;
    };
};

static_assert(sizeof(KyPixel) == 4, "a colour word is four bytes");

namespace Ky
{
// A layer's display colour as the vertex pools key it: blue in bits 0-7, green
// 8-15, red 16-23 and alpha 24-31 (255 opaque).
struct stuPixel
{
    uint32_t value;

    uint8_t blue() const { return uint8_t(value & 0xFFu); }
    uint8_t green() const { return uint8_t((value >> 8) & 0xFFu); }
    uint8_t red() const { return uint8_t((value >> 16) & 0xFFu); }
    uint8_t alpha() const { return uint8_t(value >> 24); }
};
static_assert(sizeof(stuPixel) == 4, "a display colour is one 32-bit word");
} // namespace Ky
