// The radial and diametric layout of the dimension block generator.
//
// MakeDimensions::MakeRadialDim finds the centre, the radius and the leader
// direction, measures the text, runs the fit strategy of DIMFIT (0 to 2:
// FitRadialDefault, then FitRadialFit3, FitRadialFit4, FitRadialFit5) and
// writes the result with EmitRadialDim. The strategies fill a RadialLineSet
// (MakeDimensions.h): six line slots of fixed roles, the two arrowheads and
// the inside and fit flags; they place the text inside on a broken line, on
// a leader opposite the extension arc, or outside (PlaceRadialTextOutside,
// a driver over the landing, leader, side and text steps, and
// PlaceRadialTextHorizontal for a level leader). A writer that fails stops
// the output, yet the layout still answers true. The rest of the generator
// lives in MakeDimensions.cpp and the other MakeDimensions*.cpp files.

#include "KyMathConstants.h"
#include "MakeDimensions.h"

#include <cmath>
#include <string>

#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbExtents.h"
#include "KcDbMText.h"
#include "KyDimGeometry.h"
#include "KyDimText.h"
#include "KyDimTextPlacement.h"
#include "KyNumeric.h"

namespace
{
// The arrowhead base turn and the readable-text quarter limits, as the
// layout has always written them.
constexpr double kRadialArrowTurn = 3.1415926535898;
// DimIsLeftward, RadialTextAngle and PlaceRadialTextHorizontal test a normalised angle against the
// open range between this limit and kRadialThreeQuarters, so an angle equal to either bound counts
// as not leftward.
constexpr double kRadialQuarter = 1.570796326795;
constexpr double kRadialThreeQuarters = 4.712388980385;
// The modulo-pi reduction of the outside placement stops at pi less 1e-7, so
// that an angle within rounding of pi is reduced no further.
constexpr double kRadialReduceLimit = 3.1415925535897933;
// DimIsSteep compares the folded angle's magnitude with this limit using >=, so an angle exactly
// at the limit already counts as steep.
constexpr double kRadialSteepLimit = 0.2617993877991494;

// Wraps the out-parameter form of DimPolarPoint so that a point `distance` along `angle` from p
// can be built inline, as every placement step below does.
KcGePoint3d radialPolar(const KcGePoint3d& p, double angle, double distance)
{
    KcGePoint3d out;
    DimPolarPoint(p, angle, distance, out);
    return out;
}

// The argument order matters: callers pass the point the direction starts from first, and later
// offsets along the result with radialPolar.
double radialDirection(const KcGePoint3d& from, const KcGePoint3d& to)
{
    return DimVectorAngle(&from, &to);
}

// `angle` brought into [0, 2pi], 2pi itself kept.
double radialTurn(double angle)
{
    // The normalised copy is returned so that callers can test or compare the turned angle inline
    // without touching their own value.
    KyT::NormalizeAngPrecise(angle);
    return angle;
}

// The box sits at the origin with the measured width and height; callers pass the turn and the
// text point separately to DimTextBoxSegmentCrossings.
KcDbExtents radialBox(const DimTextSize& size)
{
    return KcDbExtents(KcGePoint3d(0.0, 0.0, 0.0), KcGePoint3d(size.width, size.height, 0.0));
}

// Only both flags together count as suppressed; with one flag set, most strategies below still
// draw their lines and arrows.
bool radialBothSuppressed(const DimVarEntry* vars)
{
    return vars[kDimSd1].intValue != 0 && vars[kDimSd2].intValue != 0;
}
} // namespace

// For example, pi gives true, while 0, 2pi and the exact quarter limit give false; RadialTextAngle
// and the side offsets use this to turn leftward directions.
bool DimIsLeftward(double angle)
{
    const double a = radialTurn(angle);
    return a > kRadialQuarter && a < kRadialThreeQuarters;
}

// Positive angles are folded by whole half turns, then into the half-open range around zero. For
// example, 3pi/4 folds to -pi/4 and is steep, while pi folds to 0 and is not, so a level leader
// pointing left never counts as steep.
bool DimIsSteep(double angle)
{
    double a = angle;
    while (a > KyMath::kPi)
        a -= KyMath::kPi;
    if (a > KyMath::kHalfPi)
        a -= KyMath::kPi;
    return std::fabs(a) >= kRadialSteepLimit;
}

// Works out the geometry in DimData, builds and measures the text, lets one fit strategy fill a
// RadialLineSet and then writes it. It returns false only when the block cannot be opened; once
// the block is open it answers true whatever the output does.
bool MakeDimensions::MakeRadialDim(DimData* data, KcDbDatabase* database, int)
{
    DimVarEntry* vars = m_pDimVars;
    const bool diametric = (data->dimType & kDimKindRadial) == 0;
    // The z of point14 and of the text point is cleared before any strategy reads them, so that
    // the planar distance and crossing tests work at z 0.
    data->point14.z = 0.0;
    data->textPoint.z = 0.0;
    double angle = 0.0;
    // With DIMTMOVE 2, neither point10 nor the angle is recomputed, so angle stays 0;
    // FitRadialFit4 passes that value straight on, while the other strategies work out their own
    // angle.
    if (vars[kDimTmove].intValue != 2) {
        // The diametric far point is placed opposite point15, through point13, at the radius
        // stored before this call; only afterwards is the radius recomputed from the moved point.
        if (diametric)
            data->point10 =
                radialPolar(data->point13, radialDirection(data->point13, data->point15) - KyMath::kPi, data->radius);
        angle = radialDirection(data->point10, data->point15);
    }
    // For example, with point10 at (0,0) and point15 at (10,0), a diametric dimension measures 10
    // and keeps a radius of 5, while a radial one keeps 10 for both.
    data->measurement = data->point15.distanceTo(data->point10);
    data->radius = diametric ? data->measurement / 2.0 : data->measurement;

    std::string text;
    MakeDimText(*data, text, data->measurement, diametric ? "D" : "R", 1, vars, database);
    // The text is measured twice: the size at its own rotation drives the width tests and the
    // leader lengths, and the size at angle 0 drives the box overlap tests and the frame.
    DimTextSize rotated;
    DimTextSize flat;
    MeasureText(text, data->textRotation, rotated, database);
    MeasureText(text, 0.0, flat, database);

    // The vertex is the centre of the circle: for a diameter it is the midpoint of point10 and
    // point15, so (0,0) and (10,0) give (5,0); for a radius it is point10 itself.
    if (diametric) {
        data->vertexPoint = KcGePoint3d((data->point10.x + data->point15.x) / 2.0,
                                        (data->point10.y + data->point15.y) / 2.0,
                                        (data->point10.z + data->point15.z) / 2.0);
    } else {
        data->vertexPoint = data->point10;
    }
    // The block names are kept in members because EmitRadialDim reads them later to choose the
    // arrowhead turns.
    GetArrowBlocks(database, data, vars, m_strArrowBlock1, m_strArrowBlock2);
    if (!openBlock())
        return false;

    RadialLineSet set;
    // DIMFIT values 0 to 2 share the default strategy. Any value above 5 falls through with the
    // set untouched, so only the text and the two points of EmitRadialDim are added to whatever
    // the set held at the start.
    switch (vars[kDimFit].intValue) {
    case 0:
    case 1:
    case 2:
        FitRadialDefault(database, rotated, flat, set, angle, diametric);
        break;
    case 3:
        FitRadialFit3(database, rotated, flat, set, angle, diametric);
        break;
    case 4:
        FitRadialFit4(database, rotated, flat, set, angle, diametric);
        break;
    case 5:
        FitRadialFit5(database, rotated, flat, set, angle, diametric);
        break;
    default:
        break;
    }
    // The result of the writer is dropped, so a failed entity shows only as a shorter block.
    EmitRadialDim(set, angle, text, flat, database);
    return true;
}

