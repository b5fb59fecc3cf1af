#pragma once

#include <vector>

#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KyExport.h"

class KcGeCircArc2d;

// The arithmetic of the world geometry's primitives, over plain values.
namespace Ky
{
// `angle` brought into 0..2pi: above 2pi modulo 2pi, below 0 modulo 2pi plus
// 2pi; exactly 2pi stays.
KYCAD_API double WorldDrawAngle(double angle);
// The span an ellipse is drawn over: the end, then the start, brought into
// 0..2pi; a start within 1e-10 of 0 with an end within 1e-4 of 2pi becomes
// the whole ellipse, 0 to 2pi, and so does any span that sweeps a whole turn
// within 1e-4 (KyT::IsWholeTurnSpan: -pi to pi, pi/2 to 5pi/2).
KYCAD_API void EllipseDrawSpan(double& start, double& end);
// The counter-clockwise angles from the X axis of a 2D circular arc: r the
// angle of its reference vector, s and e its own angles; a clockwise arc (a
// mirror made it) runs from r - e to r - s, another from r + s to r + e.
// Neither is brought into one turn.
KYCAD_API void CounterClockwiseArcAngles(const KcGeCircArc2d& arc, double& start, double& end);
// The same, each brought into 0..2pi (WorldDrawAngle).
KYCAD_API void TransformedArcAngles(const KcGeCircArc2d& arc, double& start, double& end);
// Points of the circular arc about `center` of `radius` that starts along
// `startVector` (its part across `normal`) and turns about `normal` through
// `sweepAngle` (at most one turn either way), with chords whose sagitta stays
// within `tolerance`; the first point lies on the start vector, the last at
// the swept point. Empty when the normal or the start vector is zero or
// along the normal, or a value is not finite.
KYCAD_API std::vector<KcGePoint3d> SampleCircularArc(const KcGePoint3d& center, double radius,
                                                      const KcGeVector3d& normal, const KcGeVector3d& startVector,
                                                      double sweepAngle, double tolerance);
// The box of that arc as a whole, not its chords: its two ends and every
// point of it where a coordinate is extreme. False, leaving `low` and
// `high` as they were, when SampleCircularArc gives no point.
KYCAD_API bool CircularArcBox(const KcGePoint3d& center, double radius, const KcGeVector3d& normal,
                              const KcGeVector3d& startVector, double sweepAngle, KcGePoint3d& low,
                              KcGePoint3d& high);
// The absolute value of the smallest element of a dash list, 0 counting as
// a candidate: its longest gap.
KYCAD_API double LongestGapOfDashes(const std::vector<double>& dashes);
} // namespace Ky
