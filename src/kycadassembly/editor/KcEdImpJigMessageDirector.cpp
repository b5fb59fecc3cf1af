// KcEdImpJigMessageDirector (see KcEdImpJig.h): the input of a drag turned
// into acquired points for the jig's sampler. Message dispatches mouse
// moves and buttons, Escape, and touches (one tracked finger, a second
// finger cancelling, long press, double tap); each input fills the acquired
// record, asks the jig's object snap for the snapped point and samples the
// jig (NotifySampler).
//
// It runs on the command thread inside the drag loop and is reset at the
// start of every command. A move shorter than one pixel in drawing units
// is not sampled; the scale comes from one snapshot of the view, as the
// OpenGL thread may zoom meanwhile. Input the jig does not use is posted on
// to the OpenGL thread's tools, which then own the message, so panning and
// zooming go on during a drag. Escape sets the runner's cancel flag.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "CCmdRunDirector.h"
#include "CCmdRunKyKernelDirector.h"
#include "CKyMessage.h"
#include "KcEdImpJig.h"
#include "editor/KyProcessInstance.h"
#include "KcEdImpJigDynmaicDrawDirector.h"
#include "KcEdImpJigGlobalData.h"
#include "KcEdJigOsnap.h"
#include "KernelData.h"
#include "KyDocArx.h"
#include "KyLayoutViewport.h"
#include "KyViewData.h"

namespace
{
KyProcessInstance<KcEdImpJigMessageDirector> g_jigMessageDirector;

// Button, action and key codes compared with what KyTouch reports.
constexpr int kJigLeftButton = 0;
constexpr int kJigRightButton = 1;
constexpr int kJigPress = 1;
constexpr int kJigRelease = 0;
constexpr int kJigEscape = 256;
// Event codes from TouchesEvent: a double tap and a long press.
constexpr int64_t kJigDoubleTap = 1;
constexpr int64_t kJigLongPress = 3;

const KyTouch* firstTouch(const KyTouchSet* touches)
{
    return touches && !touches->empty() ? *touches->begin() : nullptr;
}

const KyTouch* touchWithId(const KyTouchSet* touches, int id)
{
    if (!touches)
        return nullptr;
    for (const KyTouch* touch : *touches)
        if (touch->getID() == id)
            return touch;
    return nullptr;
}

// getKcGeLocation is not const, hence the cast; z is zeroed as the jig works in the plane.
KcGePoint3d drawingLocation(const KyTouch* touch)
{
    KcGePoint3d location = const_cast<KyTouch*>(touch)->getKcGeLocation();
    location.z = 0.0;
    return location;
}

KcGePoint3d viewLocation(const KyTouch* touch)
{
    KcGePoint3d location = touch->getKcGeLocationInView();
    location.z = 0.0;
    return location;
}
} // namespace

KcEdImpJigMessageDirector* KcEdImpJigMessageDirector::getInstance()
{
    return g_jigMessageDirector.get([] { return new KcEdImpJigMessageDirector(); });
}

void KcEdImpJigMessageDirector::destroyInstance()
{
    g_jigMessageDirector.destroy();
}

// A tracked id of -1 means no finger is followed; m_lastTouchEvent is 0 after a begin, 1 after an
// end or cancel and -1 after reset.
void KcEdImpJigMessageDirector::reset()
{
    m_trackedId = -1;
    m_touchCount = 0;
    m_strayBegins = 0;
    m_doubleTapArmed = false;
    m_display = nullptr;
    m_adyLongPressed = false;
    m_enter = 0;
    m_lastTouchEvent = -1;
    m_acquired.inputType = kInputIdle;
    m_acquired.updated = true;
}

// Caches the jig's display, so the jig must have its display before this call.
void KcEdImpJigMessageDirector::setKcEdImpJig(KcEdImpJig* jig)
{
    m_jig = jig;
    m_display = jig ? jig->getDisplay() : nullptr;
}

double KcEdImpJigMessageDirector::drawingPerPixel() const
{
    KyViewData* live = KyLayoutViewport::ViewDataOf(m_display);
    if (!live)
        return 1.0;
    // The OpenGL thread may zoom meanwhile: read one consistent copy.
    KyViewData view(nullptr, 1.0, 1.0, 0);
    live->copySnapshot(view);
    return view.VlongToDlong(1.0);
}

// Replaces location with the snapped point when the jig has an object snap; with none, snapped
// stays 0.
void KcEdImpJigMessageDirector::readSnapped(KcGePoint3d& location)
{
    int snapped = 0;
    if (m_jig && m_jig->getOsnap())
        m_jig->getOsnap()->getSnappedPoint(location, &snapped);
    m_acquired.snapped = snapped;
}