// Writes the set in a fixed order: the six line slots, the two arrowheads, the text, the points at
// point10 and point15, and, for a negative gap, the frame. A failed line, text or point stops the
// output, while the arrowhead results are not checked.
bool MakeDimensions::EmitRadialDim(RadialLineSet& set, double angle, const std::string& text,
                                   const DimTextSize& flat, KcDbDatabase*)
{
    DimData& d = *m_pDimData;
    DimVarEntry* vars = m_pDimVars;
    const int16_t lineColor = int16_t(vars[kDimClrd].intValue);
    const int16_t lineWeight = int16_t(vars[kDimLwd].intValue);
    // Slots are written in index order; a slot that is off is skipped, and the first AddLine that
    // fails ends the whole output, the text included.
    for (const RadialLineSet::Slot& slot : set.lines) {
        if (slot.on && AddLine(m_strLayer, lineColor, lineWeight, slot.start, slot.end, m_pBlock) != kDimWriteDone)
            return false;
    }
    // Two default points fill the tips argument; each arrowhead's place is passed later, as
    // set.arrow1 or set.arrow2.
    const KcGePoint3d zeroPair[2];
    const double sinDir = std::sin(angle);
    const double cosDir = std::cos(angle);
    if (set.arrow1On) {
        // The extra turn is added only when a named block is set and the text lies outside. For
        // example, with angle 0, an unnamed arrow gives a base of 0 and so a direction of -pi,
        // while a named block outside gives a base near pi and so a direction near 0.
        const double base = m_strArrowBlock1.empty() || set.inside ? angle : angle + kRadialArrowTurn;
        AddArrowhead(zeroPair, m_strArrowBlock1, m_pBlock, sinDir, cosDir, base - KyMath::kPi, set.inside == 0, true,
                     set.arrow1, &d, vars);
    }
    if (set.arrow2On) {
        // This is the mirror of the first arrowhead: the extra turn is added only when a named
        // block is set and the text lies inside.
        const double base = !m_strArrowBlock2.empty() && set.inside ? angle + kRadialArrowTurn : angle;
        AddArrowhead(zeroPair, m_strArrowBlock2, m_pBlock, sinDir, cosDir, base - KyMath::kPi, set.inside != 0, false,
                     set.arrow2, &d, vars);
    }
    // The text height here is always DIMTXT times DIMSCALE; unlike the linear writer, this code
    // consults no per-dimension height.
    const double scale = vars[kDimScale].realValue;
    if (DimAddMText(m_strLayer, int16_t(vars[kDimClrt].intValue), int16_t(d.lineWeight), d.textPoint,
                    scale * vars[kDimTxt].realValue, text.c_str(), set.textAngle, 0.0, vars[kDimTxsty].strValue,
                    vars[kDimTxsty].objectId, KcDbMText::kMiddleCenter, m_pBlock) != kDimWriteDone)
        return false;
    const int16_t current = DimCurrentLineWeight();
    if (DimAddPoint(m_strLayer, lineColor, current, d.point10, m_pBlock) != kDimWriteDone ||
        DimAddPoint(m_strLayer, lineColor, current, d.point15, m_pBlock) != kDimWriteDone)
        return false;
    // A gap of zero or above ends the output here. For example, a gap of -0.5 at scale 2 gives -1,
    // so the frame is drawn.
    if (scale * vars[kDimGap].realValue >= 0.0)
        return true;
    // The frame uses the size of the flat text, turned by the text angle about the text point; the
    // corners are passed top-left, top-right, bottom-left and bottom-right.
    const double w = flat.width / 2.0;
    const double h = flat.height / 2.0;
    const double c = std::cos(set.textAngle);
    const double s = std::sin(set.textAngle);
    auto corner = [&](double x, double y) {
        return KcGePoint3d(d.textPoint.x + x * c - y * s, d.textPoint.y + x * s + y * c, d.textPoint.z);
    };
    return AddFrame(lineColor, lineWeight, corner(-w, h), corner(w, h), corner(-w, -h), corner(w, -h), m_pBlock);
}

// Called when the text ends up outside. It always clears arrow1On, then either adds a centre mark
// (DIMTOFL 0) or sets slot 5 from point15 inward. For a diameter that is not fully suppressed, it
// also sets arrowheads at both ends and a short slot 4 beyond the far end.
void MakeDimensions::AddRadialCenterOrInnerLine(RadialLineSet& set, bool diametric)
{
    DimData& d = *m_pDimData;
    const DimVarEntry* vars = m_pDimVars;
    set.arrow1On = false;
    if (vars[kDimTofl].intValue == 0) {
        AddCenterMark(d.vertexPoint);
        return;
    }
    RadialLineSet::Slot& inner = set.lines[5];
    inner.on = true;
    inner.start = d.point15;
    if (!diametric) {
        inner.end = d.vertexPoint;
        return;
    }
    const double phi = radialDirection(d.vertexPoint, d.point15);
    const double dist = d.vertexPoint.distanceTo(d.point15);
    // The far point mirrors point15 through the vertex: with the vertex at (5,0) and point15 at
    // (10,0), phi is 0, dist is 5, and the far point is (0,0).
    const KcGePoint3d farPoint = radialPolar(d.vertexPoint, phi + KyMath::kPi, dist);
    inner.end = farPoint;
    // Slot 5 stays on even when both ends are suppressed; only the arrowheads are dropped.
    if (radialBothSuppressed(vars)) {
        set.arrow1On = false;
        set.arrow2On = false;
        return;
    }
    const double a = vars[kDimAsz].realValue * vars[kDimScale].realValue;
    set.arrow1On = true;
    set.arrow1 = farPoint;
    set.arrow2On = true;
    set.arrow2 = d.point15;
    set.lines[4].on = true;
    // Slot 4 starts one arrow size beyond the far point and is one arrow size long: with dist 5
    // and a 0.5, it spans 5.5 to 6 from the vertex, on the far side.
    set.lines[4].start = radialPolar(d.vertexPoint, phi + KyMath::kPi, dist + a);
    set.lines[4].end = radialPolar(d.vertexPoint, phi + KyMath::kPi, dist + 2.0 * a);
}

