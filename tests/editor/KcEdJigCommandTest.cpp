/*
 * Checks a jig command that records what it goes through into a shared log. The log is held by
 * shared pointer, so tests can still read it after the command is deleted. The fixture's run
 * creates a LoggingJigCommand with new and runs it, then checks that the document's temporary
 * command manager reports a running command. Each test then drives mouse, touch or escape input
 * through the harness and compares the logged sequences with the expected statuses. Setting the
 * current linetype scale and colour beforehand shows which properties each new drag picks up.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CTempMessageCommandManager.h"
#include "KcCmColor.h"
#include "KcDbDatabase.h"
#include "KcDbLine.h"
#include "KcEdJigCommand.h"
#include "KyDocArx.h"
#include "KyEditorHarness.h"
#include "KyTouch.h"
#include "KyViewData.h"

// What a jig command of these tests went through; it outlives the command,
// which its document's temporary command manager deletes.
struct JigCommandLog
{
    // Each status returned by acquirePoint in sampler, in call order, one entry per sampled input.
    std::vector<int> statuses;
    std::vector<bool> accepted;
    std::vector<int> doneWith;
    // One entry per startDrag call, so the length counts the drags the command began.
    std::vector<double> dragLinetypeScales;
    std::vector<uint16_t> dragColors;
    bool exited = false;
    bool deleted = false;
};

// Drags a line; each input is acquired with `touchType`, and `done` answers
// `doneAnswer`.
class LoggingJigCommand : public KcEdJigCommand
{
public:
    LoggingJigCommand(std::shared_ptr<JigCommandLog> log, int touchType, DoneStatius doneAnswer)
        : m_log(std::move(log)), m_touchType(touchType), m_doneAnswer(doneAnswer)
    {
    }
    // Setting the flag lets a test tell whether the command was destroyed.
    ~LoggingJigCommand() override { m_log->deleted = true; }
    // The defaulted copy copies m_line's shared pointer, so a copy drags the same line as the
    // original.
    LoggingJigCommand(const LoggingJigCommand&) = default;

    DragStatus sampler() override
    {
        KcGePoint3d point;
        bool accepted = false;
        // The touch type decides which inputs count as accepted; the flag is written through the
        // pointer.
        const DragStatus status = acquirePoint(point, m_touchType, &accepted);
        m_log->statuses.push_back(status);
        m_log->accepted.push_back(accepted);
        return status;
    }
    KcDbEntity* entity() override { return m_line.get(); }
    // The fixed answer decides what follows: in these tests 0 starts another drag and 1 ends the
    // command.
    DoneStatius done(DragStatus status) override
    {
        m_log->doneWith.push_back(status);
        return m_doneAnswer;
    }
    bool startDrag() override
    {
        // Read at each drag start, so the values show the database's current properties at that
        // moment, not those at construction.
        m_log->dragLinetypeScales.push_back(m_line->linetypeScale());
        m_log->dragColors.push_back(m_line->colorIndex());
        return true;
    }
    bool exitCommand(bool) override
    {
        m_log->exited = true;
        return true;
    }

private:
    std::shared_ptr<JigCommandLog> m_log;
    int m_touchType;
    DoneStatius m_doneAnswer;
    std::shared_ptr<KcDbLine> m_line = std::make_shared<KcDbLine>(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0));
};

class JigCommand : public KyEditorTest
{
protected:
    std::shared_ptr<JigCommandLog> log = std::make_shared<JigCommandLog>();

    // The returned pointer stays valid only while the command runs; the test never deletes it.
    LoggingJigCommand* run(int touchType, KcEdJigCommand::DoneStatius doneAnswer)
    {
        auto* command = new LoggingJigCommand(log, touchType, doneAnswer);
        EXPECT_TRUE(command->run());
        EXPECT_TRUE(running());
        return command;
    }
    bool running() { return doc().GetTempMessageCommandManager()->IsRuningCommand(); }
};

TEST_F(JigCommand, DoneZeroStartsNewDragsWithCurrentPropertiesUntilEscape)
{
    doc().DataBase().setCeltscale(2.0);
    KcCmColor green;
    green.setColorIndex(3);
    doc().DataBase().setCecolor(green);
    run(KcEdJig::kAcceptButtonDown, 0);
    move(100, 100);
    click(100, 100);
    // Changed after the first click has already started the second drag, so only the third drag
    // sees 5.0: scales {2.0, 2.0, 5.0}.
    doc().DataBase().setCeltscale(5.0);
    click(120, 100);
    EXPECT_TRUE(running());
    // Move, press and release, then press and release give statuses 0, 0, -6, 0, -6; only the two
    // presses reach done.
    EXPECT_EQ(log->doneWith, (std::vector<int>{0, 0}));
    EXPECT_EQ(log->dragLinetypeScales, (std::vector<double>{2.0, 2.0, 5.0}));
    EXPECT_EQ(log->dragColors, (std::vector<uint16_t>{3, 3, 3}));
    // A release is not an accepted point here.
    EXPECT_EQ(log->statuses, (std::vector<int>{0, 0, -6, 0, -6}));

    escape();
    EXPECT_FALSE(running());
    EXPECT_TRUE(log->exited);
    EXPECT_TRUE(log->deleted);
    // Three drags started, yet exactly one jig command draw event was recorded over the whole run.
    EXPECT_EQ(events().count(KyDrawEvent::kJigCommand), 1);
}

TEST_F(JigCommand, TouchUpAcceptsByOffsetModeOnlyAfterAnAcceptedPoint)
{
    run(KcEdJig::kAcceptByOffsetMode | KcEdJig::kAcceptButtonDown, 0);
    touchEnd({{1, 50, 50}});
    click(60, 60);
    touchEnd({{1, 70, 70}});
    // The first touch end is refused because no point was accepted yet; the press is accepted, its
    // release is not, and the later touch end is.
    EXPECT_EQ(log->accepted, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(log->doneWith, (std::vector<int>{0, 0}));
}

TEST_F(JigCommand, CancelledFingerAnswersCancelAndEndsThroughDone)
{
    run(KcEdJig::kAcceptButtonDown, 1);
    touchBegin({{4, 50, 50}});
    touchCancel({{4, 50, 50}});
    // The touch begin is not accepted (-6); the cancel yields -4, which done receives and answers
    // 1, ending and deleting the command.
    EXPECT_EQ(log->statuses, (std::vector<int>{-6, -4}));
    EXPECT_EQ(log->doneWith, (std::vector<int>{-4}));
    EXPECT_FALSE(running());
    EXPECT_TRUE(log->deleted);
}

TEST_F(JigCommand, TouchHandedOverThatEndsTheCommandEndsItAtOnce)
{
    LoggingJigCommand* command = run(KcEdJig::kAcceptTouchBegan, 1);
    KyTouchSet touches;
    auto* touch = new KyTouch();
    touch->init(9, KcGePoint3d(30, 40, 0), viewData().VToD(KcGePoint3d(30, 40, 0)), &viewData());
    touches.insert(touch);
    // The touch is accepted on begin, so done gets 0 and the answer 1 ends the command inside this
    // call; command must not be used afterward.
    command->sendEventTouchesBegan(&touches, nullptr);
    EXPECT_FALSE(running());
    EXPECT_EQ(log->doneWith, (std::vector<int>{0}));
    EXPECT_EQ(events().count(KyDrawEvent::kJigCommand), 1);
}

TEST_F(JigCommand, CopiesOfAnUnrunCommandShareItsPrivatePartOnce)
{
    {
        LoggingJigCommand original(log, KcEdJig::kAcceptButtonDown, 0);
        LoggingJigCommand copy(original);
        EXPECT_EQ(copy.imp(), original.imp());
    }
    // Both went, and with them the shared part, once (checked by the
    // sanitizer build).
    EXPECT_TRUE(log->deleted);
    // Neither copy was run, so no command is left running.
    EXPECT_FALSE(running());
}
