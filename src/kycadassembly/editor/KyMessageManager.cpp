/*
 * Routes touch, mouse and key input to the editor's handlers. Each raw input becomes a KyTouchSet
 * whose touches carry positions and view data. dispatch offers that set to the document's
 * temporary command manager, then to the message cycle director, then to the current strategy, and
 * stops at the first nonzero result. A strategy is the waiting or the running IMessagePorc, chosen
 * by whether a command is running, and it passes the event to its registered IIntelliCmd tools,
 * newest first, until one handles it. postMessage sends an already built message straight to the
 * current strategy.
 */
#include "KyMessageManager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "CCmdRunKyKernelDirector.h"
#include "CKyMessage.h"
#include "CMessageCycleDirector.h"
#include "CTempMessageCommandManager.h"
#include "KyDocBase.h"
#include "KyViewBase.h"
#include "database/KyDocumentResolution.h"

// ---- strategies ----

int IMessagePorc::RegistIntelliCmd(IIntelliCmd* tool)
{
    // A null or already registered tool gives 0; a new one goes to the front, so the latest
    // registered tool is asked first.
    if (!tool || std::find(m_tools.begin(), m_tools.end(), tool) != m_tools.end())
        return 0;
    m_tools.insert(m_tools.begin(), tool);
    return 1;
}

int IMessagePorc::RemoveIntelliCmd(IIntelliCmd* tool)
{
    // Gives 0 when the tool is not registered.
    const auto found = std::find(m_tools.begin(), m_tools.end(), tool);
    if (found == m_tools.end())
        return 0;
    m_tools.erase(found);
    return 1;
}

// Returns 1 as soon as a tool handles the event, so later tools never see it; 0 when none does or
// the list is empty.
int64_t IMessagePorc::toIntelliCmd(int64_t (IMessage::*handler)(KyTouchSet*, KyEvent*), KyTouchSet* touches,
                                   KyEvent* event)
{
    // The size is read again before each step: a tool may unregister itself
    // or another one while it handles the event.
    for (size_t i = 0; i < m_tools.size(); ++i) {
        if ((m_tools[i]->*handler)(touches, event) != 0)
            return 1;
    }
    return 0;
}

int64_t IMessagePorc::TouchesBeganToIntelliCmd(KyTouchSet* touches, KyEvent* event)
{
    return toIntelliCmd(&IMessage::TouchesBegan, touches, event);
}

int64_t IMessagePorc::TouchesMovedToIntelliCmd(KyTouchSet* touches, KyEvent* event)
{
    return toIntelliCmd(&IMessage::TouchesMoved, touches, event);
}

int64_t IMessagePorc::TouchesEndedToIntelliCmd(KyTouchSet* touches, KyEvent* event)
{
    return toIntelliCmd(&IMessage::TouchesEnded, touches, event);
}

int64_t IMessagePorc::TouchesCancelledToIntelliCmd(KyTouchSet* touches, KyEvent* event)
{
    return toIntelliCmd(&IMessage::TouchesCancelled, touches, event);
}

int64_t IMessagePorc::mouseEventToIntelliCmd(KyTouchSet* touches, KyEvent* event)
{
    return toIntelliCmd(&IMessage::mouseEvent, touches, event);
}

int64_t IMessagePorc::mouseMoveToIntelliCmd(KyTouchSet* touches, KyEvent* event)
{
    return toIntelliCmd(&IMessage::mouseMove, touches, event);
}

int64_t IMessagePorc::mouseScrollToIntelliCmd(KyTouchSet* touches, KyEvent* event)
{
    return toIntelliCmd(&IMessage::mouseScroll, touches, event);
}

// Each handler of the strategy only forwards to its tools.
int64_t IMessagePorc::TouchesBegan(KyTouchSet* touches, KyEvent* event)
{
    return TouchesBeganToIntelliCmd(touches, event);
}

int64_t IMessagePorc::TouchesMoved(KyTouchSet* touches, KyEvent* event)
{
    return TouchesMovedToIntelliCmd(touches, event);
}

int64_t IMessagePorc::TouchesEnded(KyTouchSet* touches, KyEvent* event)
{
    return TouchesEndedToIntelliCmd(touches, event);
}

int64_t IMessagePorc::TouchesCancelled(KyTouchSet* touches, KyEvent* event)
{
    return TouchesCancelledToIntelliCmd(touches, event);
}

int64_t IMessagePorc::mouseEvent(KyTouchSet* touches, KyEvent* event)
{
    return mouseEventToIntelliCmd(touches, event);
}

int64_t IMessagePorc::mouseMove(KyTouchSet* touches, KyEvent* event)
{
    return mouseMoveToIntelliCmd(touches, event);
}

int64_t IMessagePorc::mouseScroll(KyTouchSet* touches, KyEvent* event)
{
    return mouseScrollToIntelliCmd(touches, event);
}

