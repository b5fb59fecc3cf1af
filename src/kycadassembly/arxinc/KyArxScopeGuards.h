#pragma once

#include <cstdint>
#include <functional>

#include "ArxData.h"
#include "KcDbObjectId.h"
#include "KyExport.h"

class KcDbDatabase;

// Scope guards over the engine state's global flags. Each saves what it sets
// when it is made and puts it back when it ends, unless its comment says
// otherwise; nested guards must end in reverse order. Copying a guard copies
// its saved value. thread: the thread that runs the guarded operation.

// Sets one flag of the engine state for the guard's lifetime.
template <bool ArxData::*Flag, bool Value>
class KyArxFlagGuard
{
public:
    KyArxFlagGuard() : m_saved(Ky::arxData().*Flag) { Ky::arxData().*Flag = Value; }
    KyArxFlagGuard(const KyArxFlagGuard&) = default;
    KyArxFlagGuard& operator=(const KyArxFlagGuard&) = default;
    virtual ~KyArxFlagGuard() { Ky::arxData().*Flag = m_saved; }

private:
    bool m_saved;
};

// Writes to objects that are not open for write are not asserted.
class KYCAD_API CDisableAssertWrite : public KyArxFlagGuard<&ArxData::assertWrite, false>
{
};

class KYCAD_API CDisableAssertRead : public KyArxFlagGuard<&ArxData::assertRead, false>
{
};

// Closing objects fires no close event, marks no database modified and sends
// no add/erase notification.
class KYCAD_API CDisableCloseOption : public KyArxFlagGuard<&ArxData::closeOption, false>
{
};

class KYCAD_API CDisableCutsomEntityRelation : public KyArxFlagGuard<&ArxData::customEntityRelationDisabled, true>
{
};

// Objects added to a database or block keep their own layer, colour, linetype...
class KYCAD_API CDisableSetDefValForAddObject : public KyArxFlagGuard<&ArxData::addObjectDefaults, false>
{
};

class KYCAD_API CForbiddenEntityModifyEvent : public KyArxFlagGuard<&ArxData::forbidEntityModifyEvents, true>
{
};

class KYCAD_API CForbiddenSetModifyFlagOption : public KyArxFlagGuard<&ArxData::forbidSetModified, true>
{
};

// Marks the calling thread as inside an operation of the engine on a drawing
// (ArxData::interiorOperation).
class KYCAD_API KyInteriorAssert
{
public:
    KyInteriorAssert() : m_saved(Ky::arxData().interiorOperation) { Ky::arxData().interiorOperation = true; }
    KyInteriorAssert(const KyInteriorAssert&) = default;
    KyInteriorAssert& operator=(const KyInteriorAssert&) = default;
    virtual ~KyInteriorAssert() { Ky::arxData().interiorOperation = m_saved; }

private:
    bool m_saved;
};

class KYCAD_API KyTempForbiddenAutoKcDbTextAdjustAlignment : public KyArxFlagGuard<&ArxData::autoTextAlignment, false>
{
};

// Entities changed in the database do not update the display by themselves
// while the guard lives; its end restores the database's setting. A null
// database is left alone. lifetime: the database outlives the guard.
class KYCAD_API CNoAutoUpdateGraphicsManager
{
public:
    explicit CNoAutoUpdateGraphicsManager(KcDbDatabase* database);
    CNoAutoUpdateGraphicsManager(const CNoAutoUpdateGraphicsManager&) = default;
    CNoAutoUpdateGraphicsManager& operator=(const CNoAutoUpdateGraphicsManager&) = default;
    virtual ~CNoAutoUpdateGraphicsManager();

private:
    KcDbDatabase* m_database;
    bool m_saved;
};

// The entity redraws at once when it is closed, instead of waiting in the
// display queue; the guard's end puts the entry's mark back as it was. A null
// id is left alone. lifetime: the id's entry outlives the guard.
class KYCAD_API CTempOnCloseImpUpdateGraphics
{
public:
    explicit CTempOnCloseImpUpdateGraphics(const KcDbObjectId& id);
    CTempOnCloseImpUpdateGraphics(const CTempOnCloseImpUpdateGraphics&) = default;
    CTempOnCloseImpUpdateGraphics& operator=(const CTempOnCloseImpUpdateGraphics&) = default;
    virtual ~CTempOnCloseImpUpdateGraphics();

private:
    KcDbObjectId m_id;
    bool m_saved;
};

