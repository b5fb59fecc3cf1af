#pragma once

#include <cstdint>

#include "KcDbExtents.h"
#include "KcGePoint3d.h"

// Placement of a dimension's measured text: the text box turned about the text
// position and crossed with a line, and text angles turned by quadrant.
//
// The box is measured from its own origin: its corners are first moved by half
// its maximum point (which centres it), then turned by `angle` and moved to
// `textPosition`. Corners are top left, top right, bottom left, bottom right.

// Crosses the line Q1-Q2 with the top and bottom edges, or, when it misses the
// top edge, with the left and right edges. The corners (z 0) come back in
// `corners`; `code1` and `code2` are the crossing codes of DimIntersectLines,
// `code2` untouched when the second edge was not tried. False when both
// crossings lie on their edges (codes 1 or 3), true otherwise.
bool DimTextBoxLineCrossings(const KcDbExtents& box, double angle, const KcGePoint3d& textPosition,
                             const KcGePoint3d& q1, const KcGePoint3d& q2, KcGePoint3d& crossing1,
                             KcGePoint3d& crossing2, KcGePoint3d corners[4], int16_t& code1, int16_t& code2);

// True when the segment Q1-Q2 crosses two edges of the box (corners at the z
// of the text position), the crossings in `crossing1` and `crossing2`.
bool DimTextBoxSegmentCrossings(const KcDbExtents& box, double angle, const KcGePoint3d& textPosition,
                                const KcGePoint3d& q1, const KcGePoint3d& q2, KcGePoint3d& crossing1,
                                KcGePoint3d& crossing2);

// Turns a text angle by its quadrant. With `keepAngle` it gains pi when `flip`
// is set and stays otherwise. Without it the angle a becomes, by quadrant
// (flip clear / set): up to pi/2, 2pi - a / pi - a; up to pi, pi - a / 2pi - a
// (both about the quarter written to 12 decimals); below 4.712388980385,
// 3pi - a / 2pi - a; otherwise 2pi - a / 3pi - a (about 4.712388980385).
// The result is in [0, 2pi).
void DimReflectTextAngle(bool keepAngle, bool flip, double& angle);
