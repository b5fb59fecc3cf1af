/*
 * Implements the viewport record, whose getters each check read access and whose setters each
 * check write access before touching one field of the implementation object. No setter validates
 * its value or keeps fields consistent with each other, so any combination a caller stores is kept
 * as given. The record creates its own implementation object, and getViewportTableRecordImp relies
 * on that to downcast.
 */
#include "KcDbViewportTableRecord.h"

#include "KcDbViewportTable.h"
#include "KcDbViewportTableRecordImp.h"
#include "KcRxClass.h"

namespace
{
// Factory handed to the class system so it can create empty viewport records.
KcRxObject* newViewportRecord()
{
    return new KcDbViewportTableRecord();
}
} // namespace

// Registered under "KcDbAbstractViewTableRecord"; the last argument is false here, while the table
// and text style registrations pass true.
KCRX_DEFINE_MEMBERS(KcDbViewportTableRecord, "KcDbAbstractViewTableRecord", &newViewportRecord, false)

template class KcDbObjectPointerBase<KcDbViewportTableRecord>;
template class KcDbObjectPointer<KcDbViewportTableRecord>;
template class KcDbSymbolTableRecordPointer<KcDbViewportTableRecord>;

KcDbViewportTableRecordImp::KcDbViewportTableRecordImp(KcDbViewportTableRecord* record)
    : KcDbAbstractViewTableRecordImp(record)
{
}

KcDbViewportTableRecordImp::~KcDbViewportTableRecordImp() = default;

// The implementation object created here is the only kind that getViewportTableRecordImp expects
// to find.
KcDbViewportTableRecord::KcDbViewportTableRecord()
    : KcDbAbstractViewTableRecord(new KcDbViewportTableRecordImp(this))
{
}

KcDbViewportTableRecord::~KcDbViewportTableRecord() = default;

// The static_cast is unchecked and depends on the constructor above having installed a
// KcDbViewportTableRecordImp.
KcDbViewportTableRecordImp* KcDbViewportTableRecord::getViewportTableRecordImp() const
{
    return static_cast<KcDbViewportTableRecordImp*>(getImpObject());
}

KcGePoint2d KcDbViewportTableRecord::lowerLeftCorner() const
{
    assertReadEnabled();
    return getViewportTableRecordImp()->m_lowerLeftCorner;
}

// The two corners are stored independently; nothing checks that the lower left lies below and left
// of the upper right.
void KcDbViewportTableRecord::setLowerLeftCorner(const KcGePoint2d& value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getViewportTableRecordImp()->m_lowerLeftCorner = value;
}

KcGePoint2d KcDbViewportTableRecord::upperRightCorner() const
{
    assertReadEnabled();
    return getViewportTableRecordImp()->m_upperRightCorner;
}

void KcDbViewportTableRecord::setUpperRightCorner(const KcGePoint2d& value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getViewportTableRecordImp()->m_upperRightCorner = value;
}

KcGePoint2d KcDbViewportTableRecord::gridIncrements() const
{
    assertReadEnabled();
    return getViewportTableRecordImp()->m_gridIncrements;
}

// Grid and snap increments, and the snap base, accept any point, including zero or negative
// components.
void KcDbViewportTableRecord::setGridIncrements(const KcGePoint2d& value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getViewportTableRecordImp()->m_gridIncrements = value;
}

KcGePoint2d KcDbViewportTableRecord::snapBase() const
{
    assertReadEnabled();
    return getViewportTableRecordImp()->m_snapBase;
}

void KcDbViewportTableRecord::setSnapBase(const KcGePoint2d& value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getViewportTableRecordImp()->m_snapBase = value;
}

KcGePoint2d KcDbViewportTableRecord::snapIncrements() const
{
    assertReadEnabled();
    return getViewportTableRecordImp()->m_snapIncrements;
}

void KcDbViewportTableRecord::setSnapIncrements(const KcGePoint2d& value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getViewportTableRecordImp()->m_snapIncrements = value;
}

double KcDbViewportTableRecord::snapAngle() const
{
    assertReadEnabled();
    return getViewportTableRecordImp()->m_snapAngle;
}

// The snap angle is stored as given, without reducing it to one turn.
void KcDbViewportTableRecord::setSnapAngle(double value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getViewportTableRecordImp()->m_snapAngle = value;
}

uint16_t KcDbViewportTableRecord::circleSides() const
{
    assertReadEnabled();
    return getViewportTableRecordImp()->m_circleSides;
}

// Any uint16_t is accepted, including 0.
void KcDbViewportTableRecord::setCircleSides(uint16_t value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getViewportTableRecordImp()->m_circleSides = value;
}

// The snap pair and grid major values are signed 16-bit fields and are stored without a range
// check.
int16_t KcDbViewportTableRecord::snapPair() const
{
    assertReadEnabled();
    return getViewportTableRecordImp()->m_snapPair;
}

