// Segment and arc routines shared by the angular and radial layouts, the text
// box and clearance, and the arc writer.
#include <cmath>
#include <cstdint>
#include <string>

#include "KcDbArc.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbExtents.h"
#include "KcDbMText.h"
#include "KcDbMTextImp.h"
#include "KcDbObjectPointer.h"
#include "KcDbTextStyleTable.h"
#include "KyDimData.h"
#include "KyDimGeometry.h"
#include "KyMathConstants.h"
#include "KyNumeric.h"
#include "MakeDimensions.h"

namespace
{

// Whether a parameter along a segment lies on it, with the layouts' margin.
bool arcsOnSegment(double u)
{
    // The margin lets a parameter land a hair outside the segment and still count: u = -5e-11 or u
    // = 1.00000000005 both pass.
    return u > -1e-10 && u < 1.0000000001;
}

// Whether `point` seen from `center` lies on the arc from `start` to `end`.
bool arcsInRange(const KcGePoint3d& point, const KcGePoint3d& center, double start, double end)
{
    double s = start;
    double e = end;
    // The end angle and, below, the point's angle are both normalised against the same start, so a
    // single comparison against e decides whether the point is in the sweep.
    KyT::NormalizeAngPrecise(s, &e);
    double a = DimSafeAtan2(point.y - center.y, point.x - center.x);
    KyT::NormalizeAngPrecise(s, &a);
    return e >= a;
}

// The crossings of the segment with the arc as IntersectSegmentArc answers
// them; `computed` receives how many output points were worked out (the
// tangent point is computed even when it is off the segment).
int arcsCrossings(const KcGePoint3d& s0, const KcGePoint3d& s1, const KcGePoint3d& center, double radius,
                  double start, double end, KcGePoint3d& first, KcGePoint3d& second, int& computed)
{
    // Every early -1 return leaves computed at 0, so callers never read first or second from a
    // failed call.
    computed = 0;
    double c = 0.0;
    KcGePoint3d foot;
    // Only 0 and 1 come from a usable segment; 254 (null input) and 255 (segment shorter than
    // 1e-11) are rejected as no crossing.
    const int projected = MakeDimensions::ProjectPointOnLine(&center, &s0, &s1, c, foot);
    if (projected != 0 && projected != 1)
        return -1;
    // c is the distance from the centre to the infinite line, so a line farther away than the
    // radius cannot meet the circle.
    if (radius < c)
        return -1;
    const double dx = s1.x - s0.x;
    const double dy = s1.y - s0.y;
    // The tangent case has one point, the foot. The parameter is taken from y when the segment is
    // nearly vertical, to avoid dividing by a tiny dx. Bit 1 means on the segment and bit 2 means
    // on the arc. first is written only when the foot is on the segment.
    if (std::fabs(radius * radius - c * c) <= 1e-10) {
        const double u = std::fabs(dx) <= 1e-11 ? (foot.y - s0.y) / dy : (foot.x - s0.x) / dx;
        int result = 0;
        computed = 1;
        if (arcsOnSegment(u)) {
            first = foot;
            result |= 1;
        }
        if (arcsInRange(foot, center, start, end))
            result |= 2;
        return result;
    }
    const double l2 = dx * dx + dy * dy;
    double u1 = 0.0;
    double u2 = 0.0;
    KcGePoint3d p1;
    KcGePoint3d p2;
    // When the line misses the centre, this solves |s0 + u·d − center|² = r², which gives l2·u² +
    // h·u + (|g|² − r²) = 0. u1 is the larger root.
    if (c / radius > 1e-10) {
        const double gx = s0.x - center.x;
        const double gy = s0.y - center.y;
        const double h = 2.0 * (gy * dy + gx * dx);
        const double d = h * h - 4.0 * l2 * (gx * gx + gy * gy - radius * radius);
        if (d < 0.0)
            return -1;
        u1 = (std::sqrt(d) - h) / (2.0 * l2);
        u2 = -(std::sqrt(d) + h) / (2.0 * l2);
        p1 = KcGePoint3d(s0.x + u1 * dx, s0.y + u1 * dy, s0.z);
        p2 = KcGePoint3d(s0.x + u2 * dx, s0.y + u2 * dy, s0.z);
    } else {
        const double l = std::sqrt(l2);
        const double k = radius / l;
        p1 = KcGePoint3d(center.x + k * dx, center.y + k * dy, center.z);
        p2 = KcGePoint3d(center.x - k * dx, center.y - k * dy, center.z);
        if (std::fabs(dx) <= 1e-11) {
            u1 = (p1.y - s0.y) / dy;
            u2 = (p2.y - s0.y) / dy;
        } else {
            u1 = (p1.x - s0.x) / dx;
            u2 = (p2.x - s0.x) / dx;
        }
    }
    first = p1;
    second = p2;
    computed = 2;
    // The bits are 1 and 2 for p1 on the segment and on the arc, and 4 and 8 for p2, so 15 means
    // both points are on both.
    int result = 0;
    if (arcsOnSegment(u1))
        result |= 1;
    if (arcsInRange(p1, center, start, end))
        result |= 2;
    if (arcsOnSegment(u2))
        result |= 4;
    if (arcsInRange(p2, center, start, end))
        result |= 8;
    return result;
}

// The distance of `point` to the segment: to the foot when it is on the
// segment, else to the nearer end.
double arcsDistanceToSegment(const KcGePoint3d& point, const KcGePoint3d& s0, const KcGePoint3d& s1)
{
    double distance = 0.0;
    KcGePoint3d foot;
    // A result of 1 means the foot lies between the ends. Any other result, including 254 and 255,
    // falls through to the endpoint distances.
    if (MakeDimensions::ProjectPointOnLine(&point, &s0, &s1, distance, foot) == 1)
        return distance;
    const double d0 = DimPointDistance(&point, &s0);
    const double d1 = DimPointDistance(&point, &s1);
    return d0 < d1 ? d0 : d1;
}

bool arcsFinite(const KcGePoint3d& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}
} // namespace