// Draws a cross whose arms reach |DIMCEN| times DIMSCALE from the centre. A negative DIMCEN also
// adds four centre lines, but only when twice that size does not exceed the radius. The AddLine
// results are not checked.
void MakeDimensions::AddCenterMark(const KcGePoint3d& center)
{
    const DimVarEntry* vars = m_pDimVars;
    const int16_t color = int16_t(vars[kDimClre].intValue);
    const int16_t weight = int16_t(vars[kDimLwe].intValue);
    const double scale = vars[kDimScale].realValue;
    const double cen = vars[kDimCen].realValue;
    const double x = center.x;
    const double y = center.y;
    const double z = center.z;
    const double m = std::fabs(cen) * scale;
    AddLine(m_strLayer, color, weight, KcGePoint3d(x - m, y, z), KcGePoint3d(x + m, y, z), m_pBlock);
    AddLine(m_strLayer, color, weight, KcGePoint3d(x, y + m, z), KcGePoint3d(x, y - m, z), m_pBlock);
    if (cen >= 0.0)
        return;
    const double s = scale * std::fabs(cen);
    const double r = m_pDimData->radius;
    // For example, with s 1 and radius 5, the test gives -3, so the lines are drawn; with s 3, it
    // gives 1 and none are added.
    if (2.0 * s - r > 1e-11)
        return;
    // Each centre line runs from 2s to s plus r from the centre: with s 1 and r 5, the left one
    // spans x-6 to x-2.
    AddLine(m_strLayer, color, weight, KcGePoint3d(x - (s + r), y, z), KcGePoint3d(x - 2.0 * s, y, z), m_pBlock);
    AddLine(m_strLayer, color, weight, KcGePoint3d(x + s + r, y, z), KcGePoint3d(x + 2.0 * s, y, z), m_pBlock);
    AddLine(m_strLayer, color, weight, KcGePoint3d(x, y + s + r, z), KcGePoint3d(x, y + 2.0 * s, z), m_pBlock);
    AddLine(m_strLayer, color, weight, KcGePoint3d(x, y - (s + r), z), KcGePoint3d(x, y - 2.0 * s, z), m_pBlock);
}

// The text's own rotation wins whenever it is not exactly 0. Otherwise the horizontal flag gives
// 0, and any other angle is normalised and turned by a half turn when leftward, so 3pi/4 becomes
// 7pi/4 while pi/4 stays.
double MakeDimensions::RadialTextAngle(bool horizontal, double angle) const
{
    const double own = m_pDimData->textRotation;
    if (own != 0.0)
        return own;
    if (horizontal)
        return 0.0;
    const double a = radialTurn(angle);
    return a > kRadialQuarter && a < kRadialThreeQuarters ? a + KyMath::kPi : a;
}

// The turn comes from DIMTIH and the direction from the vertex to the tested point, not from the
// angle the text finally gets. The edges count as inside: with width 4, height 1, turn 0 and the
// text at (0,0), the point (2,0.5) is inside and (2.1,0) is not.
bool MakeDimensions::PointInTextBox(const DimTextSize& size, const KcGePoint3d& point) const
{
    const DimData& d = *m_pDimData;
    // The box's edges are two pairs of parallel lines: the point lies
    // between both pairs when, in the box's own frame, it is within half the
    // width and half the height of the text position.
    const double turn = RadialTextAngle(m_pDimVars[kDimTih].intValue != 0, radialDirection(d.vertexPoint, point));
    const double dx = point.x - d.textPoint.x;
    const double dy = point.y - d.textPoint.y;
    const double c = std::cos(turn);
    const double s = std::sin(turn);
    const double along = dx * c + dy * s;
    const double across = -dx * s + dy * c;
    return std::fabs(along) <= size.width / 2.0 && std::fabs(across) <= size.height / 2.0;
}

// An endpoint inside the box is enough; otherwise the segment must cross the box edges. Here the
// turn follows the segment's own direction, and the crossing points are discarded.
bool MakeDimensions::TextBoxOverlapsSegment(const DimTextSize& size, const KcGePoint3d& start,
                                            const KcGePoint3d& end) const
{
    if (PointInTextBox(size, start) || PointInTextBox(size, end))
        return true;
    KcGePoint3d crossing1;
    KcGePoint3d crossing2;
    const double turn = RadialTextAngle(m_pDimVars[kDimTih].intValue != 0, radialDirection(start, end));
    return DimTextBoxSegmentCrossings(radialBox(size), turn, m_pDimData->textPoint, start, end, crossing1,
                                      crossing2);
}

// A radius tests only the arrow tip at point15. A diameter also tests the point one arrow size
// back toward the centre and the stretch between: with the vertex at (5,0), point15 at (10,0) and
// a 0.5, the tail is (9.5,0).
bool MakeDimensions::TextBoxOverlapsArrow(const DimTextSize& size, bool diametric) const
{
    const DimData& d = *m_pDimData;
    if (!diametric)
        return PointInTextBox(size, d.point15);
    const double a = m_pDimVars[kDimAsz].realValue * m_pDimVars[kDimScale].realValue;
    const KcGePoint3d tail = radialPolar(d.vertexPoint, radialDirection(d.vertexPoint, d.point15),
                                         d.point15.distanceTo(d.vertexPoint) - a);
    if (PointInTextBox(size, d.point15) || PointInTextBox(size, tail))
        return true;
    KcGePoint3d crossing1;
    KcGePoint3d crossing2;
    const double turn = RadialTextAngle(m_pDimVars[kDimTih].intValue != 0, radialDirection(d.point15, tail));
    return DimTextBoxSegmentCrossings(radialBox(size), turn, d.textPoint, d.point15, tail, crossing1, crossing2);
}

