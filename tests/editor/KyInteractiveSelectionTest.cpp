/*
 * Drives the engine's interactive selection on a command thread against two lines on the editor
 * display, then checks the selection set, the printed prompts and the highlight state.
 * UserSelectPrompts captures every debug output line from any thread while a test runs. The
 * fixture's helpers start a selection mode, wait until the nth prompt is waiting for input, click
 * drawing points through the view transform, and read the resulting set back as object ids. Each
 * test follows the same order: select, wait for a prompt, answer with clicks, Enter or escape,
 * join the thread, then read the result and the members.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "CMessageCycleDirector.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KyDocArx.h"
#include "KyEditorHarness.h"
#include "KyIdList.h"
#include "KyRegeneratedSpace.h"
#include "KySelectionSetImp.h"
#include "KyViewData.h"
#include "editor/CKySSGetUserSelectJig.h"
#include "platform/KyDebugOutput.h"

// The prompts the engine prints, gathered from any thread.
class UserSelectPrompts
{
public:
    // Installs a sink that appends each line under the mutex and keeps the previous sink so the
    // destructor can restore it; a null text is stored as an empty line.
    UserSelectPrompts()
    {
        m_previous = KyPlatform::SetDebugOutputSink([this](const char* text) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.emplace_back(text ? text : "");
        });
    }
    ~UserSelectPrompts() { KyPlatform::SetDebugOutputSink(m_previous); }
    // Not copyable, because the installed sink captures `this`, so lines would keep going to the
    // original object.
    UserSelectPrompts(const UserSelectPrompts&) = delete;
    UserSelectPrompts& operator=(const UserSelectPrompts&) = delete;

    std::vector<std::string> lines() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Returns a copy taken under the lock, since the command thread may append lines
        // meanwhile.
        return m_lines;
    }
    size_t count() const { return lines().size(); }

private:
    KyPlatform::DebugOutputSink m_previous;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// On the editor's display (one unit a pixel, the origin in the middle): a
// short line A from (-100, 0) to (-80, 0) and a longer line B from (-60, 0)
// to (-20, 0). The user answers prompts of the interactive selection, which
// runs on a command thread.
class InteractiveSelection : public KyEditorTest
{
protected:
    void SetUp() override
    {
        KyEditorTest::SetUp();
        a = addLine(KcGePoint3d(-100, 0, 0), KcGePoint3d(-80, 0, 0));
        b = addLine(KcGePoint3d(-60, 0, 0), KcGePoint3d(-20, 0, 0));
        ASSERT_TRUE(regenerateCurrentSpace(doc()));
    }
    void TearDown() override
    {
        // A set still held by a test that stopped early is freed here.
        if (set[0] || set[1])
            Ky::kcedSSFreeImp(set);
        KyEditorTest::TearDown();
    }

    KcDbObjectId addLine(const KcGePoint3d& start, const KcGePoint3d& end)
    {
        KcDbObjectPointer<KcDbBlockTableRecord> space(doc().DataBase().currentSpaceId(), KcDb::kForWrite);
        auto* line = new KcDbLine(start, end);
        KcDbObjectId id;
        EXPECT_EQ(space.m_pObject->appendAcDbEntity(id, line), Kcad::eOk);
        line->close();
        return id;
    }
    // Starts the selection of `mode` on a command thread.
    void select(const char* mode, const void* point1 = nullptr)
    {
        // Clears the set first, so members() and TearDown see nothing left from an earlier
        // selection.
        set[0] = set[1] = 0;
        std::string text = mode;
        // The mode is copied into a string that the lambda owns; `point1` is passed through as
        // given, either a point array or a text pair.
        onCommandThread([this, text, point1] {
            result = Ky::kcedSSGetImp(text.c_str(), point1, nullptr, nullptr, set, nullptr, nullptr, nullptr, -1.0,
                                      false, false);
        });
    }
    // Waits until the `n`th prompt asks for input.
    bool waitForPromptNumber(size_t n)
    {
        // Both conditions are needed, since a prompt can be printed before the cycle is open to
        // take a click.
        return pumpUntil([&] { return prompts.count() >= n && CMessageCycleDirector::getInstance()->isInCycle(); });
    }
    // Clicks the drawing point (x, y).
    void clickAt(double x, double y)
    {
        // DToV maps the drawing point to view coordinates; a move comes before the click at the
        // same spot.
        const KcGePoint3d at = viewData().DToV(KcGePoint3d(x, y, 0));
        move(at.x, at.y);
        click(at.x, at.y);
    }
    std::vector<KcDbObjectId> members() const
    {
        std::vector<KcDbObjectId> ids;
        int32_t length = 0;
        // A length query that does not return 5100 gives an empty list.
        if (Ky::kcedSSLengthImp(set, &length) != 5100)
            return ids;
        for (int32_t i = 0; i < length; ++i) {
            ads_name entity;
            Ky::kcedSSNameImp(set, i, entity);
            KcDbObjectId id;
            Ky::kcdbGetObjectId(id, entity);
            ids.push_back(id);
        }
        return ids;
    }

    UserSelectPrompts prompts;
    KcDbObjectId a, b;
    ads_name set = {0, 0};
    std::atomic<int> result{0};
};

TEST_F(InteractiveSelection, SecondCornerLeftCrossesAndRightWindows)
{
    struct Case
    {
        KcGePoint3d first;
        KcGePoint3d second;
        std::vector<KcDbObjectId> expected;
        bool crossingStyle;
    };
    const Case cases[] = {
        {KcGePoint3d(-130, -20, 0), KcGePoint3d(-40, 15, 0), {a}, false},
        {KcGePoint3d(-40, 15, 0), KcGePoint3d(-130, -20, 0), {a, b}, true},
    };
    for (const Case& test : cases) {
        // The box spans x from -130 to -40. Going left to right makes a window, which takes only A
        // (-100 to -80, wholly inside). Going right to left makes a crossing, which also takes B
        // (-60 to -20), because the box cuts it.
        EXPECT_EQ(CKySSGetUserSelectEntity::isCrossingStyle(viewData(), test.first, test.second), test.crossingStyle);
        const size_t before = prompts.count();
        select("_:NW");
        ASSERT_TRUE(waitForPromptNumber(before + 1));
        clickAt(test.first.x, test.first.y);
        ASSERT_TRUE(waitForPromptNumber(before + 2));
        EXPECT_EQ(prompts.lines()[before + 1], "\n 指定对角点:");
        clickAt(test.second.x, test.second.y);
        ASSERT_TRUE(joinCommandThread());
        EXPECT_EQ(result.load(), 5100);
        EXPECT_EQ(members(), test.expected);
        // Freed and cleared each round, so the next select starts empty and TearDown has nothing
        // left to free.
        Ky::kcedSSFreeImp(set);
        set[0] = set[1] = 0;
    }
}

TEST_F(InteractiveSelection, RectangleCornersStayUprightOnATwistedScreen)
{
    KcGePoint3d corners[4];
    // With no twist, corners 0 and 2 are the top-left (0,1) and the bottom-right (2,0) of the box
    // spanned by (0,0) and (2,1).
    CKySSGetUserSelectEntity::rectangleCorners(KcGePoint3d(0, 0, 0), KcGePoint3d(2, 1, 0), 0.0, corners);
    EXPECT_EQ(corners[0], KcGePoint3d(0, 1, 0));
    EXPECT_EQ(corners[2], KcGePoint3d(2, 0, 0));
    // A quarter turn: the frame's x runs along y.
    CKySSGetUserSelectEntity::rectangleCorners(KcGePoint3d(0, 0, 0), KcGePoint3d(-1, 2, 0), 1.5707963267948966,
                                               corners);
    // After a quarter turn, corner 1 is the second point (-1,2) and corner 3 is the first point
    // (0,0).
    EXPECT_NEAR(corners[1].x, -1.0, 1e-12);
    EXPECT_NEAR(corners[1].y, 2.0, 1e-12);
    EXPECT_NEAR(corners[3].x, 0.0, 1e-12);
    EXPECT_NEAR(corners[3].y, 0.0, 1e-12);
}

TEST_F(InteractiveSelection, EnterEndsWithNothingOrWithThePicksInPickOrder)
{
    select("_SEL");
    ASSERT_TRUE(waitForPromptNumber(1));
    // Enter with no pick ends with 5000, and exactly one prompt is printed.
    enter();
    ASSERT_TRUE(joinCommandThread());
    EXPECT_EQ(result.load(), 5000);
    EXPECT_EQ(prompts.lines(), std::vector<std::string>{"\n 选择对象: "});

    select("_SEL");
    // Prompt 2, because the one prompt from the first round is still counted; prompts are kept for
    // the whole test.
    ASSERT_TRUE(waitForPromptNumber(2));
    // B is picked first at (-40,2) and A next at (-90,1); the set keeps that order.
    clickAt(-40, 2);
    ASSERT_TRUE(waitForPromptNumber(3));
    clickAt(-90, 1);
    ASSERT_TRUE(waitForPromptNumber(4));
    enter();
    ASSERT_TRUE(joinCommandThread());
    EXPECT_EQ(result.load(), 5100);
    EXPECT_EQ(members(), (std::vector<KcDbObjectId>{b, a}));
    // Highlighted while picked, unhighlighted at the end.
    EXPECT_FALSE(KyIdList::TestFlags(a, KyIdFlag::kHighlighted));
    EXPECT_FALSE(KyIdList::TestFlags(b, KyIdFlag::kHighlighted));
}

namespace
{
// Filled by the callback with each id and highlight flag in call order; cleared at the start of
// the test that installs it.
std::vector<std::pair<KcDbObjectId, bool>> g_userSelectHighlightCalls;

bool userSelectHandlesHighlight(KcDbEntity* entity, bool highlight, void*)
{
    g_userSelectHighlightCalls.emplace_back(entity->objectId(), highlight);
    return true;
}
} // namespace

TEST_F(InteractiveSelection, SingleModeAsksAgainOnEmptySpaceAndLeavesHighlightToTheCallback)
{
    g_userSelectHighlightCalls.clear();
    doc().SetSSGetHighlightFunction(&userSelectHandlesHighlight, nullptr);
    // In single mode the click at (0,150) hits nothing, so the prompt repeats; the second click
    // picks A and ends the selection without Enter.
    select("_+.:S");
    ASSERT_TRUE(waitForPromptNumber(1));
    clickAt(0, 150);
    ASSERT_TRUE(waitForPromptNumber(2));
    clickAt(-90, 1);
    ASSERT_TRUE(joinCommandThread());
    // Removed before the expectations, so a failing check cannot leave the callback installed on
    // the document.
    doc().SetSSGetHighlightFunction(nullptr, nullptr);
    EXPECT_EQ(result.load(), 5100);
    EXPECT_EQ(members(), std::vector<KcDbObjectId>{a});
    EXPECT_EQ(prompts.lines(), (std::vector<std::string>{"\n 选择对象: ", "\n 选择对象: "}));
    using Call = std::pair<KcDbObjectId, bool>;
    EXPECT_EQ(g_userSelectHighlightCalls, (std::vector<Call>{Call(a, true), Call(a, false)}));
}

TEST_F(InteractiveSelection, PolygonModesStartTheUserSelectionAndPromptsAreText)
{
    KcArray<KcGePoint3d> polygon;
    polygon.append(KcGePoint3d(-200, -200, 0));
    polygon.append(KcGePoint3d(200, 200, 0));
    // A crossing polygon given by two points still starts the user selection and prints a prompt;
    // escape then ends it with -5002.
    select("_CP", &polygon);
    ASSERT_TRUE(waitForPromptNumber(1));
    escape();
    ASSERT_TRUE(joinCommandThread());
    EXPECT_EQ(result.load(), -5002);

    // The first text is the prompt; its percent signs must be printed as written, not read as a
    // format.
    static const char* const texts[2] = {"100% %s sure", nullptr};
    select("_:$", texts);
    ASSERT_TRUE(waitForPromptNumber(2));
    // Index 1, because the earlier round printed prompt 0.
    EXPECT_EQ(prompts.lines()[1], "\n 100% %s sure");
    escape();
    ASSERT_TRUE(joinCommandThread());
    EXPECT_EQ(result.load(), -5002);
}
