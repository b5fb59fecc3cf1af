#pragma once

#include <cstdint>

#include "KcadErrorStatus.h"
#include "KyExport.h"
#include "KyStringA.h"
#include "KwColor.h"

class KcDbDwgFiler;

// The colour of entities, layers and CECOLOR: five bytes, blue, green, red,
// colour method and n (the alpha, 255 opaque). Read as a little-endian 32-bit
// value the first four give 0xMMRRGGBB. A colour index is never stored: it is
// converted to RGB through the engine palette and back.
class KYCAD_API KcCmColor
{
public:
    enum Method : uint8_t
    {
        kByLayer = 1,
        kByBlock = 2,
        kByColor = 3,
        kByACI = 4,
        kByPen = 5,
        kForeground = 6,
        kNone = 9, // not yet set: a new entity takes CECOLOR when it is added
    };
    static constexpr uint16_t MaxColorIndex = 255;

    // Black by colour, opaque.
    KcCmColor() = default;
    // By colour; each channel times 255, truncated, low eight bits kept.
    explicit KcCmColor(const KwColor& color);
    KcCmColor(const KcCmColor&) = default;
    KcCmColor& operator=(const KcCmColor&) = default;
    ~KcCmColor() = default;

    bool operator==(const KcCmColor& other) const;
    bool operator!=(const KcCmColor& other) const { return !(*this == other); }

    uint8_t red() const { return m_red; }
    uint8_t green() const { return m_green; }
    uint8_t blue() const { return m_blue; }
    uint8_t colorMethod() const { return m_method; }
    uint8_t getN() const { return m_n; }
    // 0xMMRRGGBB, the method in the top byte.
    uint32_t color() const;

    int setRed(uint8_t red);
    int setGreen(uint8_t green);
    int setBlue(uint8_t blue);
    // Sets the three channels and the method "by colour".
    int setRGB(uint8_t red, uint8_t green, uint8_t blue);
    int setColorMethod(uint8_t method);
    // Sets the channels and the method from 0xMMRRGGBB; n stays.
    int setColor(uint32_t value);
    void setN(uint8_t n) { m_n = n; }

    bool isByLayer() const { return m_method == kByLayer; }
    bool isByBlock() const { return m_method == kByBlock; }
    bool isByColor() const { return m_method == kByColor; }
    bool isByACI() const { return m_method == kByACI; }
    bool isByPen() const { return m_method == kByPen; }
    bool isForeground() const { return m_method == kForeground; }

    // 256 gives white by layer, 0 white by block, any other index its palette
    // colour by colour (black above 255). n never changes. Returns 0.
    int setColorIndex(uint16_t index);
    // 256 by layer, 0 by block, else the nearest palette index (1 to 255) of the RGB.
    uint16_t colorIndex() const;
    KwColor getKwColor() const;

    // Files the first four bytes as one UInt32, n as a UInt8, then an Int16 0.
    // 3 for a null filer, else 0.
    Kcad::ErrorStatus dwgOut(KcDbDwgFiler* filer) const;
    // Reads what dwgOut files into the five bytes; the Int16 is discarded.
    // 3 for a null filer, else 0.
    Kcad::ErrorStatus dwgIn(KcDbDwgFiler* filer);

private:
    uint8_t m_blue = 0;
    uint8_t m_green = 0;
    uint8_t m_red = 0;
    uint8_t m_method = kByColor;
    uint8_t m_n = 255;
};

// RGB values of these functions are 0x00BBGGRR (red in the low byte).
namespace Ky
{
// The engine palette entry of the index; an index outside 0..255 gives entry 0.
KYCAD_API uint32_t kcedGetRGB(int colorIndex);
// The RGB that colour descriptions report: white for by layer, by block and
// not set, else the colour's own.
KYCAD_API uint32_t kcedGetRGB(const KcCmColor& color);
// The colour index of the low 24 bits: 7 for black, else the lowest index with
// exactly that palette entry; without one, -1, or with `nearest` the closest
// index from 1 to 255 (sum of channel differences, lower index on a tie).
KYCAD_API int kcedRGB2Index(uint32_t rgb, bool nearest);
// Replaces entry 7 of the engine palette; the index table keeps white as 7.
KYCAD_API void kcedSetWhiteColor(uint32_t rgb);
// The name and RGB of a colour as a colour list shows it ("ByLayer",
// "ByBlock", "Red", "8", "1,2,3", ...). Always true.
KYCAD_API bool kcedGetColorInformation(const KcCmColor& color, KyStringA& name, uint32_t& rgb);
} // namespace Ky
