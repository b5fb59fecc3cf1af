// The builder's single-line text: placement from the alignment point, SHX
// text as strokes and TrueType text as filled glyph outlines.
#include "GraphUnitOpt.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "KcGeLinearEnt2d.h"
#include "KcGeVector2d.h"
#include "KernelData.h"
#include "KyIconv.h"
#include "KyMathConstants.h"
#include "KyNewText.h"
#include "KyStringA.h"
#include "KyTrueTypeFontManager.h"
#include "KyTrueTypeOutline.h"

namespace
{
// An oblique this small, or this near a quarter or three-quarter turn either
// way, slants nothing.
constexpr double kNoOblique = 1e-10;
constexpr double kQuarterTurnTolerance = 0.001;
// The length of the mirror lines through the alignment point.
constexpr double kMirrorLineLength = 10.0;
// The Greek capital phi sits left of its pen and advances less.
constexpr char16_t kPhi = 0x03A6;
constexpr double kPhiShift = 0.2;
constexpr double kPhiStep = 0.8;

bool slants(double oblique)
{
    // A turn back slants as far as the same turn forward, so -pi/2 is as
    // vertical a shear as pi/2.
    const double size = std::fabs(oblique);
    return size > kNoOblique && std::fabs(size - KyMath::kPi / 2) >= kQuarterTurnTolerance &&
           std::fabs(size - 3 * KyMath::kPi / 2) >= kQuarterTurnTolerance;
}
} // namespace

bool GraphUnitOpt::ComputeText(const KcGePoint2d& position, double width, int horizontalMode, int verticalMode,
                               double height, double rotation, double oblique, bool upsideDown, bool backward,
                               bool, const KcGeMatrix2d* matrix, KcGePoint2d& start, KcGeMatrix2d& placement)
{
    placement = KcGeMatrix2d::rotation(rotation, position);
    // mirrorX reflects across the horizontal line through position and so flips y, which makes the
    // text upside down. mirrorY reflects across the vertical line and flips x, which makes it
    // backward. The line length only fixes the direction.
    const KcGeMatrix2d mirrorX =
        KcGeMatrix2d::mirroring(KcGeLine2d(position, position + KcGeVector2d::kXAxis * kMirrorLineLength));
    const KcGeMatrix2d mirrorY =
        KcGeMatrix2d::mirroring(KcGeLine2d(position, position + KcGeVector2d::kYAxis * kMirrorLineLength));
    // Mirroring across both lines through one point is a half turn about that point.
    if (upsideDown && backward)
        placement = placement * mirrorY * mirrorX;
    else if (upsideDown)
        placement = placement * mirrorX;
    else if (backward)
        placement = placement * mirrorY;

    // Start stays in the unrotated frame around position, because the rotation is already in
    // placement. Horizontal modes 1 and 4 centre the text and mode 2 ends it at position. For
    // example, width 10 in mode 1 gives start.x = position.x - 5.
    start = position;
    if (horizontalMode == 1 || horizontalMode == 4)
        start.x -= width / 2;
    else if (horizontalMode == 2)
        start.x -= width;
    // Vertical mode 2 drops the start by half the height and mode 3 by the full height; other
    // modes keep the alignment point as the base. For example, height 2.5 in mode 3 gives start.y
    // = position.y - 2.5.
    if (verticalMode == 2)
        start.y -= height / 2;
    else if (verticalMode == 3)
        start.y -= height;

    // Multiplying on the right makes the shear act on glyph coordinates before the mirrors and the
    // rotation, about the aligned start. For example, an oblique of 15 degrees has a tangent of
    // about 0.268, so a point 1 unit above start moves 0.268 along x.
    if (slants(oblique))
        placement = placement * KcGeMatrix2d::shear(std::tan(oblique), 0.0, start);
    if (matrix)
        placement = *matrix * placement;
    return true;
}

// The aggregate initialiser fills KyTextStyle in its declaration order. KyTextDraw then draws the
// strokes into this builder.
void GraphUnitOpt::ShxText(const KcGePoint2d& position, const KyStringA& text, int horizontalMode, int verticalMode,
                           int64_t fontId, int64_t bigFontId, double height, double rotation, double widthFactor,
                           double obliquingAngle, bool upsideDown, bool backward, bool vertical,
                           const KcGeMatrix2d* matrix, double value, int codePage)
{
    const KyNewText::KyTextStyle style{horizontalMode, verticalMode, fontId, bigFontId, height, rotation,
                                       widthFactor, obliquingAngle, upsideDown, backward, vertical, codePage};
    KyNewText::KyTextDraw drawer;
    drawer.init(text, &style, value);
    drawer.ShxDraw(*this, position, matrix);
}

