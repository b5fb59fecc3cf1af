#pragma once

#include <cstdint>

// The two byte orders colours travel in as 32-bit words. Code that builds or
// reads one goes through these, so that no code assumes the other order.
namespace Ky
{
// The three bytes and the extra byte of a colour.
struct stuColorBytes
{
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t extra;
};

// A display colour word (graphic units, display parameters, layer display
// blocks): red in bits 16-23, green 8-15, blue 0-7, the extra byte (255 for
// an ordinary colour) in bits 24-31.
constexpr uint32_t MakeDisplayColorWord(uint8_t red, uint8_t green, uint8_t blue, uint8_t extra)
{
    return uint32_t(blue) | uint32_t(green) << 8 | uint32_t(red) << 16 | uint32_t(extra) << 24;
}
constexpr stuColorBytes SplitDisplayColorWord(uint32_t word)
{
    return stuColorBytes{uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word), uint8_t(word >> 24)};
}

// A view's background colour word: red in the low byte, then green, blue
// and the extra byte.
constexpr uint32_t MakeViewColorWord(uint8_t red, uint8_t green, uint8_t blue, uint8_t extra)
{
    return uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16 | uint32_t(extra) << 24;
}
constexpr stuColorBytes SplitViewColorWord(uint32_t word)
{
    return stuColorBytes{uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24)};
}
} // namespace Ky
