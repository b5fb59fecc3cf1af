/*
 * Exercises the rendering manager on its own and, where a display exists, with a GL context. Its
 * projection and model-view stacks feed a combined matrix read through getMatrix, constructing a
 * manager makes it the current one, texture handles resolve through the view's texture manager,
 * and the dirty and draw stamps wrap back to 1 after their maxima. The FrameMarking fixture drives
 * setDrawData, which gives each unit's VBO pool the frame's draw, point or stroke-line stamp from
 * the unit's size, flags and stroke width and the frame's crowding, or, under a clip boundary,
 * puts the pool into per-clip sets instead. The last tests cover sorting a pool set by format and
 * the store's listing of its pooled OpenGL units, whole or in cursor slices.
 */
#include <gtest/gtest.h>

#include <glad/gl.h>

#include <algorithm>
#include <memory>
#include <set>

#include "KyClipPoints.h"
#include "KyDrawTextureManager.h"
#include "KyFrameTestUnits.h"
#include "KyGLProgram.h"
#include "KyGLProgramCache.h"
#include "KyGLVBOMemPools.h"
#include "KyGlTestSupport.h"
#include "KyOpenGLRenderingManage.h"
#include "KyRequireDisplay.h"
#include "KyViewBase.h"

namespace
{
using Manager = KyOpenGLRenderingManage;

// Entries rise by 0.25 from base, so no two of the test matrices are equal and none is the
// identity, and a product taken in the wrong order shows up in the comparison.
ky_cocos2d::Mat4 matrixOf(float base)
{
    ky_cocos2d::Mat4 m;
    for (int i = 0; i < 16; ++i)
        m.m[i] = base + static_cast<float>(i) * 0.25f;
    return m;
}

// Compares with a tolerance of 1e-3 because products of float matrices pick up rounding; the step
// label and element index name the failing entry.
void expectSame(const ky_cocos2d::Mat4& actual, const ky_cocos2d::Mat4& expected, const char* step)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], 1e-3f) << step << " element " << i;
}
} // namespace

TEST(KyOpenGLRenderingManage, CombinedMatrixFollowsBothStacksThroughPushesAndPops)
{
    Manager manager(nullptr);
    expectSame(manager.getMatrix(Manager::MATRIX_STACK_COMBINED), ky_cocos2d::Mat4::IDENTITY, "fresh");

    const ky_cocos2d::Mat4 p = matrixOf(1.0f);
    const ky_cocos2d::Mat4 m1 = matrixOf(-2.0f);
    const ky_cocos2d::Mat4 m2 = matrixOf(0.5f);
    manager.pushMatrix(Manager::MATRIX_STACK_PROJECTION, p);
    manager.pushMatrix(Manager::MATRIX_STACK_MODELVIEW, m1);
    // The combined matrix is the projection top times the model-view top, in that order.
    expectSame(manager.getMatrix(Manager::MATRIX_STACK_COMBINED), p * m1, "p m1");
    // The multiplying push puts the current top times the given matrix on the stack, so the new
    // top is m1 * m2, not m2 * m1.
    manager.pushMultiplyMatrix(Manager::MATRIX_STACK_MODELVIEW, m2);
    expectSame(manager.getMatrix(Manager::MATRIX_STACK_MODELVIEW), m1 * m2, "model-view top");
    expectSame(manager.getMatrix(Manager::MATRIX_STACK_COMBINED), p * (m1 * m2), "p m1 m2");
    // Another type changes no stack.
    manager.pushMatrix(7, m2);
    expectSame(manager.getMatrix(Manager::MATRIX_STACK_COMBINED), p * (m1 * m2), "type 7");
    expectSame(manager.getMatrix(7), m1 * m2, "type 7 reads the model-view top");
    manager.popMatrix(Manager::MATRIX_STACK_MODELVIEW);
    expectSame(manager.getMatrix(Manager::MATRIX_STACK_COMBINED), p * m1, "after pop");
    manager.popMatrix(Manager::MATRIX_STACK_PROJECTION);
    // With the projection stack back at its bottom identity, the combined matrix is just the
    // model-view top.
    expectSame(manager.getMatrix(Manager::MATRIX_STACK_COMBINED), m1, "after both pops");
    expectSame(manager.getMatrix(Manager::MATRIX_STACK_PROJECTION), ky_cocos2d::Mat4::IDENTITY, "projection");
}

