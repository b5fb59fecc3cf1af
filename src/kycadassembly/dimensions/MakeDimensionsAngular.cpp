// The layout of two-line and three-point angular dimensions.
//
// MakeDimensions::MakeAngularDim is a driver over named steps: the drag
// state, the vertex, the arc point, the rays and the sector, its side and
// sweep, the far ends of the extension lines, their origins and the measured
// angle (three-point or two-line), the text, and the fit of text and
// arrowheads on the arc; EmitAngularDim then writes the block. The steps
// share a DimAngularLayout (MakeDimensions.h), which the text placement
// (PlaceAngularTextAbove, PlaceAngularTextOutside) and the output read, and
// an AngularFrame of the directions worked out before the fit. Angles are
// brought into [0, 2pi) with KyT::NormalizeAngPrecise; an arc without a
// radius draws no arc pieces and no arrowheads. The arc and segment routines
// live in MakeDimensionsArcs.cpp, the rest of the generator in
// MakeDimensions.cpp and the other MakeDimensions*.cpp files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "ArxData.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbMText.h"
#include "KyDimData.h"
#include "KyDimGeometry.h"
#include "KyDimText.h"
#include "KyMathConstants.h"
#include "KyNumeric.h"
#include "MakeDimensions.h"

namespace
{
// A quarter turn to 12 decimals, as the angular layout has always written it.
constexpr double kAngularHalfPi = 1.570796326795;
// The quadrant limits of the text beyond the arc, 1e-11 short of a quarter
// and a half turn, so that a text at either angle goes to the next quadrant.
constexpr double kAngularBelowQuarter = 1.570796326785;
constexpr double kAngularBelowHalf = 3.141592653579793;

double angularDirection(const KcGePoint3d& from, const KcGePoint3d& to)
{
    return DimVectorAngle(&from, &to);
}

KcGePoint3d angularPolar(const KcGePoint3d& base, double angle, double distance)
{
    KcGePoint3d out;
    DimPolarPoint(base, angle, distance, out);
    return out;
}

// `point` turned about `center` by `angle` in the xy plane.
KcGePoint3d angularTurn(const KcGePoint3d& point, const KcGePoint3d& center, double cosA, double sinA)
{
    const double dx = point.x - center.x;
    const double dy = point.y - center.y;
    return KcGePoint3d(center.x + dx * cosA - dy * sinA, center.y + dx * sinA + dy * cosA, point.z);
}

double angularDistance(const KcGePoint3d& p, const KcGePoint3d& q)
{
    return DimPointDistance(&p, &q);
}

// The 2D angle between two vectors from the vertex; 0 when one of them has
// no length.
double angularBetween(const KcGePoint3d& a, const KcGePoint3d& b, const KcGePoint3d& vertex)
{
    const double ax = a.x - vertex.x;
    const double ay = a.y - vertex.y;
    const double bx = b.x - vertex.x;
    const double by = b.y - vertex.y;
    const double lengths = std::sqrt(ax * ax + ay * ay) * std::sqrt(bx * bx + by * by);
    if (!(lengths > 0.0) || !std::isfinite(lengths))
        return 0.0;
    const double q = std::max(-1.0, std::min(1.0, (ax * bx + ay * by) / lengths));
    return std::acos(q);
}

bool angularFinite(const KcGePoint3d& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// `value` normalised against `base` as the second angle of a pair.
double angularAgainst(double base, double value)
{
    KyT::NormalizeAngPrecise(base, &value);
    return value;
}

double angularAlone(double value)
{
    KyT::NormalizeAngPrecise(value);
    return value;
}

} // namespace

uint32_t MakeDimensions::IntersectTextBoxWithArc(double bx, double by, double direction, const KcGePoint3d& textPos,
                                                 const KcGePoint3d& center, double radius, double r0, double r1,
                                                 KcGePoint3d* points)
{
    const double c = std::cos(direction);
    const double s = std::sin(direction);
    auto corner = [&](double x, double y) {
        return KcGePoint3d(x * c - y * s + textPos.x, x * s + y * c + textPos.y, 0.0);
    };
    const KcGePoint3d k[4] = {corner(-bx, by), corner(bx, by), corner(-bx, -by), corner(bx, -by)};
    const int edges[4][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}};
    uint32_t packed = 0;
    for (int i = 0; i < 4; ++i) {
        const int result = IntersectSegmentArc(k[edges[i][0]], k[edges[i][1]], center, radius, r0, r1,
                                               points[2 * i], points[2 * i + 1]);
        packed |= (uint32_t(result) & 0xFFu) << (8 * i);
    }
    return packed;
}

