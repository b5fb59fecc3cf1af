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
