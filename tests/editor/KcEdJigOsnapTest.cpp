#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "../database/KyDrawingFixture.h"
#include "ArxData.h"
#include "CKySysVar.h"
#include "KcDbDatabaseImp.h"
#include "KcDbLine.h"
#include "KcEdImpJig.h"
#include "KcEdImpJigGlobalData.h"
#include "KcEdJig.h"
#include "KcEdJigOsnap.h"
#include "KcEdJigOsnapObject.h"
#include "KcEdJigOsnapThread.h"
#include "KyDisplay.h"
#include "KyEditorHarness.h"
#include "KyGlTestSupport.h"
#include "KyRequireDisplay.h"
#include "KyViewArx.h"
#include "KyShownDrawing.h"
#include "KyTestDisplay.h"
#include "resbuf.h"
#include "editor/KyArxInit.h"

// A worker whose search answers an end point at the request after the
// test opens its latch; it counts its searches.
class KyLatchedSnapWorker : public KcEdJigOsnapThread
{
public:
    KyLatchedSnapWorker(KcEdJigOsnapThreadData* data, std::shared_ptr<KyLatch> entered,
                        std::shared_ptr<KyLatch> open)
        : KcEdJigOsnapThread(nullptr, c_dAperturePixels, data, nullptr), m_entered(entered), m_open(open)
    {
    }
    bool getOsnapData(const KcGePoint3d& request, KcDbObjectId& id, KcGePoint3d& point, int32_t& mode,
                      KcGePoint3d& snapPoint, std::map<KcDbObjectId, KcGePoint3d>&) override
    {
        ++searches;
        m_entered->countDown();
        m_open->wait();
        id = KcDbObjectId();
        point = snapPoint = request;
        mode = 1;
        return true;
    }
    std::atomic<int> searches{0};

private:
    std::shared_ptr<KyLatch> m_entered;
    std::shared_ptr<KyLatch> m_open;
};

class KyLatchedJigOsnap : public KcEdJigOsnap
{
public:
    KyLatchedJigOsnap() : KcEdJigOsnap(nullptr) {}
    ~KyLatchedJigOsnap() override { stop(); }
    KyLatchedSnapWorker* latched() const { return static_cast<KyLatchedSnapWorker*>(worker()); }

    std::shared_ptr<KyLatch> entered = std::make_shared<KyLatch>(1);
    std::shared_ptr<KyLatch> open = std::make_shared<KyLatch>(1);

protected:
    KcEdJigOsnapThread* newWorker() override { return new KyLatchedSnapWorker(data(), entered, open); }
};

// The jigs' shared snap settings with OSMODE end point.
class KyJigOsnap : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settings = KcEdImpJigGlobalData::getInstance();
        settings->startCommand();
        settings->setOsmode(1);
    }
    // The command machinery the snaps started goes, the shared settings with it.
    void TearDown() override { Ky::ExitAppFuction(); }

    // The published mode once the worker answered; -1 at the deadline.
    static int waitForMode(KcEdJigOsnap& snap, int wanted)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            KcGePoint3d point;
            int mode = 0;
            snap.getSnappedPoint(point, &mode);
            if (mode == wanted)
                return mode;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return -1;
    }

    KcEdImpJigGlobalData* settings = nullptr;
};

TEST_F(KyJigOsnap, SwitchedOffSnapLeavesPointsAndDrawsNothing)
{
    KyLatchedJigOsnap snap;
    snap.open->countDown();
    ASSERT_TRUE(snap.start(false));
    const struct
    {
        const char* what;
        int osmode;
        bool disabled;
    } cases[] = {{"OSMODE 0", 0, false}, {"bit 0x4000", 0x4001, false}, {"temporarily disabled", 1, true}};
    for (const auto& c : cases) {
        settings->setOsmode(c.osmode);
        std::unique_ptr<KcEdImpJigOsnapTmpDisable> off(c.disabled ? new KcEdImpJigOsnapTmpDisable() : nullptr);
        snap.postRequest(KcGePoint3d(1, 2, 0));
        KcGePoint3d point(5, 6, 7);
        int mode = 9;
        EXPECT_FALSE(snap.getSnappedPoint(point, &mode)) << c.what;
        EXPECT_EQ(point, KcGePoint3d(5, 6, 7)) << c.what;
        EXPECT_EQ(mode, 9) << c.what;
        EXPECT_TRUE(snap.drawShapes().empty()) << c.what;
    }
    EXPECT_EQ(snap.latched()->searches.load(), 0) << "no request reached the worker";
}