void MakeDimensions::SplitArcAroundText(double bx, double by, double direction, const KcGePoint3d& center,
                                        double radius, double r0, double r1, double first, double last,
                                        double* pieces, int& count)
{
    KcGePoint3d points[8];
    const uint32_t packed =
        IntersectTextBoxWithArc(bx, by, direction, m_pDimData->textPoint, center, radius, r0, r1, points);
    int n = 0;
    pieces[n++] = first;
    for (int i = 0; i < 4; ++i) {
        const uint32_t b = (packed >> (8 * i)) & 0xFFu;
        if (b == 255u)
            continue;
        if (b == 15u) {
            if (n < 5)
                pieces[n++] = angularDirection(center, points[2 * i]);
            if (n < 5)
                pieces[n++] = angularDirection(center, points[2 * i + 1]);
        } else if ((b & 12u) == 12u) {
            if (n < 5)
                pieces[n++] = angularDirection(center, points[2 * i + 1]);
        } else if ((b & 3u) == 3u) {
            if (n < 5)
                pieces[n++] = angularDirection(center, points[2 * i]);
        }
    }
    for (int i = 1; i < n; ++i) {
        if (pieces[i] < pieces[0])
            pieces[i] += KyMath::kTwoPi;
    }
    std::sort(pieces, pieces + n);
    pieces[n] = last;
    count = n;
}

bool MakeDimensions::PlaceAngularTextAbove(DimData* data, double bx, double by, const KcGePoint3d& center)
{
    const DimVarEntry* vars = m_pDimVars;
    KcGePoint3d& t = data->textPoint;
    const double theta = angularDirection(center, t);
    double c = TextClearance(vars);
    const int tad = vars[kDimTad].intValue;
    if (vars[kDimTih].intValue == 0) {
        if (tad == 1 || tad == 3) {
            if (theta >= KyMath::kPi)
                c = -c;
        } else if (tad != 2) {
            return false;
        }
        if (c == 0.0)
            return false;
        const double distance = angularDistance(t, center) + c;
        t = KcGePoint3d(center.x + distance * std::cos(theta), center.y + distance * std::sin(theta), center.z);
        return true;
    }
    const bool twoLine = (data->dimType & 2) != 0;
    const KcGePoint3d& arcPoint = twoLine ? data->point16 : data->point10;
    const double r = angularDistance(center, arcPoint);
    const bool up = std::fabs(theta - kAngularHalfPi) < 1e-11;
    const bool down = std::fabs(theta - 4.712388980385) < 1e-11;
    const double dx = bx;
    const double dy = by;
    if (tad == 1) {
        if (!up && !down)
            return false;
        t.y += c;
        return true;
    }
    if (tad != 2 && tad != 3)
        return false;
    if (std::fabs(theta) < 1e-11) {
        t.x -= c;
        return true;
    }
    const double gap = std::fabs(vars[kDimGap].realValue);
    const double m = r + gap;
    const double x = center.x + m * std::cos(theta);
    const double y = center.y + m * std::sin(theta);
    if (theta < kAngularBelowQuarter) {
        t.x = x + dx;
        t.y = y + dy;
        return true;
    }
    if (up) {
        t.y += c;
        return true;
    }
    if (theta < kAngularBelowHalf) {
        t.x = x - dx;
        t.y = y + dy;
        return true;
    }
    if (std::fabs(theta - KyMath::kPi) < 1e-11) {
        t.x -= c;
        return true;
    }
    if (tad == 2) {
        if (theta >= 4.712388980375 && down) {
            t.y -= c;
        } else {
            t.x = theta >= 4.712388980375 ? x + dx : x - dx;
            t.y = y - dy;
        }
        return true;
    }
    const double inner = r - gap;
    const double ix = center.x + inner * std::cos(theta);
    const double iy = center.y + inner * std::sin(theta);
    if (theta < 4.712388980375) {
        t.x = ix + dx;
        t.y = iy + dy;
    } else if (!down) {
        t.x = ix - dx;
        t.y = iy + dy;
    } else {
        t.y += c;
    }
    return true;
}

