/*
 * KcEdJigCommand is a shared handle over KcEdJigCommandImp, a temporary message command that turns
 * the document's touch and mouse input into samples of the public command and draws its entity
 * after each paint. Until run, copies share the private part through a holder count, and the last
 * copy to go deletes it. run zeroes that count and hands the part to the document's temporary
 * command manager; the part's destructor then also deletes the public command. At the command's
 * start a drag begins; each input is sampled, a normal sample redraws the entity, and an accepted
 * input ends the drag through done, which either exits the command or starts a new drag.
 */
#include "KcEdJigCommand.h"

#include <algorithm>

#include "CCmdRunDirector.h"
#include "EntityWorldDrawOption.h"
#include "GraphUnitOpt.h"
#include "KcEdImpJig.h"
#include "KcEdImpJigDrawDirector.h"
#include "KcGiWorldDrawImp.h"
#include "KyDisplay.h"
#include "KyDocArx.h"
#include "KyDocumentFunctions.h"
#include "KyDraw.h"
#include "KyDrawEntityDynmicDraw.h"
#include "KyDrawEventManager.h"
#include "KyLayoutViewport.h"
#include "KyTouch.h"
#include "KyViewBase.h"
#include "KyViewData.h"
#include "editor/KcEdJigCommandImp.h"

namespace
{
// The touch's location with z forced to 0, so every sample lies in the drawing plane.
KcGePoint3d jigCommandLocation(KyTouch* touch)
{
    KcGePoint3d point = touch->getKcGeLocation();
    point.z = 0.0;
    return point;
}

// Null when the set is null or no touch carries `id`.
KyTouch* jigCommandTouchWithId(KyTouchSet* touches, int id)
{
    if (touches)
        for (KyTouch* touch : *touches)
            if (touch->getID() == id)
                return touch;
    return nullptr;
}
} // namespace

// ---- KcEdJigCommand ----

KcEdJigCommand::KcEdJigCommand() : m_pImp(new KcEdJigCommandImp()) {}

KcEdJigCommand::KcEdJigCommand(const KcEdJigCommand& other) : m_pImp(other.m_pImp)
{
    m_pImp->addHolder();
}

KcEdJigCommand& KcEdJigCommand::operator=(const KcEdJigCommand& other)
{
    if (m_pImp == other.m_pImp)
        return *this;
    // The new part is counted before the old one is dropped; dropHolder asks for deletion only
    // when the old part was never run and has no holder left.
    other.m_pImp->addHolder();
    if (m_pImp->dropHolder())
        delete m_pImp;
    m_pImp = other.m_pImp;
    return *this;
}

// When the private part's own destructor deletes this command, isBeingDeleted keeps it from
// deleting the part a second time.
KcEdJigCommand::~KcEdJigCommand()
{
    // A run command goes with its private part, which is deleting it.
    if (m_pImp && !m_pImp->isBeingDeleted() && m_pImp->dropHolder())
        delete m_pImp;
}

bool KcEdJigCommand::run()
{
    return m_pImp->run(this);
}

KcEdJigCommand::DragStatus KcEdJigCommand::acquirePoint(KcGePoint3d& point, int touchType, bool* accepted)
{
    return m_pImp->acquirePoint(point, touchType, accepted);
}

void KcEdJigCommand::sendEventTouchesBegan(KyTouchSet* touches, KyEvent* event)
{
    m_pImp->sendEventTouchesBegan(touches, event);
}

void KcEdJigCommand::setUserInputControls(int controls)
{
    m_pImp->m_userInputControls = controls;
}

int KcEdJigCommand::userInputControls() const
{
    return m_pImp->m_userInputControls;
}

// ---- KcEdJigCommandImpDraw ----

KcEdJigCommandImpDraw::~KcEdJigCommandImpDraw()
{
    // The option draws through the builder, the builder into the display.
    delete m_option;
    delete m_builder;
    KyDisplay::Release(m_display);
}

void KcEdJigCommandImpDraw::readyWorldDraw(KyDocArx* doc, long regenArgument)
{
    // The previous entity is forgotten and readiness cleared, so show draws nothing until
    // worldDrawEntity names an entity.
    m_entity = nullptr;
    m_doc = doc;
    m_ready = false;
    KcEdImpJigDrawDirector::newPass(doc, regenArgument, m_display, m_builder, m_option);
}

