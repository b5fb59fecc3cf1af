#pragma once

#include <cstdint>

#include "KcGeMatrix3d.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KyExport.h"

// A view's window onto the drawing and the conversions between its pixels
// and drawing coordinates. The window is plain: a centre, a size in pixels,
// drawing units per pixel and a twist; view coordinates are rebased on the
// centre. thread: the host's.
class KYCAD_API KyViewData
{
public:
    // Both 0x40000000: the long-coordinate range of the view's integer space.
    static const uint32_t c_uiLlong;
    static const uint32_t c_uiLxy2;

    // 100 by 100 pixels at one unit per pixel about the origin, no twist.
    KyViewData();

    // Zooms to the window of the two corners (ordered first); `regenerate`
    // is set when the new window needs a regeneration (see
    // SetRegenerateOnZoom) and left as it was otherwise. True.
    bool ZoomW(KcGePoint3d corner1, KcGePoint3d corner2, bool& regenerate);
    // The size of the view in pixels.
    double GetVxlong() const { return m_pixelsX; }
    double GetVylong() const { return m_pixelsY; }
    // A view point in pixels (y down) in the view's rebased coordinates.
    KcGePoint3d VToS(const KcGePoint3d& viewPoint) const;
    // From rebased coordinates back to drawing coordinates.
    const KcGeMatrix3d& getSmallCoordinatesToDoc() const { return m_smallToDoc; }
    // A length in pixels in drawing units.
    double VlongToDlong(const double& pixels) const { return pixels * m_unitsPerPixel; }
    // The twist of the view in radians.
    double GetViewAng() const { return m_twist; }

    // Places the view: centre, size in pixels, units per pixel and twist.
    void SetWindow(const KcGePoint2d& center, double pixelsX, double pixelsY, double unitsPerPixel,
                   double twist);
    KcGePoint2d center() const { return m_center; }
    double unitsPerPixel() const { return m_unitsPerPixel; }
    // Whether ZoomW reports that a regeneration is needed.
    void SetRegenerateOnZoom(bool regenerate) { m_regenerateOnZoom = regenerate; }
    // The ordered window of the last ZoomW and the number of zooms so far.
    const KcGePoint3d& lastZoomMin() const { return m_lastMin; }
    const KcGePoint3d& lastZoomMax() const { return m_lastMax; }
    int zoomCount() const { return m_zoomCount; }

private:
    KcGePoint2d m_center;
    double m_pixelsX = 100.0;
    double m_pixelsY = 100.0;
    double m_unitsPerPixel = 1.0;
    double m_twist = 0.0;
    KcGeMatrix3d m_smallToDoc;
    bool m_regenerateOnZoom = false;
    KcGePoint3d m_lastMin;
    KcGePoint3d m_lastMax;
    int m_zoomCount = 0;
};
