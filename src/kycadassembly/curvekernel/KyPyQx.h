#pragma once

#include "curvekernel/KyQx.h"

// The curve at a constant distance from a base curve in the plane of a
// normal: the base point at t moved by d along the unit in-plane normal of
// the base tangent (positive d to the left, seen from the normal). It shares
// the base curve's parameter and never owns the base curve; clones share it
// too, so the base must outlive them all. Offsets past a centre of curvature
// are not refused: they show as a reversed tangent or a cusp's 1e30
// curvature (KyQx::checkOffset tells beforehand).
class KyPyQx : public KyQx
{
public:
    // A null normal means (0, 0, 1); a given one is used as it is (callers
    // pass a unit vector). The range is the base curve's.
    KyPyQx(const KyQx* base, double distance, const KcGeVector3d* normal);
    ~KyPyQx() override;

    // Same base, distance, normal and range; flag and marker start at 0.
    KyQx* clone() const override;
    double startParam() const override;
    double endParam() const override;
    double period() const override;
    bool isPlanar() const override;
    // Offset of the base's osculating data about `normal` (not the stored
    // one): curvature k / (1 - k d), speed s (1 - k d), the tangent reversed
    // where that speed is negative; a cusp gives +-1e30 and speed 0.
    int evalCurvature(double t, KcGePoint3d& point, KcGeVector3d& unitTangent, double& curvature, double* speed,
                      const KcGeVector3d* normal) const override;
    // `kZeroVector` where the base derivative vanishes.
    int evalPointDeriv(double t, KcGePoint3d& point, KcGeVector3d& firstDeriv) const override;
    int evalPoint(double t, KcGePoint3d& point) const override;
    // The base curve's sample parameters over the offset curve's range.
    int sampleParams(KySxXz& params, const double* from, const double* to) const override;
    // `kInvalidInput` when start > end; start = end is accepted.
    int setParamRange(double start, double end) override;
    // `kInvalidInput` unless t < end.
    int setStartParam(double t) override;
    // `kInvalidInput` unless t > start.
    int setEndParam(double t) override;

    const KyQx* base() const { return m_base; }
    double distance() const { return m_distance; }
    void setDistance(double distance) { m_distance = distance; }

private:
    const KyQx* m_base;
    double m_distance;
    KcGeVector3d m_normal;
    double m_start;
    double m_end;
};