// Tests the stretch one arrow size long at point10. For a radius, point10 is the vertex, and the
// tail lies a toward point15; for a diameter, the tail lies a back from point10 toward the vertex.
// Both give (0,0) to (0.5,0) for the points in the examples above with a 0.5.
bool MakeDimensions::FarArrowOverlapsText(const DimTextSize& size, bool diametric) const
{
    const DimData& d = *m_pDimData;
    const double a = m_pDimVars[kDimAsz].realValue * m_pDimVars[kDimScale].realValue;
    const KcGePoint3d& base = d.vertexPoint;
    double phi = 0.0;
    double distance = a;
    if (diametric) {
        phi = radialDirection(base, d.point10);
        distance = d.point10.distanceTo(base) - a;
    } else {
        phi = radialDirection(base, d.point15);
    }
    const KcGePoint3d tail(base.x + distance * std::cos(phi), base.y + distance * std::sin(phi), base.z);
    return TextBoxOverlapsSegment(size, d.point10, tail);
}

// Both ends are inclusive. An arc whose end passes 2pi is tested by lifting the angle a full turn
// when it stays below the end: with start 5.5 and end 7, the angle 0.3 becomes 6.58 and is in
// range, while 1 stays 1 and is out.
bool MakeDimensions::RadialInExtArcRange(double angle) const
{
    const DimData& d = *m_pDimData;
    const double twoPi = 2.0 * KyMath::kPi;
    const double end = d.extArcEndAngle;
    const double shifted = end > twoPi && end > angle + twoPi ? angle + twoPi : angle;
    return d.extArcStartAngle <= shifted && shifted <= end;
}

// This is the same test with both arc ends turned by a half turn, so it covers the directions
// opposite the extension arc.
bool MakeDimensions::RadialInOppositeRange(double angle) const
{
    const DimData& d = *m_pDimData;
    const double twoPi = 2.0 * KyMath::kPi;
    const double end = d.extArcEndAngle + KyMath::kPi;
    const double shifted = end > twoPi && end > angle + twoPi ? angle + twoPi : angle;
    return d.extArcStartAngle + KyMath::kPi <= shifted && shifted <= end;
}

// Moves point15 to whichever arc end lies nearer the text point, a tie going to the end angle, and
// sets angle to match; it always answers 1.
int MakeDimensions::ChooseExtArcEnd(double& angle)
{
    DimData& d = *m_pDimData;
    const KcGePoint3d start = radialPolar(d.vertexPoint, d.extArcStartAngle, d.radius);
    const KcGePoint3d end = radialPolar(d.vertexPoint, d.extArcEndAngle, d.radius);
    if (start.distanceTo(d.textPoint) < end.distanceTo(d.textPoint)) {
        d.point15 = start;
        angle = d.extArcStartAngle;
    } else {
        d.point15 = end;
        angle = d.extArcEndAngle;
    }
    return 1;
}

// Aims at point14. Inside the arc range, it tries the text inside on a broken line; in the
// opposite range, it uses the leader; otherwise it snaps to an arc end. Any attempt that does not
// stay inside falls to the outside branch, whose short line is turned by OffsetRadialText.
int MakeDimensions::FitRadialDefault(KcDbDatabase*, const DimTextSize& rotated, const DimTextSize& flat,
                                     RadialLineSet& set, double& angle, bool diametric)
{
    DimData& d = *m_pDimData;
    const DimVarEntry* vars = m_pDimVars;
    const KcGePoint3d& c = d.vertexPoint;
    const double r = d.radius;
    const double a = vars[kDimAsz].realValue * vars[kDimScale].realValue;
    // Only the two branches below clear inside and fit; when neither runs, the values the set
    // started with decide whether the text goes inside.
    angle = radialDirection(c, d.point14);
    if (RadialInExtArcRange(angle)) {
        // Slot 1 starts one arrow size inside the arc, and slot 2 joins both starts as a whole
        // line, which the outside branch later moves.
        set.lines[1].start = radialPolar(c, angle, r - a);
        if (diametric) {
            d.textPoint = c;
            set.lines[0].start = radialPolar(c, angle - KyMath::kPi, r - a);
        } else {
            d.textPoint = radialPolar(c, angle, r / 2.0);
            set.lines[0].start = c;
        }
        set.lines[2].start = set.lines[1].start;
        set.lines[2].end = set.lines[0].start;
        KcGePoint3d crossing1;
        KcGePoint3d crossing2;
        // A turned text wider than the radius goes outside without a crossing test: with r 5, a
        // width of 6 does.
        if (rotated.width > r) {
            set.inside = 0;
            set.fit = 0;
        } else {
            CheckRadialTextFit(flat, set, angle, crossing1, crossing2);
        }
        if (set.inside && set.fit)
            return PlaceRadialTextInside(set, angle, crossing1, crossing2);
    } else if (RadialInOppositeRange(angle)) {
        return PlaceRadialTextOnLeader(rotated, set, angle);
    } else {
        ChooseExtArcEnd(angle);
    }
    set.inside = 0;
    set.lines[0].on = false;
    set.lines[1].on = false;
    const bool suppressed = radialBothSuppressed(vars);
    set.lines[2].on = !suppressed;
    set.arrow2On = !suppressed;
    set.arrow2 = d.point15;
    // The outside line runs from one to two arrow sizes beyond the arc, so with r 5 and a 0.5 it
    // spans 5.5 to 6. The text and the zero-length landing start at its outer end.
    set.lines[2].start = radialPolar(c, angle, r + a);
    set.lines[2].end = radialPolar(c, angle, r + 2.0 * a);
    set.lines[3].start = set.lines[2].end;
    set.lines[3].end = set.lines[2].end;
    d.textPoint = set.lines[2].end;
    AddRadialCenterOrInnerLine(set, diametric);
    // Outside text takes its horizontal choice from DIMTOH.
    set.textAngle = RadialTextAngle(vars[kDimToh].intValue != 0, angle);
    return OffsetRadialText(rotated, set, angle);
}

// The text fits when its flat box crosses the inner segment and the measurement leaves room for
// two arrows beside the gap. For example, with a measurement of 10, a 0.5 and crossings 3 apart,
// 10 >= 4, so it fits; with no crossing, it never fits. The crossings are handed on to
// PlaceRadialTextInside.
int MakeDimensions::CheckRadialTextFit(const DimTextSize& flat, RadialLineSet& set, double angle,
                                       KcGePoint3d& crossing1, KcGePoint3d& crossing2)
{
    const DimData& d = *m_pDimData;
    const double a = m_pDimVars[kDimAsz].realValue * m_pDimVars[kDimScale].realValue;
    const double turn = RadialTextAngle(m_pDimVars[kDimTih].intValue != 0, angle);
    if (DimTextBoxSegmentCrossings(radialBox(flat), turn, d.textPoint, set.lines[0].start, set.lines[1].start,
                                   crossing1, crossing2) &&
        d.measurement >= 2.0 * a + crossing1.distanceTo(crossing2))
        return 1;
    set.inside = 0;
    set.fit = 0;
    return 1;
}

