#pragma once

#include <cstdint>
#include <memory>

#include "KcGeMatrix2d.h"
#include "KcGeMatrix3d.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KyCocosMat4.h"
#include "KyExport.h"
#include "KyPixel.h"

class KyCamera;
class KyDocBase;
class KyViewBase;

// The coordinate spaces of one view and the conversions between them. Each
// space has a letter in the operation names:
//   D  document: drawing units; the view shows the x-y plane, z carries the
//      draw-order depth of graphic units (within +-10240);
//   L  logic: the 2^30 x 2^30 grid of the display store's spatial index; D maps
//      to L by a uniform scale and a translation (DToL);
//   S  small: D moved to a local origin and, for extreme drawing sizes, scaled
//      by a power of ten, so that single-precision vertex data keeps its
//      precision near the view; vertex data and the camera use S;
//   V  pixels of the view window, origin top left, y downwards.
// Lengths carry the same letters (Dlong, Llong, Vlong, SDlong). The camera
// (KyCamera, owned) carries S on to its normalised window and clip space.
// DToL, LToD and DToS never rotate or shear, which the Fast conversions rely
// on. A new view of w x h pixels shows 20 document units per pixel with the
// document origin in the middle of the window.
//
// thread: the OpenGL thread owns the object and is the only one to call its
// operations. Every operation that changes the view ends by refreshing a
// snapshot of it behind a small mutex of its own; other threads read view
// values only through copySnapshot. No operation makes a GL call.
class KYCAD_API KyViewData
{
public:
    // The side of the logic grid, 2^30, and its bounds 0 and 2^30.
    static const uint32_t c_uiLlong;
    static const uint32_t c_uiLxy1;
    static const uint32_t c_uiLxy2;
    // The least number of logic units one pixel must span.
    static const double c_dMinLLenForOnView;

    // A view of width x height pixels for the display handle (may be null),
    // background `color` read as 0x00BBGGRR with alpha 255.
    KyViewData(void* displayHandle, double width, double height, uint32_t color);
    // Copies take a camera of their own with the source's contents, and a
    // snapshot and mutex of their own. Self-assignment changes nothing.
    KyViewData(const KyViewData& other);
    KyViewData& operator=(const KyViewData& other);
    virtual ~KyViewData();

    // Copies the view state into `other`: DToL, LToD, the camera matrices
    // and the camera's contents, DToS, SToD, the pixel lengths, the view size
    // and colour; `other` then recomputes its scales and pixel projection. Not
    // copied: the small scale and its flag, the backup bounds, view angle, show
    // width, paper space and document. Nothing for null.
    void copyTo(KyViewData* other) const;
    // Copies the latest snapshot into `out` (which refreshes out's own
    // snapshot). Holds no two view-data locks at once.
    // thread: any; `out` must not be in use by another thread.
    void copySnapshot(KyViewData& out) const;

    // The view that owns the display handle, or null.
    KyViewBase* getViewBase() const;

