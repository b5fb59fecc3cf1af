/*
 * Converts between float RGBA colors and indices into the fixed palette, with channels scaled to
 * 0..255 through scaledChannel.
 */
#include "KwColor.h"

#include "database/KyColorPalette.h"

namespace
{
// A channel times 255, truncated toward zero. Values no int can hold (NaN,
// infinities, huge floats) give 0 instead of undefined behaviour.
int scaledChannel(float channel)
{
    const float scaled = channel * 255;
    if (!(scaled > -2147483648.0f && scaled < 2147483648.0f))
        return 0;
    return int(scaled);
}
} // namespace

const KwColor KwColor::ZERO(0.0f, 0.0f, 0.0f, 1.0f);
const KwColor KwColor::Black(0.0f, 0.0f, 0.0f, 1.0f);
const KwColor KwColor::White(1.0f, 1.0f, 1.0f, 1.0f);
const KwColor KwColor::Red(1.0f, 0.0f, 0.0f, 1.0f);
const KwColor KwColor::Green(0.0f, 1.0f, 0.0f, 1.0f);
const KwColor KwColor::Blue(0.0f, 0.0f, 1.0f, 1.0f);
const KwColor KwColor::Gray(0.7f, 0.7f, 0.7f, 1.0f);
const KwColor KwColor::Error(-1.0f, -1.0f, -1.0f, 0.0f);
const KwColor KwColor::Mask(1.0f, 0.5f, 0.25f, 1.0f);

KwColor::KwColor(int colorIndex)
{
    SetFromColorIndex(colorIndex);
}

// An index outside 0..kSize-1 gives black, and alpha is set to 1 in every case.
void KwColor::SetFromColorIndex(int colorIndex)
{
    if (colorIndex < 0 || colorIndex >= KyColorPalette::kSize) {
        r = g = b = 0.0f;
    } else {
        // Red is the low byte of the entry, then green and blue; an entry of 0x0000FF gives r = 1,
        // g = 0, b = 0.
        const uint32_t entry = KyColorPalette::fixedPalette()[colorIndex];
        r = float(entry & 0xFF) / 255.0f;
        g = float((entry >> 8) & 0xFF) / 255.0f;
        b = float((entry >> 16) & 0xFF) / 255.0f;
    }
    a = 1.0f;
}

int KwColor::ToColorIndex() const
{
    int red = GetIntR();
    int green = GetIntG();
    int blue = GetIntB();
    // Black stands for the drawing's foreground, which index 7 also does.
    if (red == 0 && green == 0 && blue == 0)
        red = green = blue = 255;
    // Returns nearestIndex's result, which is not guaranteed to reproduce the index this color was
    // built from.
    return KyColorPalette::nearestIndex(KyColorPalette::fixedPalette(), red, green, blue);
}

int KwColor::GetIntR() const { return scaledChannel(r); }
int KwColor::GetIntG() const { return scaledChannel(g); }
int KwColor::GetIntB() const { return scaledChannel(b); }
int KwColor::GetIntA() const { return scaledChannel(a); }