// After the sample the input is set back to idle, so a later acquirePoint does not accept the same
// input again; with no jig the result is kDragCancel.
KcEdJig::DragStatus KcEdImpJigMessageDirector::NotifySampler()
{
    KcEdJig::DragStatus status = KcEdJig::kDragCancel;
    if (m_jig) {
        bool done = false;
        status = m_jig->sampler(done);
    }
    m_acquired.inputType = kInputIdle;
    m_acquired.updated = true;
    return status;
}

// m_enter is set only during this sample, so acquirePoint sees isEnter and ends the drag; a sample
// giving kDragNoChange returns 0, which lets Message forward the release.
int64_t KcEdImpJigMessageDirector::onEnter()
{
    m_enter = 1;
    const KcEdJig::DragStatus status = NotifySampler();
    m_enter = 0;
    return status == KcEdJig::kDragNoChange ? 0 : 1;
}

// A nonzero result means the input was used here.
int64_t KcEdImpJigMessageDirector::Message(CKyMessage*& message, bool forward)
{
    if (!message)
        return 0;
    KyTouchSet* touches = message->getTouchSet();
    KyEvent* event = message->event();
    int64_t result = 0;
    switch (message->type()) {
    case CKyMessage::kTouchesBegan:
        result = TouchesBegan(touches, event);
        break;
    case CKyMessage::kTouchesMoved:
        result = TouchesMoved(touches, event);
        break;
    case CKyMessage::kTouchesEnded:
        result = TouchesEnded(touches, event);
        break;
    case CKyMessage::kTouchesCancelled:
        result = TouchesCancelled(touches, event);
        break;
    case CKyMessage::kTouchesEvent:
        result = TouchesEvent(touches, event);
        break;
    case CKyMessage::kMouseEvent:
        result = mouseEvent(touches, event);
        break;
    case CKyMessage::kMouseMove:
        result = mouseMove(touches, event);
        break;
    case CKyMessage::kKeyCallback:
        result = keyCallback(touches, event);
        break;
    default:
        break;
    }
    // Only the drag loop forwards; when posting, the kernel takes the message and the caller's
    // pointer is nulled, while with no kernel the caller keeps it.
    if (forward && result == 0) {
        // Not used here: the OpenGL thread's tools get it (panning and
        // zooming go on during a drag).
        if (CCmdRunKyKernelDirector* kernel = CCmdRunKyKernelDirector::getInstance()) {
            kernel->postMessage(message);
            message = nullptr;
        }
    }
    return result;
}

void KcEdImpJigMessageDirector::setRecordPoints()
{
    m_acquired.longPressed = m_adyLongPressed;
    m_acquired.startPoint = m_start;
}

// A move shorter than one pixel returns false without storing the location, so distance is
// measured from the last accepted point and slow drags are still sampled once they add up to a
// pixel.
bool KcEdImpJigMessageDirector::acquireMove(KcGePoint3d& location)
{
    const auto known = m_lastLocations.find(m_trackedId);
    if (known == m_lastLocations.end()) {
        m_lastLocations[m_trackedId] = location;
    } else {
        if (known->second.distanceTo(location) < drawingPerPixel())
            return false;
        known->second = location;
    }
    if (m_jig && m_jig->getOsnap()) {
        // The marker shown stays while the cursor moves less than this.
        const double keepPixels = Ky::MillimeterToPixels(1.5);
        m_jig->getOsnap()->postRequest(location, &keepPixels);
    }
    readSnapped(location);
    m_acquired.point = location;
    setRecordPoints();
    m_acquired.inputType = kInputMove;
    return true;
}

int64_t KcEdImpJigMessageDirector::mouseMove(KyTouchSet* touches, KyEvent*)
{
    const KyTouch* touch = firstTouch(touches);
    if (!touch)
        return 0;
    KcGePoint3d location = drawingLocation(touch);
    // An ignored move still returns 1, so it is not forwarded.
    if (!acquireMove(location))
        return 1;
    if (m_jig && m_jig->getDoc())
        m_jig->getDoc()->setCursorPostion(location);
    NotifySampler();
    return 1;
}

