#pragma once

#include <cstdint>

#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KyExport.h"
#include "KyExtents.h"

class KcGeMatrix2d;

namespace KyT
{
// A measure of one line of text, with the arguments of CalcTextWidth.
typedef bool (*CalcTextWidthFunction)(KyExtents& extents, const KcGePoint3d& position, const KcGeVector3d& normal,
                                      double rotation, double height, double widthFactor, double oblique,
                                      const char* text, bool mirrorX, bool mirrorY, bool vertical,
                                      int horizontalMode, int verticalMode, int64_t shxId, int64_t bigShxId,
                                      const KcGeMatrix2d* transform, const char* typeface, bool bold, bool italic,
                                      int charset, int pitchAndFamily, bool trim, bool newText, int codePage);

// The box of one line of text laid out as it is drawn: at `position`, placed
// by the graphic text modes, turned by `rotation`, in the SHX fonts of the two
// ids or in the TrueType `typeface` when one is given. True with `extents`
// set; false, `extents` untouched, when the text cannot be measured.
//
// The least measure the text entity needs: no glyphs are read yet, so the
// built-in measure answers false for every text. The installed measure
// (SetCalcTextWidthFunction) answers instead. thread: any.
KYCAD_API bool CalcTextWidth(KyExtents& extents, const KcGePoint3d& position, const KcGeVector3d& normal,
                             double rotation, double height, double widthFactor, double oblique, const char* text,
                             bool mirrorX, bool mirrorY, bool vertical, int horizontalMode, int verticalMode,
                             int64_t shxId, int64_t bigShxId, const KcGeMatrix2d* transform, const char* typeface,
                             bool bold, bool italic, int charset, int pitchAndFamily, bool trim, bool newText,
                             int codePage);

// Makes `measure` the measure of CalcTextWidth (null: the built-in one) and
// returns the one it replaces.
KYCAD_API CalcTextWidthFunction SetCalcTextWidthFunction(CalcTextWidthFunction measure);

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