// The distance is always to the infinite line. The result is 1 when the foot lies within the
// segment and 0 when it lies beyond an end. A degenerate segment returns 255 with the foot at s0.
int MakeDimensions::ProjectPointOnLine(const KcGePoint3d* point, const KcGePoint3d* s0, const KcGePoint3d* s1,
                                       double& distance, KcGePoint3d& foot)
{
    if (!point || !s0 || !s1) {
        distance = 0.0;
        foot = KcGePoint3d(0.0, 0.0, 0.0);
        return 254;
    }
    const double dx = s1->x - s0->x;
    const double dy = s1->y - s0->y;
    const double dz = s1->z - s0->z;
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (length <= 1e-11) {
        distance = DimPointDistance(point, s0);
        foot = *s0;
        return 255;
    }
    const double ux = dx / length;
    const double uy = dy / length;
    const double uz = dz / length;
    const double along = (point->x - s0->x) * ux + (point->y - s0->y) * uy + (point->z - s0->z) * uz;
    foot = KcGePoint3d(s0->x + along * ux, s0->y + along * uy, s0->z + along * uz);
    distance = DimPointDistance(point, &foot);
    // The between-ends test uses the axis with the largest direction component, so it never
    // compares along a near-zero span. Example: s0 = (0,0,0), s1 = (4,0,0), point = (2,3,0) gives
    // foot (2,0,0); then k = 0, (2−0)(2−4) = −4 ≤ 0, so the result is 1 and the distance is 3.
    unsigned k = std::fabs(uy) > std::fabs(ux) ? 1u : 0u;
    if (std::fabs(uz) > std::fabs(k == 1u ? uy : ux))
        k = 2u;
    return (foot[k] - (*s0)[k]) * (foot[k] - (*s1)[k]) <= 0.0 ? 1 : 0;
}

int MakeDimensions::IntersectSegmentArc(const KcGePoint3d& s0, const KcGePoint3d& s1, const KcGePoint3d& center,
                                        double radius, double start, double end, KcGePoint3d& first,
                                        KcGePoint3d& second)
{
    // The count of computed points is dropped; callers get -1 or the crossing bits.
    int computed = 0;
    return arcsCrossings(s0, s1, center, radius, start, end, first, second, computed);
}

void MakeDimensions::NearestPointOnCurve(const KcGePoint3d& point, const KcGePoint3d& center, const double* arc,
                                         double& distance, KcGePoint3d& nearest)
{
    // arc holds the radius, start angle and end angle in that order.
    const double r = arc[0];
    const double dx = point.x - center.x;
    const double dy = point.y - center.y;
    const double f = std::sqrt(dx * dx + dy * dy);
    // From the centre every arc point is r away, so the start point is answered.
    if (f <= 1e-11) {
        distance = r;
        nearest = KcGePoint3d(center.x + r * std::cos(arc[1]), center.y + r * std::sin(arc[1]), center.z);
        return;
    }
    double a = DimSafeAtan2(dy, dx);
    KyT::NormalizeAngPrecise(a);
    double start = arc[1];
    double end = arc[2];
    KyT::NormalizeAngPrecise(start, &end);
    // The point's angle is lifted past start so that end > a tests the sweep. Inside the sweep,
    // the nearest point is the radial projection. Example: r = 2, arc from 0 to π/2, point (3,0)
    // gives distance 1 and nearest (2,0).
    while (a < start)
        a += KyMath::kTwoPi;
    if (end > a) {
        distance = std::fabs(r - f);
        nearest = KcGePoint3d(center.x + r / f * dx, center.y + r / f * dy, center.z);
        return;
    }
    // Outside the sweep, the nearer of the two end points is the answer; on a tie the end point is
    // taken.
    const KcGePoint3d startPoint(center.x + r * std::cos(start), center.y + r * std::sin(start), center.z);
    const KcGePoint3d endPoint(center.x + r * std::cos(end), center.y + r * std::sin(end), center.z);
    const double toStart = DimPointDistance(&point, &startPoint);
    const double toEnd = DimPointDistance(&point, &endPoint);
    if (toStart < toEnd) {
        distance = toStart;
        nearest = startPoint;
    } else {
        distance = toEnd;
        nearest = endPoint;
    }
}

