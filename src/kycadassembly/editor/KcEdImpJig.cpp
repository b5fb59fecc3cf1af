/*
 * Runs one interactive drag of a jig's entity on the command thread. dragImp puts the drawing's
 * current properties on the entity, creates a fresh object snap, stores the OSMODE value in the
 * shared jig data, and adds an after-paint listener and a message cycle. It then loops, handing
 * each message to the message director, until the sampler path sets m_exitCycle or the runner
 * reports a cancel. The director fills its acquired-point record and calls sampler, which runs the
 * owner's sampler under the draw director's mutex; the owner reads that record through
 * acquirePoint or GetAcqurePoint. DragScope undoes the setup on every way out, and the input-point
 * record outlives it.
 */
#include "KcEdImpJig.h"

#include <memory>
#include <mutex>

#include "ArxData.h"
#include "CCmdRunDirector.h"
#include "CKyMessage.h"
#include "CKySysVar.h"
#include "CMessageCycleDirector.h"
#include "KcDbDatabase.h"
#include "KcDbEntity.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbObjectPointer.h"
#include "KcEdImpJigDrawDirector.h"
#include "KcEdImpJigDynmaicDrawDirector.h"
#include "KcEdImpJigGlobalData.h"
#include "KcEdJigOsnap.h"
#include "KyArxAppFunction.h"
#include "KyArxAppMainThreadTask.h"
#include "KyDocArx.h"
#include "KyDocumentFunctions.h"
#include "KyDrawEventManager.h"
#include "KyLayoutViewport.h"
#include "KyThreadLocal.h"
#include "KyViewBase.h"
#include "KyViewData.h"
#include "resbuf.h"

namespace
{
// The command runner's shared state; null when it exited.
CCmdRunDirectorSynchronizeData* runnerState()
{
    CCmdRunDirector* runner = CCmdRunDirector::getInstance(false);
    return runner ? runner->getCmdData() : nullptr;
}

// Lets the application hooks finish the display work recorded for `doc`.
void finishRecordedWork(KyDocArx* doc)
{
    if (KyArxAppFunction* hooks = KyArxAppFunction::getInstance())
        hooks->getMainThreadTask()->callMainThreadTask(doc);
}

// The drawing's current properties on the dragged entity: the layer only
// when it is neither frozen nor off.
void applyCurrentProperties(KcDbEntity* entity, KcDbDatabase& database)
{
    // The layer is opened for read inside its own block, so the layer pointer ends before the
    // other properties are set; a layer that fails to open leaves the entity's layer as it was.
    const KcDbObjectId layerId = database.clayer();
    {
        KcDbObjectPointer<KcDbLayerTableRecord> layer(layerId, KcDb::kForRead);
        if (layer.m_openStatus == Kcad::eOk && !layer.m_pObject->isFrozen() && !layer.m_pObject->isOff())
            entity->setLayer(layerId, true);
    }
    entity->setLinetype(database.celtype(), true);
    entity->setLinetypeScale(database.celtscale(), true);
    entity->setColor(database.cecolor(), true);
    entity->setTextStyle(database.textstyle());
}

// Reads OSMODE for the jig's object snap; any return other than 5100, or a value type other than
// 5003 or 5010, yields 0.
int databaseOsmode(KcDbDatabase& database)
{
    resbuf value{};
    if (Ky::kcedGetVar("OSMODE", &value, &database) != 5100)
        return 0;
    if (value.type == 5003)
        return value.value.shortValue;
    if (value.type == 5010)
        return value.value.longValue;
    return 0;
}

// What a drag must undo on every way out, exceptions included.
class DragScope
{
public:
    explicit DragScope(KyDocArx* doc) : m_doc(doc) {}
    // The order matters: drawn objects are dropped first, and clearAll waits for any draw in
    // progress, so the snap and the input point are no longer drawn when they stop or go away; the
    // message cycle ends only if it was begun, and the after-paint listener goes last.
    ~DragScope()
    {
        KcEdImpJigDynmaicDrawDirector::getInstance()->clearAll();
        if (m_osnap)
            m_osnap->stop();
        KcEdImpJigDrawDirector::getInstance()->clearData();
        if (m_cycleBegun)
            CMessageCycleDirector::getInstance()->endMessageCycle();
        finishRecordedWork(m_doc);
        m_listener.reset();
    }
    DragScope(const DragScope&) = delete;
    DragScope& operator=(const DragScope&) = delete;