int MakeDimensions::PlaceRadialTextInside(RadialLineSet& set, double angle, const KcGePoint3d& crossing1,
                                          const KcGePoint3d& crossing2)
{
    DimData& d = *m_pDimData;
    const DimVarEntry* vars = m_pDimVars;
    const bool diametric = (d.dimType & kDimKindRadial) == 0;
    const KcGePoint3d& c = d.vertexPoint;
    // point15 is moved onto the circle at the chosen angle, so the arrow tip sits on the arc even
    // when point14 pointed elsewhere.
    d.point15 = radialPolar(c, angle, d.radius);
    bool besideLine = false;
    // With DIMTAD 0 or DIMTIH on, the line is broken at the text: slot 0 ends at the crossing
    // nearer its start, and the other piece, slot 1 for a diameter or slot 2 for a radius, ends at
    // the farther one. Otherwise the line stays whole, and the text is moved aside.
    if (vars[kDimTad].intValue == 0 || vars[kDimTih].intValue != 0) {
        const bool firstNearer =
            crossing1.distanceTo(set.lines[0].start) <= crossing2.distanceTo(set.lines[0].start);
        set.lines[0].end = firstNearer ? crossing1 : crossing2;
        set.lines[diametric ? 1 : 2].end = firstNearer ? crossing2 : crossing1;
    } else {
        // The sideways turn is a quarter turn back for leftward angles and forward for others, the
        // same rule OffsetRadialText uses.
        const double side = DimIsLeftward(angle) ? angle - KyMath::kHalfPi : angle + KyMath::kHalfPi;
        d.textPoint = radialPolar(d.textPoint, side, TextClearance(m_pDimVars));
        besideLine = true;
    }
    set.lines[3].on = false;
    if (radialBothSuppressed(vars)) {
        set.lines[0].on = set.lines[1].on = set.lines[2].on = false;
        set.arrow1On = set.arrow2On = false;
    } else if (besideLine) {
        set.lines[2].on = true;
        set.lines[0].on = set.lines[1].on = false;
        set.arrow1On = diametric;
        set.arrow2On = true;
    } else if (diametric) {
        set.lines[2].on = false;
        // For a diameter, each half and its arrowhead follow their own suppression flag.
        set.lines[0].on = set.arrow1On = vars[kDimSd1].intValue == 0;
        set.lines[1].on = set.arrow2On = vars[kDimSd2].intValue == 0;
    } else {
        set.lines[2].on = true;
        set.lines[0].on = vars[kDimSd1].intValue == 0;
        set.lines[1].on = false;
        set.arrow1On = false;
        set.arrow2On = true;
    }
    // arrow1 is placed at the opposite end of the diameter, though it is drawn only where arrow1On
    // was set above.
    set.arrow1 = radialPolar(c, angle - KyMath::kPi, d.radius);
    set.arrow2 = d.point15;
    set.textAngle = RadialTextAngle(vars[kDimTih].intValue != 0, angle);
    return 1;
}

// Puts point15 on the circle opposite the given angle and runs the leader from one arrow size
// inside that point to the text. The text is then shifted by OffsetRadialText; nothing is drawn
// inside the circle.
int MakeDimensions::PlaceRadialTextOnLeader(const DimTextSize& rotated, RadialLineSet& set, double angle)
{
    DimData& d = *m_pDimData;
    const DimVarEntry* vars = m_pDimVars;
    const KcGePoint3d& c = d.vertexPoint;
    const double r = d.radius;
    const double a = vars[kDimAsz].realValue * vars[kDimScale].realValue;
    d.point15 = radialPolar(c, angle + KyMath::kPi, r);
    set.inside = 0;
    set.arrow1On = false;
    set.lines[0].on = false;
    set.lines[1].on = false;
    if (radialBothSuppressed(vars)) {
        set.lines[2].on = false;
        set.arrow2On = false;
    } else {
        set.lines[2].on = true;
        set.lines[2].start = radialPolar(c, angle + KyMath::kPi, r - a);
        set.lines[2].end = d.textPoint;
        set.lines[3].start = d.textPoint;
        set.lines[3].end = d.textPoint;
        set.arrow2On = true;
        set.arrow2 = radialPolar(c, angle + KyMath::kPi, r);
    }
    set.textAngle = RadialTextAngle(vars[kDimToh].intValue != 0, angle);
    return OffsetRadialText(rotated, set, angle);
}

// Moves the text half its width along the leader, or along the level direction with DIMTOH, so
// that it starts at the leader's end. DIMTAD makes a landing a full text width long and lifts the
// text aside by the clearance. DIMTOH with a steep leader adds a landing of one arrow size.
int MakeDimensions::OffsetRadialText(const DimTextSize& rotated, RadialLineSet& set, double angle)
{
    DimData& d = *m_pDimData;
    const DimVarEntry* vars = m_pDimVars;
    const double a = vars[kDimAsz].realValue * vars[kDimScale].realValue;
    const double w = rotated.width;
    set.lines[3].on = false;
    const bool leftward = DimIsLeftward(angle);
    const bool horizontal = vars[kDimToh].intValue != 0;
    double along = angle;
    double side = leftward ? angle - KyMath::kHalfPi : angle + KyMath::kHalfPi;
    if (horizontal) {
        along = leftward ? KyMath::kPi : 0.0;
        side = KyMath::kHalfPi;
    }
    const bool above = vars[kDimTad].intValue != 0;
    double landing = 0.0;
    double shift = w / 2.0;
    // For example, with width 4 and angle 0: without DIMTAD, the text moves 2 along; with it, the
    // landing end moves 4 along, and the text moves 2 along and then the clearance toward angle
    // plus a quarter turn.
    if (above) {
        landing = w;
        set.lines[3].on = true;
    } else if (horizontal && DimIsSteep(angle)) {
        landing = a;
        shift = w / 2.0 + a;
        set.lines[3].on = true;
    }
    // With slot 2 off, there is no leader to extend, so the landing is switched off too, even when
    // DIMTAD asked for it.
    if (set.lines[2].on) {
        KcGePoint3d& moved = set.lines[3].on ? set.lines[3].end : set.lines[2].end;
        moved = radialPolar(moved, along, landing);
    } else {
        set.lines[3].on = false;
    }
    d.textPoint = radialPolar(d.textPoint, along, shift);
    if (above)
        d.textPoint = radialPolar(d.textPoint, side, TextClearance(m_pDimVars));
    return 1;
}

