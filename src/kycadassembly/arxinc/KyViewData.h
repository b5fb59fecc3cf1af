#pragma once

#include <cstdint>

#include "KcGeMatrix3d.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KyExport.h"

// A view's window onto the drawing and the conversions between its pixels
// and drawing coordinates. The least the view records and the free zoom and
// regeneration functions need: the window is plain (a centre, a size in
// pixels, drawing units per pixel and a twist), view coordinates are rebased
// on the centre, and the logic mapping of the display store (DToL) is a
// uniform scale and a translation. The zooms and recalculations record what
// they receive for the tests. thread: the host's.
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
    // Zooms by `factor` about the pixel (x, y): the drawing point under it
    // stays. True.
    bool ZoomScale(double x, double y, double factor);
    // Pans by a pixel offset: the drawing moves by (-dx, -dy) pixels. True.
    bool ZoomOffset(double dx, double dy);
    // The full re-basing before a regeneration: the logic mapping is made for
    // the visible rectangle with the factor k (32 when k < 0).
    void ReCalcData(double k);
    // The same logic mapping, nothing else; before a search-space rebuild.
    void ReCalcData_SearchSpaceRebuild(double k);
    // The document-to-logic matrix and its inverse (copies).
    KcGeMatrix3d GetMatDToL() const { return m_dToL; }
    KcGeMatrix3d GetMatLToD() const { return m_lToD; }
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
    // The factor of the last ZoomScale and the number of ZoomScale and
    // ZoomOffset calls so far.
    double lastZoomFactor() const { return m_lastZoomFactor; }
    int zoomScaleCount() const { return m_zoomScaleCount; }
    int zoomOffsetCount() const { return m_zoomOffsetCount; }
    // The factor of the last recalculation and how many of each kind ran.
    double lastReCalcFactor() const { return m_lastReCalcFactor; }
    int reCalcCount() const { return m_reCalcCount; }
    int searchSpaceRebuildCount() const { return m_searchSpaceRebuildCount; }

private:
    // The drawing point under the pixel (x, y).
    KcGePoint3d drawingPointAt(double x, double y) const;
    // DToL for the visible rectangle and the factor k; LToD its inverse.
    void setLogicMappingForView(double k);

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
    KcGeMatrix3d m_dToL;
    KcGeMatrix3d m_lToD;
    double m_lastZoomFactor = 0.0;
    int m_zoomScaleCount = 0;
    int m_zoomOffsetCount = 0;
    double m_lastReCalcFactor = 0.0;
    int m_reCalcCount = 0;
    int m_searchSpaceRebuildCount = 0;
};
