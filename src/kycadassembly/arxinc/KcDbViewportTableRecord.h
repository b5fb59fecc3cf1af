#pragma once

#include <cstdint>

#include "KcDbAbstractViewTableRecord.h"
#include "KcGePoint2d.h"
#include "KyExport.h"

class KcDbViewportTable;
class KcDbViewportTableRecordImp;

// A model-space viewport: a view with its drawing aids (corners, grid, snap,
// UCS icon). The drawing aids are not filed: a record read from a filer keeps
// its own. thread: its database's.
class KYCAD_API KcDbViewportTableRecord : public KcDbAbstractViewTableRecord
{
    KCRX_DECLARE_MEMBERS(KcDbViewportTableRecord);

public:
    typedef KcDbViewportTable TableType;

    // The view defaults; 1000 circle sides, grid major 5, grid and snap
    // increments 0.5, icon on and at the origin, grid bound to limits and
    // adaptive, fast zooms on.
    KcDbViewportTableRecord();
    ~KcDbViewportTableRecord() override;

    KcGePoint2d lowerLeftCorner() const;
    void setLowerLeftCorner(const KcGePoint2d& value);
    KcGePoint2d upperRightCorner() const;
    void setUpperRightCorner(const KcGePoint2d& value);
    KcGePoint2d gridIncrements() const;
    void setGridIncrements(const KcGePoint2d& value);
    KcGePoint2d snapBase() const;
    void setSnapBase(const KcGePoint2d& value);
    KcGePoint2d snapIncrements() const;
    void setSnapIncrements(const KcGePoint2d& value);
    double snapAngle() const;
    void setSnapAngle(double value);
    uint16_t circleSides() const;
    void setCircleSides(uint16_t value);
    int16_t snapPair() const;
    void setSnapPair(int16_t value);
    int16_t gridMajor() const;
    void setGridMajor(int16_t value);
    bool ucsFollowMode() const;
    void setUcsFollowMode(bool value);
    bool fastZoomsEnabled() const;
    void setFastZoomsEnabled(bool value);
    bool iconEnabled() const;
    void setIconEnabled(bool value);
    bool iconAtOrigin() const;
    void setIconAtOrigin(bool value);
    bool gridEnabled() const;
    void setGridEnabled(bool value);
    bool snapEnabled() const;
    void setSnapEnabled(bool value);
    bool isometricSnapEnabled() const;
    void setIsometricSnapEnabled(bool value);
    bool isUcsSavedWithViewport() const;
    void setUcsPerViewport(bool value);
    bool isGridBoundToLimits() const;
    void setGridBoundToLimits(bool value);
    bool isGridAdaptive() const;
    void setGridAdaptive(bool value);
    bool isGridSubdivisionRestricted() const;
    void setGridSubdivisionRestricted(bool value);
    bool isGridFollow() const;
    void setGridFollow(bool value);

    // lifetime: as long as the record.
    KcDbViewportTableRecordImp* getViewportTableRecordImp() const;
};

extern template class KcDbObjectPointerBase<KcDbViewportTableRecord>;
extern template class KcDbObjectPointer<KcDbViewportTableRecord>;
extern template class KcDbSymbolTableRecordPointer<KcDbViewportTableRecord>;