    // Takes ownership of the listener; the scope deletes it when it ends.
    void listen(KyDrawEvent* listener) { m_listener.reset(listener); }
    void cycleBegun() { m_cycleBegun = true; }
    // Set only after the snap has started, so a drag that leaves earlier never calls stop on it.
    void osnapStarted(KcEdJigOsnap* osnap) { m_osnap = osnap; }

private:
    KyDocArx* m_doc;
    std::unique_ptr<KyDrawEvent> m_listener;
    bool m_cycleBegun = false;
    KcEdJigOsnap* m_osnap = nullptr;
};
} // namespace

KcEdImpJig::KcEdImpJig(KcEdJig* owner) : m_owner(owner), m_director(KcEdImpJigMessageDirector::getInstance()) {}

KcEdImpJig::~KcEdImpJig()
{
    delete m_osnap;
}

KcEdImpJig::KcEdImpJig(const KcEdImpJig& other)
    : m_doubleClickExit(other.m_doubleClickExit), m_offsetInputPosition(other.m_offsetInputPosition),
      m_longPressedCatch(other.m_longPressedCatch), m_specialCursorType(other.m_specialCursorType),
      m_userInputControls(other.m_userInputControls), m_owner(other.m_owner), m_entity(other.m_entity),
      m_director(other.m_director), m_exitCycle(other.m_exitCycle), m_status(other.m_status),
      m_display(other.m_display), m_doc(other.m_doc), m_keywords(other.m_keywords),
      m_keywordList(other.m_keywordList)
{
}

KcEdImpJig& KcEdImpJig::operator=(const KcEdImpJig& other)
{
    if (this == &other)
        return *this;
    m_doubleClickExit = other.m_doubleClickExit;
    m_offsetInputPosition = other.m_offsetInputPosition;
    m_longPressedCatch = other.m_longPressedCatch;
    m_specialCursorType = other.m_specialCursorType;
    m_userInputControls = other.m_userInputControls;
    m_owner = other.m_owner;
    m_entity = other.m_entity;
    m_director = other.m_director;
    m_exitCycle = other.m_exitCycle;
    m_status = other.m_status;
    m_display = other.m_display;
    m_doc = other.m_doc;
    m_keywords = other.m_keywords;
    m_keywordList = other.m_keywordList;
    return *this;
}

// Keywords are looked up by their number; zero, negative or unknown numbers give an empty string.
KyStringA KcEdImpJig::getInputKeyword(int number) const
{
    if (number <= 0)
        return KyStringA();
    const auto found = m_keywords.find(number);
    return found == m_keywords.end() ? KyStringA() : found->second;
}

// A runner that has exited counts as a cancel, so a drag never outlives its command.
bool KcEdImpJig::isCancel() const
{
    CCmdRunDirectorSynchronizeData* state = runnerState();
    return !state || state->KcEdImpJig_isCancel();
}

KcEdJig::DragStatus KcEdImpJig::drag(KyTouchSet* touches, KyEvent* event, KcGePoint3d* start)
{
    return dragImp(touches, event, start);
}

