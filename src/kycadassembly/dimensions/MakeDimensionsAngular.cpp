// The layout of two-line and three-point angular dimensions: vertex, rays and
// sector, the dimension arc and extension lines, the measured angle, fitting
// the text and arrowheads, text placement and the block output.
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
#include "KyNumeric.h"
#include "MakeDimensions.h"

namespace
{
constexpr double kAngularPi = 3.141592653589793;
constexpr double kAngularTwoPi = 6.283185307179586;
constexpr double kAngularHalfPi = 1.570796326795;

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
            pieces[i] += kAngularTwoPi;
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
            if (theta >= kAngularPi)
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
    if (theta < 1.570796326785) {
        t.x = x + dx;
        t.y = y + dy;
        return true;
    }
    if (up) {
        t.y += c;
        return true;
    }
    if (theta < 3.141592653579793) {
        t.x = x - dx;
        t.y = y + dy;
        return true;
    }
    if (std::fabs(theta - kAngularPi) < 1e-11) {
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
    list[0] = layout.beta1s;
    list[1] = layout.beta1e;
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
        tau = list[0] > kAngularPi ? kAngularPi : 0.0;
        layout.leader1 = angularPolar(layout.leader0, tau, a);
        layout.leader = true;
        anchor = layout.leader1;
    } else {
        tau = 2.0 * list[3] - layout.gammaS;
        anchor = layout.leader0;
    }
    KcGePoint3d& t = data->textPoint;
    t = KcGePoint3d(anchor.x + layout.bx * std::cos(tau), anchor.y + layout.bx * std::sin(tau), anchor.z);
    if (tau < 0.0)
        tau += kAngularTwoPi;
    else if (tau > kAngularTwoPi)
        tau -= kAngularTwoPi;
    double c = TextClearance(vars);
    const int tad = vars[kDimTad].intValue;
    bool underline = false;
    if (horizontal) {
        if (tad == 2 && tau >= kAngularPi)
            c = -c;
        if ((tad == 1 || tad == 2 || tad == 3) && c != 0.0) {
            t.y += c;
            underline = true;
        }
    } else if (tad == 1 || tad == 2 || tad == 3) {
        double offset = tau + kAngularHalfPi;
        if (tad != 2 && tau < kAngularPi)
            offset = tau - kAngularHalfPi;
        t.x += c * std::cos(offset);
        t.y += c * std::sin(offset);
        underline = true;
    }
    if (underline) {
        const KcGePoint3d& from = horizontal ? layout.leader1 : layout.leader0;
        layout.leader1 = angularPolar(from, tau, 2.0 * layout.bx);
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
        direction -= kAngularTwoPi;
    if (direction > 1.5707963267948966)
        direction -= kAngularPi;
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
        {layout.arcStart, m_strArrowBlock1, layout.gammaS - kAngularPi, layout.side == 1 ? sd1 : sd2},
        {layout.arcEnd, m_strArrowBlock2, layout.gammaE - kAngularPi, layout.side == 1 ? sd2 : sd1},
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
        return AddFrame(lineColor, lineWeight, corner(-layout.bx, layout.by), corner(layout.bx, layout.by),
                        corner(-layout.bx, -layout.by), corner(layout.bx, -layout.by), m_pBlock);
    }
    return true;
}

