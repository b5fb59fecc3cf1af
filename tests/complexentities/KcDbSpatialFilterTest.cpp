/*
 * Tests KcDbSpatialFilter: the defaults of a new filter, and how buildClipFilter turns the stored
 * boundary, the two stored matrices and a drawing matrix into a KyFilter. It either creates that
 * KyFilter or refills one passed in. The tests also cover how transformBy, list filers and clone
 * treat the stored values. buildClipFilter reads the boundary set through setBoundary, so each
 * build test sets a boundary first.
 */
#include <gtest/gtest.h>

#include <memory>

#include "KyEngineFixture.h"
#include "KcDbDwgFilerImplement.h"
#include "KcDbSpatialFilter.h"
#include "KcGeMatrix3d.h"
#include "KyFilter.h"
#include "KyPointArrays.h"

namespace
{
using SpatialFilter = EngineTest;

// Takes the point by value and transforms that copy, so callers can pass temporaries and compare
// the result directly.
KcGePoint3d mapped(const KcGeMatrix3d& transform, KcGePoint3d point)
{
    return point.transformBy(transform);
}

TEST_F(SpatialFilter, NewFiltersAreEnabledAndEmpty)
{
    KcDbSpatialFilter filter;
    EXPECT_TRUE(filter.isEnabled());
    EXPECT_FALSE(filter.isFilterInverted());
    KcArray<KcGePoint2d> boundary;
    boundary.append(KcGePoint2d(1, 1));
    // boundary() replaces the caller's array rather than appending to it: the (1, 1) placed there
    // beforehand is gone afterwards.
    filter.boundary(boundary);
    EXPECT_TRUE(boundary.isEmpty());
    EXPECT_EQ(filter.clipboundmat(), KcGeMatrix3d::kIdentity);
    EXPECT_EQ(filter.inverseblockmat(), KcGeMatrix3d::kIdentity);

    KcDbSpatialFilterImp* imp = filter.getSpatialFilterImp();
    // With no boundary and no existing object, nothing is built.
    EXPECT_EQ(imp->buildClipFilter(KcGeMatrix3d::kIdentity, nullptr), nullptr);
    filter.setBoundary(pointArray({{1, 2}}));
    KyFilter existing(KcGePoint2d(0, 0), KcGePoint2d(1, 1), KcGeMatrix3d::kIdentity, pointArray({{0, 0}, {1, 1}}),
                      0, nullptr);
    // A single boundary point is too few to clip with, so nullptr comes back even though an
    // existing object was offered.
    EXPECT_EQ(imp->buildClipFilter(KcGeMatrix3d::scaling(2.0), &existing), nullptr);
    EXPECT_TRUE(samePoints(existing.boundary(), {{0, 0}, {1, 1}})) << "a one-point filter leaves the object alone";
}

TEST_F(SpatialFilter, TwoPointsStandForTheRectangleOfTheirBox)
{
    // Both corner orders must give the same polygon and box, so the box comes from the minimum and
    // maximum of the coordinates, not from point order.
    for (const auto& given : {pointArray({{0, 0}, {4, 2}}), pointArray({{4, 2}, {0, 0}})}) {
        KcDbSpatialFilter filter;
        filter.setBoundary(given);
        const std::unique_ptr<KyFilter> built(
            filter.getSpatialFilterImp()->buildClipFilter(KcGeMatrix3d::kIdentity, nullptr));
        ASSERT_NE(built, nullptr);
        // The built polygon is the box widened a little, by 0.002 beyond each x side and 0.001
        // beyond each y side, while boxMin and boxMax keep the exact corners.
        EXPECT_TRUE(samePoints(built->boundary(),
                               {{-0.002, -0.001}, {-0.002, 2.001}, {4.002, 2.001}, {4.002, -0.001}}, 1e-12));
        EXPECT_EQ(built->boxMin(), KcGePoint2d(0, 0));
        EXPECT_EQ(built->boxMax(), KcGePoint2d(4, 2));
        // The built filter points back at the filter implementation that made it.
        EXPECT_EQ(built->sourceFilter(), filter.getSpatialFilterImp());
    }
    // ClipPolygonOf expands only a two-point array into four unwidened corners, here (0,0), (0,2),
    // (4,2), (4,0). Three or more points pass through in their given order.
    EXPECT_TRUE(samePoints(KyT::ClipPolygonOf(pointArray({{4, 2}, {0, 0}})), {{0, 0}, {0, 2}, {4, 2}, {4, 0}}));
    EXPECT_TRUE(samePoints(KyT::ClipPolygonOf(pointArray({{4, 2}, {0, 0}, {1, 1}})), {{4, 2}, {0, 0}, {1, 1}}));
}

TEST_F(SpatialFilter, ClipMatrixComposesBoundaryInverseBlockAndDrawingMatrices)
{
    KcDbSpatialFilter filter;
    filter.setBoundary(pointArray({{0, 0}, {1, 0}, {1, 1}}));
    filter.setClipboundmat(KcGeMatrix3d::translation(KcGeVector3d(1, 0, 0)));
    filter.setInverseblockmat(KcGeMatrix3d::scaling(2.0));
    filter.setFilterInverted(true);
    KyFilter existing(KcGePoint2d(0, 0), KcGePoint2d(1, 1), KcGeMatrix3d::kIdentity, pointArray({{5, 5}}), 0,
                      nullptr);
    // These clip planes are set on the existing object only to show that refilling overwrites
    // them.
    existing.setClipPlanes(true, true, 3, 4);
    KyFilter* built =
        filter.getSpatialFilterImp()->buildClipFilter(KcGeMatrix3d::translation(KcGeVector3d(0, 3, 0)), &existing);
    ASSERT_EQ(built, &existing) << "an existing object is refilled";
    // (0, 0) moves to (0, 3), is halved by the inverse of the inverse block matrix, then moved by (1, 0).
    EXPECT_EQ(mapped(built->clipMatrix(), KcGePoint3d(0, 0, 0)), KcGePoint3d(1, 1.5, 0));
    // (2, 0) moves to (2, 3), is halved to (1, 1.5), then shifted to (2, 1.5). Two model units
    // becoming one confirms that the inverse block scaling enters as its inverse.
    EXPECT_EQ(mapped(built->clipMatrix(), KcGePoint3d(2, 0, 0)), KcGePoint3d(2, 1.5, 0));
    EXPECT_TRUE(built->isInverted());
    EXPECT_EQ(built->boundary().length(), 3);
    // The outputs start as true and 0, so the checks below only pass if getClipPlanes writes every
    // one of them.
    bool front = true;
    bool back = true;
    double frontDistance = 0;
    double backDistance = 0;
    built->getClipPlanes(front, back, frontDistance, backDistance);
    EXPECT_FALSE(front) << "the filter's own clip planes";
    EXPECT_FALSE(back);
    // Refilling replaced the existing 3 and 4 with these distances and turned both flags off.
    EXPECT_EQ(frontDistance, 1e300);
    EXPECT_EQ(backDistance, 1e300);
}

TEST_F(SpatialFilter, TransformMovesTheBoundaryButNotTheMatrices)
{
    KcDbSpatialFilter filter;
    filter.setBoundary(pointArray({{0, 0}, {4, 2}}));
    filter.setClipboundmat(KcGeMatrix3d::scaling(3.0));
    // The translation moves each boundary point by its x and y; its z of 3 has no place in a 2D
    // boundary.
    ASSERT_EQ(filter.transformBy(KcGeMatrix3d::translation(KcGeVector3d(1, 2, 3))), Kcad::eOk);
    KcArray<KcGePoint2d> boundary;
    filter.boundary(boundary);
    EXPECT_TRUE(samePoints(boundary, {{1, 2}, {5, 4}}));
    EXPECT_EQ(filter.clipboundmat(), KcGeMatrix3d::scaling(3.0));
}

TEST_F(SpatialFilter, ListFilersAndClonesCarryEveryValue)
{
    KcDbSpatialFilter filter;
    filter.setBoundary(pointArray({{0, 0}, {4, 0}, {4, 2}}));
    // Every value is set away from its default, so a filer that skipped one would show up.
    filter.setEnable(false);
    filter.setFilterInverted(true);
    const KcGeMatrix3d clip = KcGeMatrix3d::rotation(0.5, KcGeVector3d::kZAxis);
    const KcGeMatrix3d inverse = KcGeMatrix3d::translation(KcGeVector3d(7, 8, 9));
    filter.setClipboundmat(clip);
    filter.setInverseblockmat(inverse);
    for (KcDb::FilerType type : {KcDb::kCopyFiler, KcDb::kUndoFiler, KcDb::kDeepCloneFiler}) {
        // For each filer type the filter is written, the filer is rewound with seek(0, 0), and the
        // data is read back into a fresh filter.
        KcDbDwgFilerImplement filer(type, KcDb::kKyEntityFileVersionCurrent);
        ASSERT_EQ(filter.dwgOut(&filer), Kcad::eOk);
        filer.seek(0, 0);
        KcDbSpatialFilter copy;
        // The preset single point shows that dwgIn replaces the boundary rather than merging into
        // it.
        copy.setBoundary(pointArray({{9, 9}}));
        ASSERT_EQ(copy.dwgIn(&filer), Kcad::eOk);
        EXPECT_FALSE(copy.isEnabled()) << int(type);
        EXPECT_TRUE(copy.isFilterInverted()) << int(type);
        KcArray<KcGePoint2d> boundary;
        copy.boundary(boundary);
        EXPECT_TRUE(samePoints(boundary, {{0, 0}, {4, 0}, {4, 2}})) << int(type);
        EXPECT_EQ(copy.clipboundmat(), clip);
        EXPECT_EQ(copy.inverseblockmat(), inverse);
    }
    // clone hands back an owning KcRxObject pointer; cast yields nullptr unless the object is a
    // spatial filter.
    const std::unique_ptr<KcRxObject> made(filter.clone());
    const KcDbSpatialFilter* clone = KcDbSpatialFilter::cast(made.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->isFilterInverted());
    EXPECT_EQ(clone->inverseblockmat(), inverse);
}
} // namespace