// Works in two passes because the alignment needs the total width before any glyph can be placed.
// The first pass collects glyph outlines and sums their scaled advances; the second places each
// glyph with ComputeText's matrix. Every false return leaves glyphs empty: there is no font
// manager, the typeface is not found, its ascent is not positive, or no character has an outline.
bool GraphUnitOpt::LayOutTrueTypeText(const KcGePoint2d& position, const KyStringA& text, int horizontalMode,
                                      int verticalMode, const KyStringA& typeface, double obliquingAngle,
                                      double height, double rotation, double widthFactor, bool upsideDown,
                                      bool backward, bool vertical, const KcGeMatrix2d* matrix, bool ignoreOblique,
                                      int codePage, std::vector<stuPlacedGlyph>& glyphs)
{
    glyphs.clear();
    KyTTF::KyTrueTypeFontManager* manager = KernelData::get().trueTypeFontManager;
    if (!manager)
        return false;
    KyTTF::KyTrueTypeFont* font = manager->getTrueTypeFont(typeface);
    // The ascent is the divisor on the next line, so a zero or negative value stops here.
    if (!font || font->getAbove() <= 0.0)
        return false;
    // k converts font units to drawing units. For example, height 2.5 over an ascent of 1000 gives
    // k = 0.0025, and a width factor of 0.8 makes kx = 0.002.
    const double k = height / font->getAbove();
    const double kx = k * widthFactor;

    KyStringW wide;
    KyIconv::multiByteToWideChar(text, wide, codePage, false);
    KyNewText::KyTextIterator iterator(wide, font, nullptr, codePage);
    double width = 0.0;
    while (!iterator.atEnd()) {
        const uint16_t code = iterator.nextChar();
        // A zero code is taken as a terminator only when it is the last character; a zero inside
        // the text is still looked up.
        if (code == 0 && iterator.atEnd())
            break;
        stuPlacedGlyph glyph;
        glyph.outline.code = code;
        // A character without a fill outline is dropped and adds no width.
        if (font->getFillTriangle(code, glyph.outline) != KyResult::eOk)
            continue;
        glyphs.push_back(glyph);
        width += kx * glyph.outline.advance[0];
    }
    if (glyphs.empty())
        return false;

    KcGePoint2d start;
    KcGeMatrix2d placement;
    // Passing 0 when ignoreOblique is set makes slants return false, so no shear is added.
    ComputeText(position, width, horizontalMode, verticalMode, height, rotation,
                ignoreOblique ? 0.0 : obliquingAngle, upsideDown, backward, vertical, matrix, start, placement);
    KcGePoint2d pen = start;
    for (stuPlacedGlyph& glyph : glyphs) {
        const double advance = glyph.outline.advance[0];
        const bool phi = glyph.outline.code == kPhi;
        const double shift = phi ? kPhiShift * kx * advance : 0.0;
        KcGeMatrix2d local;
        // The local matrix maps font units into the line: origin at the pen, shifted left for phi,
        // x scaled by kx and y by k.
        local.setCoordSystem(KcGePoint2d(pen.x - shift, pen.y), KcGeVector2d(kx, 0.0), KcGeVector2d(0.0, k));
        glyph.placement = placement * local;
        // For example, phi with advance 600 and kx 0.002 is drawn 0.24 left of the pen, and the
        // pen then moves 0.96 instead of 1.2.
        pen.x += kx * advance * (phi ? kPhiStep : 1.0);
    }
    return true;
}

// The unnamed bool and int parameters are not read. Nothing is drawn when layout fails; otherwise
// each placed glyph goes to AddTrueTypeChar with scaledHeight.
void GraphUnitOpt::TrueTypeText(const KcGePoint2d& position, const KyStringA& text, int horizontalMode,
                                int verticalMode, const KyStringA& typeface, bool, int, int, double obliquingAngle,
                                double height, double rotation, double widthFactor, bool upsideDown, bool backward,
                                bool vertical, const KcGeMatrix2d* matrix, bool ignoreOblique, double scaledHeight,
                                int codePage)
{
    std::vector<stuPlacedGlyph> glyphs;
    if (!LayOutTrueTypeText(position, text, horizontalMode, verticalMode, typeface, obliquingAngle, height, rotation,
                            widthFactor, upsideDown, backward, vertical, matrix, ignoreOblique, codePage, glyphs))
        return;
    for (const stuPlacedGlyph& glyph : glyphs)
        AddTrueTypeChar(glyph.outline, glyph.placement, scaledHeight);
}

// The obliquing angle always counts here. When the function returns false, low and high are left
// as the caller passed them.
bool GraphUnitOpt::TrueTypeTextBox(const KcGePoint2d& position, const KyStringA& text, int horizontalMode,
                                   int verticalMode, const KyStringA& typeface, double obliquingAngle, double height,
                                   double rotation, double widthFactor, bool upsideDown, bool backward,
                                   bool vertical, const KcGeMatrix2d* matrix, int codePage, KcGePoint2d& low,
                                   KcGePoint2d& high)
{
    std::vector<stuPlacedGlyph> glyphs;
    if (!LayOutTrueTypeText(position, text, horizontalMode, verticalMode, typeface, obliquingAngle, height, rotation,
                            widthFactor, upsideDown, backward, vertical, matrix, false, codePage, glyphs))
        return false;
    bool found = false;
    for (const stuPlacedGlyph& glyph : glyphs) {
        KcGePoint2d glyphLow, glyphHigh;
        if (!TrueTypeCharBox(glyph.outline, glyph.placement, glyphLow, glyphHigh))
            continue;
        // The first glyph that has a box sets low and high outright; each later box only widens
        // them.
        low = found ? KcGePoint2d(std::min(low.x, glyphLow.x), std::min(low.y, glyphLow.y)) : glyphLow;
        high = found ? KcGePoint2d(std::max(high.x, glyphHigh.x), std::max(high.y, glyphHigh.y)) : glyphHigh;
        found = true;
    }
    return found;
}

void GraphUnitOpt::ShapText(const KcGePoint2d&, int, int, int, int64_t, int64_t, double, double, double, double, bool,
                            bool, bool, const KcGeMatrix2d*)
{
}

void GraphUnitOpt::ShxTextEx(const KcGePoint2d&, const KyStringA&, int, int, int64_t, int64_t, double, double, double,
                             double, bool, bool, bool, const KcGeMatrix2d*)
{
}