// Aims at the text point itself. Inside the arc range, point15 is moved onto the circle there. In
// the opposite range, point15 and, for a diameter, point10 are moved about point13, and the leader
// placement takes over. Otherwise it snaps to an arc end before the outside placement.
int MakeDimensions::FitRadialFit3(KcDbDatabase*, const DimTextSize& rotated, const DimTextSize&,
                                  RadialLineSet& set, double& angle, bool diametric)
{
    DimData& d = *m_pDimData;
    const KcGePoint3d& c = d.vertexPoint;
    set.inside = 0;
    angle = radialDirection(c, d.textPoint);
    if (RadialInExtArcRange(angle)) {
        d.point15 = radialPolar(c, angle, d.radius);
    } else if (RadialInOppositeRange(angle)) {
        d.point15 = radialPolar(d.point13, angle + KyMath::kPi, d.radius);
        if (diametric)
            d.point10 = radialPolar(d.point13, angle, d.radius);
        return PlaceRadialTextOnLeader(rotated, set, angle);
    } else {
        ChooseExtArcEnd(angle);
    }
    return PlaceRadialTextOutside(rotated, set, angle, diametric);
}

// The angle is used as MakeRadialDim left it: the direction from point10 to point15, or 0 with
// DIMTMOVE 2.
int MakeDimensions::FitRadialFit4(KcDbDatabase*, const DimTextSize& rotated, const DimTextSize&,
                                  RadialLineSet& set, double& angle, bool diametric)
{
    return PlaceRadialTextOutside(rotated, set, angle, diametric);
}

// Tries the text inside on a whole line first and drops outside when the turned width plus one
// arrow exceeds the radius or the flat box meets either arrow. The text point itself is never
// moved here.
int MakeDimensions::FitRadialFit5(KcDbDatabase*, const DimTextSize& rotated, const DimTextSize& flat,
                                  RadialLineSet& set, double& angle, bool diametric)
{
    DimData& d = *m_pDimData;
    const DimVarEntry* vars = m_pDimVars;
    const KcGePoint3d& c = d.vertexPoint;
    const double r = d.radius;
    const double a = vars[kDimAsz].realValue * vars[kDimScale].realValue;
    // The broken halves of the inside line are not used here: left on with
    // their zero points they would be drawn as two empty lines.
    set.lines[0].on = false;
    set.lines[1].on = false;
    set.inside = 1;
    set.lines[2].on = true;
    angle = radialDirection(c, d.point15);
    // For example, with r 5 and a 0.5, a turned width of 4.6 gives 5.1, so the text goes outside.
    if (a + rotated.width > r || TextBoxOverlapsArrow(flat, diametric) || FarArrowOverlapsText(flat, diametric))
        set.inside = 0;
    if (set.inside) {
        set.lines[2].start = diametric ? radialPolar(c, angle - KyMath::kPi, r - a) : c;
        const KcGePoint3d inner = radialPolar(c, angle, r - a);
        KcGePoint3d crossing1;
        KcGePoint3d crossing2;
        const double turn = RadialTextAngle(vars[kDimTih].intValue != 0, angle);
        // When the box crosses the line, slot 2 stops at the nearer crossing, and slot 4 runs from
        // the inner end back to the farther one, leaving a gap at the text.
        if (DimTextBoxSegmentCrossings(radialBox(flat), turn, d.textPoint, set.lines[2].start, inner, crossing1,
                                       crossing2)) {
            const bool firstNearer =
                crossing1.distanceTo(set.lines[2].start) <= crossing2.distanceTo(set.lines[2].start);
            set.lines[2].end = firstNearer ? crossing1 : crossing2;
            set.lines[4].on = true;
            set.lines[4].start = inner;
            set.lines[4].end = firstNearer ? crossing2 : crossing1;
        } else {
            set.lines[2].end = inner;
        }
        set.arrow1On = diametric;
        set.arrow1 = d.point10;
    } else {
        // Outside, the short line runs from one to two arrow sizes beyond point15, then the centre
        // mark or inner line is added.
        set.lines[2].start = radialPolar(d.point15, angle, a);
        set.lines[2].end = radialPolar(d.point15, angle, 2.0 * a);
        AddRadialCenterOrInnerLine(set, diametric);
    }
    set.arrow2On = true;
    set.arrow2 = d.point15;
    if (radialBothSuppressed(vars)) {
        // Slot 5, set by AddRadialCenterOrInnerLine, is not cleared by this loop, and the text
        // angle keeps the value the set already held.
        for (int i = 0; i < 5; ++i)
            set.lines[i].on = false;
        set.arrow1On = set.arrow2On = false;
    } else {
        set.textAngle = RadialTextAngle(vars[kDimTih].intValue != 0, angle);
    }
    return 1;
}

