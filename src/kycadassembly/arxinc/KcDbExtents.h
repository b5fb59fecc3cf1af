#pragma once

#include "KcGePoint3d.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"

class KcGeMatrix3d;

// The axis-aligned 3D box that entities report as their extents. There is no
// empty state: a default box is the origin itself, so adding points to it
// always keeps the origin inside; start from `set` to bound points alone.
class KYCAD_API KcDbExtents
{
public:
    KcDbExtents() = default;
    // The box of the two corners, given in any order.
    KcDbExtents(const KcGePoint3d& first, const KcGePoint3d& second);

    // Makes the box that of the two corners, given in any order. Always 0.
    Kcad::ErrorStatus set(const KcGePoint3d& first, const KcGePoint3d& second);
    // Grows the box to contain the point.
    void addPoint(const KcGePoint3d& point);
    // Grows the box to contain both corners of `other`.
    void addExt(const KcDbExtents& other);
    // Becomes the box of its eight corners through `transform`, which holds
    // the image of everything the box held.
    void transformBy(const KcGeMatrix3d& transform);

    KcGePoint3d minPoint() const { return KcGePoint3d(m_minX, m_minY, m_minZ); }
    KcGePoint3d maxPoint() const { return KcGePoint3d(m_maxX, m_maxY, m_maxZ); }

private:
    double m_minX = 0.0;
    double m_minY = 0.0;
    double m_minZ = 0.0;
    double m_maxX = 0.0;
    double m_maxY = 0.0;
    double m_maxZ = 0.0;
};
