#pragma once

#include <cstdint>

#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KyExport.h"
#include "KyExtents.h"

class KcGeMatrix2d;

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
