#pragma once

#include "geometry/KgeCurve.h"

// A 2D arc of a circle or ellipse, the implementation behind the public arc
// classes. The point at parameter t is
//     centre + majorAxis * R * cos(t + angleOffset) + minorAxis * r * sin(t + angleOffset)
// with R = majorRadius() and r the radius field; for circles R = r. There is no
// clockwise flag: the arc runs counter-clockwise when minorAxis is majorAxis
// turned by +90 degrees and clockwise when turned by -90 degrees. The parameter
// runs from startAngle to endAngle, kept at or above startAngle.
class KgeEllipArc : public KgeCurve
{
public:
    // The unit circle at the origin, counter-clockwise, parameters 0 to 2pi.
    KgeEllipArc();

    KgeCurve* copy() const override { return new KgeEllipArc(*this); }

    // Maps the centre as a point and both scaled axes by the linear part; the
    // axes are normalised again and their former lengths become the radii (for a
    // circle the minor axis's length wins). The angles stay.
    KgeCurve* transformBy(const KcGeMatrix2d& mat) override;
    // The exact box of the arc; `range` is not used.
    KgeBox2d& boundBlock(KgeBox2d& box, const KcGeInterval* range) const override;
    bool evalPoint(double param, KcGePoint2d& pnt) const override;
    // Orders 1, 2 and 3 (and above: the third); orders below 1 write nothing.
    bool evalDeriv(double param, int order, KcGeVector2d& deriv) const override;
    // paramOf, wrapped by whole turns into the window of one turn centred on the
    // middle of `range` (the own interval when null), then clamped to its bounded
    // ends. True even for the centre, whose parameter is taken as 0.
    bool closestParam(const KcGePoint2d& pnt, const KcGeInterval* range, double& param) const override;
    // The angle of the point; a point outside the arc gets the parameter on the
    // side of the nearer end. False, with parameter 0, for the centre.
    bool paramOf(const KcGePoint2d& pnt, double& param) const override;
    void getInterval(KcGeInterval& interval) const override;
    KgeCurve* resetInterval() override;
    // Needs both bounds; an upper bound below the lower one grows by whole turns.
    bool setInterval(const KcGeInterval& interval) override;
    bool isEqualTo(const KgeCurve& other, const KcGeTol& tol) const override;
    // The sweep reaches a whole turn within equalPoint.
    bool isClosed(const KcGeTol& tol) const override;
    // Signed length from `fromParam` to `toParam`. Circles use the closed form;
    // true ellipses integrate their speed numerically.
    double length(double fromParam, double toParam) const override;
    double totalLength() const override;
    double paramAtLength(double fromParam, double length, bool forward) const override;
    // Equal angle steps chosen from `approxEps` relative to the larger radius
    // (at most 1500 steps); a negative `approxEps` or one above twice that radius
    // means half the radius. False, appending nothing, at the first sample
    // point that is not finite.
    bool getSamplePoints(double fromParam, double toParam, double approxEps, KcArray<KcGePoint2d>& points,
                         KcArray<double>* params) const override;

    // The radius along majorAxis: the radius field unless a subclass keeps its own.
    virtual double majorRadius() const;
    virtual void setMajorRadius(double radius);
    // Stores both axes, each normalised (floor 1e-12).
    virtual KgeEllipArc* setAxes(const KcGeVector2d& majorAxis, const KcGeVector2d& minorAxis);

    const KcGePoint2d& centre() const { return m_centre; }
    const KcGeVector2d& majorAxis() const { return m_majorAxis; }
    const KcGeVector2d& minorAxis() const { return m_minorAxis; }
    // The radius along minorAxis (the circle's radius).
    double radius() const { return m_radius; }
    void setRadius(double radius) { m_radius = radius; }
    double startAngle() const { return m_startAngle; }
    double endAngle() const { return m_endAngle; }
    double angleOffset() const { return m_angleOffset; }

protected:
    // Centre and angles: `refVec` gives angle 0 (normalised when longer than
    // 1e-10), the minor axis follows it turned by +90 degrees, or -90 degrees when
    // clockwise; a negative radius negates both axes.
    void setFromCentreAngles(const KcGePoint2d& centre, double radius, double startAngle, double endAngle,
                             const KcGeVector2d& refVec, bool isClockwise);
    void setCentre(const KcGePoint2d& centre) { m_centre = centre; }
    // Stores the parameter range with angleOffset 0. An end below the start moves
    // up by whole turns until it is no longer below, so a whole-turn difference
    // sweeps nothing.
    void setAngles(double startAngle, double endAngle);

private:
    bool isCircular() const;
    double speedAt(double param) const;
    double integratedLength(double fromParam, double toParam) const;

    KcGePoint2d m_centre;
    KcGeVector2d m_majorAxis;
    KcGeVector2d m_minorAxis;
    double m_radius;
    double m_startAngle;
    double m_endAngle;
    double m_angleOffset;
};