void MakeDimensions::PlaceAngularTextOutside(DimData* data, DimAngularLayout& layout)
{
    const DimVarEntry* vars = m_pDimVars;
    const double a = vars[kDimAsz].realValue * vars[kDimScale].realValue;
    const double r = layout.radius;
    const double cosPhi = 1.0 - a * a / (r * r);
    const double sinPhi = std::sqrt(std::fabs(1.0 - cosPhi * cosPhi));
    const KcGePoint3d& start = layout.side == 1 ? layout.arcStart : layout.arcEnd;
    const KcGePoint3d q = angularTurn(start, layout.vertex, cosPhi, -sinPhi);
    double* list = layout.pieces;
    list[0] = layout.arcInsideStart;
    list[1] = layout.arcInsideEnd;
    KyT::NormalizeAngPrecise(list[0], &list[1]);
    list[2] = angularDirection(layout.vertex, q);
    if (layout.twoLine) {
        double smallest = angularAgainst(list[2], layout.rays[0]);
        for (int i = 1; i < 4; ++i)
            smallest = std::min(smallest, angularAgainst(list[2], layout.rays[i]));
        list[3] = smallest;
    } else {
        list[3] = angularDirection(layout.vertex, layout.side == 1 ? layout.p1 : layout.p2);
    }
    layout.leader0 = angularPolar(layout.vertex, list[2], r);
    const bool horizontal = vars[kDimToh].intValue != 0;
    double tau = 0.0;
    KcGePoint3d anchor;
    if (horizontal) {
        tau = list[0] > KyMath::kPi ? KyMath::kPi : 0.0;
        layout.leader1 = angularPolar(layout.leader0, tau, a);
        layout.leader = true;
        anchor = layout.leader1;
    } else {
        tau = 2.0 * list[3] - layout.arrowChordStart;
        anchor = layout.leader0;
    }
    KcGePoint3d& t = data->textPoint;
    const double halfWidth = layout.textHalfWidth;
    t = KcGePoint3d(anchor.x + halfWidth * std::cos(tau), anchor.y + halfWidth * std::sin(tau), anchor.z);
    if (tau < 0.0)
        tau += KyMath::kTwoPi;
    else if (tau > KyMath::kTwoPi)
        tau -= KyMath::kTwoPi;
    double c = TextClearance(vars);
    const int tad = vars[kDimTad].intValue;
    bool underline = false;
    if (horizontal) {
        if (tad == 2 && tau >= KyMath::kPi)
            c = -c;
        if ((tad == 1 || tad == 2 || tad == 3) && c != 0.0) {
            t.y += c;
            underline = true;
        }
    } else if (tad == 1 || tad == 2 || tad == 3) {
        double offset = tau + kAngularHalfPi;
        if (tad != 2 && tau < KyMath::kPi)
            offset = tau - kAngularHalfPi;
        t.x += c * std::cos(offset);
        t.y += c * std::sin(offset);
        underline = true;
    }
    if (underline) {
        const KcGePoint3d& from = horizontal ? layout.leader1 : layout.leader0;
        layout.leader1 = angularPolar(from, tau, 2.0 * layout.textHalfWidth);
        layout.leader = true;
    }
    layout.count = 3;
    layout.outside = true;
    layout.outsideDirection = tau;
}

