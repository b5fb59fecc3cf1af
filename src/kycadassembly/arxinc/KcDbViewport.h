#pragma once

#include "KcArray.h"
#include "KcDbEntity.h"
#include "KcDbObjectPointer.h"
#include "KcDbViewportImp.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KyExport.h"

// The paper-space viewport entity: a rectangle on a layout's sheet (centre,
// width, height) through which the model space is shown at the scale height
// / view height, about the view target and view centre, turned by the
// twist. Drawing it draws the visible model-space entities inside it,
// mapped to paper and clipped to the rectangle, leaving out the layers
// named by its "ACAD" 1003 items. A new viewport is off and valid with zero
// sizes, and draws nothing. The clip entity, clip distances, perspective and
// UCS values are stored and filed only. thread: the OpenGL thread.
class KYCAD_API KcDbViewport : public KcDbEntity
{
    KCRX_DECLARE_MEMBERS(KcDbViewport);

public:
    enum StandardScaleType : int32_t
    {
        kScaleToFit = 0,
        kCustomScale = 1,
        k1_1 = 2,
    };

    KcDbViewport();
    ~KcDbViewport() override;

    // Getters assert read access; setters assert write access, and those
    // that answer a status answer 0.
    double height() const;
    Kcad::ErrorStatus setHeight(double height);
    double width() const;
    Kcad::ErrorStatus setWidth(double width);
    // The height of the model area shown, in model units.
    double viewHeight() const;
    Kcad::ErrorStatus setViewHeight(double height);
    // The view's rotation in radians.
    double twistAngle() const;
    Kcad::ErrorStatus setTwistAngle(double angle);
    double brightness() const;
    void setBrightness(double value);
    double contrast() const;
    void setContrast(double value);
    double customScale() const;
    void setCustomScale(double scale);
    double snapAngle() const;
    void setSnapAngle(double angle);
    double frontClipDistance() const;
    void setFrontClipDistance(double distance);
    double backClipDistance() const;
    void setBackClipDistance(double distance);
    double lensLength() const;
    void setLensLength(double length);
    // The centre of the rectangle on paper.
    KcGePoint3d centerPoint() const;
    Kcad::ErrorStatus setCenterPoint(const KcGePoint3d& point);
    // The model point the view looks at.
    KcGePoint3d viewTarget() const;
    Kcad::ErrorStatus setViewTarget(const KcGePoint3d& point);
    KcGeVector3d viewDirection() const;
    Kcad::ErrorStatus setViewDirection(const KcGeVector3d& direction);
    // The centre of the model area shown, relative to the target in the
    // view's turned frame.
    KcGePoint2d viewCenter() const;
    Kcad::ErrorStatus setViewCenter(const KcGePoint2d& point);
    void getUcs(KcGePoint3d& origin, KcGeVector3d& xAxis, KcGeVector3d& yAxis) const;
    void setUcs(const KcGePoint3d& origin, const KcGeVector3d& xAxis, const KcGeVector3d& yAxis);
    KcGePoint2d snapBasePoint() const;
    void setSnapBasePoint(const KcGePoint2d& point);
    KcGeVector2d snapIncrement() const;
    void setSnapIncrement(const KcGeVector2d& increment);
    KcGeVector2d gridIncrement() const;
    void setGridIncrement(const KcGeVector2d& increment);
    // The entity that would clip the viewport instead of its rectangle; not owned.
    KcDbObjectId nonRectClipEntityId() const;
    Kcad::ErrorStatus setNonRectClipEntityId(const KcDbObjectId& id);
    // lifetime: until the next change. A null text is stored as "".
    const char* plotStyleSheet() const;
    void setPlotStyleSheet(const char* name);
    KcDbAbstractViewTableRecord::RenderMode renderMode() const;
    void setRenderMode(KcDbAbstractViewTableRecord::RenderMode mode);
    StandardScaleType standardScale() const;
    void setStandardScale(StandardScaleType scale);
    bool isFrontClipOn() const;
    void setFrontClipOn();
    void setFrontClipOff();
    bool isBackClipOn() const;
    void setBackClipOn();
    void setBackClipOff();
    bool isFrontClipAtEyeOn() const;
    void setFrontClipAtEyeOn();
    void setFrontClipAtEyeOff();
    bool isPerspectiveOn() const;
    void setPerspectiveOn();
    void setPerspectiveOff();
    bool isUcsFollowModeOn() const;
    void setUcsFollowModeOn();
    void setUcsFollowModeOff();
    bool isUcsIconVisible() const;
    void setUcsIconVisible();
    void setUcsIconInvisible();
    bool isUcsIconAtOrigin() const;
    void setUcsIconAtOrigin();
    void setUcsIconAtCorner();
    bool isFastZoomOn() const;
    void setFastZoomOn();
    void setFastZoomOff();
    int circleSides() const;
    void setCircleSides(int sides);
    bool isSnapOn() const;
    void setSnapOn();
    void setSnapOff();
    bool isSnapIsometric() const;
    void setSnapIsometric();
    void setSnapStandard();
    bool isGridOn() const;
    void setGridOn();
    void setGridOff();
    bool hiddenLinesRemoved() const;
    void removeHiddenLines();
    void showHiddenLines();
    bool isLocked() const;
    void setLocked();
    void setUnlocked();
    bool isOn() const;
    void setOn();
    void setOff();
    bool isNonRectClipOn() const;
    Kcad::ErrorStatus setNonRectClipOn();
    Kcad::ErrorStatus setNonRectClipOff();
    // An invalid viewport has no extents and draws nothing.
    bool isValid() const;
    void setIsValid(bool valid);

    // The paper rectangle at z 0: 3 for an invalid viewport, 291 when the
    // width, height or view height is within 1e-10 of zero.
    Kcad::ErrorStatus getGeomExtents(KcDbExtents& extents, bool useCache) const override;
    // Draws, through the engine's world geometry, the model-space entities
    // inside the viewport when it maps model space, is on, is not itself in
    // the model space, and its document shows a paper layout: mapped by M,
    // clipped to the rectangle (unclipped when the builder gives no clip
    // boundary), without the layers its 1003 items name. True.
    bool worldDraw(KcGiWorldDraw* worldDraw) override;
    // The point unchanged; the identity. Neither applies the mapping.
    KcGePoint3d LayoutToModelCoord(const KcGePoint3d& point) const;
    KcGeMatrix3d getLayoutToModelCoordMatrix() const;
    // False; fills nothing.
    bool getEntitys(KcArray<KcDbObjectId>& ids, bool flag) const;

    // After the entity fields, for every filer: the rectangle and view, the
    // clip, UCS, snap and grid values, switches, plot style sheet, render
    // mode (unsigned 16-bit), brightness, contrast and valid; from entity
    // file version 2 on the custom scale and the standard scale. Doubles
    // through readDouble/writeDouble. Reading answers the first failed
    // read's status.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;

    // lifetime: the viewport's.
    KcDbViewportImp* getViewportImp() const;
};

extern template class KcDbObjectPointerBase<KcDbViewport>;
extern template class KcDbObjectPointer<KcDbViewport>;
