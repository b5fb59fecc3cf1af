// Frames of instanced block references drawn after a view's own content,
// read back in pixels, and the instance buffers each frame leaves.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "KyEngineFixture.h"
#include "KyBlockInstanceDrawing.h"
#include "KyFrameTestView.h"
#include "KyGlTestSupport.h"
#include "KyOpenGLRenderingManage.h"
#include "KyOpenGLWindows.h"
#include "KyViewData.h"

namespace
{
using Space = KyDisplayBlockReocrdSpace;

// A view of 64 x 48 pixels showing drawing units one to one, whose frames
// draw the instances of a drawing after the view's (empty) store.
class InstanceGl : public KyFrameTestView<KyInstanceTestView>
{
protected:
    // Ky::InitArx runs before the base SetUp and Ky::UnInitArx after the base TearDown, so the
    // engine outlives the view on both ends. When notReady() reports no usable view, SetUp stops
    // here and each test returns early on the same check, leaving drawing and spaces null.
    void SetUp() override
    {
        Ky::InitArx();
        KyFrameTestView::SetUp();
        if (notReady())
            return;
        bool regen = false;
        // The zoom window runs from the origin to (kWidth, kHeight), so one drawing unit spans one
        // pixel and the pixel columns in the tests equal drawing x values.
        viewData->ZoomW(KcGePoint3d(0, 0, 0), KcGePoint3d(kWidth, kHeight, 0), regen);
        viewData->ReCalcData(-1.0);
        drawing = std::make_unique<KyBlockInstanceDrawing>();
        spaces = std::make_unique<KyDisplayBlockReocrdSpaces>(&document);
        // The view only borrows spaces through a raw pointer; the unique_ptr keeps ownership, and
        // TearDown clears the view's pointer before it destroys the object.
        view->spaces = spaces.get();
        // Every reference placed on this layer draws pure red, which is what pixelIs(..., 255, 0,
        // 0) checks for.
        red = drawing->addLayer("Red");
        drawing->setLayerColour(red, 255, 0, 0);
    }
    void TearDown() override
    {
        // handle is set only when the view came up. The instance display is destroyed while the
        // window's context is current, and the view's pointer is cleared first so that no frame
        // can reach a freed object.
        if (handle) {
            KyGLTmpSetCurrentContext current(window());
            view->spaces = nullptr;
            spaces.reset();
        }
        drawing.reset();
        KyFrameTestView::TearDown();
        Ky::UnInitArx();
        KySystemEventManager::destroyInstance();
        KyDrawEventManager::destroyInstance();
    }

    // The drawing point shown at the middle of pixel (x, row from the top).
    KcGePoint3d at(double x, double rowFromTop) const
    {
        // The point adds 0.5 to hit the pixel's centre and flips the row, because screen y counts
        // up from the bottom. For example, rowFromTop 23 with kHeight 48 gives screen y 48 - 1 -
        // 23 + 0.5 = 24.5, which SToD then maps to drawing coordinates.
        return viewData->SToD(KcGePoint3d(x + 0.5, kHeight - 1 - rowFromTop + 0.5, 0));
    }
    bool regen()
    {
        KyGLTmpSetCurrentContext current(window());
        // The regeneration runs under the window's context with no stop test and without the
        // whole-build flag; the result is whether the instance model was built.
        return spaces->regen(drawing->model(), nullptr, false);
    }
    KyGlImage frame()
    {
        // The capture counts the frames drawn while it lives. The frame refreshes the display
        // data, replaces the draw list with the view's store only, and draws once, so exactly one
        // frame is expected and its image is returned.
        KyGlFrameCapture capture(&document);
        KyGLTmpSetCurrentContext current(window());
        manager->updateOpenGLDisplayData(handle, false);
        manager->clearDrawData();
        manager->addDraw(store);
        manager->setDrawData({}, nullptr, nullptr, 0, 0, 10, 100);
        window()->drawToWindow(&modelView, &projection, true, store);
        EXPECT_EQ(capture.frames(), 1);
        return capture.last();
    }
    // Lit pixels of the row between two columns.
    static int litInRow(const KyGlImage& image, int row, int from, int to)
    {
        // A pixel counts as lit when any of its colour channels is nonzero. Both ends are
        // inclusive: from 10 to 50 checks 41 pixels.
        int lit = 0;
        for (int x = from; x <= to; ++x)
            lit += image.at(x, row).r > 0 || image.at(x, row).g > 0 || image.at(x, row).b > 0 ? 1 : 0;
        return lit;
    }
    // A block of one horizontal line, `length` drawing units, on layer "0".
    KcDbObjectId lineBlock(double length)
    {
        // The line takes the default layer, so its colour follows the referencing instance's
        // layer; that is why a reference on "Red" draws red.
        const KcDbObjectId block = drawing->addBlock();
        drawing->addLine(block, KcGePoint3d(0, 0, 0), KcGePoint3d(length, 0, 0));
        return block;
    }
    // Moves the reference and updates its instances.
    void moveTo(const KcDbObjectId& reference, const KcGePoint3d& position)
    {
        KcDbObjectPointer<KcDbBlockReference> open(reference, KcDb::kForWrite);
        // The position is changed on the open reference before upBlockRef reads it. Every
        // reference these tests move is a top reference of an instanced block, so the update is
        // expected to succeed.
        open.m_pObject->setPosition(position);
        EXPECT_TRUE(spaces->upBlockRef(open.m_pObject));
    }
    // The result is null when the block has no record space; callers dereference it directly, so
    // they must regenerate first.
    Space* spaceOf(const KcDbObjectId& block) const { return spaces->findBlockRecordSpace(block); }