// Before init each stack already holds the identity: a push onto one stack
// leaves the other's top readable, and a multiplying push has a top to use.
TEST(KyOpenGLRenderingManage, StacksHoldTheIdentityBeforeInit)
{
    const ky_cocos2d::Mat4 m = matrixOf(2.0f);
    {
        Manager manager(nullptr);
        manager.pushMatrix(Manager::MATRIX_STACK_MODELVIEW, m);
        expectSame(manager.getMatrix(Manager::MATRIX_STACK_PROJECTION), ky_cocos2d::Mat4::IDENTITY, "projection");
        expectSame(manager.getMatrix(Manager::MATRIX_STACK_COMBINED), m, "combined");
    }
    {
        Manager manager(nullptr);
        manager.pushMultiplyMatrix(Manager::MATRIX_STACK_PROJECTION, m);
        // The top it multiplies onto is the identity present from construction, so the result is m
        // itself.
        expectSame(manager.getMatrix(Manager::MATRIX_STACK_PROJECTION), m, "multiplied onto the identity");
        manager.popMatrix(Manager::MATRIX_STACK_PROJECTION);
        // This second pop is one more than the pushes, and it leaves the bottom identity in place
        // instead of emptying the stack.
        manager.popMatrix(Manager::MATRIX_STACK_PROJECTION);
        expectSame(manager.getMatrix(Manager::MATRIX_STACK_PROJECTION), ky_cocos2d::Mat4::IDENTITY, "bottom kept");
    }
}

TEST(KyOpenGLRenderingManage, DestroyingAnyManagerLeavesNoneCurrent)
{
    auto* first = new Manager(nullptr);
    auto* second = new Manager(nullptr);
    // Each construction makes the new manager current, so the later of the two wins.
    EXPECT_EQ(Manager::getCurrent(), second);
    {
        // The guard makes first current only for its scope and puts the previous current manager
        // back when it ends.
        KyGLTmpSetCurrentRenderingManage scope(first);
        EXPECT_EQ(Manager::getCurrent(), first);
    }
    EXPECT_EQ(Manager::getCurrent(), second);
    // first is not current here, yet deleting it clears the current manager rather than leaving
    // second.
    delete first;
    EXPECT_EQ(Manager::getCurrent(), nullptr);
    delete second;
    EXPECT_EQ(Manager::getCurrent(), nullptr);
}

TEST(KyOpenGLRenderingManage, TextureIdsComeFromTheViewsTextureManager)
{
    KyTestView view(nullptr);
    const uint32_t handle = view.GetTextureManager()->allocTextureHandle("a.png");
    // The view's texture manager now maps the handle to GL texture id 77, which the manager reads
    // through the view it was given.
    view.GetTextureManager()->registTexture(handle, 77);
    Manager manager(&view);
    EXPECT_EQ(manager.getTextureId(handle), 77u);
    // An unregistered handle gives 0, and so does a manager built without a view.
    EXPECT_EQ(manager.getTextureId(handle + 1), 0u);
    EXPECT_EQ(Manager(nullptr).getTextureId(handle), 0u);
    // The resolution goes in as doubles and is read back as floats.
    manager.setRsolutionXY(640.0, 480.0);
    EXPECT_EQ(manager.getRsolutionXY()[0], 640.0f);
    EXPECT_EQ(manager.getRsolutionXY()[1], 480.0f);
}

