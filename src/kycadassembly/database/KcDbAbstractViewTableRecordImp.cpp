/*
 * Keeps a view record's window (center, width, height, twist) and its link to a layout viewport,
 * and moves that window to and from the screen. UpDisplay zooms the screen view to the window's
 * rotated corners. It then copies back what the screen really shows, and may regenerate. A
 * per-record history deque stores earlier windows: BeginSavePrvData and PushData add the current
 * one, and PrvView pops one and writes it back through the public record while m_savingView is
 * set. The static helpers reach a record by id without opening it. The scope guard switches off
 * UpDisplay's current-viewport check for its lifetime.
 */
#include "KcDbAbstractViewTableRecordImp.h"

#include <cmath>

#include "KcApDocument.h"
#include "KcDbAbstractViewTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbObjectPointer.h"
#include "KcGeMatrix2d.h"
#include "KyDocArx.h"
#include "KyIdList.h"
#include "KyLayoutViewport.h"
#include "KyRegen.h"
#include "KyViewData.h"

namespace
{
// A twist smaller than this is no twist.
constexpr double kTwistTolerance = 1e-10;

// The implementation of the view record of `id`, reached without opening it.
KcDbAbstractViewTableRecordImp* viewRecordImp(const KcDbObjectId& id)
{
    // The object is taken in place rather than opened. A null result, when the id has no view
    // record behind it, makes each caller below return without doing anything.
    KcDbAbstractViewTableRecord* record = KcDbAbstractViewTableRecord::cast(KyIdList::GetObjectPointer(id));
    return record ? record->getAbstractViewTableRecordImp() : nullptr;
}
} // namespace

KcDbAbstractViewTableRecordImp::KcDbAbstractViewTableRecordImp(KcDbAbstractViewTableRecord* record)
    : KcDbSymbolTableRecordImp(record)
{
    m_ambientLightColor.setColorIndex(1);
}

// Records with a null id never notify the viewport, and neither does any record other than the one
// the viewport reports as active.
KcDbAbstractViewTableRecordImp::~KcDbAbstractViewTableRecordImp()
{
    // A copy of the record shares the link but is not the viewport's record.
    if (m_layoutViewport && !objectId().isNull() && m_layoutViewport->ActiveViewRecordId() == objectId())
        m_layoutViewport->ViewRecordGone();
}

void* KcDbAbstractViewTableRecordImp::GetDisplayHandle() const
{
    // Null when no layout viewport is linked to this record.
    return m_layoutViewport ? m_layoutViewport->DisplayHandle() : nullptr;
}

KyDocArx* KcDbAbstractViewTableRecordImp::GetArxDoc() const
{
    // Walks database, then document, then document base. A null at any step, or a base that is not
    // a KyDocArx, yields null.
    KcDbDatabase* owner = database();
    KcApDocument* document = owner ? owner->GetDocument() : nullptr;
    return document ? dynamic_cast<KyDocArx*>(document->GetDocBase()) : nullptr;
}

Kcad::ErrorStatus KcDbAbstractViewTableRecordImp::UpDisplay()
{
    // Cleared first, so a call that returns early never reports a pending regeneration.
    m_regenerationNeeded = false;
    KcDbDatabase* owner = database();
    // With the check on, only the database's current viewport record may update. Any other record
    // also loses its pending request, so the request does not fire later.
    if (m_checkViewport && (!owner || objectId() != owner->getCurrentViewportId())) {
        m_updateDisplay = false;
        return Kcad::eNotApplicable;
    }
    if (!m_updateDisplay)
        return Kcad::eNotApplicable;
    // The request is used up before the work, so a failure just below still consumes it.
    m_updateDisplay = false;
    KyDocArx* doc = GetArxDoc();
    void* handle = GetDisplayHandle();
    KyViewData* view = KyLayoutViewport::ViewDataOf(handle);
    if (!doc || !view)
        return Kcad::eNotApplicable;

    // Example: center (10,5), width 20, height 8 gives corners (0,1) and (20,9).
    KcGePoint2d corner1(m_centerPoint.x - m_width / 2.0, m_centerPoint.y - m_height / 2.0);
    KcGePoint2d corner2(m_centerPoint.x + m_width / 2.0, m_centerPoint.y + m_height / 2.0);
    // Both corners turn about the center, so the center stays fixed. A twist of 1e-10 or less
    // skips the matrix.
    if (std::fabs(m_viewTwist) > kTwistTolerance) {
        const KcGeMatrix2d turn = KcGeMatrix2d::rotation(m_viewTwist, m_centerPoint);
        corner1.transformBy(turn);
        corner2.transformBy(turn);
    }
    bool regenerate = false;
    // ZoomW sets `regenerate`, and the result is kept in m_regenerationNeeded.
    view->ZoomW(KcGePoint3d(corner1.x, corner1.y, 0.0), KcGePoint3d(corner2.x, corner2.y, 0.0), regenerate);
    m_regenerationNeeded = regenerate;

    // Take back what the screen shows: the point under the middle of the
    // view and the view's size in drawing units.
    KcGePoint3d middle = view->VToS(KcGePoint3d(view->GetVxlong() / 2.0, view->GetVylong() / 2.0, 0.0));
    // The screen-middle point goes from small coordinates to drawing coordinates. Width and height
    // are then taken from the screen's extents, so they follow the screen's shape, not the window
    // that was asked for.
    middle.transformBy(view->getSmallCoordinatesToDoc());
    m_centerPoint.set(middle.x, middle.y);
    m_width = view->VlongToDlong(view->GetVxlong());
    m_height = view->VlongToDlong(view->GetVylong());
    m_viewTwist = view->GetViewAng();

    // Regenerates only when m_regenerateOnClose is also set. Otherwise m_regenerationNeeded stays
    // true for the caller to see.
    if (m_regenerationNeeded && m_regenerateOnClose) {
        Ky::Regen(doc->KcApDoc(), -1.0, m_layoutViewport->GeLayoutId(), true, nullptr);
        m_regenerationNeeded = false;
    }
    return Kcad::eOk;
}