void MakeDimensions::ArcBounds(const KcGePoint3d& center, double radius, double start, double end,
                               KcGePoint3d& minimum, KcGePoint3d& maximum)
{
    // For each axis, the extreme center ± r is used once the normalised end passes the threshold
    // chosen from where s lies. Otherwise the larger or smaller end coordinate is used.
    const double r = std::fabs(radius);
    double s = start;
    double e = end;
    KyT::NormalizeAngPrecise(s, &e);
    const double sx = center.x + r * std::cos(s);
    const double sy = center.y + r * std::sin(s);
    const double ex = center.x + r * std::cos(e);
    const double ey = center.y + r * std::sin(e);
    maximum.x = e > KyMath::kTwoPi ? center.x + r : std::fmax(sx, ex);
    maximum.y = e > (s > KyMath::kHalfPi ? 7.853981633974483 : KyMath::kHalfPi) ? center.y + r : std::fmax(sy, ey);
    minimum.x = e > (s > KyMath::kPi ? 9.42477796076938 : KyMath::kPi) ? center.x - r : std::fmin(sx, ex);
    minimum.y = e > (s > 4.71238898038469 ? 10.995574287564276 : 4.71238898038469) ? center.y - r
                                                                                   : std::fmin(sy, ey);
    minimum.z = center.z;
    maximum.z = center.z;
}

int MakeDimensions::IntersectCurves(const KcGePoint3d& s0, const KcGePoint3d& s1, const KcGePoint3d& center,
                                    const double* arc, double tolerance, KcGePoint3d& first, KcGePoint3d& second)
{
    const double r = arc[0];
    KcGePoint3d low;
    KcGePoint3d high;
    ArcBounds(center, r, arc[1], arc[2], low, high);
    const double segLowX = std::fmin(s0.x, s1.x);
    const double segHighX = std::fmax(s0.x, s1.x);
    const double segLowY = std::fmin(s0.y, s1.y);
    const double segHighY = std::fmax(s0.y, s1.y);
    // If the bounding boxes are more than the tolerance apart, the crossing test is skipped.
    if (segLowX - high.x > tolerance || low.x - segHighX > tolerance || segLowY - high.y > tolerance ||
        low.y - segHighY > tolerance)
        return 0;
    KcGePoint3d p1;
    KcGePoint3d p2;
    int computed = 0;
    const int bits = arcsCrossings(s0, s1, center, r, arc[1], arc[2], p1, p2, computed);
    // With no exact crossing, a near-tangent still counts as one point, answered as s0. This needs
    // the line within tolerance of the radius and the foot's angle within the sweep plus slack.
    // The foot must also be on the segment, or both ends must lie near it.
    if (bits == -1) {
        double c = 0.0;
        KcGePoint3d foot;
        const int onSegment = ProjectPointOnLine(&center, &s0, &s1, c, foot);
        if (onSegment != 0 && onSegment != 1)
            return 0;
        if (std::fabs(c - r) > tolerance)
            return 0;
        double start = arc[1];
        double end = arc[2];
        KyT::NormalizeAngPrecise(start, &end);
        double a = DimSafeAtan2(foot.y - center.y, foot.x - center.x);
        KyT::NormalizeAngPrecise(start, &a);
        // tolerance / r turns a length into an angle. Tolerance 0.01 on r = 2 allows 0.005 rad
        // past the end.
        if (a > end + tolerance / r)
            return 0;
        if (onSegment == 0 &&
            (std::fabs(s0.x - foot.x) > tolerance || std::fabs(s0.y - foot.y) > tolerance ||
             std::fabs(s1.x - foot.x) > tolerance || std::fabs(s1.y - foot.y) > tolerance))
            return 0;
        first = s0;
        return 1;
    }
    // A computed point off the segment or the arc still counts when it lies
    // within the tolerance of both.
    auto nearBoth = [&](const KcGePoint3d& p) {
        if (tolerance <= 0.0)
            return false;
        if (arcsDistanceToSegment(p, s0, s1) > tolerance)
            return false;
        double toArc = 0.0;
        KcGePoint3d nearest;
        NearestPointOnCurve(p, center, arc, toArc, nearest);
        return toArc <= tolerance;
    };
    // computed guards nearBoth from reading a point that was never filled. A tangent gives
    // computed = 1, so p2 is not tested.
    const bool firstValid = (bits & 3) == 3 || (computed >= 1 && nearBoth(p1));
    const bool secondValid = (bits & 12) == 12 || (computed >= 2 && nearBoth(p2));
    if (firstValid)
        first = p1;
    // A valid second point moves into first when the first was rejected, so the answers are always
    // packed from first. The return counts them, from 0 to 2.
    if (secondValid) {
        if (firstValid)
            second = p2;
        else
            first = p2;
    }
    return (firstValid ? 1 : 0) + (secondValid ? 1 : 0);
}