namespace
{
// The state of one outside placement of the radial text.
struct RadialOutside
{
    double angle = 0.0;        // the leader direction given
    double arrowSize = 0.0;    // DIMASZ times DIMSCALE
    double textWidth = 0.0;    // of the turned text box
    // Set from tan(angle plus a quarter turn). Level leaders are sent to PlaceRadialTextHorizontal
    // before this is computed, so the tangent is never taken at its pole.
    double slope = 0.0;        // of the perpendiculars to the leader
    bool up = false;           // the centre lies no higher than point15
    bool between = false;      // the text lies between the perpendiculars through point15 and point10
    bool horizontal = false;   // the text stands horizontal (DIMTIH between, else DIMTOH)
    KcGePoint3d landing;       // where the leader meets the line through the text
    double leader = 0.0;       // the leader's direction from point15
    bool sideFlag = false;     // the landing runs toward -x
    double distance = 0.0;     // from the text (or point15) to the landing point
};

// Whether `angle`, reduced modulo pi, lies within 1e-7 of 0: the leader is level.
bool radialLeaderIsLevel(double angle)
{
    // For example, pi is above the reduce limit and reduces to 0, so it is level; -pi is lifted
    // once to 0 and is level too; pi/2 stays and is not level.
    double reduced = angle;
    while (reduced > kRadialReduceLimit)
        reduced -= KyMath::kPi;
    while (reduced < -1e-7)
        reduced += KyMath::kPi;
    return std::fabs(reduced) < 1e-7;
}

// 2. and 3. Whether the text lies inside the perpendicular through point15
// and between it and the one through point10, and the landing point: the
// leader's crossing with the line through the text, horizontal or across
// the leader.
void radialOutsideLanding(DimData& d, const DimVarEntry* vars, RadialLineSet& set, RadialOutside& placement)
{
    const KcGePoint3d& p15 = d.point15;
    const KcGePoint3d& p10 = d.point10;
    const KcGePoint3d& t = d.textPoint;
    const double s = placement.slope;
    const bool up = placement.up;
    // This is the height of the perpendicular through point15 at the text's x. With the centre at
    // (0,0), point15 at (0,5) and angle pi/2, it is 5, so a text at (1,3) counts as inside.
    const double atChord = (t.x - p15.x) * s + p15.y;
    const bool textInside = up ? atChord > t.y : atChord < t.y;
    if (textInside)
        set.inside = 1;
    // Between also needs the text beyond the perpendicular through point10, on the side opposite
    // the one tested above.
    const double atFar = (t.x - p10.x) * s + p10.y;
    placement.between = textInside && (up ? atFar < t.y : atFar > t.y);
    placement.horizontal = (placement.between ? vars[kDimTih].intValue : vars[kDimToh].intValue) != 0;

    // The vertex z is cleared only for the intersection and then set to point13's z, not to its
    // earlier value. The crossing line through the text runs level or across the leader; without
    // an intersection, the landing falls to the origin.
    d.vertexPoint.z = 0.0;
    const KcGePoint3d& c = d.vertexPoint;
    const KcGePoint3d towards = radialPolar(t, placement.horizontal ? 0.0 : placement.angle + KyMath::kHalfPi, 1.0);
    if (MakeDimensions::LineIntersection(p15, c, t, towards, false, placement.landing) != kDimWriteDone)
        placement.landing = KcGePoint3d(0.0, 0.0, 0.0);
    d.vertexPoint.z = d.point13.z;
}

// 4. to 6. Horizontal text decides inside or outside again at the landing
// point; the leader runs inward for text inside, outward otherwise, at
// least two arrow sizes (and half the text) long.
void radialOutsideLeader(MakeDimensions& generator, DimData& d, RadialLineSet& set, bool diametric,
                         RadialOutside& placement)
{
    // Inside text turns the leader toward the centre and drops arrow1. Outside text points it away
    // and adds the centre mark or inner line. The landing is then pushed out to a least length,
    // and slot 2 runs from one arrow size along the leader to the landing.
    const KcGePoint3d& p15 = d.point15;
    const KcGePoint3d& t = d.textPoint;
    KcGePoint3d& x = placement.landing;
    if (placement.horizontal) {
        // Horizontal text decides again, using the perpendicular's height at the landing's x
        // instead of at the text's own x.
        const double level = (x.x - p15.x) * placement.slope + p15.y;
        const bool up = placement.up;
        if (set.inside) {
            if (up ? level < t.y : level > t.y)
                set.inside = 0;
        } else if (up ? level > t.y : level < t.y) {
            set.inside = 1;
        }
    }
    placement.leader = placement.angle;
    if (set.inside) {
        placement.leader = placement.angle + KyMath::kPi;
        set.arrow1On = false;
    } else {
        generator.AddRadialCenterOrInnerLine(set, diametric);
    }
    const double wa = 2.0 * placement.arrowSize;
    // For example, with a 0.5 and width 4, turned text needs 3 and horizontal text 1; a landing
    // only 1 from point15 is moved out to 3 along the leader.
    const double least = placement.horizontal ? wa : wa + placement.textWidth / 2.0;
    if (x.distanceTo(p15) < least)
        x = radialPolar(p15, placement.leader, least);
    RadialLineSet::Slot& line = set.lines[2];
    RadialLineSet::Slot& landing = set.lines[3];
    line.start = radialPolar(p15, placement.leader, placement.arrowSize);
    line.end = x;
    landing.start = x;
    landing.end = x;
}

// 7. The distance from the text to the landing point, and the side the
// landing runs to; horizontal text on the leader's own line moves onto it.
void radialOutsideSide(DimData& d, RadialOutside& placement)
{
    // Turned text measures from point15 to the landing. Horizontal text measures from itself,
    // after snapping onto the landing when it lies exactly on the leader's line through the
    // vertex, which also brings point14 to the landing's height.
    const KcGePoint3d& x = placement.landing;
    KcGePoint3d& t = d.textPoint;
    if (!placement.horizontal) {
        placement.sideFlag = false;
        placement.distance = d.point15.distanceTo(x);
        return;
    }
    const double toText = radialDirection(d.vertexPoint, t);
    const double angle = placement.angle;
    if (std::fabs(angle - toText) <= 1e-11 || std::fabs(angle - (toText - KyMath::kPi)) <= 1e-11) {
        t = x;
        d.point14.y = x.y;
        placement.sideFlag = placement.between == !DimIsLeftward(radialDirection(d.point15, x));
    } else {
        // Set when the landing lies right of the text, so the landing runs toward -x to reach it.
        placement.sideFlag = x.x > t.x;
    }
    placement.distance = t.distanceTo(x);
}

// 8. The text and the landing: beside the landing or the leader's end, and
// above them with DIMTAD.
void radialOutsideText(DimData& d, const DimVarEntry* vars, RadialLineSet& set, const RadialOutside& placement)
{
    // Places the text and trims the leader in four cases: DIMTAD on or off, each with level or
    // turned text. A landing shorter than the text needs puts the text beside the landing;
    // otherwise the text stays at the landing, and the leader or landing stops at the text's edge.
    const double a = placement.arrowSize, w = placement.textWidth, wa = 2.0 * a;
    const double distance = placement.distance, leader = placement.leader;
    const KcGePoint3d& p15 = d.point15;
    const KcGePoint3d& x = placement.landing;
    KcGePoint3d& t = d.textPoint;
    RadialLineSet::Slot& line = set.lines[2];
    RadialLineSet::Slot& landing = set.lines[3];
    const bool horizontal = placement.horizontal;
    // For level text, g is half the width, signed toward the side the landing runs; turned text
    // always uses +w/2.
    const double g = horizontal && placement.sideFlag ? -w / 2.0 : w / 2.0;
    const bool above = vars[kDimTad].intValue != 0;
    if (!above && horizontal) {
        landing.on = false;
        double piece = 0.0;
        // A steep leader under level text adds a landing of one arrow size, signed like g.
        if (DimIsSteep(leader)) {
            piece = a;
            landing.on = true;
        }
        const double hl = placement.sideFlag ? -piece : piece;
        // For example, with width 4 and a leader that is not steep, g is 2 and hl is 0: a distance
        // of 1 puts the text centre 2 past the landing, while a distance of 5 ends the landing
        // half a text width short of the text.
        if (distance < std::fabs(g + hl)) {
            landing.end.x += hl;
            t = KcGePoint3d(x.x + g + hl, x.y, t.z);
        } else {
            landing.end.x = t.x - g;
            t.y = x.y;
        }
    } else if (!above) {
        // For example, with a 0.5 and width 4, the threshold is 3: a distance of 2 puts the text 3
        // along, and the leader ends at 1; a distance of 5 ends the leader at 3, and the text
        // centre sits at the landing.
        if (distance < std::fabs(w / 2.0 + wa)) {
            t = radialPolar(p15, leader, w / 2.0 + wa);
            line.end = radialPolar(p15, leader, wa);
        } else {
            line.end = radialPolar(p15, leader, distance - w / 2.0);
            t = x;
        }
    } else if (horizontal) {
        // Above the line, level text always gets a landing reaching under the text, and the text
        // is lifted by the clearance in y.
        landing.on = true;
        if (distance < std::fabs(g)) {
            landing.end.x = x.x + 2.0 * g;
            t.x = x.x + g;
        } else {
            landing.end.x = t.x + g;
        }
        t.y = x.y + MakeDimensions::TextClearance(vars);
    } else {
        // Above the line, turned text runs the leader under its full width and is then moved
        // sideways by the clearance, a quarter turn back for leftward leaders.
        landing.on = false;
        if (distance < std::fabs(w / 2.0 + wa)) {
            t = radialPolar(p15, leader, w / 2.0 + wa);
            line.end = radialPolar(p15, leader, wa + w);
        } else {
            line.end = radialPolar(p15, leader, w / 2.0 + distance);
            t = x;
        }
        const double angle = placement.angle;
        const double side = DimIsLeftward(angle) ? angle - KyMath::kHalfPi : angle + KyMath::kHalfPi;
        t = radialPolar(t, side, MakeDimensions::TextClearance(vars));
    }
}
} // namespace

