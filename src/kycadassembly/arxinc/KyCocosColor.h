#pragma once

#include <cstdint>

#include "KyExport.h"

// The renderer's colours: bytes 0..255 (Color3B, Color4B) and floats nominally
// 0..1 (Color4F). A byte made from a float is float x 255 truncated toward zero
// (saturated into 0..255; NaN gives 0); a float made from a byte is
// byte / 255. Comparing colours of one type compares every channel exactly;
// the mixed comparisons say how they convert. Plain values. thread: any.
namespace ky_cocos2d
{
struct Color4B;
struct Color4F;

struct KYCAD_API Color3B
{
    uint8_t r;
    uint8_t g;
    uint8_t b;

    Color3B() : r(0), g(0), b(0) {}
    Color3B(uint8_t red, uint8_t green, uint8_t blue) : r(red), g(green), b(blue) {}
    // The channels of color; its alpha is dropped.
    explicit Color3B(const Color4B& color);
    explicit Color3B(const Color4F& color);

    bool operator==(const Color3B& right) const;
    // Equal r, g, b and right's alpha 255.
    bool operator==(const Color4B& right) const;
    // right's alpha exactly 1 and each float channel exactly byte / 255.
    bool operator==(const Color4F& right) const;
    bool operator!=(const Color3B& right) const { return !(*this == right); }
    bool operator!=(const Color4B& right) const { return !(*this == right); }
    bool operator!=(const Color4F& right) const { return !(*this == right); }
    bool equals(const Color3B& other) const { return *this == other; }

    static const Color3B WHITE;
    static const Color3B YELLOW;
    static const Color3B BLUE;
    static const Color3B GREEN;
    static const Color3B RED;
    static const Color3B MAGENTA;
    static const Color3B BLACK;
    static const Color3B ORANGE;
    static const Color3B GRAY;
};

struct KYCAD_API Color4B
{
    uint8_t r;
    uint8_t g;
    uint8_t b;
    uint8_t a;

    Color4B() : r(0), g(0), b(0), a(0) {}
    Color4B(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) : r(red), g(green), b(blue), a(alpha) {}
    explicit Color4B(const Color3B& color, uint8_t alpha = 255);
    explicit Color4B(const Color4F& color);

    void set(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);

    bool operator==(const Color4B& right) const;
    // Equal r, g, b and this alpha 255.
    bool operator==(const Color3B& right) const;
    // Each byte equal to right's float x 255 truncated, alpha included.
    bool operator==(const Color4F& right) const;
    bool operator!=(const Color4B& right) const { return !(*this == right); }
    bool operator!=(const Color3B& right) const { return !(*this == right); }
    bool operator!=(const Color4F& right) const { return !(*this == right); }

    static const Color4B WHITE;
    static const Color4B YELLOW;
    static const Color4B BLUE;
    static const Color4B GREEN;
    static const Color4B RED;
    static const Color4B MAGENTA;
    static const Color4B BLACK;
    static const Color4B ORANGE;
    static const Color4B GRAY;
};

struct KYCAD_API Color4F
{
    float r;
    float g;
    float b;
    float a;

    Color4F() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
    Color4F(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}
    explicit Color4F(const Color3B& color, float alpha = 1.0f);
    explicit Color4F(const Color4B& color);

    bool operator==(const Color4F& right) const;
    // This alpha exactly 1 and each byte equal to this float x 255 truncated.
    bool operator==(const Color3B& right) const;
    // Each float exactly equal to right's byte / 255, alpha included.
    bool operator==(const Color4B& right) const;
    bool operator!=(const Color4F& right) const { return !(*this == right); }
    bool operator!=(const Color3B& right) const { return !(*this == right); }
    bool operator!=(const Color4B& right) const { return !(*this == right); }
    bool equals(const Color4F& other) const { return *this == other; }

    static const Color4F WHITE;
    static const Color4F YELLOW;
    static const Color4F BLUE;
    static const Color4F GREEN;
    static const Color4F RED;
    static const Color4F MAGENTA;
    static const Color4F BLACK;
    static const Color4F ORANGE;
    static const Color4F GRAY;
};

// A pair of OpenGL blend factors, source then destination.
struct KYCAD_API BlendFunc
{
    uint32_t src;
    uint32_t dst;

    bool operator==(const BlendFunc& other) const { return src == other.src && dst == other.dst; }
    bool operator!=(const BlendFunc& other) const { return !(*this == other); }
    // By src, then dst.
    bool operator<(const BlendFunc& other) const
    {
        return src < other.src || (src == other.src && dst < other.dst);
    }

    // GL_ONE, GL_ZERO.
    static const BlendFunc DISABLE;
    // GL_ONE, GL_ONE_MINUS_SRC_ALPHA.
    static const BlendFunc ALPHA_PREMULTIPLIED;
    // GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA.
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    // GL_SRC_ALPHA, GL_ONE.
    static const BlendFunc ADDITIVE;
};
} // namespace ky_cocos2d

// Four byte channels r, g, b, a over one 32-bit word (r in the low byte).
union KyGLColor4B
{
    struct
    {
        uint8_t r;
        uint8_t g;
        uint8_t b;
        uint8_t a;
    };
    uint32_t value;
};