int64_t KcEdImpJigMessageDirector::mouseEvent(KyTouchSet* touches, KyEvent*)
{
    const KyTouch* touch = firstTouch(touches);
    if (!touch)
        return 0;
    const int button = touch->mouseButton();
    const int action = touch->mouseAction();
    // A right press is used up without effect; the release acts as Enter.
    if (button == kJigRightButton) {
        if (action != kJigRelease)
            return 1;
        return onEnter();
    }
    // Buttons other than left and right are forwarded.
    if (button != kJigLeftButton)
        return 0;
    // Cleared so the next move is sampled whatever its length.
    m_lastLocations.clear();
    KcGePoint3d location = drawingLocation(touch);
    readSnapped(location);
    m_acquired.point = location;
    m_start = location;
    m_acquired.startPoint = location;
    // Any action other than a press counts as a release.
    m_acquired.inputType = action == kJigPress ? kInputButtonDown : kInputButtonUp;
    m_startInView = viewLocation(touch);
    if (m_jig && m_jig->getDoc())
        m_jig->getDoc()->setCursorPostion(location);
    NotifySampler();
    return 1;
}

int64_t KcEdImpJigMessageDirector::keyCallback(KyTouchSet* touches, KyEvent*)
{
    const KyTouch* touch = firstTouch(touches);
    // Keys other than Escape are forwarded.
    if (!touch || touch->key() != kJigEscape)
        return 0;
    const int action = int(touch->keyAction());
    if (action == kJigRelease)
        return 1;
    if (action != kJigPress)
        return 0;
    if (CCmdRunDirector* runner = CCmdRunDirector::getInstance(false))
        if (CCmdRunDirectorSynchronizeData* state = runner->getCmdData())
            state->setCancle(1);
    NotifySampler();
    return 1;
}

// A begin is fresh when no finger is down and exactly one begins; a begin that is not fresh and
// follows an end counts as stray.
bool KcEdImpJigMessageDirector::trackTouchBegan(const KyTouchSet* touches, int& trackedId, int& touchCount,
                                                int& lastTouchEvent, int& strayBegins)
{
    const size_t count = touches ? touches->size() : 0;
    bool fresh = false;
    if (touchCount == 0 && count == 1) {
        trackedId = (*touches->begin())->getID();
        strayBegins = 0;
        fresh = true;
    } else if (lastTouchEvent == 1) {
        ++strayBegins;
    }
    // Ends without begins lost a finger's end: start again.
    if (strayBegins > 3 && count == 1) {
        strayBegins = 0;
        touchCount = 0;
        trackedId = (*touches->begin())->getID();
        fresh = true;
    }
    touchCount += int(count);
    lastTouchEvent = 0;
    return fresh;
}

int64_t KcEdImpJigMessageDirector::TouchesBegan(KyTouchSet* touches, KyEvent*)
{
    m_lastLocations.clear();
    m_adyLongPressed = false;
    KcEdJigOsnap* osnap = m_jig ? m_jig->getOsnap() : nullptr;
    const bool longPressedCatch = m_jig && m_jig->m_longPressedCatch;
    // In long-press mode the snap starts without its offset; TouchesEvent turns it on at the long
    // press.
    if (longPressedCatch && osnap)
        osnap->setOffsetMode(0);
    const bool fresh = trackTouchBegan(touches, m_trackedId, m_touchCount, m_lastTouchEvent, m_strayBegins);
    if (osnap)
        osnap->cancelRequest();
    // A fresh single touch starts tracking and arms the double tap until the finger moves too far.
    if (fresh) {
        const KyTouch* touch = *touches->begin();
        const KcGePoint3d location = drawingLocation(touch);
        if (longPressedCatch && osnap)
            osnap->postRequest(location);
        m_acquired.point = location;
        m_start = location;
        m_acquired.startPoint = location;
        m_acquired.inputType = kInputTouchBegan;
        m_startInView = viewLocation(touch);
        m_doubleTapArmed = true;
        NotifySampler();
    } else if (m_touchCount > 1) {
        // A second finger.
        if (m_trackedId != -1) {
            m_acquired.inputType = kInputCancel;
            m_doubleTapArmed = false;
            NotifySampler();
        }
        // Counts are reset, so the next single-finger begin is fresh again.
        m_touchCount = 0;
        m_trackedId = -1;
    }
    // Begins are always forwarded, so the view's tools see them too.
    return 0;
}