TEST(KyOpenGLRenderingManageGl, StampWrapMakesEveryProgramUploadItsMatricesAgain)
{
    KY_REQUIRE_DISPLAY();
    KyGlContext context;
    ASSERT_TRUE(context.ready());
    Manager manager(nullptr);
    ASSERT_TRUE(manager.init(32, 32));
    GL::resetStateCache();
    KyGLProgram* plain = manager.getProgramCache()->getGLProgram(6);
    plain->use();
    const int mvp = plain->ky_getUniformLocation(4);
    manager.pushMatrix(Manager::MATRIX_STACK_PROJECTION, matrixOf(1.0f));
    // A single push marks the manager dirty, bringing the dirty stamp to 1.
    ASSERT_EQ(manager.getDirty(), 1u);
    // The program uploads its built-in uniforms at dirty stamp 1.
    plain->ky_setUniformsForBuiltins(&manager);

    // Starting at the maximum, one more step wraps the stamp back to 1, the same stamp the program
    // last uploaded at.
    manager.placeDirtyStamp(Manager::kMaxDirtyStamp);
    manager.addDirty();
    EXPECT_EQ(manager.getDirty(), 1u);
    // The identity overwrites the uploaded matrix, so the read-back below shows whether a fresh
    // upload happened.
    glUniformMatrix4fv(mvp, 1, GL_FALSE, ky_cocos2d::Mat4::IDENTITY.m);
    // The program last uploaded at stamp 1 too; only the reset makes it upload.
    plain->ky_setUniformsForBuiltins(&manager);
    ky_cocos2d::Mat4 read;
    glGetUniformfv(plain->getProgram(), mvp, read.m);
    expectSame(read, matrixOf(1.0f), "after the wrap");

    // From one below the maximum the step lands on kMaxDirtyStamp itself; the stamp wraps only
    // past it.
    manager.placeDirtyStamp(Manager::kMaxDirtyStamp - 1);
    manager.addDirty();
    EXPECT_EQ(manager.getDirty(), Manager::kMaxDirtyStamp);
}

namespace
{
using KyVBO::KyGLVBOMemPoolBase;
using Unit = SpaceData::stuGraphUnit;
namespace U = KyFrameTestUnits;

// Three floats per vertex: two points for line units, three for the triangle.
const std::vector<float> kTwoPoints = {0, 0, 0, 10, 0, 0};
const std::vector<float> kTriangle = {0, 0, 0, 10, 0, 0, 0, 10, 0};

} // namespace

// A store without a view (its pools need no GL context) and a manager at
// frame stamp 7.
struct FrameMarking : ::testing::Test
{
    // Each test starts at draw stamp 7, so a pool stamp equal to getDraw() means the pool was
    // marked in the current frame.
    FrameMarking() { manager.placeDrawStamp(7); }

    // Which stamps of `pool` carry the frame: draw, point, stroke line.
    std::vector<bool> stamped(const KyGLVBOMemPoolBase* pool) const
    {
        const uint16_t frame = manager.getDraw();
        return {pool->drawStamp == frame, pool->pointStamp == frame, pool->stokeLineStamp == frame};
    }
    // Leaves setDrawData's two pointer arguments null and passes the fixture's stroke bounds;
    // smallSize and crowdSize go through unchanged.
    void mark(const std::vector<Unit*>& units, uint32_t smallSize = 10, uint32_t crowdSize = 0)
    {
        manager.setDrawData(units, nullptr, nullptr, smallSize, crowdSize, kStrokeMin, kStrokeMax);
    }

    static constexpr int kStrokeMin = 10;
    static constexpr int kStrokeMax = 100;
    KyVBO::KyVBODisableAssert noContext;
    SpaceData store{nullptr};
    Manager manager{nullptr};
};