void KcEdJigCommandImpDraw::worldDrawEntity(KcDbEntity* entity, bool applyCurrentProperties, int dimDragStatus)
{
    m_entity = entity;
    m_applyCurrentProperties = applyCurrentProperties;
    m_dimDragStatus = dimDragStatus;
    // The actual drawing waits for the next rebuild, which runs it once per call of this method.
    m_needsRedraw = true;
    m_ready = false;
}

bool KcEdJigCommandImpDraw::rebuild()
{
    // Draws at most once per worldDrawEntity; later calls return the last outcome without drawing
    // again.
    if (m_needsRedraw) {
        m_needsRedraw = false;
        m_ready = KcEdImpJigDrawDirector::drawIntoPass(m_display, m_option, m_doc, m_entity, m_applyCurrentProperties,
                                                       m_dimDragStatus);
    }
    return m_ready;
}

void KcEdJigCommandImpDraw::show()
{
    // Nothing is put on screen unless the drawing succeeded and a document is known.
    if (rebuild() && m_doc)
        KyDisplay::UpdateDynmicDrawDisplay(m_doc, m_display, true);
}

// ---- KcEdJigCommandImp ----

KcEdJigCommandImp::KcEdJigCommandImp()
{
    // The name is recorded only when a run director exists; otherwise m_creatorName stays empty.
    if (CCmdRunDirector* runner = CCmdRunDirector::getInstance(false))
        m_creatorName = runner->getRuningCommandName().c_str();
}

KcEdJigCommandImp::~KcEdJigCommandImp()
{
    m_deleting = true;
    delete m_draw;
    delete m_command;
}

bool KcEdJigCommandImp::dropHolder()
{
    --m_holders;
    // Once run, holders never delete the part, whatever the count; before that, a count of zero or
    // less means delete.
    return !m_running && m_holders <= 0;
}

KyDocArx* KcEdJigCommandImp::arxDoc() const
{
    return dynamic_cast<KyDocArx*>(GetDoc());
}

bool KcEdJigCommandImp::run(KcEdJigCommand* command)
{
    KyDocArx* doc = Ky::ActiveArxDoc();
    // Refuses a second run, a run while running, a null command or no active document, changing
    // nothing in each case.
    if (m_command || m_running || !command || !doc)
        return false;
    m_command = command;
    // The other holders' copies no longer own this part.
    m_holders = 0;
    m_host = KyDraw::GetCurOcxHandle();
    m_running = true;
    CTempMessageCommand* self = this;
    doc->GetTempMessageCommandManager()->RunCmd(self);
    return true;
}

void KcEdJigCommandImp::OnBeginCommand()
{
    // The command is told it starts before the first drag, and tracking state is reset before the
    // part registers with the document.
    m_command->startCommand();
    beginDrag();
    m_trackedId = -1;
    m_touchCount = 0;
    m_strayBegins = 0;
    m_moved = false;
    m_lastTouchEvent = -1;
    Regist(GetDoc());
    m_hasAcceptedPoint = false;
}

bool KcEdJigCommandImp::beginDrag()
{
    KyDocArx* doc = arxDoc();
    // The entity is fetched anew for each drag, so after done the next drag may work on a
    // different entity.
    m_entity = m_command->entity();
    if (doc)
        KcEdImpJig::applyCurrentProperties(m_entity, doc->DataBase(), false);
    m_lastStatus = KcEdJigCommand::kCancel;
    m_accepted = false;
    // A fresh drawing part per drag, so nothing drawn in the last drag stays on screen.
    delete m_draw;
    m_draw = new KcEdJigCommandImpDraw();
    m_draw->readyWorldDraw(doc, 0);
    // Without a document, the display stays null.
    m_display = doc ? doc->DisplayHandle() : nullptr;
    return m_command->startDrag();
}

