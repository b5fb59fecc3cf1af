#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "ArxData.h"
#include "CCmdRunDirector.h"
#include "KcCmColor.h"
#include "KcDbBlockReference.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbDimension.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KcEdImpJigDrawDirector.h"
#include "KcEdImpJigDynmaicDrawDirector.h"
#include "KcEdJig.h"
#include "KcGePoint2d.h"
#include "KyDocArx.h"
#include "KyEditorHarness.h"
#include "KyLayoutViewport.h"
#include "KyStoredUnits.h"
#include "KyViewData.h"

namespace
{
// A rotated dimension (its class is exactly that one) whose drawing notes
// the engine's dimension drag status.
class KyDimensionDragProbe : public KcDbRotatedDimension
{
public:
    bool worldDraw(KcGiWorldDraw*) override
    {
        seen.emplace_back(Ky::arxData().dimDragStatus, Ky::arxData().dimDragSubStatus);
        return true;
    }
    std::vector<std::pair<int, int>> seen;
};

// A jig whose sampler runs `body`.
class KyScriptedJig : public KcEdJig
{
public:
    explicit KyScriptedJig(std::function<DragStatus()> body) : m_body(std::move(body)) {}
    DragStatus sampler() override { return m_body(); }
    bool update() override { return false; }
    KcDbEntity* entity() const override { return nullptr; }

private:
    std::function<DragStatus()> m_body;
};

// Notes its draws in a shared list.
class KyNotingDrawObject : public KcEdImpJigDynmaicDrawObject
{
public:
    KyNotingDrawObject() : KcEdImpJigDynmaicDrawObject(0) {}
    void draw() override
    {
        if (onDraw)
            onDraw();
        std::lock_guard<std::mutex> lock(*drawsMutex);
        draws->push_back(this);
    }
    std::vector<const KyNotingDrawObject*>* draws = nullptr;
    std::mutex* drawsMutex = nullptr;
    std::function<void()> onDraw;
};
} // namespace

// The jig's entity display on the editor's document.
class JigDrawDirector : public KyEditorTest
{
protected:
    void TearDown() override
    {
        // Its display belongs to the document's view, which goes next.
        KcEdImpJigDrawDirector::destroyInstance();
        KyEditorTest::TearDown();
    }

    KcEdImpJigDrawDirector& director() { return *KcEdImpJigDrawDirector::getInstance(); }
    KcDbDatabase& database() { return doc().DataBase(); }

    // Prepares a drag from the command thread, as the drag loop does.
    void prepareOnCommandThread()
    {
        onCommandThread([this] { director().readyWorldDraw(&doc(), 0); });
        ASSERT_TRUE(joinCommandThread());
    }
    // The units of the temporary display.
    std::vector<SpaceData::stuGraphUnit*> shownUnits()
    {
        std::lock_guard<std::recursive_mutex> lock(director().mutex());
        return director().displayHandle() ? storedUnits(director().displayHandle())
                                          : std::vector<SpaceData::stuGraphUnit*>();
    }
    // The drawing box of every unit of the temporary display.
    std::vector<std::pair<KcGePoint2d, KcGePoint2d>> shownBoxes()
    {
        std::vector<std::pair<KcGePoint2d, KcGePoint2d>> boxes;
        const KyViewData* view = KyLayoutViewport::ViewDataOf(director().displayHandle());
        for (const SpaceData::stuGraphUnit* unit : shownUnits()) {
            const KcGePoint2d a = view->LToD(KcGePoint2d(unit->dX, unit->dY));
            const KcGePoint2d b = view->LToD(KcGePoint2d(unit->dX + unit->fWidth, unit->dY + unit->fHeight));
            boxes.emplace_back(KcGePoint2d(std::min(a.x, b.x), std::min(a.y, b.y)),
                               KcGePoint2d(std::max(a.x, b.x), std::max(a.y, b.y)));
        }
        return boxes;
    }
    // A block definition of `count` lines from (0, 0) to (1, 1), the last
    // one moved to (300, 200).
    KcDbObjectId addBlockOfLines(const char* name, int count)
    {
        auto* record = new KcDbBlockTableRecord();
        record->setName(name);
        KcDbObjectId id;
        {
            KcDbObjectPointer<KcDbBlockTable> table(database().blockTableId(), KcDb::kForWrite);
            EXPECT_EQ(table.m_pObject->add(id, record), Kcad::eOk);
        }
        for (int i = 0; i < count; ++i) {
            const double offset = i + 1 == count ? 300.0 : 0.0;
            auto* line = new KcDbLine(KcGePoint3d(offset, offset * 2 / 3, 0),
                                      KcGePoint3d(offset + 1, offset * 2 / 3 + 1, 0));
            KcDbObjectId lineId;
            EXPECT_EQ(record->appendAcDbEntity(lineId, line), Kcad::eOk);
            line->close();
        }
        record->close();
        return id;
    }
};