// Any way out before the DragScope is built leaves no listener, cycle or snap behind; a missing
// owner entity returns kDragNull rather than kDragCancel.
KcEdJig::DragStatus KcEdImpJig::dragImp(KyTouchSet* touches, KyEvent* event, KcGePoint3d* start)
{
    if (!KyThreadLocal::isCommandThread())
        return KcEdJig::kDragCancel;
    m_status = KcEdJig::kDragCancel;
    KyDocArx* doc = Ky::ActiveArxDoc();
    if (!doc)
        return KcEdJig::kDragCancel;
    m_doc = doc;
    finishRecordedWork(doc);
    // Must come before setKcEdImpJig, which caches this display in the message director.
    m_display = doc->DisplayHandle();
    m_entity = m_owner ? m_owner->entity() : nullptr;
    if (!m_entity)
        return KcEdJig::kDragNull;

    KcDbDatabase& database = doc->DataBase();
    applyCurrentProperties(m_entity, database);
    // Clears the snapped-point flags that acquirePoint and the snap record for the previous drag.
    Ky::arxData().lastPointSnapped = 0;
    Ky::arxData().snapModeShown = 0;
    // Each drag gets a new object snap bound to this jig.
    delete m_osnap;
    m_osnap = new KcEdJigOsnap(this);
    m_director->setKcEdImpJig(this);
    m_exitCycle = false;
    KcEdImpJigGlobalData* shared = KcEdImpJigGlobalData::getInstance();
    shared->setOsmode(databaseOsmode(database));

    // Declared before the scope: the dynamic-draw director forgets the
    // record when the scope ends, and only then may it go.
    std::unique_ptr<KcEdImpJigInputPointDraw> inputPoint;
    DragScope scope(doc);
    // The listener redraws the dragged entity and the dynamic objects after each paint of this
    // document.
    KyDrawEvent* listener = KyDrawEvent::create(
        KyDrawEvent::kAfterPaint,
        [](KyDrawEventData*) {
            KcEdImpJigDrawDirector::getInstance()->updateDisplay();
            KcEdImpJigDynmaicDrawDirector::getInstance()->draw();
            return 0;
        },
        true, doc);
    listener->addListener();
    scope.listen(listener);
    CMessageCycleDirector* cycle = CMessageCycleDirector::getInstance();
    cycle->beginMessageCycle();
    scope.cycleBegun();
    KcEdImpJigDrawDirector::getInstance()->readyWorldDraw(doc, 0);

    inputPoint.reset(new KcEdImpJigInputPointDraw(m_display));
    m_inputPoint = inputPoint.get();
    if (shared->hasBasePoint())
        m_inputPoint->setBasePoint(shared->basePoint());

    // With no start point given, the cursor, or the view centre, is used.
    const KcGePoint3d startPoint = start ? *start : defaultStartPoint(doc);
    m_osnap->start(m_offsetInputPosition);
    scope.osnapStarted(m_osnap);
    // The marker shows the start point without the snap's input offset, while the snap is asked to
    // snap the raw point.
    m_inputPoint->setCurrentPoint(m_osnap->removeOffset(startPoint));
    m_osnap->postRequest(startPoint);

    bool done = false;
    // One sample before any input, so the entity is shown at the start point at once.
    sampler(done);
    UpDisplay();
    // Registered only after the first sample and display, so the after-paint listener draws them
    // from then on.
    KcEdImpJigDynmaicDrawDirector::getInstance()->regist(m_inputPoint);
    KcEdImpJigDynmaicDrawDirector::getInstance()->regist(m_osnap);

    if (touches) {
        // The touches that started the drag become the first message; it is not forwarded, so it
        // stays here and is deleted.
        CKyMessage* first = new CKyMessage(CKyMessage::kTouchesBegan, *touches, event);
        m_director->Message(first, false);
        delete first;
    }
    while (!m_exitCycle) {
        if (isCancel())
            break;
        cycle->waitMessage();
        CKyMessage* message = cycle->getMessage();
        // A wake-up without a message only rechecks the exit and cancel conditions.
        if (!message)
            continue;
        // Forwarded messages may be posted on to the kernel; Message then nulls the pointer, so
        // the delete below does nothing.
        m_director->Message(message, true);
        delete message;
    }
    // A cancel wins over whatever status the last sample left.
    if (isCancel())
        m_status = KcEdJig::kDragCancel;
    // Cleared before the unique_ptr deletes the record, so later acquirePoint calls do not touch
    // it.
    m_inputPoint = nullptr;
    return m_status;
}

// A cursor strictly inside the visible drawing bounds is used as is; otherwise the view centre is
// converted to drawing units, for example pixel (400, 300) in an 800 by 600 view.
KcGePoint3d KcEdImpJig::defaultStartPoint(KyDocArx* doc)
{
    if (!doc)
        return KcGePoint3d();
    // The OpenGL thread may pan or zoom meanwhile: one consistent copy.
    KyViewData view(nullptr, 1.0, 1.0, 0);
    if (KyViewData* live = KyLayoutViewport::ViewDataOf(doc->DisplayHandle()))
        live->copySnapshot(view);
    KcGePoint3d cursor;
    bool valid = false;
    doc->getCursorPostion(cursor, valid);
    KcGePoint3d low;
    KcGePoint3d high;
    view.GetViewDocBound(low, high);
    KcGePoint3d point;
    if (valid && cursor.x > low.x && cursor.x < high.x && cursor.y > low.y && cursor.y < high.y)
        point = cursor;
    else
        point = view.VToD(KcGePoint3d(view.GetVxlong() / 2.0, view.GetVylong() / 2.0, 0.0));
    point.z = 0.0;
    return point;
}

// Called by the message director for each input and once at drag start; done reports whether the
// input ended the drag.
KcEdJig::DragStatus KcEdImpJig::sampler(bool& done)
{
    if (!m_owner) {
        done = true;
        return m_status = KcEdJig::kDragCancel;
    }
    {
        // Holding the draw director's mutex makes its updateDisplay skip drawing while the owner
        // changes the entity.
        std::lock_guard<std::recursive_mutex> lock(KcEdImpJigDrawDirector::getInstance()->mutex());
        m_status = m_owner->sampler();
    }
    // Only a normal or no-input sample updates the entity, and it is not redrawn once the drag is
    // ending.
    if (m_status == KcEdJig::kDragNormal || m_status == KcEdJig::kDragNoInput) {
        if (m_owner->update() && !m_exitCycle)
            UpDisplay();
    }
    done = m_exitCycle;
    return m_status;
}

