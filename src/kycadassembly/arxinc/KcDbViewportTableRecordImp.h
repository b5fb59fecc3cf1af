/*
 * Holds a model-space viewport record's drawing aids as public fields, one for each accessor pair
 * of KcDbViewportTableRecord, with initial values that match that record's stated defaults.
 */
#pragma once

#include <cstdint>

#include "KcDbAbstractViewTableRecordImp.h"
#include "KcGePoint2d.h"
#include "KyExport.h"

class KcDbViewportTableRecord;

// The drawing aids of a model-space viewport, after the view fields.
class KYCAD_API KcDbViewportTableRecordImp : public KcDbAbstractViewTableRecordImp
{
public:
    explicit KcDbViewportTableRecordImp(KcDbViewportTableRecord* record);
    // Copying goes member by member, base view fields included.
    KcDbViewportTableRecordImp(const KcDbViewportTableRecordImp&) = default;
    KcDbViewportTableRecordImp& operator=(const KcDbViewportTableRecordImp&) = default;
    ~KcDbViewportTableRecordImp() override;

    KcGePoint2d m_lowerLeftCorner;
    KcGePoint2d m_upperRightCorner;
    KcGePoint2d m_gridIncrements{0.5, 0.5};
    KcGePoint2d m_snapBase;
    KcGePoint2d m_snapIncrements{0.5, 0.5};
    double m_snapAngle = 0.0;
    // Unsigned 16-bit, so any value set is limited to 0 to 65535.
    uint16_t m_circleSides = 1000;
    int16_t m_snapPair = 0;
    int16_t m_gridMajor = 5;
    bool m_ucsFollowMode = false;
    bool m_fastZoomsEnabled = true;
    bool m_iconEnabled = true;
    bool m_iconAtOrigin = true;
    bool m_gridEnabled = false;
    bool m_snapEnabled = false;
    bool m_isometricSnapEnabled = false;
    // Backs both isUcsSavedWithViewport and setUcsPerViewport.
    bool m_ucsPerViewport = false;
    bool m_gridBoundToLimits = true;
    bool m_gridAdaptive = true;
    bool m_gridSubdivisionRestricted = false;
    bool m_gridFollow = false;
};
