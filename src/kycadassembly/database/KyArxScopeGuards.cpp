/*
 * Defines scope guards that change shared drawing state for the lifetime of one object and undo
 * the change in the destructor. Most of them work on fields of the global arxData(), one works on
 * per-id flags, and one works on a thread-local flag. Some guards restore the value saved on
 * entry, so they nest correctly. Others reset to false, null or zero, which clears an outer
 * guard's setting when an inner guard ends.
 */
#include "KyArxScopeGuards.h"

#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KyIdList.h"

namespace
{
// Thread-local, so disabling the close event on one thread leaves other threads unaffected.
thread_local bool t_viewRecordCloseEventDisabled = false;

KcDbDatabaseImp* databaseImp(KcDbDatabase* database)
{
    return database ? database->getImpDatabase() : nullptr;
}
} // namespace

// m_saved starts as true, and with a null database neither the constructor nor the destructor
// changes anything.
CNoAutoUpdateGraphicsManager::CNoAutoUpdateGraphicsManager(KcDbDatabase* database)
    : m_database(database), m_saved(true)
{
    if (KcDbDatabaseImp* imp = databaseImp(m_database)) {
        m_saved = imp->IsAutoUpdateGraphics();
        imp->SetAutoUpdateGraphics(false);
    }
}

CNoAutoUpdateGraphicsManager::~CNoAutoUpdateGraphicsManager()
{
    if (KcDbDatabaseImp* imp = databaseImp(m_database))
        imp->SetAutoUpdateGraphics(m_saved);
}

// The previous flag is read before it is forced on, so the destructor can put it back.
CTempOnCloseImpUpdateGraphics::CTempOnCloseImpUpdateGraphics(const KcDbObjectId& id)
    : m_id(id), m_saved(KyIdList::TestFlags(id, KyIdFlag::kUpdateGraphicsOnClose))
{
    KyIdList::SetFlags(m_id, KyIdFlag::kUpdateGraphicsOnClose, true);
}

CTempOnCloseImpUpdateGraphics::~CTempOnCloseImpUpdateGraphics()
{
    KyIdList::SetFlags(m_id, KyIdFlag::kUpdateGraphicsOnClose, m_saved);
}

// The alignment setting is saved before it is switched off; calledFromRead is reset to false on
// exit rather than restored.
KySetCallReadOpt::KySetCallReadOpt() : m_savedAutoTextAlignment(Ky::arxData().autoTextAlignment)
{
    ArxData& data = Ky::arxData();
    data.calledFromRead = true;
    data.autoTextAlignment = false;
}

KySetCallReadOpt::~KySetCallReadOpt()
{
    ArxData& data = Ky::arxData();
    data.calledFromRead = false;
    data.autoTextAlignment = m_savedAutoTextAlignment;
}

CKyFastIntersectWith::CKyFastIntersectWith(const std::function<bool()>& callback)
{
    ArxData& data = Ky::arxData();
    data.fastIntersection = true;
    data.fastIntersectionCallback = callback;
}

// Resets to off and drops the callback rather than restoring any earlier values.
CKyFastIntersectWith::~CKyFastIntersectWith()
{
    ArxData& data = Ky::arxData();
    data.fastIntersection = false;
    data.fastIntersectionCallback = nullptr;
}

CDisabledBrowseAssert_KcDbDimension_transformBy::CDisabledBrowseAssert_KcDbDimension_transformBy()
{
    Ky::arxData().suppressDimTransformCheck = true;
}

CDisabledBrowseAssert_KcDbDimension_transformBy::~CDisabledBrowseAssert_KcDbDimension_transformBy()
{
    Ky::arxData().suppressDimTransformCheck = false;
}

CSetDimDragStatus::CSetDimDragStatus(int32_t status, int32_t subStatus)
    : m_savedStatus(Ky::arxData().dimDragStatus), m_savedSubStatus(Ky::arxData().dimDragSubStatus)
{
    ArxData& data = Ky::arxData();
    data.dimDragStatus = status;
    data.dimDragSubStatus = subStatus;
}

CSetDimDragStatus::~CSetDimDragStatus()
{
    ArxData& data = Ky::arxData();
    data.dimDragStatus = m_savedStatus;
    data.dimDragSubStatus = m_savedSubStatus;
}

ArxData* KyArxTmpGraphUnitCount::s_pArxData = nullptr;

// Points the static pointer at the global data and zeroes the count; the destructor zeroes the
// count again and clears the pointer.
KyArxTmpGraphUnitCount::KyArxTmpGraphUnitCount()
{
    s_pArxData = &Ky::arxData();
    s_pArxData->dragBlockRefDisplayCount = 0;
}

KyArxTmpGraphUnitCount::~KyArxTmpGraphUnitCount()
{
    Ky::arxData().dragBlockRefDisplayCount = 0;
    s_pArxData = nullptr;
}

// Counts only while a guard is alive; with no guard, the call does nothing.
void KyArxTmpGraphUnitCount::AddBlockReferenceForDragDisplayEntityNum()
{
    if (s_pArxData)
        ++s_pArxData->dragBlockRefDisplayCount;
}

// With no guard alive this is always true; otherwise it is true while the count is below
// dragBlockRefDisplayLimit.
bool KyArxTmpGraphUnitCount::IsBlockReferenceForDragDisplayEntityNum()
{
    return !s_pArxData || s_pArxData->dragBlockRefDisplayCount < s_pArxData->dragBlockRefDisplayLimit;
}

// Saves the previous value so that nested guards restore the outer setting on exit.
CTempDisableKcDbAbstractViewTableRecordCloseEvent::CTempDisableKcDbAbstractViewTableRecordCloseEvent()
    : m_saved(t_viewRecordCloseEventDisabled)
{
    t_viewRecordCloseEventDisabled = true;
}

CTempDisableKcDbAbstractViewTableRecordCloseEvent::~CTempDisableKcDbAbstractViewTableRecordCloseEvent()
{
    t_viewRecordCloseEventDisabled = m_saved;
}

bool CTempDisableKcDbAbstractViewTableRecordCloseEvent::IsDisable()
{
    return t_viewRecordCloseEventDisabled;
}
