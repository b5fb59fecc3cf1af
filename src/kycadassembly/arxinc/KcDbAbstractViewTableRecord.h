#pragma once

#include <cstdint>

#include "KcCmColor.h"
#include "KcDbSymbolTableRecord.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KcGiViewportTraits.h"
#include "KyExport.h"

class KcDbAbstractViewTable;
class KcDbAbstractViewTableRecordImp;

// A saved camera: centre, size, target, direction, twist, lens, clipping,
// UCS, lighting and render mode. A record linked to an on-screen layout
// viewport brings the screen in line with itself when it is closed after the
// host asked for a display update (setIsUpDisplay). thread: its database's.
class KYCAD_API KcDbAbstractViewTableRecord : public KcDbSymbolTableRecord
{
    KCRX_DECLARE_MEMBERS(KcDbAbstractViewTableRecord);

public:
    typedef KcDbAbstractViewTable TableType;
    enum RenderMode : int32_t
    {
        k2DOptimized = 0,
        kWireframe = 1,
        kHiddenLine = 2,
        kFlatShaded = 3,
        kGouraudShaded = 4,
        kFlatShadedWithWireframe = 5,
        kGouraudShadedWithWireframe = 6,
    };

    // 100 by 100 about the origin, looking down Z, lens 50, world UCS,
    // ambient colour index 1, default lighting on.
    KcDbAbstractViewTableRecord();
    ~KcDbAbstractViewTableRecord() override;

    double height() const;
    void setHeight(double height);
    double width() const;
    void setWidth(double width);
    double viewTwist() const;
    void setViewTwist(double angle);
    double lensLength() const;
    void setLensLength(double length);
    double frontClipDistance() const;
    void setFrontClipDistance(double distance);
    double backClipDistance() const;
    void setBackClipDistance(double distance);
    double brightness() const;
    Kcad::ErrorStatus setBrightness(double brightness);
    double contrast() const;
    Kcad::ErrorStatus setContrast(double contrast);
    double elevation() const;
    Kcad::ErrorStatus setElevation(double elevation);
    KcGePoint2d centerPoint() const;
    void setCenterPoint(const KcGePoint2d& center);
    KcGePoint3d target() const;
    void setTarget(const KcGePoint3d& target);
    KcGeVector3d viewDirection() const;
    void setViewDirection(const KcGeVector3d& direction);
    Kcad::ErrorStatus getUcs(KcGePoint3d& origin, KcGeVector3d& xAxis, KcGeVector3d& yAxis) const;
    Kcad::ErrorStatus setUcs(const KcGePoint3d& origin, const KcGeVector3d& xAxis, const KcGeVector3d& yAxis);
    KcCmColor ambientLightColor() const;
    Kcad::ErrorStatus setAmbientLightColor(const KcCmColor& color);
    RenderMode renderMode() const;
    void setRenderMode(RenderMode mode);
    KcGiViewportTraits::DefaultLightingType defaultLightingType() const;
    Kcad::ErrorStatus setDefaultLightingType(KcGiViewportTraits::DefaultLightingType type);
    bool isDefaultLightingOn() const;
    Kcad::ErrorStatus setDefaultLightingOn(bool on);
    bool perspectiveEnabled() const;
    void setPerspectiveEnabled(bool enabled);
    bool frontClipEnabled() const;
    void setFrontClipEnabled(bool enabled);
    bool backClipEnabled() const;
    void setBackClipEnabled(bool enabled);
    bool frontClipAtEye() const;
    void setFrontClipAtEye(bool atEye);

    // Asks for a display update at the next close; no write access needed,
    // so it works on a record open for read.
    void setIsUpDisplay(bool update);

    // lifetime: as long as the record.
    KcDbAbstractViewTableRecordImp* getAbstractViewTableRecordImp() const;

    // The view fields; the history, the viewport link and the display flags
    // are not filed.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
    // The display update of the record itself (or the clearing of its
    // request without automatic graphics update).
    void objectClose(const KcDbObject* object) override;
    // Both save the current view in the history unless a view is being saved.
    virtual void openedForModify(const KcDbObject* object);
    virtual void unappended(const KcDbObject* object);

protected:
    // Takes ownership of a derived implementation object.
    explicit KcDbAbstractViewTableRecord(KcDbAbstractViewTableRecordImp* imp);
};

extern template class KcDbObjectPointerBase<KcDbAbstractViewTableRecord>;
extern template class KcDbObjectPointer<KcDbAbstractViewTableRecord>;
