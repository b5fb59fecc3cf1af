#pragma once

#include "curvekernel/KyZx.h"

// The ray from origin O along d over [0, 1e30]: P(t) = O + t d, d not
// normalised. It keeps O in the segment's P0 field and d in its P1 field.
// Parameters of magnitude 1e30 or more are refused with `kInvalidInput`; what needs an
// end (length, area, reversal, division, visiting) answers -1.
class KySx : public KyZx
{
public:
    KySx(const KcGePoint3d& origin, const KcGeVector3d& direction);
    KySx(const KySx& other);
    ~KySx() override;

    KySx* clone() const override;
    double endParam() const override;
    int evalDerivatives(double t, int order, KcGeVector3d* out) const override;
    int evalPointDeriv(double t, KcGePoint3d& point, KcGeVector3d& firstDeriv) const override;
    int evalPoint(double t, KcGePoint3d& point) const override;
    int kind() const override;
    // True for any t >= 0, which is never changed.
    bool normalizeParam(double& t) const override;
    bool isDegenerate() const override;
    // which = -1 moves the origin; a ray has no end point to move (-1).
    int setEndPoint(int which, const KcGePoint3d& point) override;
    // O unless skipStart, then O + 1e30 d.
    int addToExtents(int mode, bool skipStart, KyFw& box, const KyBianH* transform) const override;
    // O unless skipStart, then O + d.
    int addToExtentsQuick(bool skipStart, KyFw& box, const KyBianH* transform) const override;
    int length(double& length) const override;
    int addSignedArea2(double& accumulator, const KcGeVector3d* normal) const override;
    // O with 0 (unless the sink declines it), then the ray itself.
    int tessellate(double tol, const KyBianH* transform, KyHC& sink) const override;
    int tessellateRange(double t0, double t1, double tol, const KyBianH* transform, KyHC& sink) const override;
    // A ray has no end to move (-1).
    int setEndParam(double t) override;
    // In place from P(start) when end >= 1e30; a finite end gives -1 with the
    // ray unchanged and no result.
    int trimTo(double start, double end, KyQx*& result) override;
    int transformBy(const KyBianH& transform) override;
    int reverse() override;
    int translateBy(const KcGeVector3d& offset) override;
    int accept(KyCcq& visitor) override;
    int acceptTyped(KyCcq& visitor) override;
    // 14: no end point.
    int endPoint(KcGePoint3d& point) const override;
    int toBulgeVertex(KcGePoint3d* points, double* bulges, int& count) const override;
    // The ray itself, count + 1, 14.
    int toUnboundedLine(int& count, KyQx*& curve) override;
    bool mergeCollinear(const KyQx& next) override;
    // Origin and direction projected along `direction`, or along the plane
    // normal.
    KyQx* projectOnPlane(const KyPm& plane, const KcGeVector3d* direction, bool planeCoords) const override;
    // A ray has no length: -1.
    int paramAtLength(double s, double& t, KcGePoint3d& point) const override;
    int divideByParam(int n, KyDSz& points, KySxXz* params) const override;
    int divideByLength(int n, KyDSz& points, KySxXz* params) const override;
    int lengthAtParam(double t, double& length) const override;

    // d as stored.
    KcGeVector3d unitDirection() const override;
    // first := O; 14.
    int endPoints(KcGePoint3d& first, KcGePoint3d& second) const override;
    KcGeVector3d direction() const override;
    // d := point - O.
    void setThroughPoint(const KcGePoint3d& point) override;
    bool isZeroLength() const override;
    // `kInvalidInput` for |t| >= 1e30; P(t), d and `zero` := 0.
    virtual int evalPointDerivInRange(double t, KcGePoint3d& point, KcGeVector3d& firstDeriv, double& zero) const;

protected:
    // Origin and direction projected onto the plane along `direction`, or
    // along the plane normal when it is null. False when either cannot be.
    bool projectFields(const KyPm& plane, const KcGeVector3d* direction, bool planeCoords, KcGePoint3d& origin,
                       KcGeVector3d& along) const;
};