bool MakeDimensions::MakeAngularDim(DimData* d, KcDbDatabase* database, int)
{
    DimVarEntry* vars = m_pDimVars;
    const ArxData& engine = Ky::arxData();
    m_nDragMode = engine.dimDragStatus;
    d->dragFlag = engine.dimDragSubStatus;
    DimAngularLayout layout;
    layout.twoLine = (d->dimType & 2) != 0;
    KcGePoint3d& v = layout.vertex;
    if (layout.twoLine) {
        d->xLine1Start = d->point13;
        d->xLine1End = d->point14;
        d->xLine2Start = d->point10;
        d->xLine2End = d->point15;
        if (DimIntersectLines(d->point13, d->point14, d->point10, d->point15, v) < 0)
            return false;
    } else {
        v = d->point15;
    }
    KcGePoint3d& arcPoint = layout.twoLine ? d->point16 : d->point10;
    double thetaA = angularDirection(v, arcPoint);
    const int just = vars[kDimJust].intValue;
    if (m_nDragMode == 2 && just != 3 && just != 4 && (d->dragFlag == 1 || vars[kDimTmove].intValue == 0))
        arcPoint = angularPolar(v, thetaA, angularDistance(d->textPoint, v));

    // Rays and defining points.
    double theta1 = angularDirection(v, d->point13);
    double theta2 = 0.0;
    layout.p1 = d->point13;
    if (layout.twoLine) {
        if (angularDistance(d->point13, v) < 1e-11) {
            layout.p1 = v;
            theta1 = angularDirection(v, d->point14);
        }
        theta2 = angularDirection(d->point15, d->point10);
        layout.p2 = angularDistance(d->point15, v) < 1e-11 ? d->point15 : d->point10;
    } else {
        theta2 = angularDirection(v, d->point14);
        layout.p2 = d->point14;
    }
    double thetaS = theta1;
    double thetaE = theta2;
    if (layout.twoLine) {
        double c[4] = {theta1, theta2, theta1 + kAngularPi, theta2 + kAngularPi};
        for (int i = 1; i < 4; ++i)
            c[i] = angularAgainst(c[0], c[i]);
        const double a = angularAgainst(c[0], thetaA);
        for (double& ray : c)
            ray = angularAlone(ray);
        for (int i = 0; i < 4; ++i)
            layout.rays[i] = c[i];
        std::sort(c, c + 4);
        std::unique(c, c + 4);
        bool found = false;
        for (int i = 0; i < 3 && !found; ++i) {
            if (c[i] < a && a < c[i + 1]) {
                thetaS = c[i];
                thetaE = c[i + 1];
                found = true;
            }
        }
        if (!found && a > c[3]) {
            thetaS = c[0];
            thetaE = c[3];
        }
        thetaS = angularAlone(thetaS);
        thetaE = angularAlone(thetaE);
    }

    // Side and sweep.
    KyT::NormalizeAngPrecise(thetaS, &thetaE);
    bool sweep = false;
    if (thetaE - thetaS <= kAngularPi) {
        sweep = true;
        const double a = angularAgainst(thetaS, thetaA);
        layout.side = thetaS < a && a < thetaE ? 1 : 0;
    } else {
        double first = thetaE;
        double second = thetaS;
        KyT::NormalizeAngPrecise(first, &second);
        const double a = angularAgainst(first, thetaA);
        layout.side = first < a && a < second ? 0 : 1;
    }
    const double alpha0 = layout.side == 1 ? thetaS : thetaE;
    const double alpha1 = layout.side == 1 ? thetaE : thetaS;

    const double r = angularDistance(arcPoint, v);
    layout.radius = r;
    const double scale = vars[kDimScale].realValue;
    const double a = vars[kDimAsz].realValue * scale;
    const double exe = vars[kDimExe].realValue * scale;
    const double exo = vars[kDimExo].realValue * scale;
    layout.end1 = angularPolar(v, thetaS, angularDistance(layout.p1, v) < r ? r + exe : r - exe);
    layout.end2 = angularPolar(v, thetaE, angularDistance(layout.p2, v) < r ? r + exe : r - exe);
    layout.arcStart = angularPolar(v, thetaS, r);
    layout.arcEnd = angularPolar(v, thetaE, r);

    if (!layout.twoLine) {
        layout.start1 = angularPolar(layout.p1, r > angularDistance(layout.p1, v) ? thetaS : thetaS + kAngularPi, exo);
        layout.start2 = angularPolar(layout.p2, r > angularDistance(layout.p2, v) ? thetaE : thetaE + kAngularPi, exo);
        double measured = angularBetween(layout.p1, layout.p2, v);
        if ((sweep && layout.side == 0) || (!sweep && layout.side == 1))
            measured = kAngularTwoPi - measured;
        d->measurement = measured;
    } else {
        const double arc[3] = {r, alpha0, alpha1};
        struct Side
        {
            double ray;
            const KcGePoint3d& arcEnd;
            KcGePoint3d& start;
            KcGePoint3d& end;
            bool& draw;
            bool dropOnTwo;
        } sides[2] = {{thetaS, layout.arcStart, layout.start1, layout.end1, layout.drawExt1, true},
                      {thetaE, layout.arcEnd, layout.start2, layout.end2, layout.drawExt2, false}};
        for (Side& side : sides) {
            const bool onLine2 = DimAnglesEqual(side.ray, theta2, 1e-10) ||
                                 (!DimAnglesEqual(side.ray, theta1 + kAngularPi, 1e-10) &&
                                  DimAnglesEqual(side.ray, theta2 + kAngularPi, 1e-10));
            const KcGePoint3d& s0 = onLine2 ? d->point10 : d->point13;
            const KcGePoint3d& s1 = onLine2 ? d->point15 : d->point14;
            const KcGePoint3d& y =
                angularDistance(s0, side.arcEnd) < angularDistance(s1, side.arcEnd) ? s0 : s1;
            KcGePoint3d first;
            KcGePoint3d second;
            const int crossings = IntersectCurves(s0, s1, v, arc, 1e-11, first, second);
            if (crossings == 1 || (side.dropOnTwo && crossings == 2)) {
                side.draw = false;
                continue;
            }
            const int k = DimDominantAxis(s0.x - v.x, s0.y - v.y, s0.z - v.z);
            const unsigned uk = unsigned(k);
            const bool sameSide = (s0[uk] - v[uk]) * (side.arcEnd[uk] - v[uk]) > 0.0;
            if (sameSide && DimSameDirection(s0, v, s0, side.arcEnd)) {
                side.start = angularPolar(y, side.ray + kAngularPi, exo);
            } else if (angularDistance(y, side.arcEnd) < r) {
                side.start = angularPolar(y, side.ray, exo);
            } else if (side.dropOnTwo && DimSameDirection(s1, s0, s1, v) && DimSameDirection(s0, s1, s0, v)) {
                side.start = angularPolar(y, side.ray, exo);
            } else {
                side.start = angularPolar(v, side.ray, exo);
                side.end = angularPolar(v, side.ray, r + exo);
            }
        }
        if (DimPointsEqualRelative(v, d->point16, 1e-11))
            d->measurement = angularBetween(d->point13, d->point10, v);
        else
            d->measurement = angularBetween(layout.arcStart, layout.arcEnd, v);
    }

    // Default text position and direction.
    if (m_nDragMode != 2 && d->dragFlag != 0)
        d->textPoint = angularPolar(v, alpha0 + d->measurement * 0.5, r);
    if (vars[kDimTih].intValue != 0) {
        layout.textDirection = 0.0;
    } else {
        layout.textDirection = angularDirection(v, d->textPoint) - 1.5707963267948966;
        if (layout.textDirection > 1.5707963267948966)
            layout.textDirection -= kAngularPi;
    }
    MakeDimText(*d, layout.text, d->measurement, "", 0, vars, database);
    // The box already holds the gap on each side.
    DimTextSize box;
    MeasureText(layout.text, 0.0, box, database);
    layout.bx = box.width * 0.5;
    layout.by = box.height * 0.5;

    // Fitting. Without a radius the chords have no angle: no arc pieces and
    // no arrowheads are drawn.
    const double cos2 = 1.0 - (2.0 * a) * (2.0 * a) / (2.0 * r * r);
    const double cos1 = 1.0 - a * a / (2.0 * r * r);
    if (!(r > 0.0) || !std::isfinite(cos1) || !std::isfinite(cos2)) {
        layout.gammaS = layout.gammaE = std::nan("");
        layout.count = 0;
        return EmitAngularDim(layout);
    }
    const double sin2 = std::sqrt(std::fabs(1.0 - cos2 * cos2));
    const double sin1 = std::sqrt(std::fabs(1.0 - cos1 * cos1));
    const KcGePoint3d arcFrom = angularPolar(v, alpha0, r);
    const KcGePoint3d arcTo = angularPolar(v, alpha1, r);
    const double beta2s = angularDirection(v, angularTurn(arcFrom, v, cos2, sin2));
    const double beta2e = angularDirection(v, angularTurn(arcTo, v, cos2, -sin2));
    layout.beta1s = angularDirection(v, angularTurn(arcFrom, v, cos1, sin1));
    layout.beta1e = angularDirection(v, angularTurn(arcTo, v, cos1, -sin1));
    // Arrowhead chords: A_s lies at the arc's start when the side flag is 1.
    const double inS = layout.side == 1 ? sin1 : -sin1;
    layout.gammaS = angularDirection(layout.arcStart, angularTurn(layout.arcStart, v, cos1, inS));
    layout.gammaE = angularDirection(layout.arcEnd, angularTurn(layout.arcEnd, v, cos1, -inS));

    const bool moveOutside = vars[kDimTmove].intValue == 0;
    const bool dragging = m_nDragMode == 2;
    SplitArcAroundText(layout.bx, layout.by, layout.textDirection, v, r, beta2s, beta2e, layout.beta1s,
                       layout.beta1e, layout.pieces, layout.count);
    const double room = angularDistance(angularPolar(v, layout.beta1e, r), angularPolar(v, layout.beta1s, r));
    const double extent = vars[kDimTih].intValue == 0 ? 2.0 * layout.bx : 2.0 * layout.by;
    if (room < extent && !dragging) {
        if (moveOutside)
            PlaceAngularTextOutside(d, layout);
        return EmitAngularDim(layout);
    }
    if (!moveOutside && layout.count == 1) {
        if (dragging)
            return EmitAngularDim(layout);
    } else if (layout.count == 3) {
        if (PlaceAngularTextAbove(d, layout.bx, layout.by, v)) {
            layout.pieces[0] = layout.beta1s;
            layout.pieces[1] = layout.beta1e;
            layout.count = 1;
        }
        return EmitAngularDim(layout);
    }
    SplitArcAroundText(layout.bx, layout.by, layout.textDirection, v, r, layout.beta1s, layout.beta1e,
                       layout.beta1s, layout.beta1e, layout.pieces, layout.count);
    if (layout.count != 3 && !dragging) {
        if (moveOutside)
            PlaceAngularTextOutside(d, layout);
        return EmitAngularDim(layout);
    }

    // Second pass: the arrowheads outside the extension lines.
    layout.beta1s = angularDirection(v, angularTurn(arcFrom, v, cos1, -sin1));
    layout.beta1e = angularDirection(v, angularTurn(arcTo, v, cos1, sin1));
    layout.gammaS = angularDirection(layout.arcStart, angularTurn(layout.arcStart, v, cos1, -inS));
    layout.gammaE = angularDirection(layout.arcEnd, angularTurn(layout.arcEnd, v, cos1, inS));
    layout.pieces[0] = layout.beta1e;
    layout.pieces[1] = angularDirection(v, angularTurn(arcTo, v, cos2, sin2));
    layout.pieces[2] = angularDirection(v, angularTurn(arcFrom, v, cos2, -sin2));
    layout.pieces[3] = layout.beta1s;
    layout.count = 3;
    if (PlaceAngularTextAbove(d, layout.bx, layout.by, v)) {
        layout.pieces[4] = layout.beta1s;
        layout.pieces[5] = layout.beta1e;
        layout.count = 5;
    }
    return EmitAngularDim(layout);
}