int64_t KcEdImpJigMessageDirector::TouchesMoved(KyTouchSet* touches, KyEvent*)
{
    const bool longPressedCatch = m_jig && m_jig->m_longPressedCatch;
    // In long-press mode, moves are forwarded until a long press has happened.
    if (longPressedCatch && !m_adyLongPressed)
        return 0;
    if (m_trackedId == -1) {
        if (!touches || touches->size() != 1)
            return 0;
        m_trackedId = (*touches->begin())->getID();
    }
    const KyTouch* touch = firstTouch(touches);
    KcEdJigOsnap* osnap = m_jig ? m_jig->getOsnap() : nullptr;
    // A move of another finger is used up here but only drops the pending snap request.
    if (!touch || touch->getID() != m_trackedId) {
        if (osnap)
            osnap->cancelRequest();
        return 1;
    }
    KcGePoint3d location = drawingLocation(touch);
    if (!acquireMove(location))
        return 1;
    if (m_jig && m_jig->m_doubleClickExit && m_doubleTapArmed) {
        // The tap tolerance is 30 pixels in drawing units, or 5 units with no display; at 0.02
        // units per pixel that is 0.6.
        const double tolerance = m_display ? 30.0 * drawingPerPixel() : 5.0;
        if (location.distanceTo(m_start) > tolerance)
            m_doubleTapArmed = false;
    }
    NotifySampler();
    return 1;
}

int64_t KcEdImpJigMessageDirector::TouchesEnded(KyTouchSet* touches, KyEvent*)
{
    const int count = touches ? int(touches->size()) : 0;
    // Clamped at zero, as an end may arrive for a finger whose begin was not counted.
    m_touchCount = std::max(0, m_touchCount - count);
    m_lastTouchEvent = 1;
    if (m_trackedId == -1) {
        if (const KyTouch* first = firstTouch(touches))
            m_trackedId = first->getID();
    }
    const bool doubleClickExit = m_jig && m_jig->m_doubleClickExit;
    // With double-tap exit, an ended touch that never moved far is not sampled, so the tap can
    // still become a double tap.
    bool accept = !(doubleClickExit && m_doubleTapArmed);
    if (const KyTouch* touch = touchWithId(touches, m_trackedId)) {
        KcGePoint3d location = drawingLocation(touch);
        const bool longPressedCatch = m_jig && m_jig->m_longPressedCatch;
        // Without a long press, the end is sampled only if the finger lifted within 1 mm of where
        // it began, measured in view pixels.
        if (longPressedCatch && !m_adyLongPressed)
            accept = accept && viewLocation(touch).distanceTo(m_startInView) <= Ky::MillimeterToPixels(1.0);
        readSnapped(location);
        location.z = 0.0;
        // Recorded even when the end is not sampled, for acquirePoint's touch-ended rule.
        KcEdImpJigGlobalData::getInstance()->setTouchEnded(location);
        setRecordPoints();
        m_acquired.inputType = kInputTouchEnded;
        m_acquired.point = location;
        if (accept)
            NotifySampler();
        m_trackedId = -1;
    }
    if (m_jig && m_jig->isExitCyc() && m_jig->getOsnap())
        m_jig->getOsnap()->cancelRequest();
    m_doubleTapArmed = false;
    return 0;
}

// A cancel is sampled only when the tracked finger is among the cancelled touches.
int64_t KcEdImpJigMessageDirector::TouchesCancelled(KyTouchSet* touches, KyEvent*)
{
    const int count = touches ? int(touches->size()) : 0;
    m_touchCount = std::max(0, m_touchCount - count);
    m_lastTouchEvent = 1;
    if (m_trackedId == -1)
        return 0;
    m_doubleTapArmed = false;
    if (const KyTouch* touch = touchWithId(touches, m_trackedId)) {
        m_acquired.point = drawingLocation(touch);
        m_acquired.inputType = kInputCancel;
        NotifySampler();
    }
    m_trackedId = -1;
    return 0;
}

int64_t KcEdImpJigMessageDirector::TouchesEvent(KyTouchSet*, KyEvent* event)
{
    if (!event || !m_jig)
        return 0;
    // In double-tap exit mode only the double tap is used, and it ends the drag directly without a
    // sample.
    if (m_jig->m_doubleClickExit) {
        if (event->code() != kJigDoubleTap)
            return 0;
        m_acquired.inputType = kInputCancel;
        m_acquired.updated = true;
        m_jig->SetExitCyc(true);
        return 1;
    }
    // A long press sets the flag that lets moves through and switches the snap to its offset mode;
    // the event is still forwarded.
    if (event->code() == kJigLongPress) {
        m_adyLongPressed = true;
        if (m_jig->m_longPressedCatch && m_jig->getOsnap()) {
            m_jig->getOsnap()->updateOffsetVector();
            m_jig->getOsnap()->setOffsetMode(1);
        }
    }
    return 0;
}
