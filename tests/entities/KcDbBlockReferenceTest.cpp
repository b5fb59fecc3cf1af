/*
 * Checks the geometry, extents, filing and bookkeeping of block references, plus the class
 * registrations and dimension behaviour that rest on them. Blocks, references and attributes are
 * made in the fixture's database through addBlock, append, addReference and addAttribute. Each
 * test builds its own block, then drives the reference through its public methods or through
 * KyBlockReferenceAccess. Most tests are tables of cases, each traced from a fixed starting state
 * so that the expected numbers can be worked out by hand. Block records reached through blockImp
 * have their cached extents cleared where a test needs a fresh computation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "KcDbDimension.h"
#include "KcDbDwgCopyFiler.h"
#include "KcDbDwgFilerImplement.h"
#include "KcDbLine.h"
#include "KcDbMline.h"
#include "KcDbSpatialFilter.h"
#include "KcDbUndoFiler.h"
#include "KcRxClass.h"
#include "KyBlockReferenceTestSupport.h"
#include "KyMemoryFileFiler.h"
#include "KyResbufList.h"

namespace
{
constexpr double kPi = 3.141592653589793;
// Scale factors are kept as floats.
constexpr double kFloatTol = 1e-6;

using BlockReference = BlockReferenceTest;

// The point is taken by value, so transformBy never changes the caller's point.
KcGePoint3d mapped(const KcGeMatrix3d& transform, KcGePoint3d point)
{
    return point.transformBy(transform);
}

TEST_F(BlockReference, BlockTransformMapsBlockPointsOntoThePlacement)
{
    const KcDbObjectId block = addBlock("B", KcGePoint3d(1, 1, 0));
    KcDbBlockReference reference(KcGePoint3d(100, 50, 7), block);
    reference.setRotation(kPi / 2);
    reference.setScaleFactors(KcGeScale3d(2, 3, 1));
    // Worked: (2, 1, 0) minus the base (1, 1, 0) is (1, 0, 0); scaling by (2, 3, 1) gives (2, 0,
    // 0); a quarter turn gives (0, 2, 0); adding the position gives (100, 52, 7). The flat
    // transform gives the same point with Z 0.
    EXPECT_TRUE(isNear(mapped(reference.blockTransform(false), KcGePoint3d(2, 1, 0)), 100, 52, 7));
    EXPECT_TRUE(isNear(mapped(reference.blockTransform(true), KcGePoint3d(2, 1, 0)), 100, 52, 0));

    // A base point with a Z of its own: flat drops it as it drops the position's.
    const KcDbObjectId raised = addBlock("Raised", KcGePoint3d(0, 0, 5));
    KcDbBlockReference onRaised(KcGePoint3d(0, 0, 7), raised);
    // (1, 0, 5) minus the base (0, 0, 5) plus the position (0, 0, 7) is (1, 0, 7). Flat drops both
    // Zs, so the point keeps its Z of 5.
    EXPECT_TRUE(isNear(mapped(onRaised.blockTransform(false), KcGePoint3d(1, 0, 5)), 1, 0, 7));
    EXPECT_TRUE(isNear(mapped(onRaised.blockTransform(true), KcGePoint3d(1, 0, 5)), 1, 0, 5));

    // Without a block the base point is the origin.
    const KcDbBlockReference unplaced(KcGePoint3d(3, 4, 0), KcDbObjectId::kNull);
    // (1, 1, 1) plus the position (3, 4, 0) is (4, 5, 1), with no base point subtracted.
    EXPECT_TRUE(isNear(mapped(unplaced.blockTransform(false), KcGePoint3d(1, 1, 1)), 4, 5, 1));
}

TEST_F(BlockReference, NewReferencesHaveTheirDefaults)
{
    const KcDbBlockReference reference;
    EXPECT_EQ(reference.position(), KcGePoint3d::kOrigin);
    EXPECT_EQ(reference.rotation(), 0.0);
    EXPECT_EQ(reference.scaleFactors(), KcGeScale3d(1, 1, 1));
    EXPECT_TRUE(reference.blockTableRecord().isNull());
    // A new reference answers isReFindFilter with true, and it has neither an attribute list nor
    // an attribute iterator.
    EXPECT_TRUE(reference.isReFindFilter());
    EXPECT_EQ(reference.GetInnerListId(), nullptr);
    EXPECT_EQ(reference.attributeIterator(), nullptr);

    KcDbBlockReference scaled;
    scaled.setScaleFactors(KcGeScale3d(0.1, 1.0 / 3.0, 7));
    EXPECT_EQ(scaled.scaleFactors().sx, double(0.1f)) << "scale factors are kept as floats";
    EXPECT_EQ(scaled.scaleFactors().sy, double(1.0f / 3.0f));
}

// Describes one transform and the state it should leave. Every case starts from the same reference
// at (1, 2, 3) with rotation 0.25 and scale (1, 2, 0.5).
struct TransformCase
{
    const char* what;
    KcGeMatrix3d transform;
    KcGeVector3d normal;
    KcGePoint3d position;
    double rotation;
    KcGeScale3d scale;
};

TEST_F(BlockReference, TransformByMovesTurnsAndScalesButKeepsTheNormal)
{
    const KcGePoint3d start(1, 2, 3);
    const KcGeScale3d startScale(1, 2, 0.5);
    // Uniform scaling by 3 triples the position and the scale and keeps the rotation. A turn of
    // 0.5 about Z adds 0.5 to the rotation under a +Z normal but subtracts it under -Z, giving
    // -0.25, because the rotation is measured in the reference's own plane. Mirroring in X negates
    // the position's x and adds a half turn, while the scale stays as it was.
    const TransformCase cases[] = {
        {"uniform scaling by 3", KcGeMatrix3d::scaling(3.0), KcGeVector3d::kZAxis, KcGePoint3d(3, 6, 9), 0.25,
         KcGeScale3d(3, 6, 1.5)},
        {"rotation by 0.5 about Z", KcGeMatrix3d::rotation(0.5, KcGeVector3d::kZAxis), KcGeVector3d::kZAxis,
         KcGePoint3d(std::cos(0.5) - 2 * std::sin(0.5), std::sin(0.5) + 2 * std::cos(0.5), 3), 0.75, startScale},
        {"the same rotation, normal -Z", KcGeMatrix3d::rotation(0.5, KcGeVector3d::kZAxis), -KcGeVector3d::kZAxis,
         KcGePoint3d(std::cos(0.5) - 2 * std::sin(0.5), std::sin(0.5) + 2 * std::cos(0.5), 3), -0.25, startScale},
        {"mirror in X", KcGeMatrix3d::scaling(-1, 1, 1), KcGeVector3d::kZAxis, KcGePoint3d(-1, 2, 3), 0.25 + kPi,
         startScale},
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The block is null, so no base point enters the placement.
        KcDbBlockReference reference(start, KcDbObjectId::kNull);
        reference.setRotation(0.25);
        reference.setScaleFactors(startScale);
        reference.setNormal(c.normal);
        ASSERT_EQ(reference.transformBy(c.transform), Kcad::eOk);
        EXPECT_TRUE(isNear(reference.position(), c.position.x, c.position.y, c.position.z));
        EXPECT_NEAR(reference.rotation(), c.rotation, 1e-12);
        EXPECT_NEAR(reference.scaleFactors().sx, c.scale.sx, kFloatTol);
        EXPECT_NEAR(reference.scaleFactors().sy, c.scale.sy, kFloatTol);
        EXPECT_NEAR(reference.scaleFactors().sz, c.scale.sz, kFloatTol);
        EXPECT_EQ(reference.normal(), c.normal);
    }
}

TEST_F(BlockReference, ExplodeTransformCarriesTheOuterMirror)
{
    // Each row gives the outer scale whose mirror is carried into the nested reference. Only the
    // signs of the outer scale are applied: a negative sx alone negates sx and adds a half turn,
    // negative sx and sy negate both and keep the rotation, and a negative sz negates sz.
    // Magnitudes such as 2, 3 and 4 never reach the nested scale.
    const struct
    {
        KcGeScale3d outer;
        double rotation;
        KcGeScale3d scale;
    } cases[] = {
        {KcGeScale3d(2, 3, 4), 0.25, KcGeScale3d(1, 2, 0.5)},
        {KcGeScale3d(-2, 3, 4), 0.25 + kPi, KcGeScale3d(-1, 2, 0.5)},
        {KcGeScale3d(-2, -3, 4), 0.25, KcGeScale3d(-1, -2, 0.5)},
        {KcGeScale3d(2, 3, -4), 0.25, KcGeScale3d(1, 2, -0.5)},
    };
    for (const auto& c : cases) {
        KcDbBlockReference nested(KcGePoint3d(1, 0, 0), KcDbObjectId::kNull);
        nested.setRotation(0.25);
        nested.setScaleFactors(KcGeScale3d(1, 2, 0.5));
        ASSERT_EQ(KyBlockReferenceAccess::explodeTransform(nested, KcGeMatrix3d::translation(KcGeVector3d(0, 5, 0)),
                                                           c.outer),
                  Kcad::eOk);
        // The outer translation by (0, 5, 0) moves the position from (1, 0, 0) to (1, 5, 0).
        EXPECT_TRUE(isNear(nested.position(), 1, 5, 0));
        EXPECT_NEAR(nested.rotation(), c.rotation, 1e-12) << c.outer.sx << " " << c.outer.sy;
        EXPECT_EQ(nested.scaleFactors(), c.scale) << c.outer.sx << " " << c.outer.sy << " " << c.outer.sz;
    }
}

TEST_F(BlockReference, MirrorFlipsTheNormalAndTurnsTheReference)
{
    const struct
    {
        KcGePoint3d first;
        KcGePoint3d second;
        KcGePoint3d position;
        double rotation;
    } cases[] = {
        {KcGePoint3d(0, 0, 0), KcGePoint3d(0, 10, 0), KcGePoint3d(-5, 0, 0), 0.0},
        {KcGePoint3d(0, 10, 0), KcGePoint3d(0, 0, 0), KcGePoint3d(-5, 0, 0), 0.0},
        {KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(5, 0, 0), kPi},
    };
    for (const auto& c : cases) {
        KcDbBlockReference reference(KcGePoint3d(5, 0, 0), KcDbObjectId::kNull);
        ASSERT_EQ(reference.Mirror(c.first, c.second), Kcad::eOk);
        EXPECT_TRUE(isNear(reference.position(), c.position.x, c.position.y, c.position.z));
        EXPECT_EQ(reference.normal(), KcGeVector3d(0, 0, -1));
        EXPECT_NEAR(reference.rotation(), c.rotation, 1e-12);
        EXPECT_EQ(reference.scaleFactors(), KcGeScale3d(1, 1, 1));
    }

    // Back again: the normal returns to +Z and the further half turn makes a
    // whole one, which is no turn.
    KcDbBlockReference twice(KcGePoint3d(5, 0, 0), KcDbObjectId::kNull);
    twice.Mirror(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0));
    twice.Mirror(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0));
    EXPECT_EQ(twice.normal(), KcGeVector3d::kZAxis);
    // The rotation is compared exactly, so the two half turns must come back as 0 and not as 2 pi.
    EXPECT_EQ(twice.rotation(), 0.0);

    KcDbBlockReference same(KcGePoint3d(5, 0, 0), KcDbObjectId::kNull);
    same.setRotation(0.5);
    // Two equal points give no mirror line; the call is refused and the position, normal and
    // rotation are all left as they were.
    EXPECT_EQ(same.Mirror(KcGePoint3d(1, 1, 0), KcGePoint3d(1, 1, 0)), Kcad::eInvalidInput);
    EXPECT_EQ(same.position(), KcGePoint3d(5, 0, 0));
    EXPECT_EQ(same.normal(), KcGeVector3d::kZAxis);
    EXPECT_EQ(same.rotation(), 0.5);
}

TEST_F(BlockReference, SetBlockTransformTakesOnlyScaledOrthogonalMatrices)
{
    // Built as translation times rotation times uniform scaling, so the matrix scales by 2, turns
    // by 0.3 and then moves to (5, 6, 0).
    const KcGeMatrix3d placed = KcGeMatrix3d::translation(KcGeVector3d(5, 6, 0)) *
                                KcGeMatrix3d::rotation(0.3, KcGeVector3d::kZAxis) * KcGeMatrix3d::scaling(2.0);
    KcDbBlockReference reference(KcGePoint3d(1, 1, 1), KcDbObjectId::kNull);
    reference.setNormal(KcGeVector3d(0, 1, 0));
    ASSERT_EQ(reference.setBlockTransform(placed), Kcad::eOk);
    EXPECT_TRUE(isNear(reference.position(), 5, 6, 0));
    EXPECT_NEAR(reference.scaleFactors().sx, 2, kFloatTol);
    EXPECT_NEAR(reference.scaleFactors().sy, 2, kFloatTol);
    // Although the matrix scales uniformly, sz is expected to stay exactly 1.0 while sx and sy
    // become 2.
    EXPECT_EQ(reference.scaleFactors().sz, 1.0);
    EXPECT_NEAR(reference.rotation(), 0.3, 1e-12);
    EXPECT_EQ(reference.normal(), KcGeVector3d(0, 1, 0)) << "the normal is not taken from the matrix";

    KcGeMatrix3d sheared;
    // The second axis (1, 1, 0) lies 45 degrees from the first, so the axes are not perpendicular.
    sheared.setCoordSystem(KcGePoint3d(9, 9, 9), KcGeVector3d(1, 0, 0), KcGeVector3d(1, 1, 0), KcGeVector3d(0, 0, 1));
    const struct
    {
        const char* what;
        KcGeMatrix3d matrix;
    } refused[] = {
        {"singular", KcGeMatrix3d::scaling(1, 1, 0)},
        {"axes not perpendicular", sheared},
    };
    // Each refused matrix must leave the placement set by the accepted matrix above.
    for (const auto& r : refused) {
        EXPECT_EQ(reference.setBlockTransform(r.matrix), Kcad::eInvalidInput) << r.what;
        EXPECT_TRUE(isNear(reference.position(), 5, 6, 0)) << r.what;
        EXPECT_NEAR(reference.rotation(), 0.3, 1e-12) << r.what;
    }
}

TEST_F(BlockReference, ExtentsAreTheBoxOfAllEightTransformedCorners)
{
    const KcDbObjectId block = addBlock("Square");
    append(block, new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 10, 0)));
    KcDbBlockReference reference(KcGePoint3d::kOrigin, block);
    reference.setRotation(kPi / 4);
    // The block's box (0, 0)-(10, 10) turned by 45 degrees has corners at (0, 0), (half, half),
    // (-half, half) and (0, 2 half), with half about 7.07. This gives the box from (-half, 0) to
    // (half, 2 half).
    const double half = 10 * std::sqrt(0.5);
    // The cached and uncached paths must agree.
    for (bool useCache : {false, true}) {
        KcDbExtents extents;
        ASSERT_EQ(reference.getGeomExtents(extents, useCache), Kcad::eOk);
        EXPECT_TRUE(isNear(extents.minPoint(), -half, 0, 0, 1e-9)) << useCache;
        EXPECT_TRUE(isNear(extents.maxPoint(), half, 2 * half, 0, 1e-9)) << useCache;
    }
    KcDbExtents exact;
    ASSERT_EQ(KyBlockReferenceAccess::exactExtents(reference, exact, true), Kcad::eOk);
    EXPECT_TRUE(isNear(exact.minPoint(), -half, 0, 0, 1e-9));
    EXPECT_TRUE(isNear(exact.maxPoint(), half, 2 * half, 0, 1e-9));

    KcDbExtents fitted;
    ASSERT_EQ(reference.geomExtentsBestFit(fitted, KcGeMatrix3d::rotation(-kPi / 4, KcGeVector3d::kZAxis), true),
              Kcad::eOk);
    // Turned back, the eight corners of the turned box span (-5, -5) to (15, 15).
    EXPECT_TRUE(isNear(fitted.minPoint(), -5, -5, 0, 1e-9));
    EXPECT_TRUE(isNear(fitted.maxPoint(), 15, 15, 0, 1e-9));
    KcDbExtents same;
    // With the identity as the fit, the box equals the exact extents.
    ASSERT_EQ(reference.geomExtentsBestFit(same, KcGeMatrix3d::kIdentity, true), Kcad::eOk);
    EXPECT_EQ(same.minPoint(), exact.minPoint());

    const KcDbBlockReference unplaced(KcGePoint3d::kOrigin, KcDbObjectId::kNull);
    KcDbExtents untouched(KcGePoint3d(1, 1, 1), KcGePoint3d(2, 2, 2));
    // A reference without a block answers eNotApplicable and leaves the given extents as they
    // were.
    EXPECT_EQ(unplaced.getGeomExtents(untouched, true), Kcad::eNotApplicable);
    EXPECT_EQ(KyBlockReferenceAccess::exactExtents(unplaced, untouched, false), Kcad::eNotApplicable);
    EXPECT_EQ(untouched.minPoint(), KcGePoint3d(1, 1, 1));

    const KcDbBlockReference onEmpty(KcGePoint3d::kOrigin, addBlock("Empty"));
    EXPECT_EQ(onEmpty.getGeomExtents(untouched, false), Kcad::eNotApplicable) << "the block's own failure";
}

TEST_F(BlockReference, ExactExtentsRespectTheLimitAndExternalReferences)
{
    const KcDbObjectId block = addBlock("Many");
    // 300 lines at x = 0 to 299, each from y = 0 to 1. Placed at (0, 5, 0), they span (0, 5, 0) to
    // (299, 6, 0).
    for (int i = 0; i < 300; ++i)
        append(block, new KcDbLine(KcGePoint3d(i, 0, 0), KcGePoint3d(i, 1, 0)));
    const KcDbBlockReference reference(KcGePoint3d(0, 5, 0), block);
    KcDbExtents extents;
    ASSERT_EQ(KyBlockReferenceAccess::exactExtents(reference, extents, true), Kcad::eOk);
    EXPECT_EQ(extents.minPoint(), KcGePoint3d(0, 5, 0));
    EXPECT_EQ(extents.maxPoint(), KcGePoint3d(299, 6, 0));

    // A 301st entity makes the limited walk give up with eNotApplicable; the unlimited walk still
    // succeeds and reaches x = -1.
    append(block, new KcDbLine(KcGePoint3d(-1, 0, 0), KcGePoint3d(-1, 1, 0)));
    EXPECT_EQ(KyBlockReferenceAccess::exactExtents(reference, extents, true), Kcad::eNotApplicable);
    ASSERT_EQ(KyBlockReferenceAccess::exactExtents(reference, extents, false), Kcad::eOk);
    EXPECT_EQ(extents.minPoint(), KcGePoint3d(-1, 5, 0));

    // Once the block is marked as coming from an external reference, the exact extents are refused
    // with eInvalidInput.
    blockImp(block)->setIsFromExternalReference(true);
    EXPECT_EQ(KyBlockReferenceAccess::exactExtents(reference, extents, false), Kcad::eInvalidInput);
}

TEST_F(BlockReference, ExactExtentsStopAtTheReferenceItselfAndSkipHiddenEntities)
{
    const KcDbObjectId block = addBlock("Self");
    append(block, new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0)));
    auto* hidden = new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(50, 50, 0));
    hidden->setVisibility(KcDb::kInvisible);
    append(block, hidden);
    // The reference sits in its own block at (100, 100, 0), so walking it fully would never end.
    const KcDbObjectId self = append(block, new KcDbBlockReference(KcGePoint3d(100, 100, 0), block));
    append(block, new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(2, 3, 0)));

    KcDbObjectPointer<KcDbBlockReference> reference(self, KcDb::kForRead);
    ASSERT_EQ(reference.m_openStatus, Kcad::eOk);
    KcDbExtents extents;
    ASSERT_EQ(KyBlockReferenceAccess::exactExtents(*reference.m_pObject, extents, false), Kcad::eOk);
    // Counted, the hidden line would push the maximum to (150, 150, 0). The last line, (0, 0)-(2,
    // 3) placed at (100, 100), gives the maximum (102, 103, 0).
    EXPECT_EQ(extents.minPoint(), KcGePoint3d(100, 100, 0));
    EXPECT_EQ(extents.maxPoint(), KcGePoint3d(102, 103, 0)) << "only the line appended after the reference";
}

TEST_F(BlockReference, BlockCyclesLeaveTheCyclicReferenceOut)
{
    // A holds a line and a reference to itself.
    const KcDbObjectId selfBlock = addBlock("A");
    append(selfBlock, new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 2, 0)));
    append(selfBlock, new KcDbBlockReference(KcGePoint3d(50, 50, 0), selfBlock));
    // B and C hold references to each other.
    const KcDbObjectId b = addBlock("B");
    const KcDbObjectId c = addBlock("C");
    append(b, new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0)));
    append(b, new KcDbBlockReference(KcGePoint3d(10, 0, 0), c));
    append(c, new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0)));
    append(c, new KcDbBlockReference(KcGePoint3d(0, 10, 0), b));
    // D holds nothing but a reference to itself.
    const KcDbObjectId alone = addBlock("D");
    append(alone, new KcDbBlockReference(KcGePoint3d(5, 5, 0), alone));

    const struct
    {
        KcDbObjectId block;
        Kcad::ErrorStatus status;
        KcGePoint3d low;
        KcGePoint3d high;
    } cases[] = {
        {selfBlock, Kcad::eOk, KcGePoint3d(0, 0, 0), KcGePoint3d(1, 2, 0)},
        {b, Kcad::eOk, KcGePoint3d(0, 0, 0), KcGePoint3d(11, 1, 0)},
        {alone, Kcad::eNotApplicable, KcGePoint3d(), KcGePoint3d()},
    };
    for (const auto& k : cases) {
        for (bool exact : {false, true}) {
            // Every query starts without a cached box.
            for (KcDbObjectId block : {selfBlock, b, c, alone})
                blockImp(block)->inValidExtents();
            const KcDbBlockReference reference(KcGePoint3d::kOrigin, k.block);
            KcDbExtents extents;
            const Kcad::ErrorStatus status = exact ? KyBlockReferenceAccess::exactExtents(reference, extents, false)
                                                   : reference.getGeomExtents(extents, false);
            ASSERT_EQ(status, k.status) << exact;
            if (status != Kcad::eOk)
                continue;
            EXPECT_EQ(extents.minPoint(), k.low) << exact;
            EXPECT_EQ(extents.maxPoint(), k.high) << exact;
        }
    }
}

TEST_F(BlockReference, SortDrawAndExternalBlockNamesLiveInExtendedData)
{
    KcDbBlockReference reference;
    EXPECT_FALSE(reference.isSortDrawEntity());
    reference.setSortDrawEntity(true);
    EXPECT_TRUE(reference.isSortDrawEntity());
    resbuf* data = reference.xData("kywebsortdrawentity");
    // The flag is stored as extended data under an application name given here in other case, with
    // one 1071 item of value 1.
    ASSERT_NE(data, nullptr) << "looked up without regard to case";
    ASSERT_NE(data->next, nullptr);
    EXPECT_EQ(data->next->type, 1071);
    EXPECT_EQ(data->next->value.longValue, 1);
    EXPECT_EQ(data->next->next, nullptr);
    // The list returned by xData is freed here by the test.
    Ky::kcutRelRb(data);
    reference.setSortDrawEntity(false);
    EXPECT_FALSE(reference.isSortDrawEntity());
    // Clearing the flag removes the extended data entirely rather than storing a 0.
    EXPECT_EQ(reference.xData("KyWebSortDrawEntity"), nullptr);

    EXPECT_EQ(reference.getTzBlockName(), KyStringA(""));
    reference.setTzBlockName(KyStringA("B"));
    EXPECT_EQ(reference.getTzBlockName(), KyStringA("B"));
    reference.setTzBlockName(KyStringA(""));
    EXPECT_EQ(reference.getTzBlockName(), KyStringA(""));
    // Setting an empty name likewise removes the name's extended data.
    EXPECT_EQ(reference.xData("_TzBlockName"), nullptr);

    // Data of that name whose second item is no text gives no name.
    resbuf* odd = Ky::kcutBuildList(1001, "_TzBlockName", 1070, 3, 0);
    reference.setXData(odd);
    Ky::kcutRelRb(odd);
    EXPECT_EQ(reference.getTzBlockName(), KyStringA(""));
}

// GetInnerListId returns an untyped pointer; here it is read as the list of attribute ids.
std::list<KcDbObjectId>* attributeList(const KcDbBlockReference& reference)
{
    return static_cast<std::list<KcDbObjectId>*>(reference.GetInnerListId());
}

TEST_F(BlockReference, FilingCarriesTheBlockOnlyInMemoryAndTheAttributesNever)
{
    const KcDbObjectId block = addBlock("B");
    const KcDbObjectId sourceId = addReference(block, KcGePoint3d(1, 2, 3), 0.5, KcGeScale3d(2, 3, 4));
    addAttribute(sourceId, "value", KcGePoint3d(1, 2, 0));
    KcDbObjectPointer<KcDbBlockReference> source(sourceId, KcDb::kForRead);
    ASSERT_EQ(source.m_openStatus, Kcad::eOk);

    const struct
    {
        KcDb::FilerType type;
        bool carriesBlock;
        bool keepsList;
    } cases[] = {
        {KcDb::kFileFiler, false, false},
        {KcDb::kCopyFiler, true, true},
        {KcDb::kUndoFiler, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        KcDbBlockReference target;
        // The target starts with a list of its own holding one null id, so a null list after dwgIn
        // shows that reading cleared it.
        std::list<KcDbObjectId> own{KcDbObjectId::kNull};
        target.SetInnerListId(&own);
        ASSERT_NE(attributeList(target), nullptr);
        KcDbDwgFilerImplement filer(c.type, KcDb::kKyEntityFileVersionCurrent);
        ASSERT_EQ(source.m_pObject->dwgOut(&filer), Kcad::eOk);
        filer.seek(0, 0);
        ASSERT_EQ(target.dwgIn(&filer), Kcad::eOk);
        EXPECT_EQ(target.position(), KcGePoint3d(1, 2, 3));
        EXPECT_EQ(target.rotation(), 0.5);
        EXPECT_EQ(target.scaleFactors(), KcGeScale3d(2, 3, 4));
        EXPECT_EQ(target.blockTableRecord(), c.carriesBlock ? block : KcDbObjectId::kNull);
        EXPECT_EQ(attributeList(target) != nullptr, c.keepsList);
    }
}

// A file record of a reference ends with its position, scale (three doubles)
// and rotation: 56 bytes after the entity's own fields.
TEST_F(BlockReference, ReadingACutRecordStopsAtTheFirstFailedField)
{
    const KcDbBlockReference source(KcGePoint3d(1, 2, 3), KcDbObjectId::kNull);
    const std::string whole = fileRecord(source, KyFileContext::kCurrentLevel);
    ASSERT_GT(whole.size(), 56u);
    // Each cut inside those last 56 bytes must fail with eMemoryFilerExhausted and must never read
    // past the end.
    for (size_t cut = whole.size() - 56; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        KcDbBlockReference target;
        EXPECT_EQ(readRecord(target, whole.substr(0, cut), KyFileContext::kCurrentLevel), Kcad::eMemoryFilerExhausted);
    }
    KcDbBlockReference target;
    ASSERT_EQ(readRecord(target, whole, KyFileContext::kCurrentLevel), Kcad::eOk);
    EXPECT_EQ(target.position(), KcGePoint3d(1, 2, 3));
}

TEST_F(BlockReference, InnerListMakesTheReferenceOwnerWithoutOpeningTheAttributes)
{
    const KcDbObjectId block = addBlock("B");
    const KcDbObjectId referenceId = addReference(block);
    const KcDbObjectId first = addAttribute(referenceId, "one", KcGePoint3d(0, 0, 0));
    const KcDbObjectId second = addAttribute(referenceId, "two", KcGePoint3d(0, 5, 0));
    const KcDbObjectId otherId = addReference(block);

    KcDbObjectPointer<KcDbBlockReference> other(otherId, KcDb::kForWrite);
    ASSERT_EQ(other.m_openStatus, Kcad::eOk);
    // One attribute is open for write elsewhere: it could not be opened again.
    KcDbObjectPointer<KcDbAttribute> busy(second, KcDb::kForWrite);
    ASSERT_EQ(busy.m_openStatus, Kcad::eOk);
    std::list<KcDbObjectId> ids{first, second};
    // The ids are copied into a list the reference owns, and each attribute's owner is set to the
    // reference. This works even for the attribute held open for write, which could not be opened
    // a second time.
    other.m_pObject->SetInnerListId(&ids);
    ASSERT_NE(attributeList(*other.m_pObject), nullptr);
    EXPECT_NE(attributeList(*other.m_pObject), &ids) << "the reference keeps its own list";
    EXPECT_EQ(*attributeList(*other.m_pObject), ids);
    EXPECT_EQ(busy.m_pObject->ownerId(), otherId);
    {
        // The attribute is read directly here rather than opened, to check its owner.
        KyIdListDirectReadObject reader(first);
        EXPECT_EQ(reader.object()->ownerId(), otherId);
    }

    // Handing a reference its own list keeps it.
    other.m_pObject->SetInnerListId(other.m_pObject->GetInnerListId());
    EXPECT_EQ(attributeList(*other.m_pObject)->size(), 2u);

    std::list<KcDbObjectId> empty;
    // An empty list, like nullptr below, leaves the reference with no list but does not erase the
    // attributes.
    other.m_pObject->SetInnerListId(&empty);
    EXPECT_EQ(other.m_pObject->GetInnerListId(), nullptr);
    EXPECT_TRUE(first.isValid()) << "dropping the list leaves the attributes";
    EXPECT_FALSE(first.isObjectEraseSataus());
    other.m_pObject->SetInnerListId(&ids);
    other.m_pObject->SetInnerListId(nullptr);
    EXPECT_EQ(other.m_pObject->GetInnerListId(), nullptr);
}

TEST_F(BlockReference, InnerIdIsTheBlockWithoutAWriteCheck)
{
    const KcDbObjectId block = addBlock("B");
    const KcDbObjectId other = addBlock("C");
    const KcDbObjectId referenceId = addReference(block);
    KcDbObjectPointer<KcDbBlockReference> reference(referenceId, KcDb::kForRead);
    ASSERT_EQ(reference.m_openStatus, Kcad::eOk);
    EXPECT_EQ(reference.m_pObject->GetInnerId(), block);
    // SetInnerId changes the block even though the reference is open only for read.
    reference.m_pObject->SetInnerId(other);
    EXPECT_EQ(reference.m_pObject->blockTableRecord(), other);
    // setBlockTableRecord on the read-only reference throws std::logic_error.
    EXPECT_THROW(reference.m_pObject->setBlockTableRecord(block), std::logic_error);
}

TEST_F(BlockReference, ClassesAreRegisteredWithTheirCreators)
{
    const struct
    {
        const char* name;
        const char* parent;
        short fileId;
        std::function<bool(KcRxObject*)> isRightKind;
    } rows[] = {
        {"KcDbAttribute", "KcDbText", 41, [](KcRxObject* o) { return KcDbAttribute::cast(o) != nullptr; }},
        {"KcDbAttributeDefinition", "KcDbText", 42,
         [](KcRxObject* o) { return KcDbAttributeDefinition::cast(o) != nullptr; }},
        {"KcDbBlockReference", "KcDbEntity", 46, [](KcRxObject* o) { return KcDbBlockReference::cast(o) != nullptr; }},
        {"KcDbSpatialFilter", "KcDbFilter", 100, [](KcRxObject* o) { return KcDbSpatialFilter::cast(o) != nullptr; }},
        {"KcDbDimension", "KcDbEntity", 51, [](KcRxObject* o) { return KcDbDimension::cast(o) != nullptr; }},
        {"KcDbRotatedDimension", "KcDbDimension", 52,
         [](KcRxObject* o) { return KcDbRotatedDimension::cast(o) != nullptr; }},
        {"KcDbAlignedDimension", "KcDbDimension", 53,
         [](KcRxObject* o) { return KcDbAlignedDimension::cast(o) != nullptr; }},
        {"KcDb2LineAngularDimension", "KcDbDimension", 55,
         [](KcRxObject* o) { return KcDb2LineAngularDimension::cast(o) != nullptr; }},
        {"KcDbDiametricDimension", "KcDbDimension", 56,
         [](KcRxObject* o) { return KcDbDiametricDimension::cast(o) != nullptr; }},
        {"KcDbRadialDimension", "KcDbDimension", 58,
         [](KcRxObject* o) { return KcDbRadialDimension::cast(o) != nullptr; }},
        {"KcDbMline", "KcDbEntity", 66, [](KcRxObject* o) { return KcDbMline::cast(o) != nullptr; }},
    };
    // Each file id must resolve to a class with the given name and parent, and the class's creator
    // must make an object of exactly that class.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        KcRxClass* cls = Ky::ClassDictionaryAt(row.fileId);
        ASSERT_NE(cls, nullptr);
        EXPECT_STREQ(cls->name(), row.name);
        ASSERT_NE(cls->GetParent(), nullptr);
        EXPECT_STREQ(cls->GetParent()->name(), row.parent);
        // The created object is owned and deleted by the unique_ptr.
        const std::unique_ptr<KcRxObject> made(cls->create());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->isA(), cls);
        EXPECT_TRUE(row.isRightKind(made.get()));
    }
    EXPECT_TRUE(KcDbSpatialFilter::desc()->isUpgrade());
    KcDbAttribute attribute;
    EXPECT_NE(KcDbText::cast(&attribute), nullptr);
    // An attribute casts to its parent KcDbText but not to its sibling KcDbAttributeDefinition.
    EXPECT_EQ(KcDbAttributeDefinition::cast(&attribute), nullptr);
}

TEST_F(BlockReference, DimensionsTakeTheExtentsOfTheirPlacedBlock)
{
    const KcDbObjectId block = addBlock("*D1");
    append(block, new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 2, 0)));
    KcDbRotatedDimension dimension;
    KcDbExtents extents(KcGePoint3d(1, 1, 1), KcGePoint3d(2, 2, 2));
    // With no block, the result is eInvalidInput and the extents are left as they were.
    EXPECT_EQ(dimension.getGeomExtents(extents, true), Kcad::eInvalidInput) << "no block";
    EXPECT_EQ(extents.minPoint(), KcGePoint3d(1, 1, 1));
    dimension.setDimBlockId(block);
    dimension.setDimBlockPosition(KcGePoint3d(100, 0, 0));
    dimension.setDimBlockScale(KcGeScale3d(2, 2, 2));
    // The normal is not applied.
    dimension.setNormal(KcGeVector3d(1, 0, 0));
    ASSERT_EQ(dimension.getGeomExtents(extents, true), Kcad::eOk);
    EXPECT_TRUE(isNear(extents.minPoint(), 100, 0, 0, 1e-9));
    // The block's line (0, 0)-(10, 2), scaled by 2 and moved to (100, 0, 0), spans (100, 0, 0) to
    // (120, 4, 0).
    EXPECT_TRUE(isNear(extents.maxPoint(), 120, 4, 0, 1e-9));
}

TEST_F(BlockReference, DimensionCopiesKeepTheirTextAndTheirKindsData)
{
    KcDbRadialDimension radial;
    EXPECT_STREQ(radial.dimensionText(), "");
    EXPECT_DOUBLE_EQ(radial.leaderLength(), 1.0);
    EXPECT_DOUBLE_EQ(KcDbDiametricDimension().leaderLength(), 1.0);
    EXPECT_DOUBLE_EQ(KcDbRotatedDimension().rotation(), 0.0);
    radial.setDimensionText("R<>");
    radial.setTextRotation(0.1);
    radial.setCenter(KcGePoint3d(1, 2, 3));
    radial.setChordPoint(KcGePoint3d(4, 5, 6));
    radial.setLeaderLength(0.1);
    // The leader length and text rotation are kept as floats, so 0.1 comes back as double(0.1f).
    EXPECT_DOUBLE_EQ(radial.leaderLength(), double(0.1f)) << "single precision";
    EXPECT_DOUBLE_EQ(radial.textRotation(), double(0.1f)) << "single precision";
    radial.SetUpDimBlock(false);

    KcDbDwgCopyFiler filer;
    // The copy filer round-trip must carry the text and the radial fields.
    ASSERT_EQ(radial.dwgOutFields(&filer), Kcad::eOk);
    filer.seek(0, 0);
    KcDbRadialDimension copy;
    ASSERT_EQ(copy.dwgInFields(&filer), Kcad::eOk);
    EXPECT_STREQ(copy.dimensionText(), "R<>");
    EXPECT_DOUBLE_EQ(copy.textRotation(), double(0.1f));
    EXPECT_EQ(copy.center(), KcGePoint3d(1, 2, 3));
    EXPECT_EQ(copy.chordPoint(), KcGePoint3d(4, 5, 6));
    EXPECT_DOUBLE_EQ(copy.leaderLength(), double(0.1f));

    copy.setDimensionText(nullptr);
    EXPECT_STREQ(copy.dimensionText(), "") << "a null text clears it";
}

TEST_F(BlockReference, ObjectPointersOpenOnlyTheirClass)
{
    const KcDbObjectId block = addBlock("B");
    const KcDbObjectId referenceId = addReference(block);
    const KcDbObjectId attributeId = addAttribute(referenceId, "value", KcGePoint3d::kOrigin);
    EXPECT_EQ(KcDbObjectPointer<KcDbBlockReference>(referenceId, KcDb::kForRead).m_openStatus, Kcad::eOk);
    EXPECT_EQ(KcDbObjectPointer<KcDbAttribute>(attributeId, KcDb::kForRead).m_openStatus, Kcad::eOk);
    // Opening an object as a class it does not belong to gives eWrongObjectType rather than a
    // pointer.
    EXPECT_EQ(KcDbObjectPointer<KcDbAttributeDefinition>(attributeId, KcDb::kForRead).m_openStatus,
              Kcad::eWrongObjectType);
    EXPECT_EQ(KcDbObjectPointer<KcDbSpatialFilter>(referenceId, KcDb::kForRead).m_openStatus,
              Kcad::eWrongObjectType);
}
} // namespace