// Until an entity is drawn, paints show nothing; the entity's graphics are
// built by the next paint, into a display that sees the view the document
// showed when the drag was prepared.
TEST_F(JigDrawDirector, APaintShowsTheEntityOnlyAfterItWasDrawn)
{
    director().updateDisplay();   // no drag prepared: nothing to do
    EXPECT_EQ(director().displayHandle(), nullptr);

    prepareOnCommandThread();
    ASSERT_NE(director().displayHandle(), nullptr);
    EXPECT_EQ(KyLayoutViewport::ViewDataOf(director().displayHandle())->getModleViewMat(),
              viewData().getModleViewMat());
    director().updateDisplay();
    EXPECT_FALSE(director().isReady());
    EXPECT_TRUE(shownUnits().empty());

    KcDbLine line(KcGePoint3d(-50, -20, 0), KcGePoint3d(70, 40, 0));
    director().worldDrawEntity(&line, false, 0);
    EXPECT_TRUE(shownUnits().empty()) << "built by the paint";
    director().updateDisplay();
    EXPECT_TRUE(director().isReady());
    const auto boxes = shownBoxes();
    ASSERT_FALSE(boxes.empty());
    KcGePoint2d low = boxes[0].first;
    KcGePoint2d high = boxes[0].second;
    for (const auto& box : boxes) {
        low = KcGePoint2d(std::min(low.x, box.first.x), std::min(low.y, box.first.y));
        high = KcGePoint2d(std::max(high.x, box.second.x), std::max(high.y, box.second.y));
    }
    EXPECT_NEAR(low.x, -50, 1.0);
    EXPECT_NEAR(low.y, -20, 1.0);
    EXPECT_NEAR(high.x, 70, 1.0);
    EXPECT_NEAR(high.y, 40, 1.0);
    EXPECT_EQ(line.textStyle(), database().textstyle()) << "an entity without style takes the current one";

    // Another paint without a new draw keeps the graphics; a draw of nothing
    // empties the display.
    const size_t shown = shownUnits().size();
    director().updateDisplay();
    EXPECT_EQ(shownUnits().size(), shown);
    director().worldDrawEntity(nullptr, false, 0);
    director().updateDisplay();
    EXPECT_FALSE(director().isReady());
    EXPECT_TRUE(shownUnits().empty());
}

TEST_F(JigDrawDirector, TheCurrentPropertiesAreGivenOnlyWhenAskedFor)
{
    KcCmColor current;
    current.setColorIndex(3);
    ASSERT_EQ(database().setCecolor(current), Kcad::eOk);
    prepareOnCommandThread();
    for (const bool apply : {false, true}) {
        SCOPED_TRACE(apply);
        KcDbLine line(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0));
        line.setColorIndex(1);
        director().worldDrawEntity(&line, apply, 0);
        director().updateDisplay();
        EXPECT_EQ(line.colorIndex(), apply ? 3 : 1);
    }
}