// Marks a drawing read by a file plug-in and stops automatic text alignment.
// Its end clears the called-from-read flag even inside another such guard.
class KYCAD_API KySetCallReadOpt
{
public:
    KySetCallReadOpt();
    KySetCallReadOpt(const KySetCallReadOpt&) = default;
    KySetCallReadOpt& operator=(const KySetCallReadOpt&) = default;
    virtual ~KySetCallReadOpt();

private:
    bool m_savedAutoTextAlignment;
};

// Hands intersection routines a callback to poll. Its end clears the flag and
// the callback even inside another such guard.
class KYCAD_API CKyFastIntersectWith
{
public:
    explicit CKyFastIntersectWith(const std::function<bool()>& callback);
    CKyFastIntersectWith(const CKyFastIntersectWith&) = default;
    CKyFastIntersectWith& operator=(const CKyFastIntersectWith&) = default;
    virtual ~CKyFastIntersectWith();
};

// Suppresses the transform check of dimensions; its end clears the suppression.
class KYCAD_API CDisabledBrowseAssert_KcDbDimension_transformBy
{
public:
    CDisabledBrowseAssert_KcDbDimension_transformBy();
    CDisabledBrowseAssert_KcDbDimension_transformBy(const CDisabledBrowseAssert_KcDbDimension_transformBy&) = default;
    CDisabledBrowseAssert_KcDbDimension_transformBy&
    operator=(const CDisabledBrowseAssert_KcDbDimension_transformBy&) = default;
    virtual ~CDisabledBrowseAssert_KcDbDimension_transformBy();
};

// The drag status that dimension drawing reads.
class KYCAD_API CSetDimDragStatus
{
public:
    CSetDimDragStatus(int32_t status, int32_t subStatus);
    CSetDimDragStatus(const CSetDimDragStatus&) = default;
    CSetDimDragStatus& operator=(const CSetDimDragStatus&) = default;
    virtual ~CSetDimDragStatus();

private:
    int32_t m_savedStatus;
    int32_t m_savedSubStatus;
};

// Counts the block references drawn while a drag shows them. With no guard
// alive there is no limit; while one is, the count starts at 0 and the limit
// (500) applies. Any guard's end resets the count and lifts the limit.
class KYCAD_API KyArxTmpGraphUnitCount
{
public:
    KyArxTmpGraphUnitCount();
    KyArxTmpGraphUnitCount(const KyArxTmpGraphUnitCount&) = default;
    KyArxTmpGraphUnitCount& operator=(const KyArxTmpGraphUnitCount&) = default;
    virtual ~KyArxTmpGraphUnitCount();

    static void AddBlockReferenceForDragDisplayEntityNum();
    // True while no guard is alive or the count is below the limit.
    static bool IsBlockReferenceForDragDisplayEntityNum();

private:
    static ArxData* s_pArxData;
};

// Offered to the host: while one lives, view records closed on its thread skip
// their close event. The switch is per thread, as databases are built and
// read on several threads at once.
class KYCAD_API CTempDisableKcDbAbstractViewTableRecordCloseEvent
{
public:
    CTempDisableKcDbAbstractViewTableRecordCloseEvent();
    CTempDisableKcDbAbstractViewTableRecordCloseEvent(const CTempDisableKcDbAbstractViewTableRecordCloseEvent&) =
        default;
    CTempDisableKcDbAbstractViewTableRecordCloseEvent&
    operator=(const CTempDisableKcDbAbstractViewTableRecordCloseEvent&) = default;
    virtual ~CTempDisableKcDbAbstractViewTableRecordCloseEvent();

    // Whether a guard lives on the calling thread.
    static bool IsDisable();

private:
    bool m_saved;
};
