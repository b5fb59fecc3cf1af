#pragma once

#include "curvekernel/KyQx.h"

// Ellipse, elliptical arc, circle and circular arc in one class:
// P(t) = C + M cos t + m sin t for t in [start, end], t an angle in radians.
// M and m are expected perpendicular; a clockwise arc keeps start <= end and
// stores m negated. "Major" is only a name: M may be the shorter axis.
// Circles (axis lengths within 1e-6) answer length, offset, arc length and
// bulge questions exactly.
class KyTyQx : public KyQx
{
public:
    // Copies the five values; no checks.
    KyTyQx(const KcGePoint3d& centre, const KcGeVector3d& majorAxis, const KcGeVector3d& minorAxis, double start,
           double end);
    // Circular arc in the XY plane leaving `start` along `tangent` and ending
    // at `end`. status 14 for a tangent along the chord or |radius| <= 1e-6,
    // `kZeroVector` when the turned tangent cannot be made unit, -1 when the arc
    // degenerates.
    KyTyQx(const KcGePoint3d& start, const KcGeVector3d& tangent, const KcGePoint3d& end, double radius,
           int& status);
    // Circular arc from `start` to `end` with included angle 4 atan|bulge|,
    // turning about `normal` (clockwise for a negative bulge). The bulge must
    // not be 0: a straight piece is a line.
    KyTyQx(const KcGePoint3d& start, const KcGePoint3d& end, double bulge, const KcGeVector3d& normal, int& status);
    // Full circle in the XY plane; -1 with every field zero for |radius| <= 1e-6.
    KyTyQx(const KcGePoint3d& centre, double radius, int& status);
    // Circular arc in the XY plane from angle `start` through `sweep`; a
    // negative sweep is stored clockwise. `kDegenerate` with every field zero for
    // |radius| <= 1e-6.
    KyTyQx(double radius, const KcGePoint3d& centre, double start, double sweep, int& status);
    KyTyQx(const KyTyQx& other);
    ~KyTyQx() override;

    KyQx* clone() const override;
    double startParam() const override;
    double endParam() const override;
    double period() const override;
    // Angles beyond +-1000 are evaluated at 0 and answer -1.
    int evalDerivatives(double t, int order, KcGeVector3d* out) const override;
    int evalPointDeriv(double t, KcGePoint3d& point, KcGeVector3d& firstDeriv) const override;
    int evalPoint(double t, KcGePoint3d& point) const override;
    int kind() const override;
    int complexity() const override;
    bool isPlanar() const override;
    bool canTransformInPlace() const override;
    // Extremes in x and y of the (transformed) arc plus its end points; z
    // enters only through those points.
    int addToExtents(int mode, bool skipStart, KyFw& box, const KyBianH* transform) const override;
    int length(double& length) const override;
    int addSignedArea2(double& accumulator, const KcGeVector3d* normal) const override;
    int closestPointExcept(const KcGePoint3d& point, KcGePoint3d& closest, double& t, double& distance, double tol,
                           double excluded) const override;
    bool hitAlongDirection(const KcGePoint3d& point, const KcGeVector3d& direction, double tol,
                           double& t) const override;
    // Equal angular steps whose chords stay within tol/2 of the larger circle.
    int tessellateRange(double t0, double t1, double tol, const KyBianH* transform, KyHC& sink) const override;
    bool isClosed() const override;
    int setParamRange(double start, double end) override;
    int setStartParam(double t) override;
    int setEndParam(double t) override;
    int arcLengthCurve(double a, double b, KyQx*& curve) override;
    int approximationKnots(double tol, KyCZSz*& knots) const override;
    int transformBy(const KyBianH& transform) override;
    int reverse() override;
    int selfIntersectionParams(KySxXz& params, double tol) const override;
    int selfIntersectionParamsProjected(KySxXz& params, double tol, const KcGeVector3d& direction,
                                        const KcGePoint3d* origin) const override;
    int translateBy(const KcGeVector3d& offset) override;
    int toSpline(double tol, KyQx*& spline) const override;
    // Circles scale their axes; other ellipses get the general offset curve.
    // An offset past the centre is not refused: callers ask checkOffset first.
    int offsetCurve(double distance, KyQx*& curve, const KcGeVector3d* normal) const override;
    int accept(KyCcq& visitor) override;
    int acceptTyped(KyCcq& visitor) override;
    int checkOffset(double distance, const KcGeVector3d* normal) const override;
    int tangentParamFrom(const KcGePoint3d& point, double t0, double& t) const override;
    // `t` is not written.
    int perpendicularFoot(const KcGePoint3d& point, const KcGePoint3d* nearPoint, KcGePoint3d& foot,
                          double& t) const override;
    int countLineCrossing(const KyZx& line, int& count) const override;
    int toBulgeVertex(KcGePoint3d* points, double* bulges, int& count) const override;
    KyQx* projectOnPlane(const KyPm& plane, const KcGeVector3d* direction, bool planeCoords) const override;
    int lengthAtParam(double t, double& length) const override;
    int paramAtLengthFast(double s, double& t) const override;