    // ---- point conversions (2-D forms use z = 0) ----
    KcGePoint2d DToL(double x, double y) const;
    KcGePoint2d DToL(const KcGePoint2d& point) const;
    KcGePoint3d DToL(const KcGePoint3d& point) const;
    void DToLRef(KcGePoint2d& point) const;
    void DToLRef(KcGePoint3d& point) const;
    // x = m00 x + m03, y = m11 y + m13 of DToL.
    void DToLDouble_Fast(double& x, double& y) const;
    KcGePoint2d LToD(const KcGePoint2d& point) const;
    KcGePoint3d LToD(const KcGePoint3d& point) const;
    void LToDDouble_Fast(double& x, double& y) const;
    KcGePoint3d DToS(const KcGePoint3d& point) const;
    KcGePoint3d docToSmallCoordinates(const KcGePoint3d& point) const { return DToS(point); }
    KcGePoint3d SToD(const KcGePoint3d& point) const;
    void FastDocToSmallCoordinates(float& x, float& y) const;
    void FastDocToSmallCoordinates(double& x, double& y) const;
    // Fast L to D, then fast D to S.
    void FastLToSmallCoordinates(float& x, float& y) const;
    void FastLToSmallCoordinates(double& x, double& y) const;
    KcGePoint2d logicToSmallCoordinates(const KcGePoint2d& point) const;
    KcGePoint3d SToV(const KcGePoint3d& point) const;
    KcGePoint3d VToS(const KcGePoint3d& point) const;
    KcGePoint2d DToV(const KcGePoint2d& point) const;
    KcGePoint3d DToV(const KcGePoint3d& point) const;
    KcGePoint2d VToD(const KcGePoint2d& point) const;
    KcGePoint3d VToD(const KcGePoint3d& point) const;
    KcGePoint3d VToL(const KcGePoint3d& point) const;
    // x of DToL (x, 0, 0), y of DToL (0, y, 0); the integer forms truncate
    // (saturating at the int32 range, NaN giving 0).
    double DxToLxDouble(double x) const;
    double DyToLyDouble(double y) const;
    int32_t DxToLx(double x) const;
    int32_t DyToLy(double y) const;
    double LxToDxDouble(double x) const;
    double LyToDyDouble(double y) const;

    // ---- length conversions ----
    double DlongToLlong(double d) const { return d * m_logicPerDoc; }
    double DlongToLlongDouble(double d) const { return d * m_logicPerDoc; }
    double DlongToLlongDoubleForViewPortLineType(double d) const { return d * m_logicPerDoc; }
    double LlongToDlong(double l) const { return l / m_logicPerDoc; }
    double LlongToDlongDouble(double l) const { return l / m_logicPerDoc; }
    double DlongToVlong(double d) const { return d / m_docPerPixel; }
    double VlongToDlong(double v) const { return v * m_docPerPixel; }
    double VlongToLlong(double v) const { return v * m_docPerPixel * m_logicPerDoc; }
    double LlongToVlong(double l) const { return l / m_logicPerDoc / m_docPerPixel; }
    double Display_LxlongToVvDouble(double l) const { return LlongToVlong(l); }
    double DlongToSDlong(double d) const { return d * m_smallScale; }
    double VlongToSLong(double v) const { return v * m_docPerPixel * m_smallScale; }
    // A line weight in logic units: weight > 0 gives weight x logic per
    // document truncated (saturating), weight < -1.5 gives -2, others 0.
    int calcStokeLineSize(double weight) const;

    // ---- matrices ----
    KcGeMatrix3d GetMatDToL() const { return m_matDToL; }
    KcGeMatrix3d GetMatLToD() const { return m_matLToD; }
    const KcGeMatrix3d& getDocToSmallCoordinates() const { return m_matDToS; }
    const KcGeMatrix3d& getSmallCoordinatesToDoc() const { return m_matSToD; }
    const KcGeMatrix2d& getMatrixLogicToSmallCoordinates() const { return m_matLogicToSmall; }
    const KcGeMatrix2d& getMatrixSmallCoordinatesToLogic() const { return m_matSmallToLogic; }
    // The camera's world-to-eye matrix.
    const KcGeMatrix3d& getModleViewMat() const { return m_matModelView; }
    // The camera's clip projection. lifetime: until the next zoom.
    const KcGeMatrix3d& getProjectionMat() const;
    // The orthographic projection of the window's pixels (y up), depth +-10240.
    const ky_cocos2d::Mat4* getMatProjectionView() const { return &m_matProjectionView; }
    // Part of the interface; they do nothing.
    void CorrectMax() {}
    void setCameraMat(ky_cocos2d::Mat4* modelView, ky_cocos2d::Mat4* projection);