bool KcDbAbstractViewTableRecordImp::PushData(PrvDisplayDataType kind, bool force)
{
    // Returns false when recording is off, or when a duplicate kind is declined.
    if (!m_recordViews)
        return false;
    if (!m_history)
        m_history = std::make_shared<std::deque<PrvDisplayData>>();
    // The oldest entry is dropped only once the size exceeds the limit, so the deque holds at most
    // kMaxHistoryBeforeSave plus one. With a limit of 10, 11 entries drop to 10, and the push
    // brings them back to 11.
    if (m_history->size() > kMaxHistoryBeforeSave)
        m_history->pop_front();
    // Back-to-back pushes of the same kind collapse unless forced. The older snapshot is the one
    // kept.
    if (!force && !m_history->empty() && m_history->back().kind == kind)
        return false;
    m_history->push_back(PrvDisplayData{m_centerPoint.x, m_centerPoint.y, m_height, m_width, m_viewTwist, kind});
    return true;
}

// Takes the newest entry first. On false, the output arguments are left untouched.
bool KcDbAbstractViewTableRecordImp::PopData(KcGePoint2d& center, double& width, double& height, double& twist)
{
    if (!m_history || m_history->empty())
        return false;
    const PrvDisplayData data = m_history->back();
    m_history->pop_back();
    center.set(data.centerX, data.centerY);
    width = data.width;
    height = data.height;
    twist = data.viewTwist;
    return true;
}

bool KcDbAbstractViewTableRecordImp::BeginSavePrvData(PrvDisplayDataType kind, bool force)
{
    if (!m_recordViews || m_savingView)
        return false;
    const bool pushed = PushData(kind, force);
    // Set even when PushData declines a duplicate, so a second begin returns false until the flag
    // is cleared. PrvView clears it after its own write.
    m_savingView = true;
    return pushed;
}

void KcDbAbstractViewTableRecordImp::PrvView(const KcDbObjectId& id)
{
    KcDbAbstractViewTableRecordImp* imp = viewRecordImp(id);
    if (!imp)
        return;
    KcGePoint2d center;
    double width = 0.0;
    double height = 0.0;
    double twist = 0.0;
    if (!imp->PopData(center, width, height, twist))
        return;
    // While the flag is set, BeginSavePrvData refuses to push. A push tried during these writes
    // therefore does not add the restored view back to the history.
    imp->m_savingView = true;
    {
        // The inner scope closes the record before the flag is cleared. The flag ends false
        // whatever it was before.
        KcDbObjectPointer<KcDbAbstractViewTableRecord> record(id, KcDb::kForWrite);
        if (record.m_openStatus == Kcad::eOk) {
            record.m_pObject->setCenterPoint(center);
            record.m_pObject->setWidth(width);
            record.m_pObject->setHeight(height);
            record.m_pObject->setViewTwist(twist);
        }
    }
    imp->m_savingView = false;
}

// Turning recording off makes PushData and BeginSavePrvData return false. The stored history is
// kept.
void KcDbAbstractViewTableRecordImp::RecordPrvViweData(const KcDbObjectId& id, bool record)
{
    if (KcDbAbstractViewTableRecordImp* imp = viewRecordImp(id))
        imp->m_recordViews = record;
}

// Writes the fields directly, without the write-open that PrvView uses. A null twist leaves the
// current twist as it is.
void KcDbAbstractViewTableRecordImp::SetData(const KcDbObjectId& id, double width, double height,
                                             KcGePoint2d& center, double* twist)
{
    KcDbAbstractViewTableRecordImp* imp = viewRecordImp(id);
    if (!imp)
        return;
    imp->m_width = width;
    imp->m_height = height;
    imp->m_centerPoint = center;
    if (twist)
        imp->m_viewTwist = *twist;
}

// Saves the flag and clears it. A null imp makes the guard do nothing.
CNoCheckViewportWhenUpDisplayForKcDbAbstractViewTableRecord::CNoCheckViewportWhenUpDisplayForKcDbAbstractViewTableRecord(
    KcDbAbstractViewTableRecordImp* imp)
    : m_saved(imp ? imp->m_checkViewport : false), m_imp(imp)
{
    if (m_imp)
        m_imp->m_checkViewport = false;
}

CNoCheckViewportWhenUpDisplayForKcDbAbstractViewTableRecord::
    ~CNoCheckViewportWhenUpDisplayForKcDbAbstractViewTableRecord()
{
    // Puts back the saved value, so nested guards unwind in reverse order.
    if (m_imp)
        m_imp->m_checkViewport = m_saved;
}