KcEdJigCommand::DragStatus KcEdJigCommandImp::sample(int type, const KcGePoint3d& point)
{
    // acquirePoint answers from these two fields, so they hold this input before the sampler is
    // asked.
    m_inputType = type;
    m_acquired = point;
    const KcEdJigCommand::DragStatus status = m_command->sampler();
    m_lastStatus = status;
    // The entity is redrawn and the view invalidated only for a normal sample whose update returns
    // true.
    if (status == KcEdJigCommand::kNormal && m_command->update() && m_draw) {
        m_draw->worldDrawEntity(m_entity, false, 0);
        if (KyViewBase* view = GetDoc() ? GetDoc()->GetView() : nullptr)
            view->Invalidate();
    }
    // m_accepted is set by acquirePoint on an accepted input or a cancel; until then the drag just
    // goes on.
    if (!m_accepted)
        return status;
    const KcEdJigCommand::DoneStatius result = m_command->done(status);
    m_command->endDrag(false);
    // A nonzero answer from done ends the command; zero starts a new drag in the same command.
    if (result != 0)
        SetExitCmd(true);
    else
        beginDrag();
    return status;
}

KcEdJigCommand::DragStatus KcEdJigCommandImp::acquirePoint(KcGePoint3d& point, int touchType, bool* accepted)
{
    // Moves always give kNormal without accepting. With only kAcceptByOffsetMode set, a touch
    // began is accepted, and a later touch end is then accepted too, because m_hasAcceptedPoint
    // was set; a touch end with no earlier accepted point in this command gives kNormal and
    // accepts nothing.
    if (accepted)
        *accepted = false;
    bool accept = false;
    switch (m_inputType) {
    case kInputMove:
        point = m_acquired;
        return KcEdJigCommand::kNormal;
    case kInputTouchBegan:
        point = m_acquired;
        if (!(touchType & (KcEdJig::kAcceptTouchBegan | KcEdJig::kAcceptByOffsetMode)))
            return KcEdJigCommand::kNoChange;
        accept = true;
        break;
    case kInputTouchEnded:
        point = m_acquired;
        if (touchType & KcEdJig::kAcceptTouchEnded)
            accept = true;
        else if (!(touchType & KcEdJig::kAcceptByOffsetMode))
            return KcEdJigCommand::kNoChange;
        else if (!m_hasAcceptedPoint)
            return KcEdJigCommand::kNormal;
        accept = true;
        break;
    case kInputCancel:
        point = m_acquired;
        // A cancel ends the drag as an accepted input, but *accepted stays false and done receives
        // kCancel.
        m_accepted = true;
        return KcEdJigCommand::kCancel;
    case kInputButtonDown:
        // For buttons, `point` is left as passed when the button kind is not accepted.
        if (!(touchType & KcEdJig::kAcceptButtonDown))
            return KcEdJigCommand::kNoChange;
        point = m_acquired;
        accept = true;
        break;
    case kInputButtonUp:
        if (!(touchType & KcEdJig::kAcceptButtonUp))
            return KcEdJigCommand::kNoChange;
        point = m_acquired;
        accept = true;
        break;
    default:
        return KcEdJigCommand::kNoChange;
    }
    if (accepted)
        *accepted = accept;
    // Every accepting case reaches here; m_lastAccepted and m_hasAcceptedPoint outlive the drag
    // until OnBeginCommand.
    m_accepted = true;
    m_lastAccepted = point;
    m_hasAcceptedPoint = true;
    return KcEdJigCommand::kNormal;
}

void KcEdJigCommandImp::sendEventTouchesBegan(KyTouchSet* touches, KyEvent* event)
{
    // Ignored before run; when the sample leads done to exit, the manager is asked to end the
    // command at once.
    if (!m_running)
        return;
    TouchesBegan(touches, event);
    if (!IsExitCmd())
        return;
    if (KyDocBase* doc = GetDoc())
        doc->GetTempMessageCommandManager()->EndCmd();
}

void KcEdJigCommandImp::OnEndCommand(bool byDestruction)
{
    if (byDestruction) {
        delete m_draw;
        m_draw = nullptr;
    }
    m_command->endDrag(byDestruction);
    if (!byDestruction)
        UnRegist();
    if (KyDrawEventManager::hasInstance())
        KyDrawEventManager::getInstance()->dispatch(Ky::ActiveArxDoc(), KyDrawEvent::kJigCommand);
    m_command->exitCommand(byDestruction);
}

