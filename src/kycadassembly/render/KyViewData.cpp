#include "KyViewData.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "KcGeVector3d.h"

const uint32_t KyViewData::c_uiLlong = 0x40000000u;
const uint32_t KyViewData::c_uiLxy2 = 0x40000000u;

KyViewData::KyViewData()
{
    SetWindow(KcGePoint2d(0.0, 0.0), 100.0, 100.0, 1.0, 0.0);
}

void KyViewData::SetWindow(const KcGePoint2d& center, double pixelsX, double pixelsY, double unitsPerPixel,
                           double twist)
{
    m_center = center;
    m_pixelsX = pixelsX;
    m_pixelsY = pixelsY;
    m_unitsPerPixel = unitsPerPixel;
    m_twist = twist;
    m_smallToDoc = KcGeMatrix3d::translation(KcGeVector3d(center.x, center.y, 0.0));
}

bool KyViewData::ZoomW(KcGePoint3d corner1, KcGePoint3d corner2, bool& regenerate)
{
    if (corner1.x > corner2.x)
        std::swap(corner1.x, corner2.x);
    if (corner1.y > corner2.y)
        std::swap(corner1.y, corner2.y);
    m_lastMin = corner1;
    m_lastMax = corner2;
    ++m_zoomCount;
    if (m_regenerateOnZoom)
        regenerate = true;
    const double width = corner2.x - corner1.x;
    const double height = corner2.y - corner1.y;
    // The whole window fits: the tighter direction decides the scale.
    double unitsPerPixel = std::max(width / m_pixelsX, height / m_pixelsY);
    if (!(unitsPerPixel > 0.0))
        unitsPerPixel = m_unitsPerPixel;
    SetWindow(KcGePoint2d((corner1.x + corner2.x) / 2.0, (corner1.y + corner2.y) / 2.0), m_pixelsX, m_pixelsY,
              unitsPerPixel, m_twist);
    return true;
}

KcGePoint3d KyViewData::VToS(const KcGePoint3d& viewPoint) const
{
    // Pixels grow rightwards and downwards from the top left corner.
    const double x = (viewPoint.x - m_pixelsX / 2.0) * m_unitsPerPixel;
    const double y = (m_pixelsY / 2.0 - viewPoint.y) * m_unitsPerPixel;
    const double c = std::cos(m_twist);
    const double s = std::sin(m_twist);
    return KcGePoint3d(x * c - y * s, x * s + y * c, 0.0);
}