TEST_F(FrameMarking, StrokedTrianglesMarkOutlineAndFillByTheirWidth)
{
    struct Case
    {
        int width;
        bool draw;
        bool strokeLine;
    };
    // Bounds 10 and 100: equal to the minimum fills only; strictly between,
    // or -2, both; below the minimum the outline only; at or above the
    // maximum, or 0, the fill only.
    const Case cases[] = {{10, true, false}, {11, true, true},  {50, true, true},  {99, true, true},
                          {-2, true, true},  {9, false, true},  {1, false, true},  {100, true, false},
                          {500, true, false}, {0, true, false}, {-1, true, false}};
    // The frame stamp stays at 7 through every case, so an expected false holds only if no earlier
    // case marked the same pool; each case therefore uses a new colour.
    uint32_t colour = 0x10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Unit* unit = U::unit(store, {U::triangles(store, U::explicitColour(++colour), kTriangle, {0, 1, 2}, c.width)});
        mark({unit});
        EXPECT_EQ(stamped(U::poolOf(unit)), (std::vector<bool>{c.draw, false, c.strokeLine}));
    }
}

// However many small units a frame has, each one's pool is marked: a pool is
// drawn whole, so a unit left unmarked would only vanish with its pool.
constexpr size_t kManySmallUnits = 40000;

