#pragma once

#include <vector>

#include "KcArray.h"
#include "KyComplexLineTypeUnit.h"
#include "KyDashedLine.h"
#include "KyExport.h"
#include "SpaceData.h"

class GraphUnitOpt;
class KcGeMatrix2d;

// Dash walks of complex linetypes: patterns whose text and shape elements are
// drawn on the line. They follow the simple walks (walking axis, end test,
// pieces appended to `out` in walking order, never cleared) and at each text
// or shape element have `opt` create its strokes at the element's place,
// turned by the segment's direction when the element's rotation is relative.
// The created units are appended to the chain (`head`, `tail`); the plain
// forms build grid units, the WebNew forms drawing-unit stroke arrays.
//
// `matrix` (may be null) maps the segment into the coordinates in which texts
// are created: the direction comes from the transformed end points and every
// text point is transformed; the pieces stay in the input coordinates.
// `scale` multiplies every element's step. A list of fewer than two elements,
// an extent below 1e-4 along the walking axis or a value that is not finite
// gives the whole segment. While a graphic-unit count is running, at most
// 60,000 texts and shapes are created per count. A walk covers at most 3000
// elements.
//
// thread: the regenerating thread; callers must not share lists, chains or phases.
namespace KyT
{
// Walks the pattern afresh from (x1, y1). A text or shape is drawn only when
// the element after it ends strictly before the segment's end; a dropped one
// that a gap led up to makes the final dash start where that gap began. A
// segment not longer than its first element, a zero pattern length, more than
// 3000 pattern lengths, or a walk that left `out` empty give the whole
// segment. With `markGaps` an end inside a gap, and a leading gap or dot,
// leave marks of min(L, T)/100 as the simple walk does. Always true.
KYCAD_API bool CalcComplexDashedLine(double x1, double y1, double x2, double y2,
                                     const std::vector<Ky::stuComplexLineTypeUnit>& units, const GraphUnitOpt* opt,
                                     KcArray<Ky::stuLineSeg>& out, SpaceData::stuShxTextProperyUnit*& tail,
                                     SpaceData::stuShxTextProperyUnit*& head, bool markGaps,
                                     const KcGeMatrix2d* matrix, double scale);
KYCAD_API bool CalcComplexDashedLine_WebNew(double x1, double y1, double x2, double y2,
                                            const std::vector<Ky::stuComplexLineTypeUnit>& units,
                                            const GraphUnitOpt* opt, KcArray<Ky::stuLineSeg>& out,
                                            SpaceData::stuUnitDoubleArray*& tail,
                                            SpaceData::stuUnitDoubleArray*& head, bool markGaps,
                                            const KcGeMatrix2d* matrix, double scale);

// Continues the pattern from the phase (`index`, the element the previous
// segment ended in; `used`, how much of its step was consumed) and leaves the
// phase where this segment ends; a new curve starts at (0, 0). Gaps and dots
// ending inside the segment draw nothing; `endPiece` draws the piece reaching
// the segment's end whatever its element. With `roomForNext` a text is drawn
// only when the element after it (not wrapping round) ends before the end.
// With `logicToDrawing` text points are converted from the view's logical
// coordinates to drawing ones first. Fall-backs give the whole segment, reset
// the phase and answer true; otherwise true when `out` holds a piece
// afterwards. A walk stopped at its element limit leaves the phase at (0, 0).
KYCAD_API bool CalcComplexDashedLine2(double x1, double y1, double x2, double y2,
                                      const std::vector<Ky::stuComplexLineTypeUnit>& units, const GraphUnitOpt* opt,
                                      KcArray<Ky::stuLineSeg>& out, SpaceData::stuShxTextProperyUnit*& tail,
                                      SpaceData::stuShxTextProperyUnit*& head, int& index, double& used,
                                      bool endPiece, const KcGeMatrix2d* matrix, bool logicToDrawing,
                                      bool roomForNext, double scale);
// The same creating stroke arrays; it also gives the whole segment for a zero
// pattern length or more than 3000 pattern lengths. `logicToDrawing` has no
// effect.
KYCAD_API bool CalcComplexDashedLine2_WebNew(double x1, double y1, double x2, double y2,
                                             const std::vector<Ky::stuComplexLineTypeUnit>& units,
                                             const GraphUnitOpt* opt, KcArray<Ky::stuLineSeg>& out,
                                             SpaceData::stuUnitDoubleArray*& tail,
                                             SpaceData::stuUnitDoubleArray*& head, int& index, double& used,
                                             bool endPiece, const KcGeMatrix2d* matrix, bool logicToDrawing,
                                             bool roomForNext, double scale);
} // namespace KyT
