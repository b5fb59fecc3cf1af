#pragma once

#include <cstdint>

#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KyExport.h"
#include "KyExtents.h"

class KcGeMatrix2d;
class KcGePoint2d;
class KcGiTextStyle;

namespace KyT
{
// The box of one line of text laid out as it is drawn: at `position`, placed
// by the graphic text modes, turned by `rotation`, in the SHX fonts of the two
// ids or in the TrueType `typeface` when one is given, sheared by `oblique`,
// reflected by the mirror flags and mapped by `transform` (may be null) as
// the drawn text is. The box is the nominal height high (descenders are not
// measured); `trim` ends the width at the last glyph's ink; `newText`
// measures through the text iterator from `codePage`. A null or empty text
// adds `position` to `extents`; any other sets them. The normal and the
// TrueType style flags are not read. Always true. thread: as the font
// managers.
KYCAD_API bool CalcTextWidth(KyExtents& extents, const KcGePoint3d& position, const KcGeVector3d& normal,
                             double rotation, double height, double widthFactor, double oblique, const char* text,
                             bool mirrorX, bool mirrorY, bool vertical, int horizontalMode, int verticalMode,
                             int64_t shxId, int64_t bigShxId, const KcGeMatrix2d* transform, const char* typeface,
                             bool bold, bool italic, int charset, int pitchAndFamily, bool trim, bool newText,
                             int codePage);

// Whether the engine's text primitive draws a text of the TrueType face
// `typeface` as TrueType outlines (TrueType text is on and a face is named),
// rather than in the SHX fonts; the per-regeneration limit of TrueType texts
// (KyTmpGraphUnitCount) aside.
KYCAD_API bool DrawsTrueTypeText(const char* typeface);

// The fonts the engine's text primitive draws a style's texts in.
struct DrawnTextFonts
{
    // The SHX font ids: the font file's (the default font when that is not
    // loaded), the big font file's (0 without one).
    int64_t fontId = 0;
    int64_t bigFontId = 0;
    // The TrueType face and its properties. lifetime: as the style's.
    const char* typeface = nullptr;
    bool bold = false;
    bool italic = false;
    int charset = 0;
    int pitchAndFamily = 0;
};
KYCAD_API DrawnTextFonts TextStyleFonts(const KcGiTextStyle& style);

// The box of what the engine's text primitive (KcGiWorldGeometryImp's text
// and MText) draws for one line of `text` in `style` at `position`, turned
// by `rotation` and placed by the graphic text modes: the SHX text's
// nominal box and every point of its strokes, or every TrueType glyph's
// box, descenders and ascenders included, the text decoded from `codePage`
// as it is drawn. Unlike CalcTextWidth it measures what the drawing fills,
// not the layout. False, leaving `extents` alone, when nothing is drawn.
// thread: as the font managers.
KYCAD_API bool CalcDrawnTextExtents(KyExtents& extents, const KcGePoint2d& position, double rotation,
                                    const char* text, const KcGiTextStyle& style, int horizontalMode,
                                    int verticalMode, int codePage);

// The unrotated box (0, 0)-(width, height) of `text` in the TrueType font
// `typeface` at `height`: the width sums the characters' advances, the
// height is at least `height` and reaches the tallest glyph; `ascent`, when
// given, receives the highest glyph top. Overline and underline switches and
// characters without a glyph add nothing. A null or empty text adds the
// origin to `extents` and leaves `ascent` alone. Always true. thread: as the
// font managers.
KYCAD_API bool CalceTrueTypeFontSize(const char* text, double height, double widthFactor, const char* typeface,
                                     KyExtents& extents, double* ascent);

// The box of the rectangle (minX, minY)-(maxX, maxY) turned by `angle`
// about (*centreX, *centreY), or about its middle when either is null: its
// width and height and its corners, each written when its pointer is given.
KYCAD_API void CalcRotationRect(double minX, double minY, double maxX, double maxY, double angle, double* width,
                                double* height, const double* centreX, const double* centreY, double* minXOut,
                                double* minYOut, double* maxXOut, double* maxYOut);
} // namespace KyT