bool MakeDimensions::EmitAngularDim(DimAngularLayout& layout)
{
    DimData* data = m_pDimData;
    const DimVarEntry* vars = m_pDimVars;
    const int16_t pointWeight = DimCurrentLineWeight();
    GetArrowBlocks(m_pDatabase, data, m_pDimVars, m_strArrowBlock1, m_strArrowBlock2);
    if (!openBlock())
        return false;
    double direction = layout.outside ? layout.outsideDirection : layout.textDirection;
    if (direction > 4.71238898038469)
        direction -= KyMath::kTwoPi;
    if (direction > KyMath::kHalfPi)
        direction -= KyMath::kPi;
    const double scale = vars[kDimScale].realValue;
    if (DimAddMText(m_strLayer, int16_t(vars[kDimClrt].intValue), int16_t(data->lineWeight), data->textPoint,
                    vars[kDimTxt].realValue * scale, layout.text.c_str(), direction, 0.0,
                    vars[kDimTxsty].strValue, vars[kDimTxsty].objectId, KcDbMText::kMiddleCenter,
                    m_pBlock) != kDimWriteDone)
        return false;
    const int16_t extColor = int16_t(vars[kDimClre].intValue);
    const KcGePoint3d threePoint[3] = {layout.p1, layout.p2, layout.vertex};
    const KcGePoint3d twoLine[4] = {data->point10, data->point13, data->point14, data->point15};
    const KcGePoint3d* points = layout.twoLine ? twoLine : threePoint;
    const int pointCount = layout.twoLine ? 4 : 3;
    for (int i = 0; i < pointCount; ++i) {
        if (DimAddPoint(m_strLayer, extColor, pointWeight, points[i], m_pBlock) != kDimWriteDone)
            return false;
    }
    const bool forward = layout.twoLine || layout.side == 1;
    const bool sd1 = vars[kDimSd1].intValue != 0;
    const bool sd2 = vars[kDimSd2].intValue != 0;
    const KcGePoint3d zero[2];
    const bool flip = 1 - layout.side != 0;
    const struct
    {
        const KcGePoint3d& tip;
        const KyStringA& block;
        double dir;
        bool suppressed;
    } arrows[2] = {
        {layout.arcStart, m_strArrowBlock1, layout.arrowChordStart - KyMath::kPi, layout.side == 1 ? sd1 : sd2},
        {layout.arcEnd, m_strArrowBlock2, layout.arrowChordEnd - KyMath::kPi, layout.side == 1 ? sd2 : sd1},
    };
    for (const auto& arrow : arrows) {
        // An arrowhead without a direction (no radius) is left out.
        if (arrow.suppressed || !std::isfinite(arrow.dir) || !angularFinite(arrow.tip))
            continue;
        if (!AddArrowhead(zero, arrow.block, m_pBlock, std::sin(arrow.dir), std::cos(arrow.dir), arrow.dir, flip,
                          false, arrow.tip, data, m_pDimVars))
            return false;
    }
    const int16_t extWeight = int16_t(vars[kDimLwe].intValue);
    const bool se1 = vars[kDimSe1].intValue != 0;
    const bool se2 = vars[kDimSe2].intValue != 0;
    if (layout.drawExt1 && !(forward ? se1 : se2) &&
        AddLine(m_strLayer, extColor, extWeight, layout.start1, layout.end1, m_pBlock) != kDimWriteDone)
        return false;
    if (layout.drawExt2 && !(forward ? se2 : se1) &&
        AddLine(m_strLayer, extColor, extWeight, layout.start2, layout.end2, m_pBlock) != kDimWriteDone)
        return false;
    const int16_t lineColor = int16_t(vars[kDimClrd].intValue);
    const int16_t lineWeight = int16_t(vars[kDimLwd].intValue);
    for (int j = 0; j < layout.count && j + 1 < 6; j += 2) {
        if (AddArc(m_strLayer, lineColor, lineWeight, layout.vertex, layout.radius, layout.pieces[j],
                   layout.pieces[j + 1], m_pBlock) != kDimWriteDone)
            return false;
    }
    if (layout.leader && angularFinite(layout.leader0) && angularFinite(layout.leader1) &&
        AddLine(m_strLayer, lineColor, lineWeight, layout.leader0, layout.leader1, m_pBlock) != kDimWriteDone)
        return false;
    if (vars[kDimGap].realValue * scale < 0.0) {
        const double c = std::cos(direction);
        const double s = std::sin(direction);
        const KcGePoint3d& t = data->textPoint;
        auto corner = [&](double x, double y) {
            return KcGePoint3d(t.x + x * c - y * s, t.y + x * s + y * c, t.z);
        };
        const double halfWidth = layout.textHalfWidth, halfHeight = layout.textHalfHeight;
        return AddFrame(lineColor, lineWeight, corner(-halfWidth, halfHeight), corner(halfWidth, halfHeight),
                        corner(-halfWidth, -halfHeight), corner(halfWidth, -halfHeight), m_pBlock);
    }
    return true;
}