    // Axis lengths within 1e-6 of each other; radius := the larger.
    bool isCircle(double& radius) const;
    double maxRadius() const;
    // atan2(v . m, v . M) for v = point - C; -1 when both are within 1e-9 of 0.
    int angleOfPoint(const KcGePoint3d& point, double& angle) const;
    KcGeVector3d unitNormal() const;
    // Whether the other ellipse's centre and axes lie in this one's plane.
    bool isCoplanarWith(const KyTyQx& other) const;
    bool liesInXYPlane() const;
    // Makes M and m perpendicular; phi is the rotation (P_old(t) =
    // P_new(t - phi)). False, with nothing changed, when they already are.
    bool toPrincipalAxes(double& phi);
    // M' = m, m' = -M; an arc keeps its points' parameters.
    void makeMajorFirst();

    const KcGePoint3d& centre() const { return m_centre; }
    const KcGeVector3d& majorAxis() const { return m_major; }
    const KcGeVector3d& minorAxis() const { return m_minor; }
    void setAxes(const KcGeVector3d& majorAxis, const KcGeVector3d& minorAxis);
    void setCentre(const KcGePoint3d& centre) { m_centre = centre; }
    // Maps C (as a point), M and m (as vectors) and nothing else, so that
    // every parameter keeps its (mapped) point.
    int mapBy(const KyBianH& transform);

protected:
    // Angle reduced for evaluation; -1 (angle 0) beyond +-1000.
    static int reduceAngle(double t, double& a);
    // Applies a transform to C, M and m, then principal axes; returns phi.
    int applyTransform(const KyBianH& transform, double& phi);
    // The edge-on projection: a segment between the extreme projections.
    KyQx* projectEdgeOn(const KyPm& plane, const KcGeVector3d& direction, const KcGeVector3d& normal,
                        bool planeCoords) const;
    // |end - start - 2pi| <= 1e-9 without evaluating.
    bool isFull() const;

    double m_start;
    double m_end;
    KcGePoint3d m_centre;
    KcGeVector3d m_major;
    KcGeVector3d m_minor;
};

// A KyTyQx handled as a whole closed ellipse (hatch boundaries, path
// tracing). Built with any KyTyQx constructor; clones stay KyTy.
class KyTy : public KyTyQx
{
public:
    using KyTyQx::KyTyQx;
    explicit KyTy(const KyTyQx& other);
    ~KyTy() override;
    KyQx* clone() const override;
    // A new KyTyQx with the range replaces this curve, which deletes itself on
    // success; on failure the copy is dropped and the result is null.
    int trimTo(double start, double end, KyQx*& result) override;
    int acceptTyped(KyCcq& visitor) override;
};

// a := a + 2k pi nearest to x; returns |a - x| afterwards.
double nearestEquivalentAngle(double x, double& a);