// ---- the manager ----

enum class KyMessageManager::Kind
{
    kTouchesBegan,
    kTouchesMoved,
    kTouchesEnded,
    kTouchesCancelled,
    kMouseEvent,
    kMouseMove,
    kMouseScroll,
    // Only dispatch reaches keyCallback; postMessage drops key messages.
    kKeyCallback,
};

namespace
{
using Kind = KyMessageManager::Kind;

// The handler of `kind` on any receiver: the temporary command manager, the
// message cycle and the strategies name theirs alike.
template <typename Receiver>
int64_t offer(Receiver& receiver, Kind kind, KyTouchSet* touches, KyEvent* event)
{
    // The switch names every Kind; the final 0 is only for a value outside the enumeration.
    switch (kind) {
    case Kind::kTouchesBegan:
        return receiver.TouchesBegan(touches, event);
    case Kind::kTouchesMoved:
        return receiver.TouchesMoved(touches, event);
    case Kind::kTouchesEnded:
        return receiver.TouchesEnded(touches, event);
    case Kind::kTouchesCancelled:
        return receiver.TouchesCancelled(touches, event);
    case Kind::kMouseEvent:
        return receiver.mouseEvent(touches, event);
    case Kind::kMouseMove:
        return receiver.mouseMove(touches, event);
    case Kind::kMouseScroll:
        return receiver.mouseScroll(touches, event);
    case Kind::kKeyCallback:
        return receiver.keyCallback(touches, event);
    }
    return 0;
}

// A position that single precision holds.
bool finite(double x, double y)
{
    // NaN fails both comparisons and is refused together with infinities; for example 1e39 exceeds
    // FLT_MAX and is refused, while 1e38 passes.
    return std::fabs(x) <= FLT_MAX && std::fabs(y) <= FLT_MAX;
}
} // namespace

// The manager takes both strategies and deletes them in its destructor; the document may be null.
KyMessageManager::KyMessageManager(IMessagePorc* waiting, IMessagePorc* running, KyDocBase* doc)
    : m_waiting(waiting), m_running(running), m_doc(doc)
{
}

KyMessageManager::~KyMessageManager()
{
    delete m_running;
    delete m_waiting;
}

// The running strategy while the document's temporary command manager or the kernel command runner
// reports a running command, the waiting one otherwise, also when there is no document.
IMessagePorc* KyMessageManager::CurStrategy() const
{
    const CTempMessageCommandManager* temporary = m_doc ? m_doc->GetTempMessageCommandManager() : nullptr;
    if (temporary && temporary->IsRuningCommand())
        return m_running;
    CCmdRunKyKernelDirector* runner = CCmdRunKyKernelDirector::getInstance();
    if (runner && runner->isRuningCommand())
        return m_running;
    return m_waiting;
}

void KyMessageManager::RegistIntelliCmd(IIntelliCmd* tool)
{
    if (!tool)
        return;
    // The tool gets the document before it can receive events; registering on both strategies lets
    // it see input whether or not a command runs, and each strategy refuses a duplicate.
    tool->SetDoc(m_doc);
    if (m_waiting)
        m_waiting->RegistIntelliCmd(tool);
    if (m_running)
        m_running->RegistIntelliCmd(tool);
}

void KyMessageManager::unRegistIntelliCmd(IIntelliCmd* tool)
{
    // Removed from both strategies, so it receives nothing more from either.
    if (m_waiting)
        m_waiting->RemoveIntelliCmd(tool);
    if (m_running)
        m_running->RemoveIntelliCmd(tool);
}

int64_t KyMessageManager::dispatch(Kind kind, KyTouchSet& touches)
{
    // Cleared first so that only a redraw asked for during this dispatch counts.
    m_redraw = false;
    int64_t result = 0;
    if (CTempMessageCommandManager* temporary = m_doc ? m_doc->GetTempMessageCommandManager() : nullptr)
        result = offer(*temporary, kind, &touches, nullptr);
    if (result == 0)
        result = offer(*CMessageCycleDirector::getInstance(), kind, &touches, nullptr);
    if (result == 0) {
        if (IMessagePorc* strategy = CurStrategy())
            result = offer(*strategy, kind, &touches, nullptr);
    }
    // A set flag invalidates the view once, however many handlers asked, and is cleared again.
    if (m_redraw) {
        m_redraw = false;
        if (KyViewBase* view = m_doc ? m_doc->GetView() : nullptr)
            view->Invalidate();
    }
    return result;
}

