#pragma once

#include <cstdint>

#include "KyExport.h"

// The renderer's colour: red, green, blue and alpha as floats, nominally 0 to 1.
class KYCAD_API KwColor
{
public:
    // Opaque white.
    KwColor() = default;
    KwColor(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}
    // The fixed palette's colour of the index (SetFromColorIndex).
    explicit KwColor(int colorIndex);
    KwColor(const KwColor&) = default;
    KwColor& operator=(const KwColor&) = default;
    ~KwColor() = default;

    // The fixed palette entry of the index, opaque; an index outside 0..255 gives opaque black.
    void SetFromColorIndex(int colorIndex);
    // The nearest index from 1 to 255 of the fixed palette (sum of channel
    // differences, the lower index on a tie); black is matched as white (7).
    int ToColorIndex() const;

    // A channel times 255, truncated toward zero.
    int GetIntR() const;
    int GetIntG() const;
    int GetIntB() const;
    int GetIntA() const;

    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    static const KwColor ZERO;
    static const KwColor Black;
    static const KwColor White;
    static const KwColor Red;
    static const KwColor Green;
    static const KwColor Blue;
    static const KwColor Gray;
    static const KwColor Error;
    static const KwColor Mask;
};