// The engine's dimension drag status while a dragged dimension draws, and
// put back afterwards.
TEST_F(JigDrawDirector, DimensionsDrawWithTheDragStatusOfWhereTheirTextIs)
{
    const struct
    {
        const char* what;
        bool movedText;
        int status;
        std::pair<int, int> seen;
    } cases[] = {
        {"text at its default position", false, 0, {4, 0}},
        {"moved text", true, 0, {2, 0}},
        {"text at its default position, status 1", false, 1, {5, 0}},
    };
    prepareOnCommandThread();
    ArxData& data = Ky::arxData();
    data.dimDragStatus = 7;
    data.dimDragSubStatus = 8;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KyDimensionDragProbe dimension;
        if (c.movedText)
            dimension.useSetTextPosition();
        director().worldDrawEntity(&dimension, false, c.status);
        director().updateDisplay();
        ASSERT_EQ(dimension.seen.size(), 1u);
        EXPECT_EQ(dimension.seen[0], c.seen);
        EXPECT_EQ(data.dimDragStatus, 7);
        EXPECT_EQ(data.dimDragSubStatus, 8);
    }
}

// A reference whose block holds more entities than a drag draws shows the
// box of its extents as well; a small block does not.
TEST_F(JigDrawDirector, ABlockCutShortByTheDragLimitAlsoShowsItsExtentsBox)
{
    const struct
    {
        const char* name;
        int lines;
        bool box;
    } cases[] = {{"Few", 10, false}, {"Many", 600, true}};
    prepareOnCommandThread();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KcDbBlockReference reference(KcGePoint3d(0, 0, 0), addBlockOfLines(c.name, c.lines));
        director().worldDrawEntity(&reference, false, 0);
        director().updateDisplay();
        ASSERT_TRUE(director().isReady());
        const auto boxes = shownBoxes();
        // Every line spans one unit; only the box spans the 301 units of the
        // extents (and the far line is past the limit).
        const bool spansExtents = std::any_of(boxes.begin(), boxes.end(), [](const auto& box) {
            return box.second.x - box.first.x > 300.0 && box.first.x < 1.0;
        });
        EXPECT_EQ(spansExtents, c.box);
        const bool reachesFarCorner =
            std::any_of(boxes.begin(), boxes.end(), [](const auto& box) { return box.second.x > 300.0; });
        EXPECT_TRUE(reachesFarCorner);
    }
}

// Without exit, clearData waits until the OpenGL thread released the
// display; once the application exits it only forgets the entity, and the
// display stays until the director goes.
TEST_F(JigDrawDirector, ClearDataReleasesTheDisplayUnlessTheApplicationExits)
{
    for (const bool exiting : {false, true}) {
        SCOPED_TRACE(exiting);
        if (exiting)
            CCmdRunDirector::destroyInstance();
        else
            CCmdRunDirector::getInstance(true);
        ASSERT_EQ(CCmdRunDirector::isExitApp(), exiting);
        prepareOnCommandThread();
        KcDbLine line(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 10, 0));
        director().worldDrawEntity(&line, false, 0);
        director().updateDisplay();
        ASSERT_TRUE(director().isReady());

        onCommandThread([this] { director().clearData(); });
        ASSERT_TRUE(joinCommandThread());
        EXPECT_EQ(director().displayHandle() != nullptr, exiting);
        EXPECT_EQ(director().isReady(), exiting);
        EXPECT_EQ(!shownUnits().empty(), exiting);
    }
}

// The sampler runs under the jig lock and may ask for a redraw, which takes
// the lock again.
TEST_F(JigDrawDirector, ASamplerThatRedrawsTheEntityDoesNotHang)
{
    prepareOnCommandThread();
    KcDbLine line(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 10, 0));
    KyScriptedJig jig([&] {
        director().worldDrawEntity(&line, false, 0);
        return KcEdJig::kDragNormal;
    });
    std::atomic<int> status{KcEdJig::kDragCancel};
    onCommandThread([&] { status = director().sample(&jig); });
    ASSERT_TRUE(joinCommandThread());
    EXPECT_EQ(status, KcEdJig::kDragNormal);
    director().updateDisplay();
    EXPECT_TRUE(director().isReady());
    EXPECT_FALSE(shownUnits().empty());
}