void KcEdJigCommandImp::draw(KcApDocument*)
{
    if (m_draw)
        m_draw->show();
    m_command->onDraw();
}

int64_t KcEdJigCommandImp::TouchesBegan(KyTouchSet* touches, KyEvent*)
{
    const bool fresh = KcEdImpJigMessageDirector::trackTouchBegan(touches, m_trackedId, m_touchCount,
                                                                   m_lastTouchEvent, m_strayBegins);
    // Only a touch the director reports as fresh starts a sample, at the set's first touch.
    if (fresh) {
        const KcGePoint3d location = jigCommandLocation(*touches->begin());
        m_moved = true;
        m_lastLocation = location;
        sample(kInputTouchBegan, location);
    } else if (m_touchCount > 1) {
        // A second finger cancels the drag.
        if (m_trackedId != -1)
            sample(kInputCancel, m_acquired);
        // Counts and tracking are reset whether or not a cancel was sampled.
        m_touchCount = 0;
        m_trackedId = -1;
    }
    return 0;
}

int64_t KcEdJigCommandImp::TouchesMoved(KyTouchSet* touches, KyEvent*)
{
    // Moves are ignored until a touch is tracked, and two or more touches at once cancel the drag.
    if (m_trackedId == -1)
        return 0;
    if (touches && touches->size() >= 2) {
        sample(kInputCancel, m_acquired);
        m_trackedId = -1;
        return 0;
    }
    KyTouch* touch = jigCommandTouchWithId(touches, m_trackedId);
    if (!touch)
        return 1;
    const KcGePoint3d location = jigCommandLocation(touch);
    m_moved = true;
    m_lastLocation = location;
    sample(kInputMove, location);
    return 1;
}

int64_t KcEdJigCommandImp::TouchesEnded(KyTouchSet* touches, KyEvent*)
{
    const int count = touches ? int(touches->size()) : 0;
    // The live touch count drops by the touches ended, never below zero.
    m_touchCount = std::max(0, m_touchCount - count);
    m_lastTouchEvent = 1;
    // With no tracked touch, the first ended touch is adopted, so an end without a matching began
    // still yields an end sample.
    if (m_trackedId == -1 && touches && !touches->empty())
        m_trackedId = (*touches->begin())->getID();
    if (KyTouch* touch = jigCommandTouchWithId(touches, m_trackedId)) {
        sample(kInputTouchEnded, jigCommandLocation(touch));
        m_trackedId = -1;
    }
    return 0;
}

int64_t KcEdJigCommandImp::TouchesCancelled(KyTouchSet* touches, KyEvent*)
{
    const int count = touches ? int(touches->size()) : 0;
    m_touchCount = std::max(0, m_touchCount - count);
    m_lastTouchEvent = 1;
    if (m_trackedId == -1)
        return 0;
    if (KyTouch* touch = jigCommandTouchWithId(touches, m_trackedId))
        sample(kInputCancel, jigCommandLocation(touch));
    // Tracking is dropped even when the tracked touch is not in the set.
    m_trackedId = -1;
    return 0;
}

int64_t KcEdJigCommandImp::mouseEvent(KyTouchSet* touches, KyEvent*)
{
    // Only button 0 is handled; other buttons, null or empty sets return 0.
    if (!touches || touches->empty() || touches->mouseButton() != 0)
        return 0;
    KyTouch* touch = *touches->begin();
    const KcGePoint3d location = jigCommandLocation(touch);
    m_lastLocation = location;
    if (KyDocArx* doc = arxDoc())
        doc->setCursorPostion(location);
    // A mouseAction of 1 counts as button down, any other value as button up.
    sample(touch->mouseAction() == 1 ? kInputButtonDown : kInputButtonUp, location);
    return 1;
}

int64_t KcEdJigCommandImp::mouseMove(KyTouchSet* touches, KyEvent*)
{
    if (!touches || touches->empty())
        return 0;
    const KcGePoint3d location = jigCommandLocation(*touches->begin());
    m_moved = true;
    sample(kInputMove, location);
    // Unlike mouseEvent, the cursor position is set after the sample.
    if (KyDocArx* doc = arxDoc())
        doc->setCursorPostion(location);
    return 1;
}