    std::unique_ptr<KyBlockInstanceDrawing> drawing;
    std::unique_ptr<KyDisplayBlockReocrdSpaces> spaces;
    KcDbObjectId red;
};

// The 20-unit line placed at x 8 covers columns 8..28, so column 18 is red and column 45 is black.
// After the move to x 36 it covers 36..56, so the colours swap, and column 18 going black shows
// that no copy was left at the old place.
TEST_F(InstanceGl, AMovedReferenceDrawsAtItsNewPlaceOnly)
{
    if (notReady())
        return;
    const KcDbObjectId block = lineBlock(20);
    const KcDbObjectId reference = drawing->addReference(drawing->model(), block, at(8, 23), red);
    ASSERT_TRUE(regen());
    KyGlImage image = frame();
    EXPECT_TRUE(pixelIs(image, 18, 23, 255, 0, 0));
    EXPECT_TRUE(pixelIs(image, 45, 23, 0, 0, 0));

    moveTo(reference, at(36, 23));
    image = frame();
    EXPECT_TRUE(pixelIs(image, 18, 23, 0, 0, 0));
    EXPECT_TRUE(pixelIs(image, 45, 23, 255, 0, 0));
}

TEST_F(InstanceGl, AHighlightedInstanceIsStippledUntilTheHighlightIsCleared)
{
    if (notReady())
        return;
    // The 40-unit line from column 10 covers 10..50. Requiring at least 39 lit pixels of those 41
    // leaves room for the two end pixels.
    const KcDbObjectId reference = drawing->addReference(drawing->model(), lineBlock(40), at(10, 23), red);
    ASSERT_TRUE(regen());
    const int solid = litInRow(frame(), 23, 10, 50);
    EXPECT_GE(solid, 39);
    KcDbObjectPointer<KcDbBlockReference> open(reference, KcDb::kForRead);
    // While highlighted, the row must show some lit pixels but fewer than the solid line. The draw
    // set's only instance then lives in the highlight buffer and none is left in the ordinary
    // instance buffer.
    ASSERT_TRUE(spaces->highlightBlockRef(open.m_pObject, true));
    const int stippled = litInRow(frame(), 23, 10, 50);
    EXPECT_GT(stippled, 0);
    EXPECT_LT(stippled, solid);
    const Space* space = spaceOf(open.m_pObject->blockTableRecord());
    EXPECT_NE(space->drawSets[0]->highlightBuffer, 0u);
    EXPECT_EQ(space->drawSets[0]->instanceBuffer, 0u);
    // Clearing the highlight must bring back the exact solid pixel count, so nothing stays
    // stippled.
    ASSERT_TRUE(spaces->highlightBlockRef(open.m_pObject, false));
    EXPECT_EQ(litInRow(frame(), 23, 10, 50), solid);
}

TEST_F(InstanceGl, AFrameWithoutVisibleInstancesLeavesNoBuffer)
{
    if (notReady())
        return;
    const KcDbObjectId block = lineBlock(20);
    const KcDbObjectId reference = drawing->addReference(drawing->model(), block, at(8, 23), red);
    ASSERT_TRUE(regen());
    frame();
    // After the first frame, the draw set holds buffers for its one visible instance.
    EXPECT_TRUE(spaceOf(block)->drawSets[0]->hasBuffers());

    // Moving the reference 500 units up puts it far above the 48-pixel view. The next frame then
    // draws nothing and every draw set drops both its buffers and its visible list.
    moveTo(reference, at(8, 23) + KcGeVector3d(0, 500, 0));
    const KyGlImage image = frame();
    EXPECT_EQ(litInRow(image, 23, 0, kWidth - 1), 0);
    for (const Space::stuDrawSet* set : spaceOf(block)->drawSets) {
        EXPECT_FALSE(set->hasBuffers());
        EXPECT_TRUE(set->visible.empty());
    }

    // A block left without instances keeps no buffer of an earlier frame.
    moveTo(reference, at(8, 23));
    // With the reference back in view, the frame builds the buffers again before the delete is
    // tested.
    frame();
    EXPECT_TRUE(spaceOf(block)->drawSets[0]->hasBuffers());
    {
        KcDbObjectPointer<KcDbBlockReference> open(reference, KcDb::kForRead);
        // Deleting the block's only reference leaves it with no instances. The following frame
        // must then draw nothing and free the buffers the earlier frame made.
        ASSERT_TRUE(spaces->deleteBlockRef(open.m_pObject));
    }
    EXPECT_EQ(litInRow(frame(), 23, 0, kWidth - 1), 0);
    for (const Space::stuDrawSet* set : spaceOf(block)->drawSets)
        EXPECT_FALSE(set->hasBuffers());
}

TEST_F(InstanceGl, BeyondAHundredSmallInstancesTheRestAreDrawnAsPoints)
{
    if (notReady())
        return;
    // The block is a 2-unit line, so all 150 references are visible and small. They sit on a
    // 15-column grid 4 pixels apart: columns 2..58 and rows 2..38, since i / 15 runs from 0 to 9.
    const KcDbObjectId block = lineBlock(2);
    for (int i = 0; i < 150; ++i)
        drawing->addReference(drawing->model(), block, at(2 + 4 * (i % 15), 2 + 4 * (i / 15)), red);
    ASSERT_TRUE(regen());
    frame();
    const Space::stuDrawSet& set = *spaceOf(block)->drawSets[0];
    // Only 100 of the 150 visible instances are drawn as full instances; the remaining 50 go to
    // the small list and are drawn as points.
    EXPECT_EQ(set.visible.size(), 100u);
    EXPECT_EQ(set.small.size(), 50u);
    EXPECT_EQ(set.instanceCount, 100);
    EXPECT_EQ(set.pointCount, 50);
}

TEST_F(InstanceGl, AnInstanceOnAnOffLayerShowsOnlyItsPartsOnOtherLayers)
{
    if (notReady())
        return;
    const KcDbObjectId blue = drawing->addLayer("Blue");
    drawing->setLayerColour(blue, 0, 0, 255);
    // The block's layer-0 line, at row 10, takes the instance's layer, which is off, so it must
    // not show. The blue line sits 20 units lower, at row 30, and spans columns 10..40, so column
    // 25 must be blue.
    const KcDbObjectId off = drawing->addLayer("Off", false, true);
    drawing->setLayerColour(off, 255, 0, 0);
    const KcDbObjectId block = drawing->addBlock();
    drawing->addLine(block, KcGePoint3d(0, 0, 0), KcGePoint3d(30, 0, 0));
    drawing->addLine(block, KcGePoint3d(0, -20, 0), KcGePoint3d(30, -20, 0), blue);
    drawing->addReference(drawing->model(), block, at(10, 10), off);
    ASSERT_TRUE(regen());
    const KyGlImage image = frame();
    EXPECT_EQ(litInRow(image, 10, 0, kWidth - 1), 0) << "layer 0 follows the instance's layer, which is off";
    EXPECT_TRUE(pixelIs(image, 25, 30, 0, 0, 255));
    // The draw set at index 1 still holds the one instance, because that instance's blue part is
    // drawn.
    EXPECT_EQ(spaceOf(block)->drawSets[1]->instanceCount, 1);
}

TEST_F(InstanceGl, MoreThanTwoHundredClipsDrawTheirInstancesUnclipped)
{
    if (notReady())
        return;
    // 200 clipped references are still drawn clipped, each in its own clip bucket. At 201 the
    // buckets are dropped and all the instances go into the plain instance buffer without clips.
    for (int clips : {200, 201}) {
        KyBlockInstanceDrawing& d = *drawing;
        // The block is made in the current round's drawing, which is replaced at the end of each
        // round.
        const KcDbObjectId block = lineBlock(20);
        // The probe shows its first 8 units only when clipped.
        for (int i = 0; i < clips; ++i) {
            const bool probe = i == 0;
            const KcDbObjectId reference =
                d.addReference(d.model(), block, probe ? at(10, 10) : at(10, 40), red);
            d.clip(reference, rectangle(0, -2, 8, 2));
        }
        ASSERT_TRUE(regen());
        const KyGlImage image = frame();
        const Space::stuDrawSet& set = *spaceOf(block)->drawSets[0];
        EXPECT_TRUE(pixelIs(image, 14, 10, 255, 0, 0)) << clips;
        if (clips == 200) {
            EXPECT_EQ(set.clipBuckets.size(), 200u);
            EXPECT_EQ(set.instanceBuffer, 0u);
            // Column 24 lies on the probe's unclipped line (10..30) but outside its clip (10..18),
            // so it tells a clipped draw from an unclipped one.
            EXPECT_TRUE(pixelIs(image, 24, 10, 0, 0, 0)) << "outside the probe's clip";
        } else {
            EXPECT_TRUE(set.clipBuckets.empty());
            EXPECT_EQ(set.instanceCount, 201);
            EXPECT_TRUE(pixelIs(image, 24, 10, 255, 0, 0)) << "drawn unclipped";
        }
        // The next round uses a fresh drawing.
        {
            KyGLTmpSetCurrentContext current(window());
            // The display is cleared with the window's context current. The drawing and its red
            // layer are then remade, because the old layer id belongs to the drawing being
            // replaced.
            spaces->clear();
        }
        drawing = std::make_unique<KyBlockInstanceDrawing>();
        red = drawing->addLayer("Red");
        drawing->setLayerColour(red, 255, 0, 0);
    }
}

TEST_F(InstanceGl, SelectionOnAnotherThreadNeverMeetsAHalfBuiltModel)
{
    if (notReady())
        return;
    const KcDbObjectId block = drawing->addBlock();
    // The nested 4-unit line sits at (2, 2) inside the block, so each instance shows both the
    // block's own 10-unit line and a nested instance.
    const KcDbObjectId nested = lineBlock(4);
    drawing->addLine(block, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0));
    drawing->addReference(block, nested, KcGePoint3d(2, 2, 0));
    KcDbObjectId reference;
    for (int i = 0; i < 40; ++i)
        reference = drawing->addReference(drawing->model(), block, at(i, 5 + i / 2), red);
    ASSERT_TRUE(regen());
    KcGeMatrix3d transform;
    {
        KcDbObjectPointer<KcDbBlockReference> open(reference, KcDb::kForRead);
        transform = open.m_pObject->blockTransform(true);
    }
    // The box (-1, -1)-(11, 7) in block units holds the block's line (0..10 along x) and the
    // nested line at y 2. Both corners are carried into drawing coordinates by the reference's
    // transform.
    const KcGePoint3d low = transform * KcGePoint3d(-1, -1, 0);
    const KcGePoint3d high = transform * KcGePoint3d(11, 7, 0);