TEST_F(KyJigOsnap, ANewerRequestInterruptsTheSearchAndItsOutcomeIsDropped)
{
    KyLatchedJigOsnap snap;
    ASSERT_TRUE(snap.start(false));
    snap.setOffsetMode(0);
    snap.postRequest(KcGePoint3d(1, 1, 0));
    ASSERT_TRUE(snap.entered->wait());
    EXPECT_TRUE(snap.data()->isInterrupted() == false);
    snap.postRequest(KcGePoint3d(2, 2, 0));
    EXPECT_TRUE(snap.data()->isInterrupted()) << "the running search sees the newer request";
    snap.open->countDown();
    ASSERT_EQ(waitForMode(snap, 1), 1);
    KcGePoint3d point;
    snap.getSnappedPoint(point);
    EXPECT_EQ(point, KcGePoint3d(2, 2, 0)) << "only the newer request's outcome is published";

    // The same point once more without a keep distance: the result is
    // cleared, and the worker searches again instead of skipping it.
    const int before = snap.latched()->searches.load();
    snap.postRequest(KcGePoint3d(2, 2, 0));
    ASSERT_EQ(waitForMode(snap, 1), 1);
    EXPECT_EQ(snap.latched()->searches.load(), before + 1);
}

TEST_F(KyJigOsnap, WithoutAResultThePointComesBackWithZZero)
{
    KyLatchedJigOsnap snap;
    ASSERT_TRUE(snap.start(false));
    snap.setOffsetMode(0);
    snap.open->countDown();
    snap.postRequest(KcGePoint3d(1, 1, 0));
    ASSERT_EQ(waitForMode(snap, 1), 1);
    snap.cancelRequest();
    KcGePoint3d point(7, 7, 7);
    int mode = 5;
    EXPECT_TRUE(snap.getSnappedPoint(point, &mode));
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(point, KcGePoint3d(7, 7, 0)) << "offset mode 0: the point itself with z 0";
    EXPECT_TRUE(snap.drawShapes().empty()) << "no request pending";
}

TEST_F(KyJigOsnap, StopWhileTheWorkerWaitsJoinsIt)
{
    KyLatchedJigOsnap snap;
    ASSERT_TRUE(snap.start(false));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(snap.stop());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_EQ(snap.worker(), nullptr);
    EXPECT_EQ(snap.data(), nullptr);
}

TEST(KyJigOsnapWorker, AFarCentreMetOnceIsSnappedWithoutASearch)
{
    TestDisplay display(800.0, 600.0);
    bool regen = false;
    display.viewData().ZoomW(KcGePoint3d(-400, -300, 0), KcGePoint3d(400, 300, 0), regen);
    KcEdJigOsnapThreadData data;
    KcEdJigOsnapThread worker(display.handle, KcEdJigOsnapThread::c_dAperturePixels, &data, nullptr);
    KcDbObjectId circle;
    circle.setFromOldId(0);
    data.m_rememberedCentres.emplace(circle, KcGePoint3d(100, 100, 3));
    KcDbObjectId id;
    KcGePoint3d point;
    KcGePoint3d snapPoint;
    int32_t mode = 0;
    std::map<KcDbObjectId, KcGePoint3d> far;
    ASSERT_TRUE(worker.getOsnapData(KcGePoint3d(109.9, 100, 0), id, point, mode, snapPoint, far));
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(point, KcGePoint3d(100, 100, 0));
    EXPECT_EQ(snapPoint, KcGePoint3d(100, 100, 3));
    EXPECT_FALSE(worker.getOsnapData(KcGePoint3d(110.1, 100, 0), id, point, mode, snapPoint, far))
        << "10 pixels away: the search runs and finds nothing in an empty store";
}