void KcDbViewportTableRecord::setSnapPair(int16_t value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getViewportTableRecordImp()->m_snapPair = value;
}

int16_t KcDbViewportTableRecord::gridMajor() const
{
    assertReadEnabled();
    return getViewportTableRecordImp()->m_gridMajor;
}

void KcDbViewportTableRecord::setGridMajor(int16_t value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getViewportTableRecordImp()->m_gridMajor = value;
}

// Each boolean setting below is a plain getter and setter pair over one field of the
// implementation object.
bool KcDbViewportTableRecord::ucsFollowMode() const
{
    assertReadEnabled();
    return getViewportTableRecordImp()->m_ucsFollowMode;
}

void KcDbViewportTableRecord::setUcsFollowMode(bool value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getViewportTableRecordImp()->m_ucsFollowMode = value;
}

bool KcDbViewportTableRecord::fastZoomsEnabled() const
{
    assertReadEnabled();
    return getViewportTableRecordImp()->m_fastZoomsEnabled;
}

void KcDbViewportTableRecord::setFastZoomsEnabled(bool value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getViewportTableRecordImp()->m_fastZoomsEnabled = value;
}

bool KcDbViewportTableRecord::iconEnabled() const
{
    assertReadEnabled();
    return getViewportTableRecordImp()->m_iconEnabled;
}

void KcDbViewportTableRecord::setIconEnabled(bool value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getViewportTableRecordImp()->m_iconEnabled = value;
}

bool KcDbViewportTableRecord::iconAtOrigin() const
{
    assertReadEnabled();
    return getViewportTableRecordImp()->m_iconAtOrigin;
}

void KcDbViewportTableRecord::setIconAtOrigin(bool value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getViewportTableRecordImp()->m_iconAtOrigin = value;
}

bool KcDbViewportTableRecord::gridEnabled() const
{
    assertReadEnabled();
    return getViewportTableRecordImp()->m_gridEnabled;
}

void KcDbViewportTableRecord::setGridEnabled(bool value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getViewportTableRecordImp()->m_gridEnabled = value;
}

bool KcDbViewportTableRecord::snapEnabled() const
{
    assertReadEnabled();
    return getViewportTableRecordImp()->m_snapEnabled;
}

void KcDbViewportTableRecord::setSnapEnabled(bool value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getViewportTableRecordImp()->m_snapEnabled = value;
}

bool KcDbViewportTableRecord::isometricSnapEnabled() const
{
    assertReadEnabled();
    return getViewportTableRecordImp()->m_isometricSnapEnabled;
}

void KcDbViewportTableRecord::setIsometricSnapEnabled(bool value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getViewportTableRecordImp()->m_isometricSnapEnabled = value;
}

// Reads m_ucsPerViewport, the same field that setUcsPerViewport writes, even though the two names
// differ.
bool KcDbViewportTableRecord::isUcsSavedWithViewport() const
{
    assertReadEnabled();
    return getViewportTableRecordImp()->m_ucsPerViewport;
}

void KcDbViewportTableRecord::setUcsPerViewport(bool value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getViewportTableRecordImp()->m_ucsPerViewport = value;
}

bool KcDbViewportTableRecord::isGridBoundToLimits() const
{
    assertReadEnabled();
    return getViewportTableRecordImp()->m_gridBoundToLimits;
}

// Binding the grid to the limits is stored independently of gridEnabled; setting one leaves the
// other unchanged.
void KcDbViewportTableRecord::setGridBoundToLimits(bool value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getViewportTableRecordImp()->m_gridBoundToLimits = value;
}

bool KcDbViewportTableRecord::isGridAdaptive() const
{
    assertReadEnabled();
    return getViewportTableRecordImp()->m_gridAdaptive;
}

// The adaptive, subdivision and follow grid settings are independent flags, and none of these
// setters changes another field.
void KcDbViewportTableRecord::setGridAdaptive(bool value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getViewportTableRecordImp()->m_gridAdaptive = value;
}

bool KcDbViewportTableRecord::isGridSubdivisionRestricted() const
{
    assertReadEnabled();
    return getViewportTableRecordImp()->m_gridSubdivisionRestricted;
}

void KcDbViewportTableRecord::setGridSubdivisionRestricted(bool value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getViewportTableRecordImp()->m_gridSubdivisionRestricted = value;
}

bool KcDbViewportTableRecord::isGridFollow() const
{
    assertReadEnabled();
    return getViewportTableRecordImp()->m_gridFollow;
}

// Like every setter in this file, it writes only after assertWriteEnabled and returns nothing, so
// it cannot reject a value.
void KcDbViewportTableRecord::setGridFollow(bool value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getViewportTableRecordImp()->m_gridFollow = value;
}
