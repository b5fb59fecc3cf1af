#include "KcGiWorldGeometry.h"

#include "KcGiWorldGeometryImp.h"
#include "KcRxClass.h"

KCRX_DEFINE_MEMBERS(KcGiWorldGeometry, "KcGiGeometry", nullptr, true)
KCRX_DEFINE_MEMBERS(KcGiWorldGeometryImp, "KcGiWorldGeometry", nullptr, true)

KcGiWorldGeometry::~KcGiWorldGeometry() = default;

KcGiWorldGeometryImp::~KcGiWorldGeometryImp() = default;

bool KcGiWorldGeometryImp::line(const KcGePoint3d&, const KcGePoint3d&)
{
    return true;
}

bool KcGiWorldGeometryImp::circle(const KcGePoint3d&, double, const KcGeVector3d&)
{
    return true;
}

bool KcGiWorldGeometryImp::Arc(const KcGePoint3d&, double, double, double)
{
    return true;
}

bool KcGiWorldGeometryImp::circularArc(const KcGePoint3d&, double, const KcGeVector3d&, const KcGeVector3d&, double)
{
    return true;
}

void KcGiWorldGeometryImp::Ellipse(const KcGePoint3d&, double, double, double, double, double) {}

bool KcGiWorldGeometryImp::xline(const KcGePoint3d&, const KcGeVector3d&, int)
{
    return true;
}
