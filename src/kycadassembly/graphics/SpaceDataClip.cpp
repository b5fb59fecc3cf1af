// Segment clipping against the store's range [0, xMax] x [0, yMax]
// (Cohen-Sutherland): ClipCode gives a point's outcode, the LineClip* forms
// clip in double or float, in place or into separate outputs, truncating for
// unsigned outputs. LineClip_Tmp copies its inputs unclipped.
// Invariants: a segment with a non-finite end, or none of it in the range,
// answers false with every output set to c_uiInvalid; ends far out are
// clipped through the segment's fraction so that products cannot overflow.
// The returned outcodes are those of the ends before clipping. The store's
// core is in SpaceData.cpp, its region tests in SpaceDataRegions.cpp.
#include <cmath>
#include <cstdint>

#include "SpaceData.h"
#include "SpaceDataGrid.h"

namespace
{
using KySpaceDataGrid::isFinite4;

// The value of b where a segment from (a1, b1) to (a2, b2) reaches a =
// border, from the fraction of the segment on halved values, which cannot
// overflow for finite ends.
template <typename T>
T crossingByFraction(T a1, T a2, T border, T b1, T b2)
{
    const T half = T(0.5);
    const T t = (border * half - a1 * half) / (a2 * half - a1 * half);
    return b1 * (T(1) - t) + b2 * t;
}

// Cohen-Sutherland against [0, xMax] x [0, yMax], computing in T. The end
// points move onto the borders in place; the scratch keeps the working code
// and crossing point.
template <typename T>
bool clipInPlace(T& x1, T& y1, T& x2, T& y2, double xMax, double yMax, uint8_t& code1, uint8_t& code2,
                 uint8_t& scratchCode, double& scratchX, double& scratchY)
{
    auto outcode = [&](T x, T y) {
        uint8_t code = 0;
        if (x < 0)
            code |= 1;
        else if (x > T(xMax))
            code |= 2;
        if (y < 0)
            code |= 4;
        else if (y > T(yMax))
            code |= 8;
        return code;
    };
    uint8_t c1 = outcode(x1, y1);
    uint8_t c2 = outcode(x2, y2);
    code1 = c1;
    code2 = c2;
    if (!isFinite4(double(x1), double(y1), double(x2), double(y2)))
        return false;
    while (c1 | c2) {
        if (c1 & c2)
            return false;
        scratchCode = c1 ? c1 : c2;
        T x, y;
        if (scratchCode & 1) {
            x = 0;
            y = y1 - (y2 - y1) * x1 / (x2 - x1);
        } else if (scratchCode & 2) {
            x = T(xMax);
            y = y1 + (T(xMax) - x1) * (y2 - y1) / (x2 - x1);
        } else if (scratchCode & 4) {
            y = 0;
            x = x1 - (x2 - x1) * y1 / (y2 - y1);
        } else {
            y = T(yMax);
            x = x1 + (T(yMax) - y1) * (x2 - x1) / (y2 - y1);
        }
        if (!std::isfinite(double(x)) || !std::isfinite(double(y))) {
            // Ends far out (beyond about 1e154) overflow the products above.
            if (scratchCode & 1)
                y = crossingByFraction(x1, x2, T(0), y1, y2);
            else if (scratchCode & 2)
                y = crossingByFraction(x1, x2, T(xMax), y1, y2);
            else if (scratchCode & 4)
                x = crossingByFraction(y1, y2, T(0), x1, x2);
            else
                x = crossingByFraction(y1, y2, T(yMax), x1, x2);
        }
        scratchX = double(x);
        scratchY = double(y);
        if (c1) {
            x1 = x;
            y1 = y;
            c1 = outcode(x1, y1);
        } else {
            x2 = x;
            y2 = y;
            c2 = outcode(x2, y2);
        }
    }
    return true;
}

template <typename Out>
void writeInvalid(Out& x1, Out& y1, Out& x2, Out& y2)
{
    x1 = y1 = x2 = y2 = Out(SpaceData::c_uiInvalid);
}
} // namespace

// ---------------------------------------------------------------- segment clipping

void SpaceData::ClipCode(const double& x, const double& y, const uint32_t& xMax, const uint32_t& yMax,
                         uint8_t& code) const
{
    code = 0;
    if (x < 0)
        code |= 1;
    else if (x > xMax)
        code |= 2;
    if (y < 0)
        code |= 4;
    else if (y > yMax)
        code |= 8;
}

