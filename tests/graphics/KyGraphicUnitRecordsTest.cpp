/*
 * Tests small records used while building graphic units. It checks how clip boundaries merge boxes
 * and front and back planes, and how line-property copies aim their pointers. It also checks
 * lineweight classes, and the edge rules of the point-in-polygon test. Last come the scoped
 * regeneration guards, whose counters and block-instance mode nest and are put back when a scope
 * ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "KcArray.h"
#include "KcGeMatrix3d.h"
#include "KcGePoint2d.h"
#include "KernelData.h"
#include "KyClipPoints.h"
#include "KyDisplayParam.h"
#include "KyLineGraphProperty.h"
#include "KyPointInPolyline.h"
#include "KyTempSetRegneBlockInstance.h"
#include "KyTestSupport.h"
#include "KyTmpGraphUnitCount.h"

namespace
{
// Builds a clip from two diagonal corners under an identity matrix. The caller owns the result.
KyClipPoints* boxClip(uint32_t id, double x1, double y1, double x2, double y2, bool inverted)
{
    auto* clip = new KyClipPoints(id);
    KcArray<KcGePoint2d> loop;
    loop.append(KcGePoint2d(x1, y1));
    loop.append(KcGePoint2d(x2, y2));
    clip->initMinMax(&loop, KcGeMatrix3d(), inverted);
    return clip;
}

TEST(ClipBoundaries, MergingBoxesIntersectsOrGivesUp)
{
    struct
    {
        const char* name;
        double x1, y1, x2, y2;
        bool inverted;
        bool hasBox, unbounded;
        double minX, minY, maxX, maxY;
    } cases[] = {
        {"overlapping", 5, 5, 20, 20, false, true, false, 5, 5, 10, 10},
        {"other inverted", 5, 5, 20, 20, true, false, false, 0, 0, 0, 0},
        {"disjoint", 11, 0, 20, 10, false, true, true, 0, 0, 10, 10},
    };
    // An overlapping box leaves the intersection, 5 to 10. An inverted one removes the box, and a
    // disjoint one keeps a box but marks it unbounded.
    KcGeMatrix3d doubled;
    doubled.setToScaling(2.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<KyClipPoints> clip(boxClip(1, 0, 0, 10, 10, false));
        std::unique_ptr<KyClipPoints> other(boxClip(2, c.x1, c.y1, c.x2, c.y2, c.inverted));
        clip->mergeMinMax(*other, doubled);
        EXPECT_EQ(clip->isHaveMinMax(), c.hasBox);
        EXPECT_EQ(clip->isUnbounded(), c.unbounded);
        if (!c.hasBox || c.unbounded)
            continue;
        EXPECT_EQ(clip->getMinPoint(), KcGePoint2d(c.minX, c.minY));
        EXPECT_EQ(clip->getMaxPoint(), KcGePoint2d(c.maxX, c.maxY));
        double minX, minY, maxX, maxY;
        // getInMinMax reports the box scaled by the merge's matrix, so 5 becomes 10 and 10 becomes
        // 20.
        clip->getInMinMax(minX, minY, maxX, maxY);
        EXPECT_EQ(minX, 2 * c.minX);
        EXPECT_EQ(maxY, 2 * c.maxY);
    }
    // An unbounded boundary spreads; a clone carries the boxes but no loops.
    std::unique_ptr<KyClipPoints> clip(boxClip(1, 0, 0, 10, 10, false));
    std::unique_ptr<KyClipPoints> unbounded(boxClip(2, 0, 0, 1, 1, false));
    std::unique_ptr<KyClipPoints> disjoint(boxClip(3, 5, 5, 6, 6, false));
    // Merging a disjoint box makes this boundary unbounded, and merging it in turn makes the first
    // one unbounded too.
    unbounded->mergeMinMax(*disjoint, KcGeMatrix3d());
    clip->mergeMinMax(*unbounded, KcGeMatrix3d());
    EXPECT_TRUE(clip->isUnbounded());
    // The clone has id 0 and is still unbounded, but holds no loops.
    std::unique_ptr<KyClipPoints> clone(clip->cloneOverlapObject());
    EXPECT_EQ(clone->getId(), 0u);
    EXPECT_TRUE(clone->isUnbounded());
    EXPECT_EQ(clone->getClipPoints(), nullptr);
}

TEST(ClipBoundaries, FrontAndBackPlanesMergeToTheNarrowerPair)
{
    KyClipPoints clip(1);
    EXPECT_FALSE(clip.isFrontClipOn());
    // Until set, the front clip is off, with planes at 0.1 and -0.1.
    EXPECT_EQ(clip.getFrontClip(), 0.1);
    EXPECT_EQ(clip.getBackClip(), -0.1);
    KyClipPoints other(2);
    other.initFrontBackClip(true, true, 3.0, -4.0);
    clip.mergeFrontBackClip(other);
    EXPECT_TRUE(clip.isFrontClipOn());
    EXPECT_EQ(clip.getFrontClip(), 3.0);
    EXPECT_EQ(clip.getBackClip(), -4.0);
    other.initFrontBackClip(true, true, 2.0, -1.0);
    // A second merge with 2 and -1 leaves the planes at 3 and -4.
    clip.mergeFrontBackClip(other);
    EXPECT_EQ(clip.getFrontClip(), 3.0);
    EXPECT_EQ(clip.getBackClip(), -4.0);

    KcArray<KcGePoint2d> loop;
    loop.append(KcGePoint2d(1, 2));
    clip.addData(loop, true);
    // Merging a clip with itself appends a copy of its one loop, giving two loops with the same
    // flag.
    clip.Merge(clip);
    ASSERT_EQ(clip.getAllClipPoints().size(), 2u);
    EXPECT_EQ(clip.getLoopFlags(), (std::vector<bool>{true, true}));
    EXPECT_EQ(clip.getAllClipPoints()[1]->at(0), KcGePoint2d(1, 2));
    // Without a GL context nothing is deleted, and the records go.
    clip.initDraw({{1, 2, 3, 4, 6, false}});
    EXPECT_TRUE(clip.isInit());
    clip.clearDraw(true);
    EXPECT_FALSE(clip.isInit());
    EXPECT_TRUE(clip.getDraw().empty());
}

TEST(LineGraphProperties, CopiesPointAtTheirOwnWordsOrStillAtTheLayers)
{
    const Ky::stuLineGraphProperty original;
    EXPECT_EQ(*original.pdwLayerIsShow, 1u);
    EXPECT_EQ(original.uiIsVisible, 1u);
    // A copy aims its colour and lineweight pointers at its own fields, but the layer-show pointer
    // stays on the shared static.
    const Ky::stuLineGraphProperty copy(original);
    EXPECT_EQ(copy.puiColor, &copy.uiColor);
    EXPECT_EQ(copy.puiLineWeight, &copy.uiLineWeight);
    EXPECT_EQ(copy.pdwLayerIsShow, &Ky::stuLineGraphProperty::s_dwLayerIsShowFromEmptyLayerRec);

    const uint32_t layerColor = 0xFF112233u;
    Ky::stuDisplayParam param;
    param.lineGraphProperty.uiColor = 0xFF0000FFu;
    param.pLineGraphProperty = &param.lineGraphProperty;
    param.aryDash = {1.0, -0.5};
    // Copying re-aims the embedded property's pointers at the copy, while pLineGraphProperty still
    // points into the original.
    const Ky::stuDisplayParam paramCopy(param);
    EXPECT_EQ(paramCopy.lineGraphProperty.puiColor, &paramCopy.lineGraphProperty.uiColor);
    EXPECT_EQ(*paramCopy.lineGraphProperty.puiColor, 0xFF0000FFu);
    EXPECT_EQ(paramCopy.pLineGraphProperty, &param.lineGraphProperty);
    EXPECT_EQ(paramCopy.aryDash, param.aryDash);

    CDisplayParam holder;
    holder.m_displayParam.lineGraphProperty.puiColor = &layerColor;
    CDisplayParam holderCopy;
    // A colour pointer aimed outside the record survives assignment, while the lineweight pointer
    // is aimed at the copy's own field.
    holderCopy = holder;
    EXPECT_EQ(holderCopy.m_displayParam.lineGraphProperty.puiColor, &layerColor);
    EXPECT_EQ(holderCopy.m_displayParam.lineGraphProperty.puiLineWeight,
              &holderCopy.m_displayParam.lineGraphProperty.uiLineWeight);
}

TEST(LineGraphProperties, LineweightClassesFollowTheStandardList)
{
    const struct
    {
        uint32_t lineWeight;
        uint8_t lineWeightClass;
    } cases[] = {{0, 0}, {5, 1}, {30, 8}, {17, 0}, {200, 22}, {211, 23}, {300, 23}, {0xFFFFFFFFu, 23}};
    for (const auto& c : cases)
        EXPECT_EQ(Ky::LineWeightClass(c.lineWeight), c.lineWeightClass) << c.lineWeight;
}

TEST(PointInPolygon, EdgesBelowAndLeftAreInside)
{
    const std::vector<KcGePoint2d> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const struct
    {
        double x, y;
        bool inside;
    } cases[] = {{5, 5, true}, {5, 0, true}, {5, 10, false}, {0, 5, true}, {10, 5, false}, {-1, 5, false}};
    std::vector<KcGePoint3d> square3d;
    for (const KcGePoint2d& point : square)
        square3d.emplace_back(point.x, point.y, 7.0);
    for (const auto& c : cases) {
        EXPECT_EQ(KyT::PointInPolyline(square, c.x, c.y), c.inside) << c.x << "," << c.y;
        // The 3D square at z 7 gives the same answers, so z plays no part.
        EXPECT_EQ(KyT::PointInPolyline(square3d, c.x, c.y), c.inside) << c.x << "," << c.y;
    }
    const std::vector<KcGePoint2d> segment{{0, 0}, {10, 10}};
    for (const auto& c : cases)
        EXPECT_FALSE(KyT::PointInPolyline(segment, c.x, c.y));
}

TEST(RegenerationGuards, CountingLimitsHoldOnlyInsideAScope)
{
    // 70000 SHX lines counted outside any scope still leave every limit holding.
    for (int i = 0; i < 70000; ++i)
        KyTmpGraphUnitCount::AddLineShxNum();
    EXPECT_TRUE(KyTmpGraphUnitCount::IsInShxNum());
    EXPECT_TRUE(KyTmpGraphUnitCount::IsInPolylineWidthLineNum());
    EXPECT_TRUE(KyTmpGraphUnitCount::IsInPolylineWidthDashedLineNum());
    EXPECT_TRUE(KyTmpGraphUnitCount::IsInTrueTypeTextNum());
    {
        KyTmpGraphUnitCount outer;
        for (int i = 0; i < 10; ++i)
            KyTmpGraphUnitCount::AddLineShxNum();
        // Inside a scope, 100000 width lines go past the limit.
        KyTmpGraphUnitCount::AddPolylineWidthLineNum(100000);
        EXPECT_FALSE(KyTmpGraphUnitCount::IsInPolylineWidthLineNum());
        {
            // An inner scope starts its own counts, so the width-line limit holds again, and 60000
            // SHX lines break it.
            KyTmpGraphUnitCount inner;
            EXPECT_TRUE(KyTmpGraphUnitCount::IsInPolylineWidthLineNum());
            for (int i = 0; i < 60000; ++i)
                KyTmpGraphUnitCount::AddLineShxNum();
            EXPECT_FALSE(KyTmpGraphUnitCount::IsInShxNum());
        }
        // The outer scope counts on with its own counts.
        EXPECT_TRUE(KyTmpGraphUnitCount::IsInShxNum());
        EXPECT_FALSE(KyTmpGraphUnitCount::IsInPolylineWidthLineNum());
        // The outer count of 10 resumes: 59989 more makes 59999, still within the limit, and one
        // more makes 60000, past it.
        for (int i = 0; i < 59989; ++i)
            KyTmpGraphUnitCount::AddLineShxNum();
        EXPECT_TRUE(KyTmpGraphUnitCount::IsInShxNum());
        KyTmpGraphUnitCount::AddLineShxNum();
        EXPECT_FALSE(KyTmpGraphUnitCount::IsInShxNum());
    }
    EXPECT_TRUE(KyTmpGraphUnitCount::IsInShxNum());
    // When the last scope ends, counting is no longer active.
    EXPECT_FALSE(KernelData::get().unitCountActive);
}

TEST(RegenerationGuards, TheTestCounterIsPrintedToTheDebuggerOutput)
{
    CapturedDebugOutput output;
    {
        KyTmpGraphUnitCount guard;
        for (int i = 0; i < 3; ++i)
            KyTmpGraphUnitCount::AddTestNum();
        // Prints the scope's count, 3, to the captured debugger output as "TestNum:3".
        KyTmpGraphUnitCount::PrintTestNum();
    }
    ASSERT_FALSE(output.lines().empty());
    EXPECT_EQ(output.lines().back(), "TestNum:3");
}

TEST(RegenerationGuards, BlockInstanceModeIsPutBack)
{
    EXPECT_FALSE(KyTempSetRegneBlockInstance::isRegneBlockInstance());
    EXPECT_EQ(KyTempSetRegneBlockInstance::regneBlockInstanceViewScale(), 1.0);
    {
        KyTempSetRegneBlockInstance outer(2.5);
        {
            // The inner scale of 4 applies inside its scope. Leaving it brings back 2.5, and
            // leaving the outer scope turns the mode off with scale 1.
            KyTempSetRegneBlockInstance inner(4.0);
            EXPECT_EQ(KyTempSetRegneBlockInstance::regneBlockInstanceViewScale(), 4.0);
        }
        EXPECT_TRUE(KyTempSetRegneBlockInstance::isRegneBlockInstance());
        EXPECT_EQ(KyTempSetRegneBlockInstance::regneBlockInstanceViewScale(), 2.5);
    }
    EXPECT_FALSE(KyTempSetRegneBlockInstance::isRegneBlockInstance());
    EXPECT_EQ(KyTempSetRegneBlockInstance::regneBlockInstanceViewScale(), 1.0);
}
} // namespace