TEST_F(FrameMarking, SmallUnitsAreDrawnAsPointsUnlessFlaggedHoweverMany)
{
    // Size 5 is under the small size of 10 that mark passes, so this unit's pool gets only the
    // point stamp, while size 50 is drawn whole.
    Unit* small = U::unit(store, {U::lines(store, U::explicitColour(1), kTwoPoints)}, 5);
    Unit* neverPoint =
        U::unit(store, {U::lines(store, U::explicitColour(2), kTwoPoints)}, 5, SpaceData::c_uiFlagNoPoint);
    Unit* large = U::unit(store, {U::lines(store, U::explicitColour(3), kTwoPoints)}, 50);
    mark({small, neverPoint, large});
    EXPECT_EQ(stamped(U::poolOf(small)), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(stamped(U::poolOf(neverPoint)), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(stamped(U::poolOf(large)), (std::vector<bool>{true, false, false}));

    // A small unit after 40000 others is still drawn as points.
    manager.addDraw(&store);
    Unit* late = U::unit(store, {U::lines(store, U::explicitColour(4), kTwoPoints)}, 5);
    // The same small unit 40000 times, then a new small unit and the large one, so the last two
    // come after a very long run.
    std::vector<Unit*> units(kManySmallUnits, small);
    units.push_back(late);
    units.push_back(large);
    mark(units);
    EXPECT_EQ(stamped(U::poolOf(small)), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(stamped(U::poolOf(late)), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(stamped(U::poolOf(large)), (std::vector<bool>{true, false, false}));
}

// A unit of one pool allocation consults neither flag: small, it is drawn as
// points, bit 22 notwithstanding; otherwise drawn, bit 21 notwithstanding,
// however crowded the frame.
TEST_F(FrameMarking, PoolAllocationUnitsIgnoreTheFlags)
{
    Unit* filler = U::unit(store, {U::lines(store, U::explicitColour(1), kTwoPoints)}, 500);
    Unit* smallNoPoint = U::poolLine(store, U::explicitColour(2), kTwoPoints, 5, SpaceData::c_uiFlagNoPoint);
    Unit* areaSmall = U::poolLine(store, U::explicitColour(3), kTwoPoints, 50, SpaceData::c_uiFlagArea);
    // kCrowdedUnitCount fillers plus the two units under test put the frame over the crowd count,
    // so it is crowded.
    std::vector<Unit*> units(Manager::kCrowdedUnitCount, filler);
    units.insert(units.end(), {smallNoPoint, areaSmall});
    // Small size 10 and crowd size 100: smallNoPoint at 5 counts as small, and areaSmall at 50 is
    // not small but lies within the crowd size.
    mark(units, 10, 100);
    EXPECT_EQ(stamped(U::poolOf(smallNoPoint)), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(stamped(U::poolOf(areaSmall)), (std::vector<bool>{true, false, false}));

    manager.addDraw(&store);
    Unit* late = U::poolLine(store, U::explicitColour(4), kTwoPoints, 5);
    std::vector<Unit*> many(kManySmallUnits, smallNoPoint);
    many.push_back(late);
    mark(many);
    EXPECT_EQ(stamped(U::poolOf(smallNoPoint)), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(stamped(U::poolOf(late)), (std::vector<bool>{false, true, false}));
}

// In a crowded frame, units flagged with bit 21 up to the crowd size are drawn
// as points instead of whole; one that may never be a point is drawn whole.
TEST_F(FrameMarking, CrowdedFramesDrawSmallAreaUnitsAsPoints)
{
    Unit* filler = U::unit(store, {U::lines(store, U::explicitColour(1), kTwoPoints)}, 500);
    // Size 100 equals the crowd size passed below, and 101 on the next unit lies just over it, so
    // the bound is inclusive.
    Unit* areaSmall =
        U::unit(store, {U::lines(store, U::explicitColour(2), kTwoPoints)}, 100, SpaceData::c_uiFlagArea);
    Unit* areaLarge =
        U::unit(store, {U::lines(store, U::explicitColour(3), kTwoPoints)}, 101, SpaceData::c_uiFlagArea);
    Unit* plainSmall = U::unit(store, {U::lines(store, U::explicitColour(4), kTwoPoints)}, 100);
    Unit* areaNeverPoint = U::unit(store, {U::lines(store, U::explicitColour(5), kTwoPoints)}, 100,
                                   SpaceData::c_uiFlagArea | SpaceData::c_uiFlagNoPoint);
    // Two runs: with four fewer fillers the frame holds exactly kCrowdedUnitCount units, and with
    // the full count it holds four more.
    for (const size_t fillers : {size_t(Manager::kCrowdedUnitCount - 4), size_t(Manager::kCrowdedUnitCount)}) {
        SCOPED_TRACE(fillers);
        // Each run starts a new frame, so stamps set in the first run do not count in the second.
        manager.addDraw(&store);
        std::vector<Unit*> units(fillers, filler);
        units.insert(units.end(), {areaSmall, areaLarge, plainSmall, areaNeverPoint});
        mark(units, 10, 100);
        // 10000 units in all are not yet a crowd.
        const bool crowded = fillers + 4 > Manager::kCrowdedUnitCount;
        // In the crowded run areaSmall gets the point stamp and not the draw stamp; otherwise it
        // is drawn whole.
        EXPECT_EQ(stamped(U::poolOf(areaSmall)), (std::vector<bool>{!crowded, crowded, false}));
        EXPECT_EQ(stamped(U::poolOf(areaLarge)), (std::vector<bool>{true, false, false}));
        EXPECT_EQ(stamped(U::poolOf(plainSmall)), (std::vector<bool>{true, false, false}));
        EXPECT_EQ(stamped(U::poolOf(areaNeverPoint)), (std::vector<bool>{true, false, false}));
    }
}

TEST_F(FrameMarking, UnitsUnderAClipBoundaryFillItsSetsInsteadOfStamping)
{
    KyClipPoints* clip = store.AllocClipPoints();
    // Stroked triangles of width 50 lie between the stroke bounds 10 and 100, so without the clip
    // this pool would get both the draw and the stroke-line stamps.
    Unit* clipped = U::unit(store, {U::triangles(store, U::explicitColour(1), kTriangle, {0, 1, 2}, 50)}, 1000, 0,
                            nullptr, clip);
    // Size 5 is under the small size, so this unit belongs in the clip's point set.
    Unit* smallClipped = U::unit(store, {U::lines(store, U::explicitColour(2), kTwoPoints)}, 5, 0, nullptr, clip);
    Unit* plain = U::unit(store, {U::lines(store, U::explicitColour(3), kTwoPoints)});
    // Chained through pNext.
    clipped->pNext = smallClipped;
    // Only the head of the chain is listed; the marking follows pNext to reach smallClipped.
    mark({clipped}, 10);
    // A single plain unit goes through the second argument and is stamped as usual; the clip sets
    // from the previous call are still there afterwards.
    manager.setDrawData({}, plain, nullptr, 10, 0, kStrokeMin, kStrokeMax);

    // Pools under a clip boundary get no frame stamp at all; their use is recorded only in the
    // clip's sets.
    EXPECT_EQ(stamped(U::poolOf(clipped)), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(stamped(U::poolOf(smallClipped)), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(stamped(U::poolOf(plain)), (std::vector<bool>{true, false, false}));
    ASSERT_EQ(manager.getClipDrawData().count(clip), 1u);
    // Each clip boundary gets three sets, for pools to draw, to draw as points and to outline, and
    // the stroked triangle's pool sits in both the draw and the outline sets.
    EXPECT_EQ(*manager.getClipDrawData()[clip], Manager::PoolSet{U::poolOf(clipped)});
    EXPECT_EQ(*manager.getClipDrawMinPointData()[clip], Manager::PoolSet{U::poolOf(smallClipped)});
    EXPECT_EQ(*manager.getClipDrawStokeLineData()[clip], Manager::PoolSet{U::poolOf(clipped)});
    // The clip boundary holds a pointer to the very draw set the manager keeps, not a copy.
    EXPECT_EQ(clip->getTempDrawData(0), manager.getClipDrawData()[clip]);
    // Unchained so the later marking of clipped does not also reach smallClipped.
    clipped->pNext = nullptr;

    // The sets go with clearDrawData (LeakSanitizer sees any left).
    manager.clearDrawData();
    // Clears the temporary draw data held by the store's clip boundaries, the same pointer
    // compared above.
    store.clearClipPointsTempDrawData();
    EXPECT_TRUE(manager.getClipDrawData().empty());
    EXPECT_TRUE(manager.getClipDrawMinPointData().empty());
    EXPECT_TRUE(manager.getClipDrawStokeLineData().empty());
    // A later frame builds them again, and the destructor frees them.
    mark({clipped});
    EXPECT_EQ(manager.getClipDrawData().size(), 1u);
}

TEST_F(FrameMarking, FrameStampWrapResetsThePoolStamps)
{
    Unit* unit = U::unit(store, {U::lines(store, U::explicitColour(1), kTwoPoints)});
    KyGLVBOMemPoolBase* pool = U::poolOf(unit);
    // A stale point stamp shows that the wrap resets every stamp of the pool, not only the draw
    // stamp.
    pool->pointStamp = 9;
    // From one below the maximum, addDraw reaches kMaxDrawStamp without wrapping.
    manager.placeDrawStamp(Manager::kMaxDrawStamp - 1);
    manager.addDraw(&store);
    EXPECT_EQ(manager.getDraw(), Manager::kMaxDrawStamp);
    mark({unit});
    EXPECT_EQ(pool->drawStamp, Manager::kMaxDrawStamp);
    // The next step wraps to 1, and addDraw zeroes the stamps of the store's pools, so a stamp set
    // before the wrap cannot match a new frame.
    manager.addDraw(&store);
    EXPECT_EQ(manager.getDraw(), 1);
    EXPECT_EQ(pool->drawStamp, 0);
    EXPECT_EQ(pool->pointStamp, 0);
}

TEST_F(FrameMarking, SortingASetOrdersItsPoolsByFormat)
{
    // Triangles, lines and points in one unit, each kind in its own pool.
    Unit* unit = U::unit(store, {U::triangles(store, U::explicitColour(1), kTriangle, {0, 1, 2}),
                                 U::lines(store, U::explicitColour(1), kTwoPoints),
                                 U::fill(KyVBO::CreatePointObject(), store, U::explicitColour(1), kTwoPoints)});
    Manager::PoolSet pools;
    // The unit's pData holds the OpenGL object property whose pObject heads a list of VBO objects;
    // each object's range names the pool it lives in.
    for (KyVBOObject* object = static_cast<KyVBOObject*>(static_cast<SpaceData::stuOpenGLObjectPropery*>(unit->pData)->pObject);
         object; object = object->next)
        pools.insert(object->range->pool);
    ASSERT_EQ(pools.size(), 3u);
    // The leading null shows that sortTypeDrawData appends to the vector instead of replacing what
    // it holds.
    std::vector<KyGLVBOMemPoolBase*> sorted{nullptr};
    Manager::sortTypeDrawData(pools, sorted);
    ASSERT_EQ(sorted.size(), 4u);
    EXPECT_EQ(sorted[0], nullptr) << "appended behind what the vector held";
    // The three pools come out in strictly ascending formatCode.
    EXPECT_LT(sorted[1]->formatCode, sorted[2]->formatCode);
    EXPECT_LT(sorted[2]->formatCode, sorted[3]->formatCode);
}

TEST_F(FrameMarking, StoreListsItsPooledOpenGLUnitsInBlockOrder)
{
    std::vector<Unit*> listed{nullptr};
    // On an empty store the result follows the vector: true while it already holds an element,
    // false once it is emptied.
    EXPECT_TRUE(store.GetAllOpenGLObject(listed)) << "the vector is not emptied first";
    EXPECT_EQ(listed.size(), 1u);
    listed.clear();
    EXPECT_FALSE(store.GetAllOpenGLObject(listed));

    // Forty units fill more than one block of 32; one is freed again and a
    // line unit of another kind sits among them.
    std::vector<Unit*> made;
    for (int i = 0; i < 40; ++i)
        made.push_back(U::unit(store, {U::lines(store, U::explicitColour(1), kTwoPoints)}));
    Ky::stuDisplayParam param;
    Unit* other = nullptr;
    // This line unit is built and filed directly rather than through the pool helpers, and it is
    // not in made, so the equality below shows the listing leaves it out.
    ASSERT_TRUE(store.BulidGraphUnitNew(&param, 0, other, 10, 10, 20, 20, 99, true, nullptr, false, false, 0));
    SpaceData::BulidLine(other, nullptr);
    store.AddGraphUnit(other);
    // Freeing made[5] leaves an empty slot in the first block, which the listing must skip; 39
    // units remain.
    store.Free(made[5], true, nullptr);
    made.erase(made.begin() + 5);

    ASSERT_TRUE(store.GetAllOpenGLObject(listed));
    EXPECT_EQ(std::set<Unit*>(listed.begin(), listed.end()), std::set<Unit*>(made.begin(), made.end()));
    EXPECT_EQ(listed.size(), made.size());
    EXPECT_EQ(store.dataBlockCount(), 2u);
    // Slot by slot within a block: the slots fall back only where the next
    // block starts.
    int blockStarts = 0;
    // uiIndex starts again with each block, so exactly one descent means each block was walked in
    // slot order, one after the other.
    for (size_t i = 1; i < listed.size(); ++i)
        blockStarts += listed[i]->uiIndex < listed[i - 1]->uiIndex ? 1 : 0;
    EXPECT_EQ(blockStarts, 1);

    // Taken in slices from a cursor: the same units in the same order.
    for (size_t most : {1, 7, 32, 39, 1000}) {
        SCOPED_TRACE(most);
        SpaceData::stuUnitCursor cursor;
        std::vector<Unit*> sliced;
        size_t slices = 0;
        // Each call appends up to most more units and moves the cursor on; it returns false once
        // nothing is left, so the loop counts the slices.
        while (store.GetOpenGLObjects(cursor, most, sliced)) {
            ++slices;
            // sliced keeps growing: for most 7 it holds 7, 14, 21, 28 and 35 units, then 39 after
            // the sixth slice.
            EXPECT_EQ(sliced.size(), std::min(slices * most, listed.size()));
        }
        EXPECT_EQ(sliced, listed);
        // The slice count is 39 divided by most, rounded up: 39 and 1000 give 1 slice, 32 gives 2,
        // 7 gives 6.
        EXPECT_EQ(slices, (listed.size() + most - 1) / most);
    }
}