    // ---- view operations ----
    // Zooms by `factor` about the pixel (x, y): the document point under it
    // stays within a pixel. False, changing nothing, for a non-finite pixel.
    bool ZoomScale(double x, double y, double factor);
    // Pans: the drawing moves by (-dx, -dy) pixels. False, changing nothing,
    // for a non-finite offset.
    bool ZoomOffset(double dx, double dy);
    // Shows the window of the two document corners; `regen` is set to true
    // (never to false) when the logic mapping had to move. False, changing
    // nothing, for a non-finite corner.
    bool ZoomW(KcGePoint3d corner1, KcGePoint3d corner2, bool& regen);
    // A new window size in pixels: the document point at the window centre
    // stays; `regen` as for ZoomW. A non-finite size changes nothing.
    void setViewSize(double width, double height, bool& regen);
    // The full re-basing before a regeneration: DToL for the visible rectangle
    // at 1/k of the grid (k <= 0 or not finite: 1/32), the small coordinates
    // for that rectangle, the camera fitted to it again.
    bool ReCalcData(double k);
    // Only DToL and LToD, as ReCalcData makes them, for the window's pixels.
    bool ReCalcData_SearchSpaceRebuild(double k);
    // The small coordinates for the document range from the lower-left corner
    // `corner1` to the upper-right `corner2`; identity in 3-D mode.
    bool ReCalcDocToSmallCoordinates(const KcGePoint3d& corner1, const KcGePoint3d& corner2);
    // Point size = 10 pixels, minimum linetype length = one pixel length = 1
    // pixel, in document units.
    void recalculatePointSize();

    // ---- bounds ----
    // The normalised window's corners (0, 0, 0) and (1, 1, 1) in D: the x-y
    // box with z = 0.
    void GetViewDocBound(KcGePoint3d& minPoint, KcGePoint3d& maxPoint) const;
    // The same corners, their per-component minimum and maximum, z included.
    void GetFullViewDocBound(KcGePoint3d& minPoint, KcGePoint3d& maxPoint) const;
    // The rectangle the window shows, in D (or in L when `logic`).
    void GetVisibleDocOrthRect(double& minX, double& minY, double& maxX, double& maxY, bool logic) const;
    // Keeps GetViewDocBound, and gives back what was kept.
    void BakViewDocBound();
    void GetBakViewDocBound(KcGePoint3d& minPoint, KcGePoint3d& maxPoint) const;

    // ---- tests of the display update ----
    // Single precision can no longer place a point one pixel beside the view
    // centre to a tenth of a pixel.
    bool TestFloatPrecisionOfTheScopeRange() const;
    // The same for a tenth of a pixel to a hundredth.
    bool TestFloatPrecisionOfTheScopeRangeFromAutoRegen() const;
    // One pixel spans fewer than 4 logic units.
    bool TestMaxScaleOfTheScopeRange() const;
    // A window corner lies outside the logic grid.
    bool TestOutOfTheScopeRange() const;
    // The view looks straight down z with the standard clip planes, so that
    // draw-order depths sort.
    bool IsCorrectDisplayOrder() const;

    // ---- settings ----
    double getPointSize() const { return m_pointSize; }
    double getMinLinetypeLen() const { return m_minLinetypeLen; }
    double getOnePixelLen() const { return m_onePixelLen; }
    // Small units per document unit, and whether a power-of-ten scale was
    // ever applied to the small coordinates.
    double getSmallScale() const { return m_smallScale; }
    bool isSmallScaled() const { return m_isSmallScaled; }
    double GetVxlong() const { return m_viewWidth; }
    double GetVylong() const { return m_viewHeight; }
    KyPixel GetViewColor() const { return m_viewColor; }
    void SetViewColor(const KyPixel& color);
    // 0 black, 1 white, 2 any other background; in paper space 1 unless the
    // layout background colour is 0.
    int GetViewColorType() const;
    double GetViewAng() const { return m_viewAng; }
    void SetViewAng(double angle);
    bool IsShowWidth() const { return m_showWidth; }
    void SetIsShowWidth(bool show);
    bool isPaperSpace() const { return m_paperSpace; }
    void setPaperSpace(bool paperSpace);

