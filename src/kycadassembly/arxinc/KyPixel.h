#pragma once

#include <cstdint>

// A 32-bit colour word, also readable as its four bytes (low byte first).
union KyPixel
{
    KyPixel() : value(3) {}
    KyPixel(uint32_t v) : value(v) {}

    uint32_t value;
    uint8_t bytes[4];

    operator uint32_t() const { return value; }
};