TEST(KyJigOsnapMarkers, MarkerShapesTellTheSnapKind)
{
    const struct
    {
        int mode;
        size_t lines;
    } cases[] = {{2, 3}, {3, 8}, {7, 8}, {11, 2}, {1, 4}, {5, 4}, {10, 4}, {8, 4}};
    for (const auto& c : cases) {
        const std::vector<KcEdJigOsnapShape> glyph = KcEdJigOsnapObjectBase::glyph(100.7, 50.2, c.mode, 10.0);
        EXPECT_EQ(glyph.size(), c.lines) << c.mode;
        for (const KcEdJigOsnapShape& line : glyph) {
            EXPECT_EQ(line.kind, KcEdJigOsnapShape::kLine) << c.mode;
            EXPECT_EQ(line.color, 0xff019801u) << c.mode;
        }
    }
    // The square of an end point and the triangle's truncated corners.
    const std::vector<KcEdJigOsnapShape> square = KcEdJigOsnapObjectBase::glyph(100, 50, 1, 10);
    EXPECT_EQ(square[0].x1, 90);
    EXPECT_EQ(square[0].y1, 40);
    EXPECT_EQ(square[0].x2, 110);
    EXPECT_EQ(square[2].x1, 110);
    EXPECT_EQ(square[2].y1, 60);
    const std::vector<KcEdJigOsnapShape> triangle = KcEdJigOsnapObjectBase::glyph(100.7, 50.2, 2, 10);
    EXPECT_EQ(triangle[0].x1, 100);
    EXPECT_EQ(triangle[0].y1, std::trunc(50.2 - 12 / std::sin(3.14159265358979323846 / 3)));
    EXPECT_EQ(triangle[0].x2, 112);
    // A node: two diagonals and a circle of 20 segments.
    const std::vector<KcEdJigOsnapShape> node = KcEdJigOsnapObjectBase::glyph(100, 50, 4, 13);
    ASSERT_EQ(node.size(), 3u);
    EXPECT_EQ(node[2].kind, KcEdJigOsnapShape::kCircle);
    EXPECT_EQ(node[2].size, 10);
    EXPECT_EQ(node[2].segments, 20u);
}

TEST(KyJigOsnapMarkers, CursorShapesFollowTheCursorTypeAndTheOffset)
{
    const double pixel = 2.0;
    // Type 0, dot style 1: a filled dot of 2.9 mm (58 pixels) and a ring 1.2 times as large.
    std::vector<KcEdJigOsnapShape> dot = KyJigOsnapDrawing::cursorShapes(0, 10, 20, false, 0, 0, pixel, 1, -1, 7);
    ASSERT_EQ(dot.size(), 2u);
    EXPECT_EQ(dot[0].kind, KcEdJigOsnapShape::kSolidCircle);
    EXPECT_DOUBLE_EQ(dot[0].size, 58 * pixel);
    EXPECT_EQ(dot[0].segments, 50u);
    EXPECT_EQ(dot[1].kind, KcEdJigOsnapShape::kCircle);
    EXPECT_DOUBLE_EQ(dot[1].size, 1.2 * 58 * pixel);
    EXPECT_EQ(dot[1].color, 7u);
    // With an offset: three thin arrow lines from the search point, three
    // thick ones first when the arrow has a width.
    dot = KyJigOsnapDrawing::cursorShapes(0, 10, 20, true, 10, 400, pixel, 3, 0.0, 7);
    ASSERT_EQ(dot.size(), 4u);
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(dot[i].kind, KcEdJigOsnapShape::kLine);
        EXPECT_EQ(dot[i].x1, 10);
        EXPECT_EQ(dot[i].y1, 400);
    }
    dot = KyJigOsnapDrawing::cursorShapes(0, 10, 20, true, 10, 400, pixel, 3, 0.5, 7);
    ASSERT_EQ(dot.size(), 7u);
    EXPECT_EQ(dot[1].kind, KcEdJigOsnapShape::kSegment);
    EXPECT_DOUBLE_EQ(dot[1].size, 10 * pixel);
    // Type 3 with an offset: the crosshair on the search point, no arrow.
    const std::vector<KcEdJigOsnapShape> cross = KyJigOsnapDrawing::cursorShapes(3, 10, 20, true, 30, 40, pixel, 1,
                                                                                0.5, 7);
    ASSERT_EQ(cross.size(), 2u);
    EXPECT_EQ(cross[0].kind, KcEdJigOsnapShape::kSegment);
    EXPECT_DOUBLE_EQ((cross[0].x1 + cross[0].x2) / 2, 30);
    EXPECT_DOUBLE_EQ(cross[0].y1, 40);
    EXPECT_DOUBLE_EQ(cross[1].x1, 30);
    // Types 2 and 4: no cursor.
    for (int type : {2, 4})
        EXPECT_TRUE(KyJigOsnapDrawing::cursorShapes(type, 10, 20, true, 30, 40, pixel, 1, 0.5, 7).empty());
}

