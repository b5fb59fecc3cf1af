/*
 * Holds a colour as blue, green and red bytes, a colour-method byte and one more byte, m_n. It
 * converts among packed words, palette indices, floating KwColor values and the drawing-file form.
 * Two packings meet here: color() and setColor put blue in the low byte and the method in the top
 * byte, while palette words put red in the low byte. The Ky functions map indices to palette RGB
 * and back, trying an exact lookup before a nearest-colour search.
 */
#include "KcCmColor.h"

#include "ArxData.h"
#include "KcDbDwgFiler.h"
#include "database/KyColorPalette.h"
#include "editor/KyColorInformation.h"

namespace
{
const uint32_t kWhite = 0xFFFFFF;
}

KcCmColor::KcCmColor(const KwColor& color)
    : m_blue(uint8_t(color.GetIntB())),
      m_green(uint8_t(color.GetIntG())),
      m_red(uint8_t(color.GetIntR())),
      m_method(kByColor),
      m_n(uint8_t(color.GetIntA()))
{
}

bool KcCmColor::operator==(const KcCmColor& other) const
{
    return m_blue == other.m_blue && m_green == other.m_green && m_red == other.m_red &&
           m_method == other.m_method && m_n == other.m_n;
}

uint32_t KcCmColor::color() const
{
    // Example: red 0xFF, green 0x80, blue 0x00 and method byte 0x01 pack to 0x01FF8000; m_n is not
    // part of the word.
    return uint32_t(m_blue) | (uint32_t(m_green) << 8) | (uint32_t(m_red) << 16) | (uint32_t(m_method) << 24);
}

int KcCmColor::setRed(uint8_t red)
{
    m_red = red;
    return 0;
}

int KcCmColor::setGreen(uint8_t green)
{
    m_green = green;
    return 0;
}

int KcCmColor::setBlue(uint8_t blue)
{
    m_blue = blue;
    return 0;
}

int KcCmColor::setRGB(uint8_t red, uint8_t green, uint8_t blue)
{
    m_red = red;
    m_green = green;
    m_blue = blue;
    m_method = kByColor;
    return 0;
}

int KcCmColor::setColorMethod(uint8_t method)
{
    m_method = method;
    return 0;
}

int KcCmColor::setColor(uint32_t value)
{
    m_blue = uint8_t(value);
    m_green = uint8_t(value >> 8);
    m_red = uint8_t(value >> 16);
    m_method = uint8_t(value >> 24);
    return 0;
}

int KcCmColor::setColorIndex(uint16_t index)
{
    // Index 256 gives by-layer and 0 gives by-block; both keep white RGB bytes, and colorIndex
    // maps the two methods back to 256 and 0.
    if (index == 256 || index == 0) {
        m_red = m_green = m_blue = 255;
        m_method = index == 256 ? kByLayer : kByBlock;
        return 0;
    }
    // Palette words keep red in the low byte, the reverse of color().
    const uint32_t rgb = Ky::kcedGetRGB(int(index));
    m_red = uint8_t(rgb);
    m_green = uint8_t(rgb >> 8);
    m_blue = uint8_t(rgb >> 16);
    m_method = kByColor;
    return 0;
}

uint16_t KcCmColor::colorIndex() const
{
    if (m_method == kByLayer)
        return 256;
    if (m_method == kByBlock)
        return 0;
    const uint32_t rgb = uint32_t(m_red) | (uint32_t(m_green) << 8) | (uint32_t(m_blue) << 16);
    // Passing true asks for the nearest palette entry when there is no exact match.
    return uint16_t(Ky::kcedRGB2Index(rgb, true));
}

KwColor KcCmColor::getKwColor() const
{
    // Each byte, m_n included, is scaled to 0..1, so 255 gives 1.0.
    return KwColor(m_red / 255.0f, m_green / 255.0f, m_blue / 255.0f, m_n / 255.0f);
}

namespace Ky
{
uint32_t kcedGetRGB(int colorIndex)
{
    const uint32_t* palette = KyColorPalette::enginePalette();
    // Out-of-range indices such as -1 or kSize give palette entry 0.
    return colorIndex < 0 || colorIndex >= KyColorPalette::kSize ? palette[0] : palette[colorIndex];
}

uint32_t kcedGetRGB(const KcCmColor& color)
{
    // Colours with no RGB of their own report white.
    if (color.isByLayer() || color.isByBlock() || color.colorMethod() == KcCmColor::kNone)
        return kWhite;
    return uint32_t(color.red()) | (uint32_t(color.green()) << 8) | (uint32_t(color.blue()) << 16);
}

int kcedRGB2Index(uint32_t rgb, bool nearest)
{
    rgb &= 0xFFFFFF;
    const int index = arxData().rgbToColorIndex(rgb);
    // A negative exact result is returned as it is unless nearest is set.
    if (index >= 0 || !nearest)
        return index;
    return KyColorPalette::nearestIndex(KyColorPalette::enginePalette(), int(rgb & 0xFF), int((rgb >> 8) & 0xFF),
                                        int((rgb >> 16) & 0xFF));
}

void kcedSetWhiteColor(uint32_t rgb)
{
    // This writes into the shared engine palette, so every later lookup of entry 7, and every
    // nearest search, sees the new value.
    KyColorPalette::enginePalette()[7] = rgb;
}

bool kcedGetColorInformation(const KcCmColor& color, KyStringA& name, uint32_t& rgb)
{
    return GetColorInformation(color, name, rgb);
}
} // namespace Ky

Kcad::ErrorStatus KcCmColor::dwgOut(KcDbDwgFiler* filer) const
{
    if (!filer)
        return Kcad::eInvalidInput;
    // The layout is the packed word, then m_n, then a zero 16-bit word that dwgIn reads and drops.
    filer->writeUInt32(color());
    filer->writeUInt8(m_n);
    filer->writeInt16(0);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcCmColor::dwgIn(KcDbDwgFiler* filer)
{
    if (!filer)
        return Kcad::eInvalidInput;
    uint32_t word = 0;
    uint8_t n = 0;
    int16_t unused = 0;
    // Read statuses are not checked, and the word goes through setColor, so the method comes from
    // its top byte.
    filer->readUInt32(&word);
    filer->readUInt8(&n);
    filer->readInt16(&unused);
    setColor(word);
    m_n = n;
    return Kcad::eOk;
}
