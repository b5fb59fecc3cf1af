#include "KcGiWorldDraw.h"

#include "KcGiSubEntityTraitsImp.h"
#include "KcGiWorldDrawImp.h"
#include "KcGiWorldGeometryImp.h"
#include "KcRxClass.h"

KCRX_DEFINE_MEMBERS(KcGiWorldDraw, "KcGiCommonDraw", nullptr, true)
KCRX_DEFINE_MEMBERS(KcGiWorldDrawImp, "KcGiWorldDraw", nullptr, true)

KcGiWorldDraw::~KcGiWorldDraw() = default;

KcGiWorldDrawImp::KcGiWorldDrawImp(KcGiWorldGeometryImp& geometry, KcGiSubEntityTraitsImp& traits,
                                   KcGiRegenType regenType, uint16_t flag)
    : m_geometry(&geometry), m_traits(&traits), m_regenType(regenType), m_flag(flag)
{
    geometry.SetWordDraw(this);
}

KcGiWorldDrawImp::~KcGiWorldDrawImp() = default;

KcGiSubEntityTraits& KcGiWorldDrawImp::subEntityTraits() const
{
    return *m_traits;
}

KcGiSubEntityTraitsImp* KcGiWorldDrawImp::subEntityTraitsImp() const
{
    return m_traits;
}

KcGiRegenType KcGiWorldDrawImp::regenType() const
{
    return m_regenType;
}

KcGiWorldGeometry& KcGiWorldDrawImp::geometry() const
{
    return *m_geometry;
}

KcGiWorldGeometryImp* KcGiWorldDrawImp::GetGeometry() const
{
    return m_geometry;
}

void KcGiWorldDrawImp::SetGeometry(KcGiWorldGeometryImp* geometry)
{
    m_geometry = geometry;
}

uint16_t KcGiWorldDrawImp::flag() const
{
    return m_flag;
}

void KcGiWorldDrawImp::setCurrentPostion(double x, double y)
{
    m_currentPosition.x = x;
    m_currentPosition.y = y;
}

const KcGePoint3d& KcGiWorldDrawImp::getCurrentPostion() const
{
    return m_currentPosition;
}