TEST(KyJigOsnapMarkers, WhiteCursorTurnsBlackOnLightBackgrounds)
{
    const uint32_t white = KyPixel(255, 255, 255, 0);
    EXPECT_EQ(KyJigOsnapDrawing::cursorColorOn(white, KyPixel(250, 250, 0, 255)), uint32_t(KyPixel(0, 0, 0, 200)));
    EXPECT_EQ(KyJigOsnapDrawing::cursorColorOn(white, KyPixel(249, 250, 250, 255)),
              uint32_t(KyPixel(255, 255, 255, 200)));
    EXPECT_EQ(KyJigOsnapDrawing::cursorColorOn(KyPixel(10, 20, 30, 0), KyPixel(255, 255, 255, 255)),
              uint32_t(KyPixel(10, 20, 30, 200)));
    const std::vector<KcEdJigOsnapShape> light =
        KyJigOsnapDrawing::centreCrosses({KcGePoint3d(5, 5, 0)}, 1.0, KyPixel(255, 255, 255, 255));
    ASSERT_EQ(light.size(), 2u);
    EXPECT_EQ(light[0].color, 0xc80a0a0au);
    EXPECT_EQ(KyJigOsnapDrawing::centreCrosses({KcGePoint3d()}, 1.0, 0)[0].color, 0xc8ffffffu);
}

// A jig dragging the end of a line whose settings the test chooses.
class KyOsnapProbeJig : public KcEdJig
{
public:
    KyOsnapProbeJig() : m_line(new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0))) {}
    DragStatus sampler() override
    {
        KcGePoint3d point;
        const DragStatus status = acquirePoint(point, 6);
        m_point = point;
        ++samples;
        return status;
    }
    bool update() override
    {
        m_line->setEndPoint(m_point);
        return true;
    }
    KcDbEntity* entity() const override { return m_line.get(); }

    // The first comes once the drag's snap has started.
    std::atomic<int> samples{0};

private:
    std::unique_ptr<KcDbLine> m_line;
    KcGePoint3d m_point;
};

// Drags of the jig above in the editor harness, whose view is zoomed to a
// quarter of a drawing unit per pixel: a jig's snap with a display.
class KyJigOsnapDrag : public KyEditorTest
{
protected:
    void SetUp() override
    {
        KyEditorTest::SetUp();
        zoomTo(KcGePoint3d(-100, -75, 0), KcGePoint3d(100, 75, 0));
    }
    void zoomTo(const KcGePoint3d& low, const KcGePoint3d& high)
    {
        bool regen = false;
        viewData().ZoomW(low, high, regen);
    }
    void setOsmode(int32_t osmode)
    {
        resbuf value{};
        value.type = 5010;
        value.value.longValue = osmode;
        ASSERT_EQ(Ky::kcedSetVar("OSMODE", &value), 5100);
    }
    void startDrag()
    {
        runCommand("SNAPJIG", 0x40000000, [this] { result = jig.drag(); });
        ASSERT_TRUE(waitForPrompt());
        ASSERT_TRUE(pumpUntil([this] { return jig.samples > 0; }));
        ASSERT_NE(snap(), nullptr);
    }
    // Draws the entities appended since the last call into the view.
    void drawAppended() { doc().RedrawEntities(doc().DataBase().getImpDatabase()->takeNeedUpDisplay()); }
    KcEdJigOsnap* snap() const { return jig.imp()->getOsnap(); }
    // The cursor and the search point of the pending request.
    std::pair<KcGePoint3d, KcGePoint3d> request() const
    {
        KcEdJigOsnapThreadData* data = snap()->data();
        std::lock_guard<std::mutex> lock(data->m_stateLock);
        return {data->m_cursorPoint, data->m_requestPoint};
    }
    // Moves the mouse over the drawing point `at` and waits until the drag
    // asked for a snap there and sampled the move (the window layer hands
    // positions over as floats).
    bool moveTo(const KcGePoint3d& at)
    {
        const int sampled = jig.samples;
        const KcGePoint3d pixel = viewData().DToV(at);
        move(pixel.x, pixel.y);
        return pumpUntil([&] { return jig.samples > sampled && request().first.distanceTo(at) < 1e-4; });
    }
    int snappedMode(KcGePoint3d* point = nullptr) const
    {
        KcGePoint3d p;
        int mode = -1;
        snap()->getSnappedPoint(p, &mode);
        if (point)
            *point = p;
        return mode;
    }
    bool waitForSnappedMode(int wanted)
    {
        return pumpUntil([&] { return snappedMode() == wanted; });
    }