    // Odd while the test thread regenerates, even while the model stands.
    std::atomic<int> rounds{0};
    std::atomic<bool> done{false};
    std::atomic<int> answers{0};
    std::atomic<int> wrong{0};
    std::thread selector([&] {
        KcArray<KcGePoint3d> fence;
        // The fence is a short segment across x 5 of the block's own line, taken into drawing
        // coordinates.
        fence.append(transform * KcGePoint3d(5, -1, 0));
        fence.append(transform * KcGePoint3d(5, 1, 0));
        while (!done.load()) {
            // A model that stood built for the whole call has the block in
            // the rectangle.
            const int before = rounds.load();
            const bool found = spaces->isAllInRectInstance(reference, transform, low.x, low.y, high.x, high.y, 1,
                                                           nullptr);
            // A miss counts as wrong only when the round was even and nonzero before the call and
            // unchanged after it, that is, when the model stood built for the whole call.
            if (before > 0 && before % 2 == 0 && rounds.load() == before && !found)
                wrong.fetch_add(1);
            // Nothing is checked on this answer; the call only has to run against a model being
            // rebuilt.
            spaces->isFenceSelectInstance(-1, -1, 11, 7, reference, KcGeMatrix2d(), fence);
            // The same for a snap on the block's own line.
            const int snapBefore = rounds.load();
            int snaps = 0;
            spaces->hitTestForOsnap(reference, transform, transform * KcGePoint3d(5, 0, 0), nullptr,
                                    [&snaps](const KcGeMatrix3d&, const KcDbObjectId&) { ++snaps; }, 0.5);
            if (snapBefore > 0 && snapBefore % 2 == 0 && rounds.load() == snapBefore && snaps == 0)
                wrong.fetch_add(1);
            answers.fetch_add(1);
        }
    });
    int built = 0;
    for (int round = 0; round < 30; ++round) {
        // The counter goes odd just before the regeneration and back to even right after it, which
        // is the signal the selector reads.
        rounds.fetch_add(1);
        built += regen() ? 1 : 0;
        rounds.fetch_add(1);
        frame();
        // An edit in place while the model stands.
        moveTo(reference, transform * KcGePoint3d(0, 0, 0));
        frame();
    }
    done.store(true);
    selector.join();
    // Every one of the 30 regenerations must build. The last query, made after the thread has
    // stopped, must still find the block in its box.
    EXPECT_EQ(built, 30);
    EXPECT_GT(answers.load(), 0);
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_TRUE(spaces->isAllInRectInstance(reference, transform, low.x, low.y, high.x, high.y, 1, nullptr));
}
} // namespace
