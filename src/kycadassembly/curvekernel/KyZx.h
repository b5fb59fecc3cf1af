#pragma once

#include "curvekernel/KyQx.h"

// The straight line segment from P0 to P1 over [0, 1]: P(t) = P0 + t (P1 - P0).
// It answers the curve interface in closed form and is the base of the ray
// and the line, which keep their origin in the P0 field and their direction
// in the P1 field; the operations written here in terms of basePoint() and
// direction() serve all three.
class KyZx : public KyQx
{
public:
    KyZx(const KcGePoint3d& p0, const KcGePoint3d& p1);
    // Copies both points, the plane-coordinates flag and the marker.
    KyZx(const KyZx& other);
    ~KyZx() override;

    KyZx* clone() const override;
    double startParam() const override;
    double endParam() const override;
    double period() const override;
    int evalDerivatives(double t, int order, KcGeVector3d* out) const override;
    // For any t.
    int evalPointDeriv(double t, KcGePoint3d& point, KcGeVector3d& firstDeriv) const override;
    int evalPoint(double t, KcGePoint3d& point) const override;
    int kind() const override;
    int complexity() const override;
    bool canTransformInPlace() const override;
    // |P1 - P0| < 1e-9.
    bool isDegenerate() const override;
    int setEndPoint(int which, const KcGePoint3d& point) override;
    // P0 unless skipStart, then P1.
    int addToExtents(int mode, bool skipStart, KyFw& box, const KyBianH* transform) const override;
    int length(double& length) const override;
    int addSignedArea2(double& accumulator, const KcGeVector3d* normal) const override;
    // The foot of the perpendicular when it lies in the range, 14 otherwise
    // (closestPointTo then falls back to the end points); a direction of
    // length within 1e-9 answers the base point at t = 0. 14 as well when t
    // lies within 1e-6 of `excluded`. `tol` is not read.
    int closestPointExcept(const KcGePoint3d& point, KcGePoint3d& closest, double& t, double& distance, double tol,
                           double excluded) const override;
    // Closest point in the view along `direction`, within tol in XY.
    bool hitAlongDirection(const KcGePoint3d& point, const KcGeVector3d& direction, double tol,
                           double& t) const override;
    int tessellate(double tol, const KyBianH* transform, KyHC& sink) const override;
    int tessellateRange(double t0, double t1, double tol, const KyBianH* transform, KyHC& sink) const override;
    // The single seed 0.
    int sampleParams(KySxXz& params, const double* from, const double* to) const override;
    int setStartParam(double t) override;
    int setEndParam(double t) override;
    // P0 := P(start), P1 := P(end); `kInvalidInput` when start > end.
    int trimTo(double start, double end, KyQx*& result) override;
    // A KyYsQx mapping [0, |d| (b - a)] linearly onto [a, b].
    int arcLengthCurve(double a, double b, KyQx*& curve) override;
    // -1 unless the transform can be applied directly.
    int transformBy(const KyBianH& transform) override;
    int reverse() override;
    // A straight curve never meets itself: 0 with no parameters.
    int selfIntersectionParams(KySxXz& params, double tol) const override;
    int selfIntersectionParamsProjected(KySxXz& params, double tol, const KcGeVector3d& direction,
                                        const KcGePoint3d* origin) const override;
    // Int32 0, then the two point fields; 52 bytes.
    int writeTo(unsigned char*& cursor) const override;
    int writeSize() const override;
    int translateBy(const KcGeVector3d& offset) override;
    // A clone: a straight curve is its own spline.
    int toSpline(double tol, KyQx*& spline) const override;
    // A clone moved by distance (n x unit direction); `kZeroVector` when the direction
    // is within 1e-6 of zero length.
    int offsetCurve(double distance, KyQx*& curve, const KcGeVector3d* normal) const override;
    int acceptTyped(KyCcq& visitor) override;
    // Horizontal (direction y within 1e-9 of 0), or, unless `verticalOff`,
    // vertical on X = 0 or X = x.
    bool isAxisParallel(bool verticalOff, double x) const override;
    // 0: offsets never pass a centre of curvature.
    int checkOffset(double distance, const KcGeVector3d* normal) const override;
    int startPoint(KcGePoint3d& point) const override;
    int endPoint(KcGePoint3d& point) const override;
    // The orthogonal foot on the carrying line; 14 when it lies outside the
    // range. `nearPoint` is not read.
    int perpendicularFoot(const KcGePoint3d& point, const KcGePoint3d* nearPoint, KcGePoint3d& foot,
                          double& t) const override;
    // In the XY projection: 14 for a parallel line or a crossing within 1e-9
    // of an end of this curve (the caller tries another line), 0 with the
    // count unchanged when the crossing lies outside either range.
    int countLineCrossing(const KyZx& line, int& count) const override;
    // One vertex P0 with bulge 0; count 0 for a length within 1e-6.
    int toBulgeVertex(KcGePoint3d* points, double* bulges, int& count) const override;
    // A new KyUndX through P0 along P1 - P0 over [0, 1] replaces the segment,
    // which deletes itself; 14 (2, with the segment kept and the result null,
    // when the line cannot be had).
    int toUnboundedLine(int& count, KyQx*& curve) override;
    // Extends P1 to the end of a following straight curve that lies on this
    // line and runs the same way.
    bool mergeCollinear(const KyQx& next) override;
    KyQx* projectOnPlane(const KyPm& plane, const KcGeVector3d* direction, bool planeCoords) const override;
    // |P(b) - P(a)|, never negative.
    int lengthBetween(double a, double b, double& length) const override;
    // -1 unless 0 < s < length.
    int paramAtLength(double s, double& t, KcGePoint3d& point) const override;
    int divideByLength(int n, KyDSz& points, KySxXz* params) const override;
    // t snaps onto 0 or 1 within 1e-10; -1 outside [0, 1].
    int lengthAtParam(double t, double& length) const override;
    // s / length, or 0 for a length within 1e-9.
    int paramAtLengthFast(double s, double& t) const override;

    // The segment family's own operations.
    virtual void setBasePoint(const KcGePoint3d& point);
    // P0, or the origin of a ray or line.
    virtual const KcGePoint3d& basePoint() const;
    // P1 - P0 normalised, (1, 0, 0) when it cannot be.
    virtual KcGeVector3d unitDirection() const;
    virtual int endPoints(KcGePoint3d& first, KcGePoint3d& second) const;
    // P1 - P0, or the direction of a ray or line.
    virtual KcGeVector3d direction() const;
    virtual void setStartPoint(const KcGePoint3d& point);
    virtual void setThroughPoint(const KcGePoint3d& point);
    // P(t) and the direction normalised (`kZeroVector` when it cannot be); `zero` := 0.
    virtual int evalPointUnitTangent(double t, KcGePoint3d& point, KcGeVector3d& tangent, double& zero) const;
    // Drops the Z of both fields; 1.
    virtual int flattenZ();
    // Every coordinate of P1 - P0 within 1e-6 of 0.
    virtual bool isZeroLength() const;

protected:
    // Adds `first` (unless skipped) and `second`, mapped by the transform.
    static int addTwoPoints(KyFw& box, const KcGePoint3d& first, const KcGePoint3d& second, bool skipFirst,
                            const KyBianH* transform);

    // The ray and the line keep the origin here ...
    KcGePoint3d m_p0;
    // ... and the direction here.
    KcGePoint3d m_p1;
};
