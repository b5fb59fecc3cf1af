#pragma once

#include "curvekernel/KyFS.h"
#include "curvekernel/KySufe.h"
#include "curvekernel/KyXianL.h"

// Plane through an origin O with a unit normal n and a unit X axis x lying in
// it; its Y axis is n x x. Plane coordinates (u, v, w) of a point P satisfy
// P = O + u x + v y + w n. The world-to-plane transform is cached and rebuilt
// after a transformation when it is next needed.
class KyPm : public KySufe
{
public:
    // The normal and the X direction are normalised (1e-6 rule) and the X axis
    // is made to lie in the plane. An X direction parallel to the normal (or
    // of zero length) takes the X axis of the normal's arbitrary-axis frame.
    KyPm(const KcGePoint3d& origin, const KcGeVector3d& normal, const KcGeVector3d& xAxis);
    // A null X direction means (1, 0, 0).
    KyPm(const KcGePoint3d& origin, const KcGeVector3d& normal, const KcGeVector3d* xAxis);
    // Through (0, 0, 0) with X direction (1, 0, 0).
    explicit KyPm(const KcGeVector3d& normal);
    KyPm(const KyPm& other);
    ~KyPm() override;

    KyPm& operator=(const KyPm&) = delete;

    KySufe* clone() const override;
    int kind() const override;
    // Drops the cached transform and maps the origin and both axes (which are
    // not normalised again). Returns the first error of the transform.
    int transformBy(const KyBianH& transform) override;
    // A transformed copy; null with the error when the transformation fails.
    int transformedCopy(const KyBianH& transform, KySufe*& copy) const override;
    // O + u x + v y.
    int evalPoint(double u, double v, KcGePoint3d& point) const override;
    // Plane coordinates of `point` and its orthogonal foot on the plane.
    int projectPoint(const KcGePoint3d& point, KcGePoint3d& foot, double& u, double& v, double& w) const override;
    // Where the line through `point` along `direction` (either way) meets the
    // plane, in world or plane coordinates. -1 when the direction is parallel
    // to the plane (|n . d| <= 1e-9).
    int projectAlong(const KcGePoint3d& point, const KcGeVector3d& direction, KcGePoint3d& result,
                     bool planeCoords) const override;
    // Projection of the point `vector` minus that of the origin (0, 0, 0).
    int projectVectorAlong(const KcGeVector3d& vector, const KcGeVector3d& direction, KcGeVector3d& result,
                           bool planeCoords) const override;
    // Distance from the base point of a straight curve along its unit
    // direction to the plane; false when the line runs parallel to it.
    bool lineHitDistance(const KyZx& line, double& distance, const void* unused) const override;
    // Same kind, origins equal within 1e-9 per coordinate, axes exactly equal.
    bool isEqual(const KySufe& other) const override;
    // n . (O - P): positive when P lies on the side opposite to the normal.
    double heightBelow(const KcGePoint3d& point) const override;

    // Distance from `start` along the unit direction of a line to where it
    // meets the plane: the computation behind lineHitDistance for the
    // segment-family curves. False when the line is parallel (|n . e| <= 1e-9).
    bool hitDistanceAlong(const KcGePoint3d& start, const KcGeVector3d& unitDirection, double& distance) const;
    // The world-to-plane transform.
    void getFrame(KyFS& out) const;
    // 0 for the XY plane, 1 for the YZ plane (X axis Y), 2 for the ZX plane
    // (X axis Z), all through the origin; 3 for any other plane.
    int axisPlane() const;

    const KcGePoint3d& origin() const { return m_origin; }
    KcGeVector3d normal() const { return m_normal.asVector(); }
    KcGeVector3d xAxis() const { return m_xAxis.asVector(); }

private:
    void setUp(const KcGePoint3d& origin, const KcGeVector3d& normal, const KcGeVector3d& xDirection);
    // The plane-to-world frame (O; x, n x x, n), normalising.
    KyFS planeToWorld() const;
    const KyFS& worldToPlane() const;

    KcGePoint3d m_origin;
    Ky3X m_normal;
    Ky3X m_xAxis;
    mutable KyFS m_toPlane;
    mutable bool m_frameValid;
};

// `point` projected onto the coordinate plane `axisPlane` (0 XY, 1 YZ, 2 ZX,
// as KyPm::axisPlane answers) by dropping a coordinate: in plane coordinates
// (u, v, 0) when `planeCoords` is set, else in world coordinates.
KcGePoint3d projectOntoAxisPlane(int axisPlane, const KcGePoint3d& point, bool planeCoords);