// A level leader goes to PlaceRadialTextHorizontal. Any other runs four steps in order, each
// reading what the earlier ones left in the placement: the landing point, then the leader
// direction and length, then the side and distance, then the text. point15's z is restored on both
// paths.
int MakeDimensions::PlaceRadialTextOutside(const DimTextSize& rotated, RadialLineSet& set, double angle,
                                           bool diametric)
{
    DimData& d = *m_pDimData;
    const DimVarEntry* vars = m_pDimVars;
    // The placement works at z 0 of point15.
    const double keptZ = d.point15.z;
    d.point15.z = 0.0;
    set.inside = 0;
    if (radialLeaderIsLevel(angle)) {
        PlaceRadialTextHorizontal(rotated, set, angle, diametric);
        d.point15.z = keptZ;
        return 1;
    }
    RadialOutside placement;
    placement.angle = angle;
    placement.arrowSize = vars[kDimAsz].realValue * vars[kDimScale].realValue;
    placement.textWidth = rotated.width;
    placement.slope = std::tan(angle + KyMath::kHalfPi);
    // Up means the centre lies no higher than point15; the inside tests compare heights against
    // the perpendiculars the other way round when it is false.
    placement.up = d.vertexPoint.y <= d.point15.y;
    radialOutsideLanding(d, vars, set, placement);
    radialOutsideLeader(*this, d, set, diametric, placement);
    radialOutsideSide(d, placement);
    radialOutsideText(d, vars, set, placement);

    // 9. Only the leader and its landing are drawn, and the arrowhead at point15.
    set.lines[0].on = false;
    set.lines[1].on = false;
    // Suppression clears only the leader, landing and arrow2; anything AddRadialCenterOrInnerLine
    // added in the leader step stays as it set it.
    if (radialBothSuppressed(vars)) {
        set.lines[2].on = false;
        set.lines[3].on = false;
        set.arrow2On = false;
    } else {
        set.lines[2].on = true;
        set.arrow2On = true;
        set.arrow2 = d.point15;
    }
    // The text angle follows the final leader direction, which is reversed for inside text;
    // RadialTextAngle then turns leftward directions.
    set.textAngle = RadialTextAngle(placement.horizontal, placement.leader);
    d.point15.z = keptZ;
    return 1;
}

// Lays out a level leader. The text is inside when it lies on the centre's side of point15 in x,
// and the landing keeps the text's x at the vertex's height, at least two arrows and half the text
// from point15.
int MakeDimensions::PlaceRadialTextHorizontal(const DimTextSize& rotated, RadialLineSet& set, double angle,
                                              bool diametric)
{
    DimData& d = *m_pDimData;
    const DimVarEntry* vars = m_pDimVars;
    const double a = vars[kDimAsz].realValue * vars[kDimScale].realValue;
    const double w = rotated.width;
    const KcGePoint3d& p15 = d.point15;
    KcGePoint3d& t = d.textPoint;
    const double turned = radialTurn(angle);
    const bool left = turned > kRadialQuarter && turned < kRadialThreeQuarters;
    bool sideFlag = false;
    // For example, with angle pi, point15 at (-5,0) and the text at (-2,0), the text counts as
    // inside. sideFlag is then set only when the text lies past point10 in x in the same sense,
    // and it chooses DIMTIH over DIMTOH below.
    if (left ? p15.x < t.x : p15.x > t.x) {
        set.inside = 1;
        sideFlag = left ? t.x < d.point10.x : d.point10.x < t.x;
    }
    double leader = angle;
    if (set.inside) {
        leader = angle + KyMath::kPi;
        set.arrow1On = false;
    } else {
        AddRadialCenterOrInnerLine(set, diametric);
    }
    KcGePoint3d landing(t.x, d.vertexPoint.y, 0.0);
    // For example, with a 0.5 and width 4, a landing closer than 3 to point15 is moved out to 3
    // along the leader.
    const double least = 2.0 * a + w / 2.0;
    if (landing.distanceTo(p15) < least)
        landing = radialPolar(p15, leader, least);
    landing.z = 0.0;
    RadialLineSet::Slot& line = set.lines[2];
    line.start = radialPolar(p15, leader, a);
    line.end = landing;
    const double oldX = t.x;
    t = landing;
    // The sign of g follows the text's side of point15. For example, with point15 at x 5 and the
    // text at x 10, g is 2. Without DIMTAD, the leader then ends at 8, the text's left edge; with
    // DIMTAD, it runs on to 12 under the lifted text.
    const double g = p15.x > oldX ? -w / 2.0 : w / 2.0;
    if (vars[kDimTad].intValue != 0) {
        line.end.x += g;
        t.y += TextClearance(m_pDimVars);
    } else {
        line.end.x -= g;
    }
    set.lines[0].on = false;
    set.lines[1].on = false;
    // A level leader uses no separate landing, so slot 3 is always off, and the leader follows the
    // suppression flags alone.
    set.lines[3].on = false;
    const bool suppressed = radialBothSuppressed(vars);
    line.on = !suppressed;
    set.arrow2On = !suppressed;
    set.arrow2 = p15;
    set.textAngle = RadialTextAngle((sideFlag ? vars[kDimTih].intValue : vars[kDimToh].intValue) != 0, leader);
    return 1;
}