// Records the entity for the next after-paint pass and invalidates the view to cause that paint;
// the argument is ignored.
void KcEdImpJig::UpDisplay(bool)
{
    KcEdImpJigDrawDirector::getInstance()->worldDrawEntity(m_entity, false, 0);
    if (m_doc && m_doc->GetView())
        m_doc->GetView()->Invalidate();
}

// Returns 2 for a move, 3 for an external point and 1 for anything else; only an external point is
// written to LASTPOINT and clears bit 0 of GETPOINTESTATUS, keeping that variable's value type.
int KcEdImpJig::GetAcqurePoint(KcGePoint3d& point)
{
    KcEdImpJigMessageDirector::stuAcquirePoint& acquired = m_director->AcqurePoint();
    if (acquired.inputType == KcEdImpJigMessageDirector::kInputMove) {
        point = acquired.point;
        return 2;
    }
    if (acquired.inputType != KcEdImpJigMessageDirector::kInputExternal)
        return 1;
    point = acquired.point;
    KcDbDatabase* database = m_doc ? &m_doc->DataBase() : nullptr;
    resbuf last{};
    // Stored in the variable's own point kind.
    if (Ky::kcedGetVar("LASTPOINT", &last, database) != 5100)
        last.type = 5002;
    last.value.point[0] = point.x;
    last.value.point[1] = point.y;
    last.value.point[2] = point.z;
    Ky::kcedSetVar("LASTPOINT", &last, database);
    resbuf status{};
    if (Ky::kcedGetVar("GETPOINTESTATUS", &status, database) == 5100) {
        if (status.type == 5010)
            status.value.longValue &= ~int32_t(1);
        else if (status.type == 5003)
            status.value.shortValue = int16_t(status.value.shortValue & ~1);
        Ky::kcedSetVar("GETPOINTESTATUS", &status, database);
    }
    return 3;
}

// Enter, raised by a right-button release, ends the drag with kDragNull; a move updates the point
// but never ends the drag.
KcEdJig::DragStatus KcEdImpJig::acquirePoint(KcGePoint3d& point, int touchType)
{
    if (isCancel()) {
        m_exitCycle = true;
        return KcEdJig::kDragCancel;
    }
    if (m_director->isEnter()) {
        m_exitCycle = true;
        return KcEdJig::kDragNull;
    }
    const KcEdImpJigMessageDirector::stuAcquirePoint& acquired = m_director->AcqurePoint();
    Ky::arxData().lastPointSnapped = acquired.snapped;
    // With kAcceptByOffsetMode set, an offset input position takes the point on the up or end
    // event and a direct one on the down or began event; for example, offset false accepts a
    // button down, offset true rejects it and accepts the following button up.
    const bool offset = m_offsetInputPosition;
    const bool touchEnded = KcEdImpJigGlobalData::getInstance()->isTouchEnded();
    const bool byOffset = (touchType & KcEdJig::kAcceptByOffsetMode) != 0;
    const bool snappedOnly = (touchType & KcEdJig::kAcceptSnappedOnly) != 0;
    bool accept = false;
    switch (acquired.inputType) {
    case KcEdImpJigMessageDirector::kInputMove:
        point = acquired.point;
        if (m_inputPoint)
            m_inputPoint->setCurrentPoint(point);
        return KcEdJig::kDragNormal;
    case KcEdImpJigMessageDirector::kInputButtonDown:
        accept = (touchType & KcEdJig::kAcceptButtonDown) != 0 || (byOffset && !offset);
        break;
    case KcEdImpJigMessageDirector::kInputButtonUp:
        accept = (touchType & KcEdJig::kAcceptButtonUp) != 0 || (byOffset && (offset || touchEnded));
        break;
    case KcEdImpJigMessageDirector::kInputTouchBegan:
        // Snapped-only mode needs a snapped point on top of the began rule; an ended touch needs
        // only the snap.
        if (snappedOnly)
            accept = ((touchType & KcEdJig::kAcceptTouchBegan) != 0 || !offset) && acquired.snapped != 0;
        else
            accept = (touchType & KcEdJig::kAcceptTouchBegan) != 0 || (byOffset && !offset);
        break;
    case KcEdImpJigMessageDirector::kInputTouchEnded:
        if (snappedOnly)
            accept = acquired.snapped != 0;
        else
            accept = (touchType & KcEdJig::kAcceptTouchEnded) != 0 || (byOffset && (offset || touchEnded));
        break;
    // Idle, cancel and other input types are never accepted here.
    default:
        break;
    }
    // Rejected input leaves the drag running and the point unchanged.
    if (!accept)
        return KcEdJig::kDragNoChange;
    point = acquired.point;
    m_exitCycle = true;
    if (m_inputPoint)
        m_inputPoint->setCurrentPoint(point);
    return KcEdJig::kDragNormal;
}
