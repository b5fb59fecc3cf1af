#pragma once

#include "curvekernel/KySx.h"

// The line through origin O along d over a parameter range [a, b]:
// P(t) = O + t d. a = -1e30 and b = 1e30 mean unbounded ends, for which the
// point queries answer 14 and the line's length and area become 1e30.
class KyUndX : public KySx
{
public:
    // The carrying line of another straight curve (its base point and
    // direction) over [0, 1].
    explicit KyUndX(const KyZx& line);
    KyUndX(const KcGePoint3d& origin, const KcGeVector3d& direction, double start, double end);
    KyUndX(const KyUndX& other);
    ~KyUndX() override;

    KyUndX* clone() const override;
    double startParam() const override;
    double endParam() const override;
    int kind() const override;
    bool normalizeParam(double& t) const override;
    bool isDegenerate() const override;
    // which = -1 moves the origin. Otherwise P(a) stays and P(b) becomes
    // `point`; `kNoResult` when an end is unbounded, `kDegenerate` for a range within 1e-9 of
    // nothing.
    int setEndPoint(int which, const KcGePoint3d& point) override;
    // P(b) and P(a); skipStart is not read.
    int addToExtents(int mode, bool skipStart, KyFw& box, const KyBianH* transform) const override;
    // |P(b) - P(a)|; 1e30 and 14 when an end is unbounded.
    int length(double& length) const override;
    // 1e30 and 14 when an end is unbounded.
    int addSignedArea2(double& accumulator, const KcGeVector3d* normal) const override;
    // Bounded: P(a) and P(b); otherwise the two rays from O along d and -d.
    int tessellate(double tol, const KyBianH* transform, KyHC& sink) const override;
    int tessellateRange(double t0, double t1, double tol, const KyBianH* transform, KyHC& sink) const override;
    // -1 unless start < end - 1e-9.
    int setParamRange(double start, double end) override;
    // -1 unless t <= b.
    int setStartParam(double t) override;
    // -1 unless t >= a.
    int setEndParam(double t) override;
    // The range set in place.
    int trimTo(double start, double end, KyQx*& result) override;
    // d := -d and [a, b] := [-b, -a]: the same points, traversed backwards.
    int reverse() override;
    // visitCurve when bounded; 0 without a call otherwise.
    int accept(KyCcq& visitor) override;
    // A bounded line visits as a segment from P(a) to P(b).
    int acceptTyped(KyCcq& visitor) override;
    int startPoint(KcGePoint3d& point) const override;
    int endPoint(KcGePoint3d& point) const override;
    int toBulgeVertex(KcGePoint3d* points, double* bulges, int& count) const override;
    // An unbounded line whatever the range was.
    KyQx* projectOnPlane(const KyPm& plane, const KcGeVector3d* direction, bool planeCoords) const override;
    // -1 unless both ends are bounded and 0 < s < |d| (b - a); t = a + s / |d|.
    int paramAtLength(double s, double& t, KcGePoint3d& point) const override;
    // t snaps onto a or b within 1e-10; -1 outside [a, b] or with an
    // unbounded end; else (t - a) |d|.
    int lengthAtParam(double t, double& length) const override;

    // P(a) and P(b) where they exist; 14 when either end is unbounded.
    int endPoints(KcGePoint3d& first, KcGePoint3d& second) const override;
    // |a - b| <= 1e-6.
    bool isZeroLength() const override;

private:
    // P(t) without the range check, for the extents at infinite ends.
    KcGePoint3d pointAt(double t) const { return m_p0 + direction() * t; }

    double m_start;
    double m_end;
};
