/*
 * Gives the 3D line its unit direction, computed on each call from the stored vector.
 */
#include "geometry/KgeLine3d.h"

#include "geometry/KgeGeometryHelpers.h"

KcGeVector3d KgeLine3d::direction() const
{
    return normalisedCopy3d(m_direction, 1e-10);
}