double MakeDimensions::TextClearance(const DimVarEntry* vars)
{
    double gap = vars[kDimGap].realValue;
    // A negative gap is doubled before its magnitude is taken. With DIMTXT 2.5, gap −0.5 and scale
    // 1: 1.25 + 1.0 = 2.25.
    if (gap < 0.0)
        gap *= 2.0;
    return (vars[kDimTxt].realValue * 0.5 + std::fabs(gap)) * vars[kDimScale].realValue;
}

int MakeDimensions::MeasureText(const std::string& text, double rotation, DimTextSize& size, KcDbDatabase* database)
{
    const DimVarEntry* vars = m_pDimVars;
    const double scale = vars[kDimScale].realValue;
    auto* mtext = new KcDbMText();
    mtext->setAttachment(KcDbMText::kBottomLeft);
    mtext->setContents(text.c_str());
    mtext->setLocation(KcGePoint3d(0.0, 0.0, 0.0));
    mtext->setRotation(rotation);
    mtext->setTextHeight(scale * vars[kDimTxt].realValue);
    mtext->setWidth(0.0);
    // The style is the DIMTXSTY object id when set; otherwise it is looked up by name in the
    // database's text style table. When neither yields one, the text keeps its default style.
    if (!vars[kDimTxsty].objectId.isNull()) {
        mtext->setTextStyle(vars[kDimTxsty].objectId);
    } else if (database) {
        KcDbObjectId named;
        KcDbSymbolTablePointer<KcDbTextStyleTable> table(database, KcDb::kForRead);
        if (table.m_openStatus == Kcad::eOk &&
            table.m_pObject->getAt(vars[kDimTxsty].strValue.c_str(), named, false) == Kcad::eOk && !named.isNull())
            mtext->setTextStyle(named);
    }
    mtext->reCompute();
    KcDbExtents extents;
    double width = 0.0;
    double height = 0.0;
    // The measured runs, by which the text is laid out, not the ink it draws.
    if (mtext->getKcDbMTextImp()->getGeomExtents(extents, mtext->textStyle(), -1, true, false) == Kcad::eOk) {
        width = extents.maxPoint().x - extents.minPoint().x;
        height = extents.maxPoint().y - extents.minPoint().y;
    }
    // The text is only measured, never appended, so it is deleted here.
    delete mtext;
    const double gaps = 2.0 * std::fabs(scale * vars[kDimGap].realValue);
    size.width = gaps + width;
    size.height = gaps + height;
    // Every call returns 1, whether or not the extents were found.
    return 1;
}

int MakeDimensions::AddArc(KyStringA layer, int16_t color, int16_t lineWeight, const KcGePoint3d& center,
                           double radius, double startAngle, double endAngle, KcDbBlockTableRecord* record)
{
    // Angles are wrapped into atan2's range: 7.0 rad becomes about 0.717.
    auto wrapped = [](double angle) {
        const double s = std::sin(angle);
        const double c = std::cos(angle);
        return std::fabs(s) > 1e-11 || std::fabs(c) > 1e-11 ? std::atan2(s, c) : angle;
    };
    startAngle = wrapped(startAngle);
    endAngle = wrapped(endAngle);
    // Nothing that is not a number reaches the block.
    if (std::isnan(startAngle) || std::isnan(endAngle) || !std::isfinite(radius) || !arcsFinite(center))
        return kDimWriteDone;
    auto* arc = new KcDbArc();
    arc->setColorIndex(uint16_t(color), true);
    arc->setLineWeight(KcDb::LineWeight(lineWeight), true);
    arc->setCenter(center);
    arc->setRadius(radius);
    arc->setStartAngle(startAngle);
    arc->setEndAngle(endAngle);
    // The layer is set after the append. An arc that gets no object id is not owned by the
    // database and is deleted; otherwise it is closed.
    record->appendAcDbEntity(arc);
    arc->setLayer(layer.c_str(), true);
    if (arc->objectId().isNull())
        delete arc;
    else
        arc->close();
    return kDimWriteDone;
}
