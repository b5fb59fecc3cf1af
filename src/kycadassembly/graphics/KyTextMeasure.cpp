/*
 * Measures text for extents. One line's width comes from TrueType glyph advances, the newer SHX
 * text drawer or the older SHX manager; GraphUnitOpt::ComputeText then places it, and its four
 * corners are boxed. Other functions measure a TrueType string's size and ascent at the origin,
 * pick the fonts of a text style, box text through the same path that draws it, and box a
 * rectangle turned about a centre. Results go out through a KyExtents argument or output pointers.
 */
#include "KyTextMeasure.h"

#include <algorithm>

#include "KcGeMatrix2d.h"
#include "KcGeBoundBlock2d.h"
#include "KcGePoint2d.h"
#include "ArxData.h"
#include "GraphUnitOpt.h"
#include "KcGiTextStyle.h"
#include "KernelData.h"
#include "KyNewText.h"
#include "KyShxFilesManage.h"
#include "KyTrueTypeFont.h"
#include "KyTrueTypeFontManager.h"
#include "KyTrueTypeOutline.h"

namespace
{
// Calls `glyph` with each outline of `text` in the TrueType face `typeface`
// that the font gives, decoded as a big-font text (overline and underline
// switches skipped); returns the font's reference height (the glyph height
// that a text height stands for, as the text is drawn), 0 without a font.
template <typename Glyph>
double forEachTrueTypeGlyph(const char* text, const char* typeface, Glyph glyph)
{
    // A missing manager or font, or a non-positive reference height, ends the walk before any
    // glyph is visited.
    KyTTF::KyTrueTypeFontManager* manager = KernelData::get().trueTypeFontManager;
    KyTTF::KyTrueTypeFont* font = manager ? manager->getTrueTypeFont(KyStringA(typeface ? typeface : "")) : nullptr;
    const double above = font ? font->getAbove() : 0.0;
    if (above <= 0.0)
        return 0.0;
    for (const char* at = text; at && *at;)
    {
        int used = 0;
        bool isWide = false;
        const int code = KyShxFilesManage::GetCharCode(at, KyShxFile::kBigfont, used, isWide, true);
        if (code == KyShxFilesManage::kEndOfText)
            break;
        // At least one byte is skipped, so a zero count from the decoder cannot stall the loop.
        at += used > 0 ? used : 1;
        // Negative codes consume bytes but give no glyph.
        if (code < 0)
            continue;
        Ky::stuTrueTypeOutline outline;
        // Glyphs the font cannot fill, or without advance data, are skipped and add no width.
        if (font->getFillTriangle(char16_t(code), outline) != KyResult::eOk || !outline.advance)
            continue;
        glyph(outline);
    }
    return above;
}

// The smallest and largest x and y of the four corners mapped by `map`.
void boxOfCorners(const KcGePoint2d (&corners)[4], const KcGeMatrix2d& map, KcGePoint2d& low, KcGePoint2d& high)
{
    // Seeding both ends with the first corner keeps the box from starting empty; visiting that
    // corner again in the loop changes nothing.
    low = KcGePoint2d(corners[0]).transformBy(map);
    high = low;
    for (const KcGePoint2d& corner : corners) {
        const KcGePoint2d p = KcGePoint2d(corner).transformBy(map);
        low = KcGePoint2d(std::min(low.x, p.x), std::min(low.y, p.y));
        high = KcGePoint2d(std::max(high.x, p.x), std::max(high.y, p.y));
    }
}

// The width of one line of text in its font, as it is drawn.
double textWidth(const char* text, double height, double widthFactor, double oblique, int horizontalMode,
                 int verticalMode, int64_t shxId, int64_t bigShxId, const char* typeface, bool trim, bool newText,
                 int codePage)
{
    if (typeface && *typeface)
    {
        double advances = 0.0;
        const double above = forEachTrueTypeGlyph(
            text, typeface, [&](const Ky::stuTrueTypeOutline& outline) { advances += outline.advance[0]; });
        // Advances are in font units; e.g. advances 1500, reference height 1000, height 2.5 and
        // width factor 0.8 give 1500 * 2.5 / 1000 * 0.8 = 3.0.
        return above > 0.0 ? advances * height / above * widthFactor : 0.0;
    }
    if (newText)
    {
        // Measured unturned and unmirrored: the placement comes after.
        const KyNewText::KyTextStyle style{horizontalMode, verticalMode, shxId, bigShxId, height, 0.0,
                                           widthFactor, oblique, false, false, false, codePage};
        KyNewText::KyTextDraw draw;
        draw.init(KyStringA(text), &style, 0.0);
        return draw.ComputeShxTextWidth(trim);
    }
    // The older SHX manager measures the string as ProcUnicode returns it.
    const KyStringA prepared = KyShxFilesManage::ProcUnicode(KyStringA(text));
    return Ky::ShxFilesManager().ComputeShxTextWidth(prepared.c_str(), shxId, bigShxId, height, widthFactor, trim);
}
} // namespace