// A paint while a sampler holds the jig lock neither waits for it nor draws:
// it asks for another paint, which shows what the sampler drew.
TEST_F(JigDrawDirector, APaintDuringASlowSampleAsksForAnotherPaint)
{
    prepareOnCommandThread();
    KcDbLine line(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 10, 0));
    KyLatch sampling;
    KyLatch release;
    KyScriptedJig jig([&] {
        director().worldDrawEntity(&line, false, 0);
        sampling.countDown();
        EXPECT_TRUE(release.wait());
        return KcEdJig::kDragNormal;
    });
    onCommandThread([&] { director().sample(&jig); });
    ASSERT_TRUE(sampling.wait());

    const int before = repaints();
    director().updateDisplay();
    EXPECT_EQ(repaints(), before + 1);

    release.countDown();
    ASSERT_TRUE(joinCommandThread());
    director().updateDisplay();
    EXPECT_TRUE(director().isReady());
    EXPECT_FALSE(shownUnits().empty());
}

// The dynamic-draw director draws each registered object once per paint, in
// the order of their addresses.
TEST(JigDynamicDrawDirector, DrawsEachRegisteredObjectOnceInAddressOrder)
{
    std::vector<const KyNotingDrawObject*> draws;
    std::mutex drawsMutex;
    KyNotingDrawObject objects[3];
    for (KyNotingDrawObject& object : objects) {
        object.draws = &draws;
        object.drawsMutex = &drawsMutex;
    }
    KcEdImpJigDynmaicDrawDirector* director = KcEdImpJigDynmaicDrawDirector::getInstance();
    director->regist(&objects[2]);
    director->regist(&objects[0]);
    director->regist(&objects[2]);
    director->regist(&objects[1]);
    director->regist(nullptr);
    const struct
    {
        const char* what;
        std::function<void()> change;
        std::vector<const KyNotingDrawObject*> drawn;
    } steps[] = {
        {"registered, one twice", [] {}, {&objects[0], &objects[1], &objects[2]}},
        {"the middle one taken out", [&] { director->unRegist(&objects[1]); }, {&objects[0], &objects[2]}},
        {"taken out again", [&] { director->unRegist(&objects[1]); }, {&objects[0], &objects[2]}},
        {"all taken out", [&] { director->clearAll(); }, {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        draws.clear();
        director->draw();
        EXPECT_EQ(draws, step.drawn);
    }
    KcEdImpJigDynmaicDrawDirector::destroyInstance();
}

// An object taken out while a paint draws it is not left to that paint:
// unRegist returns only after the draw, so the caller may delete it.
TEST(JigDynamicDrawDirector, TakingAnObjectOutWaitsForItsDrawUnderWay)
{
    std::vector<const KyNotingDrawObject*> draws;
    std::mutex drawsMutex;
    KyLatch drawing;
    KyLatch release;
    KyNotingDrawObject object;
    object.draws = &draws;
    object.drawsMutex = &drawsMutex;
    object.onDraw = [&] {
        drawing.countDown();
        EXPECT_TRUE(release.wait());
    };
    KcEdImpJigDynmaicDrawDirector* director = KcEdImpJigDynmaicDrawDirector::getInstance();
    director->regist(&object);
    std::thread paint([&] { director->draw(); });
    ASSERT_TRUE(drawing.wait());

    std::atomic<bool> takenOut{false};
    std::thread command([&] {
        director->unRegist(&object);
        takenOut = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(takenOut);
    release.countDown();
    command.join();
    paint.join();
    EXPECT_TRUE(takenOut);
    EXPECT_EQ(draws.size(), 1u);
    KcEdImpJigDynmaicDrawDirector::destroyInstance();
}