    KyOsnapProbeJig jig;
    std::atomic<int> result{99};
};

TEST_F(KyJigOsnapDrag, TheTouchOffsetIsTurnedByTwentyDegreesLessTheViewAngle)
{
    viewData().SetViewAng(50.0 * 3.14159265358979323846 / 180.0);
    zoomTo(KcGePoint3d(-100, -75, 0), KcGePoint3d(100, 75, 0));
    ASSERT_NEAR(viewData().VlongToDlong(1.0), 0.25, 1e-9);
    jig.setSpecialCursorType(0);
    jig.setOffsetInputPostion(true);
    CommandScope commands;
    ASSERT_NO_FATAL_FAILURE(startDrag());
    snap()->setOffsetMode(1);
    ASSERT_TRUE(moveTo(KcGePoint3d(20, 10, 0)));
    // 16 mm, 320 pixels, 80 drawing units, turned by -30 degrees.
    const auto [cursor, searched] = request();
    EXPECT_NEAR(searched.x - cursor.x, 40.0, 1e-6);
    EXPECT_NEAR(searched.y - cursor.y, 69.28203230275509, 1e-6);
    escape();
    ASSERT_TRUE(finish());
}

TEST_F(KyJigOsnapDrag, AMoveWithinTheKeepDistanceKeepsTheSnapUntilTheWorkerAnswers)
{
    ASSERT_NO_FATAL_FAILURE(setOsmode(1));
    appendTo(doc().DataBase().currentSpaceId(), new KcDbLine(KcGePoint3d(10, 10, 0), KcGePoint3d(60, 10, 0)));
    drawAppended();
    CommandScope commands;
    ASSERT_NO_FATAL_FAILURE(startDrag());
    snap()->setOffsetMode(0);
    ASSERT_TRUE(moveTo(KcGePoint3d(10.5, 10.5, 0)));
    ASSERT_TRUE(waitForSnappedMode(1));

    // While the display's store is held the worker cannot search. A move of
    // 20 pixels (5 units), less than the drag's keep distance of 1.5 mm (30
    // pixels), keeps the end point shown; the worker then finds nothing
    // there (the end lies farther than the aperture).
    const auto holdStore = [&] {
        return std::unique_ptr<SpaceDataForGet>(
            KyDisplay::GetFastSelectData(0, 0, 70, 20, doc().DisplayHandle(), SpaceData::kGetCross, false, 0));
    };
    {
        std::unique_ptr<SpaceDataForGet> held = holdStore();
        ASSERT_NE(held, nullptr);
        ASSERT_TRUE(moveTo(KcGePoint3d(15.5, 10.5, 0)));
        KcGePoint3d point;
        EXPECT_EQ(snappedMode(&point), 1);
        EXPECT_EQ(point, KcGePoint3d(10, 10, 0));
    }
    EXPECT_TRUE(waitForSnappedMode(0)) << "the worker's answer replaces the kept snap";

    // A move of 40 pixels (10 units) from the point of the result clears it
    // at once.
    ASSERT_TRUE(moveTo(KcGePoint3d(10.5, 10.5, 0)));
    ASSERT_TRUE(waitForSnappedMode(1));
    {
        std::unique_ptr<SpaceDataForGet> held = holdStore();
        ASSERT_NE(held, nullptr);
        ASSERT_TRUE(moveTo(KcGePoint3d(20.5, 10.5, 0)));
        EXPECT_EQ(snappedMode(), 0);
    }
    escape();
    ASSERT_TRUE(finish());
}