namespace KyT
{
bool CalcTextWidth(KyExtents& extents, const KcGePoint3d& position, const KcGeVector3d&, double rotation,
                   double height, double widthFactor, double oblique, const char* text, bool mirrorX, bool mirrorY,
                   bool vertical, int horizontalMode, int verticalMode, int64_t shxId, int64_t bigShxId,
                   const KcGeMatrix2d* transform, const char* typeface, bool, bool, int, int, bool trim,
                   bool newText, int codePage)
{
    // Empty text only adds its insertion point to the extents already held, unlike non-empty text,
    // whose box replaces them.
    if (!text || !*text)
    {
        extents.addPoint(KcGePoint2d(position.x, position.y));
        return true;
    }
    const double width = textWidth(text, height, widthFactor, oblique, horizontalMode, verticalMode, shxId,
                                   bigShxId, typeface, trim, newText, codePage);
    // ComputeText gives the start point in text space and the matrix built from rotation, oblique,
    // mirror flags and transform; the box is built from the start point and then mapped through
    // that matrix.
    KcGePoint2d start;
    KcGeMatrix2d placement;
    GraphUnitOpt::ComputeText(KcGePoint2d(position.x, position.y), width, horizontalMode, verticalMode, height,
                              rotation, oblique, mirrorY, mirrorX, vertical, transform, start, placement);
    // The corners span width by height from the start; e.g. start (1,2), width 3 and height 1 give
    // (1,2), (1,3), (4,2) and (4,3) before mapping.
    const KcGePoint2d corners[4] = {start, KcGePoint2d(start.x, start.y + height),
                                    KcGePoint2d(start.x + width, start.y),
                                    KcGePoint2d(start.x + width, start.y + height)};
    KcGePoint2d low, high;
    boxOfCorners(corners, placement, low, high);
    extents.set(low, high);
    return true;
}

bool CalceTrueTypeFontSize(const char* text, double height, double widthFactor, const char* typeface,
                           KyExtents& extents, double* ascent)
{
    // Empty text adds only the origin.
    if (!text || !*text)
    {
        extents.addPoint(KcGePoint2d(0.0, 0.0));
        return true;
    }
    // Advances and outline bounds in the font's units, scaled once its reference height is known.
    double advances = 0.0;
    double tallest = 0.0;
    double top = 0.0;
    const double above = forEachTrueTypeGlyph(text, typeface, [&](const Ky::stuTrueTypeOutline& outline) {
        // A glyph without an outline box adds neither width nor height, since its advance is
        // summed only here.
        if (!outline.box)
            return;
        KcGePoint2d low, high;
        outline.box->getMinMaxPoints(low, high);
        advances += outline.advance[0];
        tallest = std::max(tallest, high.y - low.y);
        top = std::max(top, high.y);
    });
    // f turns font units into drawing units; e.g. height 2, reference height 1000 and tallest
    // outline 1200 give f = 0.002 and box height max(2, 2.4) = 2.4. Without a font every size is 0
    // except the box height, which stays the text height.
    const double f = above > 0.0 ? height / above : 0.0;
    const double width = f * widthFactor * advances;
    const double boxHeight = std::max(height, tallest * f);
    extents.set(KcGePoint2d(0.0, 0.0), KcGePoint2d(width, boxHeight));
    // top starts at 0, so glyphs wholly below the baseline give an ascent of 0.
    if (ascent)
        *ascent = top * f;
    return true;
}

bool DrawsTrueTypeText(const char* typeface)
{
    // TrueType drawing needs both the global support flag and a non-empty face name.
    return Ky::arxData().supportTrueTypeFont && typeface && *typeface;
}

DrawnTextFonts TextStyleFonts(const KcGiTextStyle& style)
{
    DrawnTextFonts fonts;
    const KyShxFilesManage& shx = Ky::ShxFilesManager();
    // The main font id is always looked up; the big font only when a name is given, else bigFontId
    // keeps its initial value.
    fonts.fontId = shx.GetIdForShxFileName(KyStringA(style.fileName()), nullptr, false, true);
    const char* bigFontName = style.bigFontFileName();
    if (bigFontName && *bigFontName)
        fonts.bigFontId = shx.GetIdForShxFileName(KyStringA(bigFontName), nullptr, true, true);
    style.font(fonts.typeface, fonts.bold, fonts.italic, fonts.charset, fonts.pitchAndFamily);
    return fonts;
}

bool CalcDrawnTextExtents(KyExtents& extents, const KcGePoint2d& position, double rotation, const char* text,
                          const KcGiTextStyle& style, int horizontalMode, int verticalMode, int codePage)
{
    const DrawnTextFonts fonts = TextStyleFonts(style);
    KcGePoint2d low, high;
    bool drawn = false;
    // Follows DrawsTrueTypeText, so the box comes from the same font path that draws the text.
    if (DrawsTrueTypeText(fonts.typeface)) {
        drawn = GraphUnitOpt::TrueTypeTextBox(position, KyStringA(text), horizontalMode, verticalMode,
                                              KyStringA(fonts.typeface), style.obliquingAngle(), style.textSize(),
                                              rotation, style.xScale(), style.isUpsideDown(), style.isBackward(),
                                              style.isVertical(), nullptr, codePage, low, high);
    } else {
        const KyNewText::KyTextStyle shx{horizontalMode,     verticalMode,        fonts.fontId,
                                         fonts.bigFontId,    style.textSize(),    rotation,
                                         style.xScale(),     style.obliquingAngle(), style.isUpsideDown(),
                                         style.isBackward(), style.isVertical(),  codePage};
        KyNewText::KyTextDraw drawer;
        drawer.init(KyStringA(text), &shx, 0.0);
        drawn = drawer.ShxDrawnBox(position, nullptr, low, high);
    }
    // On failure the extents are left untouched and false is returned.
    if (drawn)
        extents.set(low, high);
    return drawn;
}

void CalcRotationRect(double minX, double minY, double maxX, double maxY, double angle, double* width,
                      double* height, const double* centreX, const double* centreY, double* minXOut, double* minYOut,
                      double* maxXOut, double* maxYOut)
{
    // The turn is about the given centre only when both coordinates are given, else about the
    // rectangle's middle.
    const KcGePoint2d centre = centreX && centreY ? KcGePoint2d(*centreX, *centreY)
                                                  : KcGePoint2d((minX + maxX) / 2, (minY + maxY) / 2);
    const KcGeMatrix2d turn = KcGeMatrix2d::rotation(angle, centre);
    // E.g. the box 0..2 by 0..1 turned a quarter turn about its middle (1, 0.5) spans 0.5..1.5 by
    // -0.5..1.5, so width 1 and height 2.
    const KcGePoint2d corners[4] = {KcGePoint2d(minX, minY), KcGePoint2d(minX, maxY), KcGePoint2d(maxX, maxY),
                                    KcGePoint2d(maxX, minY)};
    KcGePoint2d low, high;
    boxOfCorners(corners, turn, low, high);
    // Each output is written only when its pointer is given.
    if (width)
        *width = high.x - low.x;
    if (height)
        *height = high.y - low.y;
    if (minXOut)
        *minXOut = low.x;
    if (minYOut)
        *minYOut = low.y;
    if (maxXOut)
        *maxXOut = high.x;
    if (maxYOut)
        *maxYOut = high.y;
}
} // namespace KyT
