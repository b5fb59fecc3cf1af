/*
 * Checks the touch types that carry pointer and key input to editing tools: KyTouchSet's getters
 * and copying, KyTouch's conversion from view to drawing coordinates, CKyMessage copying, and how
 * the message manager turns window input and key presses into touches. The fixture tests register
 * probe commands that copy what they are handed, so the assertions see exactly what a tool would
 * receive.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CKyMessage.h"
#include "CTempMessageCommandManager.h"
#include "KyDocArx.h"
#include "KyEditorHarness.h"
#include "KyMessageManager.h"
#include "KyTouch.h"
#include "KyViewData.h"

// With no touch to read, each of the four point getters returns false and keeps the caller's
// point, and the mouse button and action both report -1.
TEST(KyTouchSet, EmptySetAnswersFalseAndLeavesTheOutputAlone)
{
    const KyTouchSet empty;
    using Getter = bool (KyTouchSet::*)(KcGePoint3d&) const;
    for (Getter getter : {&KyTouchSet::getPoint, &KyTouchSet::getPointInView, &KyTouchSet::getPrePoint,
                          &KyTouchSet::getPrePointInView}) {
        KcGePoint3d point(7, 8, 9);
        EXPECT_FALSE((empty.*getter)(point));
        EXPECT_EQ(point, KcGePoint3d(7, 8, 9));
    }
    EXPECT_EQ(empty.mouseButton(), -1);
    EXPECT_EQ(empty.mouseAction(), -1);
}

// Copy construction and copy assignment must each own separate touches, because the source is
// deleted before either copy is read. Assigning onto a set that already holds a touch must replace
// it, which leaves size 1.
TEST(KyTouchSet, ACopySurvivesFreeingItsSource)
{
    auto* source = new KyTouchSet();
    KyTouch* touch = new KyTouch();
    // Id 4 at view position (10, 20); getPointInView reads this back with z 0.
    touch->setTouchInfo(4, 10.0f, 20.0f);
    // The first argument is what mouseButton later returns.
    touch->initMouse(2, 1);
    source->insert(touch);
    KyTouchSet copy(*source);
    KyTouchSet assigned;
    assigned.insert(new KyTouch());
    assigned = *source;
    delete source;   // AddressSanitizer reports any touch the copies still share

    for (const KyTouchSet* set : {&copy, &assigned}) {
        ASSERT_EQ(set->size(), 1u);
        KcGePoint3d view;
        EXPECT_TRUE(set->getPointInView(view));
        EXPECT_EQ(view, KcGePoint3d(10, 20, 0));
        EXPECT_EQ(set->mouseButton(), 2);
        EXPECT_EQ((*set->begin())->getID(), 4);
    }
}

// A touch converts its view position to drawing coordinates only when the drawing location is
// first asked for. The previous view position is updated on each setTouchInfo call.
TEST(KyTouch, DrawingLocationIsConvertedOnFirstUseAndThePreviousOnEveryCall)
{
    TestDisplay display(800, 600);
    bool regen = false;
    // An 800 by 600 pixel display zoomed to a window 800 by 600 drawing units wide gives one
    // drawing unit per pixel, which the delta check below relies on.
    display.viewData().ZoomW(KcGePoint3d(-400, -300, 0), KcGePoint3d(400, 300, 0), regen);
    KyViewData* view = &display.viewData();

    KyTouch touch;
    EXPECT_EQ(touch.getLocation().x, 0.0);   // no view data: nothing converted
    touch.setTouchInfo(1, 400.0f, 300.0f);
    touch.setKyViewData(view);
    // Attaching view data does not convert; the location becomes valid only once getKcGeLocation
    // has run.
    EXPECT_FALSE(touch.isLocationValid());
    const KcGePoint3d centre = view->VToD(KcGePoint3d(400, 300, 0));
    // The drawing location takes VToD's x and y but always has z 0.
    EXPECT_EQ(touch.getKcGeLocation(), KcGePoint3d(centre.x, centre.y, 0));
    EXPECT_TRUE(touch.isLocationValid());

    // A 10 pixel move to the right: the previous x becomes 400 and the delta is (10, 0).
    touch.setTouchInfo(1, 410.0f, 300.0f);
    EXPECT_EQ(touch.getPreviousLocationInView().x, 400.0);
    EXPECT_DOUBLE_EQ(touch.getDelta().x, 10.0);   // one unit per pixel
    EXPECT_DOUBLE_EQ(touch.getDelta().y, 0.0);

    // setLocation moves the view location to match and keeps the previous one.
    touch.setLocation(centre.x, centre.y);
    EXPECT_NEAR(touch.getLocationInView().x, 400.0, 1e-9);
    EXPECT_EQ(touch.getPreviousLocationInView().x, 400.0);

    // init takes an id, the previous view point, a drawing location that is stored without
    // conversion, and the view data.
    KyTouch placed;
    placed.init(3, KcGePoint3d(5, 6, 0), KcGePoint3d(50, 60, 0), view);
    EXPECT_EQ(placed.getPreviousLocationInView().x, 5.0);
    EXPECT_EQ(placed.getLocation().x, 50.0);   // given, not converted
}

// A message keeps its type and deep-copies the touch set. The source touches are freed before the
// messages are used, and after copy assignment the copy's touch must be a different pointer from
// the original's.
TEST(CKyMessage, KeepsTypeDeepCopyAndEventCode)
{
    KyTouchSet touches;
    touches.insert(new KyTouch());
    const CKyMessage withoutEvent(CKyMessage::kMouseMove, touches, nullptr);
    KyEvent tap(1);
    CKyMessage withEvent(CKyMessage::kTouchesEvent, touches, &tap);
    // This deletes the inserted touch, so the messages remain usable only if they hold their own
    // copies.
    touches.freeMemory();

    CKyMessage copy = withoutEvent;
    EXPECT_EQ(copy.type(), CKyMessage::kMouseMove);
    EXPECT_EQ(copy.event()->code(), 6);
    EXPECT_EQ(copy.getTouchSet()->size(), 1u);
    EXPECT_EQ(withEvent.event()->code(), 1);
    copy = withEvent;
    EXPECT_EQ(copy.type(), CKyMessage::kTouchesEvent);
    EXPECT_NE(*copy.getTouchSet()->begin(), *withEvent.getTouchSet()->begin());
}

namespace
{
// What the manager hands to the tools: records the touches of each event.
class KyTouchProbe : public IIntelliCmd
{
public:
    int64_t keyCallback(KyTouchSet*, KyEvent*) override { return 0; }
    int64_t mouseMove(KyTouchSet* touches, KyEvent*) override
    {
        // Copies the first touch by value so that the test can read it after the handler returns.
        seen = **touches->begin();
        return 1;
    }
    int64_t TouchesBegan(KyTouchSet* touches, KyEvent*) override
    {
        count = touches->size();
        return 1;
    }
    KyTouch seen;
    size_t count = 0;
};
} // namespace

// A window move to (100.1, 200.7) reaches the tool as a touch whose view coordinates are those
// values rounded to float. It has id 0, a previous position of 0, and a drawing location that is
// already valid.
TEST_F(KyEditorTest, WindowInputBecomesFreshTouchesInSinglePrecision)
{
    KyTouchProbe probe;
    messages().RegistIntelliCmd(&probe);
    move(100.1, 200.7);
    EXPECT_EQ(probe.seen.getLocationInView().x, double(100.1f));
    EXPECT_EQ(probe.seen.getLocationInView().y, double(200.7f));
    EXPECT_EQ(probe.seen.getPreviousLocationInView().x, 0.0);
    EXPECT_TRUE(probe.seen.isLocationValid());
    EXPECT_EQ(probe.seen.getID(), 0);
    const KcGePoint3d drawing = viewData().VToD(KcGePoint3d(double(100.1f), double(200.7f), 0));
    EXPECT_EQ(probe.seen.getKcGeLocation(), KcGePoint3d(drawing.x, drawing.y, 0));

    // Touches with ids 7 and 8 reach TouchesBegan together in one set, and the handler's 1 is
    // returned.
    EXPECT_EQ(touchBegin({{7, 1, 2}, {8, 30, 40}}), 1);
    EXPECT_EQ(probe.count, 2u);
    // Unregistered before the probe goes out of scope.
    messages().unRegistIntelliCmd(&probe);
}

namespace
{
// A temporary command that keeps the key touch it was given.
class KyKeyTouchProbe : public CTempMessageCommand
{
public:
    explicit KyKeyTouchProbe(KyTouch* out) : m_out(out) {}
    int64_t keyCallback(KyTouchSet* touches, KyEvent*) override
    {
        *m_out = **touches->begin();
        return 1;
    }

private:
    KyTouch* m_out;
};
} // namespace

// A key press also travels as a touch. It carries key 65 and action 1 but has no location, so
// isLocationValid stays false.
TEST_F(KyEditorTest, AKeyTouchHasNoLocation)
{
    KyTouch seen;
    // The command is run through the temporary command manager, which routes the key callback to
    // it.
    CTempMessageCommand* command = new KyKeyTouchProbe(&seen);
    doc().GetTempMessageCommandManager()->RunCmd(command);
    EXPECT_EQ(messages().keyCallback(65, 1), 1);
    EXPECT_EQ(seen.key(), 65);
    EXPECT_EQ(seen.keyAction(), 1.0);
    EXPECT_EQ(seen.getLocationInView().x, 0.0);
    EXPECT_EQ(seen.getLocationInView().y, 0.0);
    EXPECT_FALSE(seen.isLocationValid());
}