int64_t KyMessageManager::handleTouches(Kind kind, int count, int ids[], float xs[], float ys[])
{
    // A nonpositive count or a missing array drops the input with result 0, and so does any
    // coordinate pair beyond single precision, before any touch is made.
    if (count <= 0 || !ids || !xs || !ys)
        return 0;
    for (int i = 0; i < count; ++i) {
        if (!finite(xs[i], ys[i]))
            return 0;
    }
    KyViewData* viewData = KyDocumentResolution::viewDataOf(m_doc);
    KyTouchSet touches;
    for (int i = 0; i < count; ++i) {
        // Each touch carries its id, raw position and the document's view data before upLocation
        // computes its location from them.
        KyTouch* touch = new KyTouch();
        touches.insert(touch);
        touch->setTouchInfo(ids[i], xs[i], ys[i]);
        touch->setKyViewData(viewData);
        touch->upLocation();
    }
    return dispatch(kind, touches);
}

int64_t KyMessageManager::handleTouchesBegin(int count, int ids[], float xs[], float ys[])
{
    return handleTouches(Kind::kTouchesBegan, count, ids, xs, ys);
}

int64_t KyMessageManager::handleTouchesMove(int count, int ids[], float xs[], float ys[])
{
    return handleTouches(Kind::kTouchesMoved, count, ids, xs, ys);
}

int64_t KyMessageManager::handleTouchesEnd(int count, int ids[], float xs[], float ys[])
{
    return handleTouches(Kind::kTouchesEnded, count, ids, xs, ys);
}

int64_t KyMessageManager::handleTouchesCancel(int count, int ids[], float xs[], float ys[])
{
    return handleTouches(Kind::kTouchesCancelled, count, ids, xs, ys);
}

namespace
{
// The one touch of a mouse event at (x, y), its drawing location computed.
KyTouch* mouseTouch(KyTouchSet& touches, KyViewData* viewData, double x, double y)
{
    KyTouch* touch = new KyTouch();
    touches.insert(touch);
    // Stored in single precision, as the window layer hands positions over.
    touch->setTouchInfo(0, float(x), float(y));
    touch->setKyViewData(viewData);
    touch->upLocation();
    return touch;
}
} // namespace

int64_t KyMessageManager::mouseEvent(int button, int action, double x, double y)
{
    if (!finite(x, y))
        return 0;
    KyTouchSet touches;
    // The mouse touch has id 0 and also takes the button and the action.
    mouseTouch(touches, KyDocumentResolution::viewDataOf(m_doc), x, y)->initMouse(button, action);
    return dispatch(Kind::kMouseEvent, touches);
}

int64_t KyMessageManager::mouseMove(double x, double y)
{
    if (!finite(x, y))
        return 0;
    KyTouchSet touches;
    mouseTouch(touches, KyDocumentResolution::viewDataOf(m_doc), x, y);
    return dispatch(Kind::kMouseMove, touches);
}

int64_t KyMessageManager::mouseScroll(double delta, double x, double y)
{
    // A non-finite scroll delta is refused like a bad position.
    if (!finite(x, y) || !std::isfinite(delta))
        return 0;
    KyTouchSet touches;
    mouseTouch(touches, KyDocumentResolution::viewDataOf(m_doc), x, y)->setMouseDelta(delta);
    return dispatch(Kind::kMouseScroll, touches);
}

// A key has no position, so no range test and no location step run; the touch carries only key,
// action and view data.
int64_t KyMessageManager::keyCallback(int key, int action)
{
    KyTouchSet touches;
    KyTouch* touch = new KyTouch();
    touches.insert(touch);
    touch->initKey(key, action);
    touch->setKyViewData(KyDocumentResolution::viewDataOf(m_doc));
    return dispatch(Kind::kKeyCallback, touches);
}

void KyMessageManager::postMessage(CKyMessage* message)
{
    // A null message, or no strategy, sends nothing; unlike dispatch, the temporary command
    // manager and the message cycle are skipped, the handlers' results are dropped and no redraw
    // follows.
    IMessagePorc* strategy = message ? CurStrategy() : nullptr;
    if (!strategy)
        return;
    KyTouchSet* touches = message->getTouchSet();
    KyEvent* event = message->event();
    switch (message->type()) {
    case CKyMessage::kTouchesBegan:
        strategy->TouchesBegan(touches, event);
        break;
    case CKyMessage::kTouchesMoved:
        strategy->TouchesMoved(touches, event);
        break;
    case CKyMessage::kTouchesEnded:
        strategy->TouchesEnded(touches, event);
        break;
    case CKyMessage::kTouchesCancelled:
        strategy->TouchesCancelled(touches, event);
        break;
    case CKyMessage::kMouseEvent:
        strategy->mouseEvent(touches, event);
        break;
    case CKyMessage::kMouseMove:
        strategy->mouseMove(touches, event);
        break;
    case CKyMessage::kMouseScroll:
        strategy->mouseScroll(touches, event);
        break;
    // Touch-event and key messages are not forwarded.
    case CKyMessage::kTouchesEvent:
    case CKyMessage::kKeyCallback:
        break;
    }
}
