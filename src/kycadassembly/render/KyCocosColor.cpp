/*
 * Conversions and comparisons among three colour types: byte RGB (Color3B), byte RGBA (Color4B)
 * and float RGBA (Color4F), with named constants for each and preset blend pairs. Byte to float
 * goes through floatOf, which divides by 255. Float to byte goes through byteOf, which scales by
 * 255, truncates and clamps to 0..255, so a float that goes to a byte and back can come back
 * changed: 0.5 becomes 127 and returns as about 0.498. Each comparison between two types converts
 * one side through these helpers, and any comparison that involves Color3B also needs full opacity
 * on the other side.
 */
#include "KyCocosColor.h"

namespace ky_cocos2d
{
namespace
{
// float x 255 truncated toward zero, kept within a byte.
uint8_t byteOf(float channel)
{
    // Worked values: 0.999 scales to 254.745 and truncates to 254, 1.2 clamps to 255, and -0.1
    // gives 0.
    const float scaled = channel * 255.0f;
    // The negated test also sends NaN to 0, because every comparison with NaN is false.
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return uint8_t(scaled);
}

float floatOf(uint8_t channel)
{
    return float(channel) / 255.0f;
}
} // namespace

const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::YELLOW(255, 255, 0);
const Color3B Color3B::BLUE(0, 0, 255);
const Color3B Color3B::GREEN(0, 255, 0);
const Color3B Color3B::RED(255, 0, 0);
const Color3B Color3B::MAGENTA(255, 0, 255);
const Color3B Color3B::BLACK(0, 0, 0);
// The green of 127 is what byteOf gives for Color4F::ORANGE's 0.5.
const Color3B Color3B::ORANGE(255, 127, 0);
const Color3B Color3B::GRAY(166, 166, 166);

const Color4B Color4B::WHITE(255, 255, 255, 255);
const Color4B Color4B::YELLOW(255, 255, 0, 255);
const Color4B Color4B::BLUE(0, 0, 255, 255);
const Color4B Color4B::GREEN(0, 255, 0, 255);
const Color4B Color4B::RED(255, 0, 0, 255);
const Color4B Color4B::MAGENTA(255, 0, 255, 255);
const Color4B Color4B::BLACK(0, 0, 0, 255);
const Color4B Color4B::ORANGE(255, 127, 0, 255);
const Color4B Color4B::GRAY(166, 166, 166, 255);

const Color4F Color4F::WHITE(1.0f, 1.0f, 1.0f, 1.0f);
const Color4F Color4F::YELLOW(1.0f, 1.0f, 0.0f, 1.0f);
const Color4F Color4F::BLUE(0.0f, 0.0f, 1.0f, 1.0f);
const Color4F Color4F::GREEN(0.0f, 1.0f, 0.0f, 1.0f);
const Color4F Color4F::RED(1.0f, 0.0f, 0.0f, 1.0f);
const Color4F Color4F::MAGENTA(1.0f, 0.0f, 1.0f, 1.0f);
const Color4F Color4F::BLACK(0.0f, 0.0f, 0.0f, 1.0f);
const Color4F Color4F::ORANGE(1.0f, 0.5f, 0.0f, 1.0f);
const Color4F Color4F::GRAY(0.65f, 0.65f, 0.65f, 1.0f);

const BlendFunc BlendFunc::DISABLE = {1, 0};
const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED = {1, 771};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED = {770, 771};
const BlendFunc BlendFunc::ADDITIVE = {770, 1};

// Drops the alpha; the byte channels are copied unchanged.
Color3B::Color3B(const Color4B& color) : r(color.r), g(color.g), b(color.b) {}

Color3B::Color3B(const Color4F& color) : r(byteOf(color.r)), g(byteOf(color.g)), b(byteOf(color.b)) {}

bool Color3B::operator==(const Color3B& right) const
{
    return r == right.r && g == right.g && b == right.b;
}

// The alpha must be exactly 255, so a translucent colour never equals a Color3B.
bool Color3B::operator==(const Color4B& right) const
{
    return r == right.r && g == right.g && b == right.b && right.a == 255;
}

bool Color3B::operator==(const Color4F& right) const
{
    // Compares in float space: each float must equal the byte divided by 255 exactly, so 1.0
    // matches 255 and the alpha must be exactly 1.0.
    return right.a == 1.0f && floatOf(r) == right.r && floatOf(g) == right.g && floatOf(b) == right.b;
}

Color4B::Color4B(const Color3B& color, uint8_t alpha) : r(color.r), g(color.g), b(color.b), a(alpha) {}

Color4B::Color4B(const Color4F& color)
    : r(byteOf(color.r)), g(byteOf(color.g)), b(byteOf(color.b)), a(byteOf(color.a))
{
}

void Color4B::set(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    r = red;
    g = green;
    b = blue;
    a = alpha;
}

bool Color4B::operator==(const Color4B& right) const
{
    return r == right.r && g == right.g && b == right.b && a == right.a;
}

bool Color4B::operator==(const Color3B& right) const
{
    // Delegates, so the same rule applies: the channels must match and this alpha must be 255.
    return right == *this;
}

bool Color4B::operator==(const Color4F& right) const
{
    // Compares in byte space after truncation, so any float from 127/255 up to just under 128/255,
    // 0.5 included, matches a byte of 127.
    return r == byteOf(right.r) && g == byteOf(right.g) && b == byteOf(right.b) && a == byteOf(right.a);
}

// The alpha is stored as given, not clamped.
Color4F::Color4F(const Color3B& color, float alpha)
    : r(floatOf(color.r)), g(floatOf(color.g)), b(floatOf(color.b)), a(alpha)
{
}

Color4F::Color4F(const Color4B& color)
    : r(floatOf(color.r)), g(floatOf(color.g)), b(floatOf(color.b)), a(floatOf(color.a))
{
}

bool Color4F::operator==(const Color4F& right) const
{
    return r == right.r && g == right.g && b == right.b && a == right.a;
}

bool Color4F::operator==(const Color3B& right) const
{
    // Compares in byte space through byteOf, after requiring an alpha of exactly 1.0.
    return a == 1.0f && byteOf(r) == right.r && byteOf(g) == right.g && byteOf(b) == right.b;
}

bool Color4F::operator==(const Color4B& right) const
{
    // Compares in float space, with exact equality on each channel, the alpha included.
    return r == floatOf(right.r) && g == floatOf(right.g) && b == floatOf(right.b) && a == floatOf(right.a);
}
} // namespace ky_cocos2d