namespace
{
// Clips in the inputs' type and writes the ends (truncated for unsigned
// outputs), or the invalid coordinate when nothing is left.
template <typename In, typename Out>
bool clipAndWrite(In& x1, In& y1, In& x2, In& y2, uint32_t xMax, uint32_t yMax, Out& outX1, Out& outY1,
                  Out& outX2, Out& outY2, uint8_t& code1, uint8_t& code2, uint8_t& scratchCode, double& scratchX,
                  double& scratchY)
{
    if (!clipInPlace(x1, y1, x2, y2, xMax, yMax, code1, code2, scratchCode, scratchX, scratchY)) {
        writeInvalid(outX1, outY1, outX2, outY2);
        return false;
    }
    outX1 = Out(x1);
    outY1 = Out(y1);
    outX2 = Out(x2);
    outY2 = Out(y2);
    return true;
}
} // namespace

bool SpaceData::LineClip(double& x1, double& y1, double& x2, double& y2, const uint32_t& xMax,
                         const uint32_t& yMax, uint32_t& outX1, uint32_t& outY1, uint32_t& outX2, uint32_t& outY2,
                         uint8_t& code1, uint8_t& code2)
{
    return clipAndWrite(x1, y1, x2, y2, xMax, yMax, outX1, outY1, outX2, outY2, code1, code2, m_ucClipCode,
                        m_dClipX, m_dClipY);
}

bool SpaceData::LineClipDouble(double& x1, double& y1, double& x2, double& y2, const uint32_t& xMax,
                               const uint32_t& yMax, double& outX1, double& outY1, double& outX2, double& outY2,
                               uint8_t& code1, uint8_t& code2)
{
    return clipAndWrite(x1, y1, x2, y2, xMax, yMax, outX1, outY1, outX2, outY2, code1, code2, m_ucClipCode,
                        m_dClipX, m_dClipY);
}

bool SpaceData::LineClipDouble(double& x1, double& y1, double& x2, double& y2, const uint32_t& xMax,
                               const uint32_t& yMax, float& outX1, float& outY1, float& outX2, float& outY2,
                               uint8_t& code1, uint8_t& code2)
{
    return clipAndWrite(x1, y1, x2, y2, xMax, yMax, outX1, outY1, outX2, outY2, code1, code2, m_ucClipCode,
                        m_dClipX, m_dClipY);
}

bool SpaceData::LineClipFloat(float& x1, float& y1, float& x2, float& y2, const uint32_t& xMax,
                              const uint32_t& yMax, double& outX1, double& outY1, double& outX2, double& outY2,
                              uint8_t& code1, uint8_t& code2)
{
    return clipAndWrite(x1, y1, x2, y2, xMax, yMax, outX1, outY1, outX2, outY2, code1, code2, m_ucClipCode,
                        m_dClipX, m_dClipY);
}

bool SpaceData::LineClip(double& x1, double& y1, double& x2, double& y2, uint32_t& outX1, uint32_t& outY1,
                         uint32_t& outX2, uint32_t& outY2, uint8_t& code1, uint8_t& code2)
{
    return LineClip(x1, y1, x2, y2, m_searchSpace.uiX2, m_searchSpace.uiY2, outX1, outY1, outX2, outY2, code1,
                    code2);
}

bool SpaceData::LineClipDouble(double& x1, double& y1, double& x2, double& y2, double& outX1, double& outY1,
                               double& outX2, double& outY2, uint8_t& code1, uint8_t& code2)
{
    return LineClipDouble(x1, y1, x2, y2, m_searchSpace.uiX2, m_searchSpace.uiY2, outX1, outY1, outX2, outY2,
                          code1, code2);
}

bool SpaceData::LineClipNoModifyParam(double x1, double y1, double x2, double y2, uint32_t& outX1,
                                      uint32_t& outY1, uint32_t& outX2, uint32_t& outY2, uint8_t& code1,
                                      uint8_t& code2)
{
    return LineClip(x1, y1, x2, y2, outX1, outY1, outX2, outY2, code1, code2);
}

bool SpaceData::LineClipDoubleNoModifyParam(double x1, double y1, double x2, double y2, double& outX1,
                                            double& outY1, double& outX2, double& outY2, uint8_t& code1,
                                            uint8_t& code2)
{
    return LineClipDouble(x1, y1, x2, y2, outX1, outY1, outX2, outY2, code1, code2);
}

bool SpaceData::LineClip_Tmp(double& x1, double& y1, double& x2, double& y2, double& outX1, double& outY1,
                             double& outX2, double& outY2, uint8_t& code1, uint8_t& code2)
{
    outX1 = x1;
    outY1 = y1;
    outX2 = x2;
    outY2 = y2;
    code1 = code2 = 0;
    return true;
}