namespace
{
// The directions and sizes of one angular layout that the steps before the
// fit share.
struct AngularFrame
{
    KcGePoint3d* arcPoint = nullptr; // point16 (two-line) or point10 (three-point)
    double arcDirection = 0.0;       // from the vertex to the arc point
    double ray1 = 0.0;               // directions of the two defining lines
    double ray2 = 0.0;
    double startRay = 0.0;           // the rays that bound the sector
    double endRay = 0.0;
    bool sweep = false;              // the sector spans at most a half turn
    double arcFrom = 0.0;            // the arc runs from arcFrom to arcTo
    double arcTo = 0.0;
    double arrowSize = 0.0;          // DIMASZ, DIMEXE and DIMEXO times DIMSCALE
    double extensionBeyond = 0.0;
    double extensionOffset = 0.0;
};

// 2. The vertex: the three-point dimension's centre, or the crossing of the
// two lines; false for parallel lines.
bool angularVertex(DimData& d, DimAngularLayout& layout)
{
    if (!layout.twoLine) {
        layout.vertex = d.point15;
        return true;
    }
    d.xLine1Start = d.point13;
    d.xLine1End = d.point14;
    d.xLine2Start = d.point10;
    d.xLine2End = d.point15;
    return DimIntersectLines(d.point13, d.point14, d.point10, d.point15, layout.vertex) >= 0;
}

// 3. and 4. The arc point and its direction; in a grip drag the arc follows
// the dragged text.
void angularArcPoint(DimData& d, const DimVarEntry* vars, int dragMode, const DimAngularLayout& layout,
                     AngularFrame& frame)
{
    const KcGePoint3d& v = layout.vertex;
    frame.arcPoint = layout.twoLine ? &d.point16 : &d.point10;
    frame.arcDirection = angularDirection(v, *frame.arcPoint);
    const int just = vars[kDimJust].intValue;
    if (dragMode == 2 && just != 3 && just != 4 && (d.dragFlag == 1 || vars[kDimTmove].intValue == 0))
        *frame.arcPoint = angularPolar(v, frame.arcDirection, angularDistance(d.textPoint, v));
}

// 5. The rays and defining points; a two-line dimension takes the sector of
// its four candidate rays in which the arc point lies.
void angularRays(const DimData& d, DimAngularLayout& layout, AngularFrame& frame)
{
    const KcGePoint3d& v = layout.vertex;
    frame.ray1 = angularDirection(v, d.point13);
    layout.p1 = d.point13;
    if (layout.twoLine) {
        if (angularDistance(d.point13, v) < 1e-11) {
            layout.p1 = v;
            frame.ray1 = angularDirection(v, d.point14);
        }
        frame.ray2 = angularDirection(d.point15, d.point10);
        layout.p2 = angularDistance(d.point15, v) < 1e-11 ? d.point15 : d.point10;
    } else {
        frame.ray2 = angularDirection(v, d.point14);
        layout.p2 = d.point14;
    }
    frame.startRay = frame.ray1;
    frame.endRay = frame.ray2;
    if (!layout.twoLine)
        return;
    double c[4] = {frame.ray1, frame.ray2, frame.ray1 + KyMath::kPi, frame.ray2 + KyMath::kPi};
    for (int i = 1; i < 4; ++i)
        c[i] = angularAgainst(c[0], c[i]);
    const double a = angularAgainst(c[0], frame.arcDirection);
    for (double& ray : c)
        ray = angularAlone(ray);
    for (int i = 0; i < 4; ++i)
        layout.rays[i] = c[i];
    std::sort(c, c + 4);
    std::unique(c, c + 4);
    bool found = false;
    for (int i = 0; i < 3 && !found; ++i) {
        if (c[i] < a && a < c[i + 1]) {
            frame.startRay = c[i];
            frame.endRay = c[i + 1];
            found = true;
        }
    }
    if (!found && a > c[3]) {
        frame.startRay = c[0];
        frame.endRay = c[3];
    }
    frame.startRay = angularAlone(frame.startRay);
    frame.endRay = angularAlone(frame.endRay);
}

// 6. The side of the arc point (`side` 1 when the arc runs from the start
// ray to the end ray) and whether the sector spans at most a half turn.
void angularSideAndSweep(DimAngularLayout& layout, AngularFrame& frame)
{
    KyT::NormalizeAngPrecise(frame.startRay, &frame.endRay);
    frame.sweep = false;
    if (frame.endRay - frame.startRay <= KyMath::kPi) {
        frame.sweep = true;
        const double a = angularAgainst(frame.startRay, frame.arcDirection);
        layout.side = frame.startRay < a && a < frame.endRay ? 1 : 0;
    } else {
        double first = frame.endRay;
        double second = frame.startRay;
        KyT::NormalizeAngPrecise(first, &second);
        const double a = angularAgainst(first, frame.arcDirection);
        layout.side = first < a && a < second ? 0 : 1;
    }
    frame.arcFrom = layout.side == 1 ? frame.startRay : frame.endRay;
    frame.arcTo = layout.side == 1 ? frame.endRay : frame.startRay;
}

// 7. and 8. The radius, the far ends of the extension lines and the arc's
// points on the two rays.
void angularFarEnds(const DimVarEntry* vars, DimAngularLayout& layout, AngularFrame& frame)
{
    const KcGePoint3d& v = layout.vertex;
    const double r = angularDistance(*frame.arcPoint, v);
    layout.radius = r;
    const double scale = vars[kDimScale].realValue;
    frame.arrowSize = vars[kDimAsz].realValue * scale;
    frame.extensionBeyond = vars[kDimExe].realValue * scale;
    frame.extensionOffset = vars[kDimExo].realValue * scale;
    const double exe = frame.extensionBeyond;
    layout.end1 = angularPolar(v, frame.startRay, angularDistance(layout.p1, v) < r ? r + exe : r - exe);
    layout.end2 = angularPolar(v, frame.endRay, angularDistance(layout.p2, v) < r ? r + exe : r - exe);
    layout.arcStart = angularPolar(v, frame.startRay, r);
    layout.arcEnd = angularPolar(v, frame.endRay, r);
}

// 9. Three-point: the extension lines start at the defining points, and the
// measured angle is the reflex one when the arc point lies outside the
// smaller sector.
void angularThreePointLines(DimData& d, DimAngularLayout& layout, const AngularFrame& frame)
{
    const KcGePoint3d& v = layout.vertex;
    const double r = layout.radius, exo = frame.extensionOffset;
    layout.start1 =
        angularPolar(layout.p1, r > angularDistance(layout.p1, v) ? frame.startRay : frame.startRay + KyMath::kPi, exo);
    layout.start2 =
        angularPolar(layout.p2, r > angularDistance(layout.p2, v) ? frame.endRay : frame.endRay + KyMath::kPi, exo);
    double measured = angularBetween(layout.p1, layout.p2, v);
    if ((frame.sweep && layout.side == 0) || (!frame.sweep && layout.side == 1))
        measured = KyMath::kTwoPi - measured;
    d.measurement = measured;
}

// 10. Two-line: each extension line starts at the end of its line nearer
// the arc, or is dropped where the arc crosses the line; the measured angle
// is the one between the arc's ends.
void angularTwoLineLines(MakeDimensions& generator, DimData& d, DimAngularLayout& layout, const AngularFrame& frame)
{
    const KcGePoint3d& v = layout.vertex;
    const double r = layout.radius, exo = frame.extensionOffset;
    const double arc[3] = {r, frame.arcFrom, frame.arcTo};
    struct Side
    {
        double ray;
        const KcGePoint3d& arcEnd;
        KcGePoint3d& start;
        KcGePoint3d& end;
        bool& draw;
        bool dropOnTwo;
    } sides[2] = {{frame.startRay, layout.arcStart, layout.start1, layout.end1, layout.drawExt1, true},
                  {frame.endRay, layout.arcEnd, layout.start2, layout.end2, layout.drawExt2, false}};
    for (Side& side : sides) {
        const bool onLine2 = DimAnglesEqual(side.ray, frame.ray2, 1e-10) ||
                             (!DimAnglesEqual(side.ray, frame.ray1 + KyMath::kPi, 1e-10) &&
                              DimAnglesEqual(side.ray, frame.ray2 + KyMath::kPi, 1e-10));
        const KcGePoint3d& s0 = onLine2 ? d.point10 : d.point13;
        const KcGePoint3d& s1 = onLine2 ? d.point15 : d.point14;
        const KcGePoint3d& y = angularDistance(s0, side.arcEnd) < angularDistance(s1, side.arcEnd) ? s0 : s1;
        KcGePoint3d first;
        KcGePoint3d second;
        const int crossings = generator.IntersectCurves(s0, s1, v, arc, 1e-11, first, second);
        if (crossings == 1 || (side.dropOnTwo && crossings == 2)) {
            side.draw = false;
            continue;
        }
        const int k = DimDominantAxis(s0.x - v.x, s0.y - v.y, s0.z - v.z);
        const unsigned uk = unsigned(k);
        const bool sameSide = (s0[uk] - v[uk]) * (side.arcEnd[uk] - v[uk]) > 0.0;
        if (sameSide && DimSameDirection(s0, v, s0, side.arcEnd)) {
            side.start = angularPolar(y, side.ray + KyMath::kPi, exo);
        } else if (angularDistance(y, side.arcEnd) < r) {
            side.start = angularPolar(y, side.ray, exo);
        } else if (side.dropOnTwo && DimSameDirection(s1, s0, s1, v) && DimSameDirection(s0, s1, s0, v)) {
            side.start = angularPolar(y, side.ray, exo);
        } else {
            side.start = angularPolar(v, side.ray, exo);
            side.end = angularPolar(v, side.ray, r + exo);
        }
    }
    if (DimPointsEqualRelative(v, d.point16, 1e-11))
        d.measurement = angularBetween(d.point13, d.point10, v);
    else
        d.measurement = angularBetween(layout.arcStart, layout.arcEnd, v);
}

// 11. to 14. The default text position in the middle of the arc, the text
// direction, the text and the half sizes of its box.
void angularText(MakeDimensions& generator, DimData& d, KcDbDatabase* database, int dragMode,
                 DimAngularLayout& layout, const AngularFrame& frame)
{
    const DimVarEntry* vars = generator.dimVars();
    const KcGePoint3d& v = layout.vertex;
    if (dragMode != 2 && d.dragFlag != 0)
        d.textPoint = angularPolar(v, frame.arcFrom + d.measurement * 0.5, layout.radius);
    if (vars[kDimTih].intValue != 0) {
        layout.textDirection = 0.0;
    } else {
        layout.textDirection = angularDirection(v, d.textPoint) - KyMath::kHalfPi;
        if (layout.textDirection > KyMath::kHalfPi)
            layout.textDirection -= KyMath::kPi;
    }
    MakeDimText(d, layout.text, d.measurement, "", 0, vars, database);
    // The box already holds the gap on each side.
    DimTextSize box;
    generator.MeasureText(layout.text, 0.0, box, database);
    layout.textHalfWidth = box.width * 0.5;
    layout.textHalfHeight = box.height * 0.5;
}

// The chords of one and two arrow sizes on the arc: the angles they subtend
// and the arc's end points they are turned from.
struct AngularChords
{
    double cos1 = 1.0, sin1 = 0.0; // one arrow size
    double cos2 = 1.0, sin2 = 0.0; // two arrow sizes
    KcGePoint3d arcFrom, arcTo;
    double inStart = 0.0; // the turn of the start arrowhead toward the arc
};

// 15.1 The arrowheads inside the arc: the arc between them and their chords.
void angularArrowsInside(DimAngularLayout& layout, const AngularChords& chords)
{
    const KcGePoint3d& v = layout.vertex;
    layout.arcInsideStart = angularDirection(v, angularTurn(chords.arcFrom, v, chords.cos1, chords.sin1));
    layout.arcInsideEnd = angularDirection(v, angularTurn(chords.arcTo, v, chords.cos1, -chords.sin1));
    layout.arrowChordStart =
        angularDirection(layout.arcStart, angularTurn(layout.arcStart, v, chords.cos1, chords.inStart));
    layout.arrowChordEnd = angularDirection(layout.arcEnd, angularTurn(layout.arcEnd, v, chords.cos1, -chords.inStart));
}

// 16. The arrowheads outside the extension lines: two stubs beyond the
// arc's ends, and the arc itself when the text moves above it.
void angularArrowsOutside(MakeDimensions& generator, DimData& d, DimAngularLayout& layout,
                          const AngularChords& chords)
{
    const KcGePoint3d& v = layout.vertex;
    layout.arcInsideStart = angularDirection(v, angularTurn(chords.arcFrom, v, chords.cos1, -chords.sin1));
    layout.arcInsideEnd = angularDirection(v, angularTurn(chords.arcTo, v, chords.cos1, chords.sin1));
    layout.arrowChordStart =
        angularDirection(layout.arcStart, angularTurn(layout.arcStart, v, chords.cos1, -chords.inStart));
    layout.arrowChordEnd = angularDirection(layout.arcEnd, angularTurn(layout.arcEnd, v, chords.cos1, chords.inStart));
    layout.pieces[0] = layout.arcInsideEnd;
    layout.pieces[1] = angularDirection(v, angularTurn(chords.arcTo, v, chords.cos2, chords.sin2));
    layout.pieces[2] = angularDirection(v, angularTurn(chords.arcFrom, v, chords.cos2, -chords.sin2));
    layout.pieces[3] = layout.arcInsideStart;
    layout.count = 3;
    if (generator.PlaceAngularTextAbove(&d, layout.textHalfWidth, layout.textHalfHeight, v)) {
        layout.pieces[4] = layout.arcInsideStart;
        layout.pieces[5] = layout.arcInsideEnd;
        layout.count = 5;
    }
}

// 15. and 16. The fit of the text and the arrowheads on the arc: the arc
// cut around the text, the text moved above it or outside, or the
// arrowheads put outside. Without a radius the chords have no angle: no arc
// pieces and no arrowheads are drawn.
void angularFit(MakeDimensions& generator, DimData& d, int dragMode, DimAngularLayout& layout,
                const AngularFrame& frame)
{
    const DimVarEntry* vars = generator.dimVars();
    const KcGePoint3d& v = layout.vertex;
    const double r = layout.radius, a = frame.arrowSize;
    AngularChords chords;
    chords.cos2 = 1.0 - (2.0 * a) * (2.0 * a) / (2.0 * r * r);
    chords.cos1 = 1.0 - a * a / (2.0 * r * r);
    if (!(r > 0.0) || !std::isfinite(chords.cos1) || !std::isfinite(chords.cos2)) {
        layout.arrowChordStart = layout.arrowChordEnd = std::nan("");
        layout.count = 0;
        return;
    }
    chords.sin2 = std::sqrt(std::fabs(1.0 - chords.cos2 * chords.cos2));
    chords.sin1 = std::sqrt(std::fabs(1.0 - chords.cos1 * chords.cos1));
    chords.arcFrom = angularPolar(v, frame.arcFrom, r);
    chords.arcTo = angularPolar(v, frame.arcTo, r);
    const double beta2s = angularDirection(v, angularTurn(chords.arcFrom, v, chords.cos2, chords.sin2));
    const double beta2e = angularDirection(v, angularTurn(chords.arcTo, v, chords.cos2, -chords.sin2));
    // The start arrowhead lies at the arc's start when the side flag is 1.
    chords.inStart = layout.side == 1 ? chords.sin1 : -chords.sin1;
    angularArrowsInside(layout, chords);

    const bool moveOutside = vars[kDimTmove].intValue == 0;
    const bool dragging = dragMode == 2;
    generator.SplitArcAroundText(layout.textHalfWidth, layout.textHalfHeight, layout.textDirection, v, r, beta2s,
                                 beta2e, layout.arcInsideStart, layout.arcInsideEnd, layout.pieces, layout.count);
    const double room =
        angularDistance(angularPolar(v, layout.arcInsideEnd, r), angularPolar(v, layout.arcInsideStart, r));
    const double extent = vars[kDimTih].intValue == 0 ? 2.0 * layout.textHalfWidth : 2.0 * layout.textHalfHeight;
    if (room < extent && !dragging) {
        if (moveOutside)
            generator.PlaceAngularTextOutside(&d, layout);
        return;
    }
    if (!moveOutside && layout.count == 1) {
        if (dragging)
            return;
    } else if (layout.count == 3) {
        if (generator.PlaceAngularTextAbove(&d, layout.textHalfWidth, layout.textHalfHeight, v)) {
            layout.pieces[0] = layout.arcInsideStart;
            layout.pieces[1] = layout.arcInsideEnd;
            layout.count = 1;
        }
        return;
    }
    generator.SplitArcAroundText(layout.textHalfWidth, layout.textHalfHeight, layout.textDirection, v, r,
                                 layout.arcInsideStart, layout.arcInsideEnd, layout.arcInsideStart,
                                 layout.arcInsideEnd, layout.pieces, layout.count);
    if (layout.count != 3 && !dragging) {
        if (moveOutside)
            generator.PlaceAngularTextOutside(&d, layout);
        return;
    }
    angularArrowsOutside(generator, d, layout, chords);
}
} // namespace

bool MakeDimensions::MakeAngularDim(DimData* d, KcDbDatabase* database, int)
{
    // 1. The drag state.
    const ArxData& engine = Ky::arxData();
    m_nDragMode = engine.dimDragStatus;
    d->dragFlag = engine.dimDragSubStatus;
    DimAngularLayout layout;
    layout.twoLine = (d->dimType & 2) != 0;
    if (!angularVertex(*d, layout))
        return false;
    AngularFrame frame;
    angularArcPoint(*d, m_pDimVars, m_nDragMode, layout, frame);
    angularRays(*d, layout, frame);
    angularSideAndSweep(layout, frame);
    angularFarEnds(m_pDimVars, layout, frame);
    if (layout.twoLine)
        angularTwoLineLines(*this, *d, layout, frame);
    else
        angularThreePointLines(*d, layout, frame);
    angularText(*this, *d, database, m_nDragMode, layout, frame);
    angularFit(*this, *d, m_nDragMode, layout, frame);
    // 17.
    return EmitAngularDim(layout);
}
