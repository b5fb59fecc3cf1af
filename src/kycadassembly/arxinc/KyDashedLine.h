#pragma once

#include <vector>

#include "KcArray.h"
#include "KyExport.h"

namespace Ky
{
// One piece of a dashed segment: start x, start y, end x, end y. A dot or an
// end mark may start and end at the same point.
struct stuLineSeg
{
    double x1;
    double y1;
    double x2;
    double y2;
};
} // namespace Ky

// Dash walks of simple linetypes. A pattern is read cyclically: a positive
// element is a dash of that length, a negative one a gap of its absolute
// length, zero a dot. Pieces are appended to `out` (never cleared) in walking
// order, each running from the segment's start towards its end. A segment the
// walk cannot dash (a pattern of fewer than two elements, an extent below 1e-4
// along the walking axis, a zero pattern length, more than 3000 pattern
// lengths, a coordinate or pattern value that is not finite) comes back whole.
// A walk covers at most 3000 pattern elements.
//
// thread: any; callers must not share an output list, phase or pending list.
namespace KyT
{
// Dashes the segment with the pattern started afresh at (x1, y1). With
// `markGaps` a segment ending inside a gap ends with a mark of min(L, T)/100
// (L the segment length, T the pattern length) ending at (x2, y2), and each
// pass through a leading gap or dot leaves a mark too. A segment not longer
// than the first element, or a walk that left the output empty, gives the
// whole segment. Always true.
KYCAD_API bool CalcDashedLine(double x1, double y1, double x2, double y2, const KcArray<double>& pattern,
                              KcArray<Ky::stuLineSeg>& out, bool markGaps);
// The same with every pattern element multiplied by `scale` (the length and
// ratio tests included, but not the first-element test).
KYCAD_API bool CalcDashedLine(double x1, double y1, double x2, double y2, const std::vector<double>& pattern,
                              KcArray<Ky::stuLineSeg>& out, bool markGaps, double scale);

// Continues the pattern from the phase (`index`, the element the previous
// segment ended in; `used`, how much of it was consumed) and leaves the phase
// where this segment ends. A new curve starts at (0, 0). A gap still open at
// the end of a segment collects its pieces in `pending` (may be null); a drawn
// dash discards them, and on the `last` segment of the curve they are drawn
// after the closing piece, so that the curve visibly reaches its end.
// Whole-segment fall-backs reset the phase to (0, 0), empty `pending` and
// answer true; otherwise true when `out` holds a piece afterwards. A walk
// stopped at its element limit leaves the phase at (0, 0).
KYCAD_API bool CalcDashedLine2(double x1, double y1, double x2, double y2, const KcArray<double>& pattern,
                               KcArray<Ky::stuLineSeg>& out, int& index, double& used, bool last,
                               KcArray<Ky::stuLineSeg>* pending);
// The same without a pending list and with every element multiplied by
// `scale`; the ratio test still uses the unscaled pattern length.
KYCAD_API bool CalcDashedLine2(double x1, double y1, double x2, double y2, const std::vector<double>& pattern,
                               KcArray<Ky::stuLineSeg>& out, int& index, double& used, bool last, double scale);
} // namespace KyT
