#include "KyViewData.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "KcGeVector3d.h"

const uint32_t KyViewData::c_uiLlong = 0x40000000u;
const uint32_t KyViewData::c_uiLxy2 = 0x40000000u;

namespace
{
// The middle of the logic grid.
constexpr double kLogicMiddle = 536870912.0;
// A new view's logic grid covers this many drawing units around the origin.
constexpr double kInitialLogicRange = 250000.0;
// The share of the logic grid a re-based view spans, unless told otherwise.
constexpr double kDefaultReCalcFactor = 32.0;

// Scales by `scale` about the origin, then moves the origin to the middle of
// the logic grid.
KcGeMatrix3d logicMapping(double scale, const KcGeVector3d& shift)
{
    return KcGeMatrix3d::translation(KcGeVector3d(kLogicMiddle, kLogicMiddle, 0.0)) *
           KcGeMatrix3d::scaling(scale, scale, 1.0) * KcGeMatrix3d::translation(shift);
}
} // namespace

KyViewData::KyViewData()
{
    SetWindow(KcGePoint2d(0.0, 0.0), 100.0, 100.0, 1.0, 0.0);
    m_dToL = logicMapping(double(c_uiLlong) / kInitialLogicRange, KcGeVector3d(0.0, 0.0, 0.0));
    m_lToD = m_dToL.inverse();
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

KcGePoint3d KyViewData::drawingPointAt(double x, double y) const
{
    KcGePoint3d point = VToS(KcGePoint3d(x, y, 0.0));
    point.transformBy(m_smallToDoc);
    return point;
}

bool KyViewData::ZoomScale(double x, double y, double factor)
{
    m_lastZoomFactor = factor;
    ++m_zoomScaleCount;
    if (!(factor > 0.0))
        return true;
    const KcGePoint3d fixed = drawingPointAt(x, y);
    m_unitsPerPixel /= factor;
    const KcGePoint3d offset = VToS(KcGePoint3d(x, y, 0.0));
    SetWindow(KcGePoint2d(fixed.x - offset.x, fixed.y - offset.y), m_pixelsX, m_pixelsY, m_unitsPerPixel, m_twist);
    return true;
}

bool KyViewData::ZoomOffset(double dx, double dy)
{
    ++m_zoomOffsetCount;
    const KcGePoint3d middle = drawingPointAt(m_pixelsX / 2.0 + dx, m_pixelsY / 2.0 + dy);
    SetWindow(KcGePoint2d(middle.x, middle.y), m_pixelsX, m_pixelsY, m_unitsPerPixel, m_twist);
    return true;
}

void KyViewData::setLogicMappingForView(double k)
{
    const double corners[4][2] = {{0.0, 0.0}, {m_pixelsX, 0.0}, {0.0, m_pixelsY}, {m_pixelsX, m_pixelsY}};
    KcGePoint3d low = drawingPointAt(corners[0][0], corners[0][1]);
    KcGePoint3d high = low;
    for (const auto& corner : corners) {
        const KcGePoint3d point = drawingPointAt(corner[0], corner[1]);
        low.set(std::min(low.x, point.x), std::min(low.y, point.y), 0.0);
        high.set(std::max(high.x, point.x), std::max(high.y, point.y), 0.0);
    }
    const double side = std::max(high.x - low.x, high.y - low.y);
    const double share = k < 0.0 ? kDefaultReCalcFactor : k;
    if (!(side * share > 0.0))
        return;
    m_dToL = logicMapping(double(c_uiLlong) / (side * share),
                          KcGeVector3d(-(low.x + high.x) / 2.0, -(low.y + high.y) / 2.0, 0.0));
    m_lToD = m_dToL.inverse();
}

void KyViewData::ReCalcData(double k)
{
    m_lastReCalcFactor = k;
    ++m_reCalcCount;
    setLogicMappingForView(k);
}

void KyViewData::ReCalcData_SearchSpaceRebuild(double k)
{
    m_lastReCalcFactor = k;
    ++m_searchSpaceRebuildCount;
    setLogicMappingForView(k);
}