// The worker's real search reads the view and its store while this thread,
// the OpenGL thread, zooms and draws them anew (run under ThreadSanitizer).
TEST_F(KyJigOsnapDrag, TheWorkerSearchesWhileTheViewIsZoomedAndRegenerated)
{
    ASSERT_NO_FATAL_FAILURE(setOsmode(16383));
    for (int i = 0; i < 40; ++i)
        appendTo(doc().DataBase().currentSpaceId(),
                 new KcDbLine(KcGePoint3d(i * 5.0 - 100, -50, 0), KcGePoint3d(100 - i * 5.0, 50, 0)));
    drawAppended();
    CommandScope commands;
    ASSERT_NO_FATAL_FAILURE(startDrag());
    snap()->setOffsetMode(0);
    for (int i = 0; i < 30; ++i) {
        const KcGePoint3d pixel = viewData().DToV(KcGePoint3d(i * 3.0 - 45, i % 7 - 3.0, 0));
        move(pixel.x, pixel.y);
        const double half = i % 2 ? 100 : 150;
        zoomTo(KcGePoint3d(-half, -0.75 * half, 0), KcGePoint3d(half, 0.75 * half, 0));
        regenerateDocument(doc());
        pumpUntil([] { return true; });
    }
    // Still searching: an end point under the cursor is found.
    zoomTo(KcGePoint3d(-100, -75, 0), KcGePoint3d(100, 75, 0));
    regenerateDocument(doc());
    ASSERT_TRUE(moveTo(KcGePoint3d(-99.8, -50.1, 0)));
    ASSERT_TRUE(waitForSnappedMode(1));
    KcGePoint3d point;
    snappedMode(&point);
    EXPECT_EQ(point, KcGePoint3d(-100, -50, 0));
    escape();
    ASSERT_TRUE(finish());
}

// The drags above with the harness document's view given a window of 800 x
// 600 pixels; a frame is read back after the jig drew on it.
class KyJigOsnapDragGl : public KyJigOsnapDrag
{
protected:
    void SetUp() override
    {
        KyJigOsnapDrag::SetUp();
        KY_REQUIRE_DISPLAY();
        window = std::make_unique<KyGlViewWindow>(doc().GetView(), 800, 600);
        ASSERT_TRUE(window->ready());
        zoomTo(KcGePoint3d(-100, -75, 0), KcGePoint3d(100, 75, 0));
    }
    void TearDown() override
    {
        window.reset();
        KyJigOsnapDrag::TearDown();
    }

    std::unique_ptr<KyGlViewWindow> window;
};

TEST_F(KyJigOsnapDragGl, TheEndPointMarkerIsPaintedAroundTheSnappedEnd)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    ASSERT_NO_FATAL_FAILURE(setOsmode(1));
    // The end lies on a pixel's centre (a quarter unit a pixel), so are the
    // sides of the marker's square, 10 pixels off.
    const KcGePoint3d end(10.125, 10.125, 0);
    appendTo(doc().DataBase().currentSpaceId(), new KcDbLine(end, KcGePoint3d(60.125, 10.125, 0)));
    drawAppended();
    CommandScope commands;
    ASSERT_NO_FATAL_FAILURE(startDrag());
    snap()->setOffsetMode(0);
    ASSERT_TRUE(moveTo(KcGePoint3d(10.6, 10.6, 0)));
    ASSERT_TRUE(waitForSnappedMode(1));

    // Registered after the drag's drawing, the capture reads the frame with it.
    KyGlFrameCapture capture(&doc());
    doc().GetViewArx()->KyOpenGlWindows_OnPaint();
    ASSERT_EQ(capture.frames(), 1);
    const KyGlImage frame = capture.last();
    escape();
    ASSERT_TRUE(finish());

    const KcGePoint3d shown = viewData().DToV(end);
    const int x = int(std::floor(shown.x));
    const int y = int(std::floor(shown.y));
    for (const auto& side : {std::make_pair(x - 10, y), std::make_pair(x + 10, y), std::make_pair(x, y - 10),
                             std::make_pair(x, y + 10)})
        EXPECT_TRUE(pixelIs(frame, side.first, side.second, 1, 152, 1, 8));
    const auto marked = [](const KyGlImage::Pixel& p) {
        return std::abs(p.r - 1) <= 8 && std::abs(p.g - 152) <= 8 && std::abs(p.b - 1) <= 8;
    };
    EXPECT_FALSE(marked(frame.at(x, y))) << "the square is open";
    // Nothing else has the marker's colour.
    int inside = 0;
    int outside = 0;
    for (int row = 0; row < frame.height; ++row)
        for (int column = 0; column < frame.width; ++column)
            if (marked(frame.at(column, row)))
                (std::abs(column - x) <= 11 && std::abs(row - y) <= 11 ? inside : outside) += 1;
    EXPECT_GE(inside, 60);
    EXPECT_EQ(outside, 0);
}