    // Writes the view's sizes, bounds and matrices to the debugger output.
    void printDebugData() const;
    // Writes `point` and its image through projection x model-view.
    void printTestOpenGLPoint(const KcGePoint3d& point) const;

protected:
    // The scale factors and the small-to-logic matrices from the matrices.
    void recalculateScale();
    // Takes the camera's matrices and derives SToV and VToS.
    void syncFromeCamera();
    // The pixel projection from the view size.
    void createProjectionView();
    // True, with DToL moved to centre the window at 1/16 of the grid, when the
    // window of the two document corners leaves the logic grid.
    bool CalcZoomW(KcGePoint3d corner1, KcGePoint3d corner2);
    void SetDToL(const KcGeMatrix3d& dToL);

private:
    struct SnapshotSlot;
    enum class Bare
    {
        kNoSnapshot
    };

    // A copy of every field, with a camera of its own, that keeps no snapshot.
    KyViewData(const KyViewData& source, Bare);
    void copyFieldsFrom(const KyViewData& source);
    // The work of ZoomW; true when the logic mapping moved.
    bool ZoomWHelp(KcGePoint3d corner1, KcGePoint3d corner2);
    void reCalcDocToSmall(const KcGePoint3d& corner1, const KcGePoint3d& corner2);
    // DToL at 1/k of the grid (32 by default) for the document rectangle.
    void fitLogicTo(const KcGePoint3d& low, const KcGePoint3d& high, double k);
    // The rectangle of the normalised window's far corners in D, or in L.
    void visibleDocRect(KcGePoint3d& low, KcGePoint3d& high, bool logic) const;
    // A normalised-window point through the inverse projection (with the
    // homogeneous division), eye-to-small and SToD.
    KcGePoint3d normalizedToDoc(const KcGePoint3d& point) const;
    // Single precision fails to place a point `step` small units beside the
    // view centre to a tenth of that step.
    bool losesPrecisionAtCentre(double step) const;
    void refreshSnapshot();

    void* m_pDisplayHandle = nullptr;
    KcGeMatrix3d m_matDToL;
    KcGeMatrix3d m_matLToD;
    KcGeMatrix3d m_matDToS;
    KcGeMatrix3d m_matSToD;
    bool m_isSmallScaled = false;
    double m_smallScale = 1.0;
    KcGeMatrix3d m_matCameraProjection;
    KcGeMatrix3d m_matCameraInverseProjection;
    KcGeMatrix3d m_matModelView;
    KcGeMatrix3d m_matEyeToSmall;
    KcGeMatrix3d m_matNormalizedToSmall;
    KcGeMatrix3d m_matSmallToNormalized;
    KcGeMatrix3d m_matSToV;
    KcGeMatrix3d m_matVToS;
    double m_smallPerPixel = 1.0;
    double m_docPerPixel = 1.0;
    double m_logicPerDoc = 1.0;
    KcGeMatrix2d m_matSmallToLogic;
    KcGeMatrix2d m_matLogicToSmall;
    double m_pointSize = 1.0;
    double m_minLinetypeLen = 1.0;
    double m_onePixelLen = 1.0;
    double m_viewWidth = 0.0;
    double m_viewHeight = 0.0;
    KyPixel m_viewColor;
    KcGePoint3d m_bakMin;
    KcGePoint3d m_bakMax;
    double m_viewAng = 0.0;
    bool m_showWidth = false;
    ky_cocos2d::Mat4 m_matProjectionView;
    bool m_paperSpace = false;
    KyDocBase* m_document = nullptr;
    std::unique_ptr<KyCamera> m_camera;
    // The mutex and the copy other threads read; null in a snapshot itself.
    std::unique_ptr<SnapshotSlot> m_snapshot;
};
