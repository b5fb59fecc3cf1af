/*
 * Tests how a block reference finds, creates, copies and draws with its spatial clip filter.
 * clipAfterDrawing opens a reference for read, runs the filter setup that a drawing performs with
 * a given matrix, and reads back the clip points. Most tests therefore change the filter through
 * change<> and then check the clip that the next drawing builds. reFindsFilter reads the flag that
 * decides whether the next drawing looks the filter up again. The ClippedReference and UndoneClip
 * fixtures build a reference with a filter already in place; UndoneClip does this inside a
 * recorded XCLIP command that is then undone.
 */
#include <gtest/gtest.h>

#include "KcDbDatabaseImp.h"
#include "KcDbDictionary.h"
#include "KcDbObjectImp.h"
#include "KcDbSpatialFilter.h"
#include "KyBlockReferenceTestSupport.h"
#include "KyPointArrays.h"
#include "KyUndo.h"

namespace
{
using BlockClip = BlockReferenceTest;

// The clip boundary of the reference after a drawing with `toWorld`.
KcArray<KcGePoint2d> clipAfterDrawing(const KcDbObjectId& referenceId,
                                      const KcGeMatrix3d& toWorld = KcGeMatrix3d::kIdentity)
{
    KcDbObjectPointer<KcDbBlockReference> reference(referenceId, KcDb::kForRead);
    // A failed open is recorded as a test failure and yields an empty array, so a test that
    // expects no clip cannot pass on an open error alone.
    EXPECT_EQ(reference.m_openStatus, Kcad::eOk);
    KcArray<KcGePoint2d> points;
    if (reference.m_openStatus != Kcad::eOk)
        return points;
    // initFilter runs a drawing's filter lookup and clip setup with `toWorld`; clipPoints then
    // copies out the clip it built, so the result reflects the filter as it stands at this call.
    KyBlockReferenceAccess::initFilter(*reference.m_pObject, toWorld);
    KyBlockReferenceAccess::clipPoints(*reference.m_pObject, points);
    return points;
}

bool reFindsFilter(const KcDbObjectId& referenceId)
{
    KcDbObjectPointer<KcDbBlockReference> reference(referenceId, KcDb::kForRead);
    // The open status is not checked: callers pass only ids of references the test itself has
    // added.
    return reference.m_pObject->isReFindFilter();
}

class ClippedReference : public BlockClip
{
protected:
    void SetUp() override
    {
        BlockClip::SetUp();
        referenceId = addReference(addBlock("B"));
        // The filter is created in one change and given its boundary in a second, opened on its
        // own id, so it exists as an object before it is edited.
        change<KcDbBlockReference>(referenceId, [&](KcDbBlockReference& r) { filterId = r.createSpatialFilter(); });
        change<KcDbSpatialFilter>(filterId, [](KcDbSpatialFilter& f) {
            // The square 0..10 is what the drawing tests below expect back, widened and closed.
            f.setBoundary(pointArray({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
        });
    }

    KcDbObjectId referenceId;
    KcDbObjectId filterId;
};

TEST_F(BlockClip, CreateSpatialFilterMakesTheDictionariesOnce)
{
    const KcDbObjectId referenceId = addReference(addBlock("B"));
    KcDbObjectId filterId;
    KcDbObjectId extension;
    change<KcDbBlockReference>(referenceId, [&](KcDbBlockReference& r) {
        EXPECT_TRUE(r.getSpatialFilter().isNull());
        filterId = r.createSpatialFilter();
        extension = r.extensionDictionary();
        // A second create on the same reference returns the first filter's id rather than adding
        // one; the size check below confirms the filters dictionary still holds a single entry.
        EXPECT_EQ(r.createSpatialFilter(), filterId);
        EXPECT_EQ(r.getSpatialFilter(), filterId);
    });
    ASSERT_TRUE(filterId.isValid());
    // The filter sits two levels down: the reference's extension dictionary holds an ACAD_FILTER
    // dictionary, which holds the filter under SPATIAL.
    KcDbObjectPointer<KcDbDictionary> dictionary(extension, KcDb::kForRead);
    ASSERT_EQ(dictionary.m_openStatus, Kcad::eOk);
    KcDbObjectId filtersId;
    ASSERT_EQ(dictionary.m_pObject->getAt("ACAD_FILTER", filtersId), Kcad::eOk);
    KcDbObjectPointer<KcDbDictionary> filters(filtersId, KcDb::kForRead);
    ASSERT_EQ(filters.m_openStatus, Kcad::eOk);
    KcDbObjectId spatial;
    ASSERT_EQ(filters.m_pObject->getAt("SPATIAL", spatial), Kcad::eOk);
    EXPECT_EQ(spatial, filterId);
    EXPECT_EQ(filters.m_pObject->getSize(), 1);
    KcDbObjectPointer<KcDbSpatialFilter> filter(filterId, KcDb::kForRead);
    ASSERT_EQ(filter.m_openStatus, Kcad::eOk);
    // A new filter starts enabled, so it clips as soon as it has a boundary.
    EXPECT_TRUE(filter.m_pObject->isEnabled());

    KcDbBlockReference outside;
    // A reference that was never added to a database gets a null id from createSpatialFilter.
    EXPECT_TRUE(outside.createSpatialFilter().isNull());
}

TEST_F(BlockClip, CreateSpatialFilterBringsAnErasedFilterBack)
{
    const KcDbObjectId referenceId = addReference(addBlock("B"));
    KcDbObjectId filterId;
    change<KcDbBlockReference>(referenceId, [&](KcDbBlockReference& r) { filterId = r.createSpatialFilter(); });
    change<KcDbSpatialFilter>(filterId, [](KcDbSpatialFilter& f) { f.erase(); });
    ASSERT_TRUE(filterId.isObjectEraseSataus());
    change<KcDbBlockReference>(referenceId, [&](KcDbBlockReference& r) {
        // The erased filter's id is still returned, and createSpatialFilter un-erases that same
        // object instead of making a new one, as the check after this change confirms.
        EXPECT_EQ(r.getSpatialFilter(), filterId) << "erased filters are found";
        EXPECT_EQ(r.createSpatialFilter(), filterId);
    });
    EXPECT_FALSE(filterId.isObjectEraseSataus());
}

TEST_F(ClippedReference, CopySpatialFilterGivesAReferenceACloneOnce)
{
    const KcDbObjectId otherId = addReference(addBlock("C"));
    change<KcDbBlockReference>(otherId, [&](KcDbBlockReference& other) {
        // Each refused call must leave the reference without a filter: a null id, an id that names
        // a block reference rather than a filter, and a null source pointer.
        EXPECT_FALSE(other.copySpatialFilter(KcDbObjectId::kNull));
        EXPECT_FALSE(other.copySpatialFilter(referenceId)) << "not a spatial filter";
        EXPECT_FALSE(other.copySpatialFilter(static_cast<KcDbBlockReference*>(nullptr)));
        EXPECT_TRUE(other.getSpatialFilter().isNull());
        KcDbObjectPointer<KcDbBlockReference> source(referenceId, KcDb::kForRead);
        // Copying from a reference that has a filter succeeds; the copy's id is read in the next
        // change, after this one has closed the reference.
        ASSERT_TRUE(other.copySpatialFilter(source.m_pObject));
    });
    KcDbObjectId copyId;
    change<KcDbBlockReference>(otherId, [&](KcDbBlockReference& other) {
        copyId = other.getSpatialFilter();
        const KcDbObjectId third = addReference(addBlock("D"));
        KcDbObjectId thirdFilter;
        change<KcDbBlockReference>(third, [&](KcDbBlockReference& r) { thirdFilter = r.createSpatialFilter(); });
        // A copy is refused once the reference already has a filter, and the existing filter's id
        // is kept.
        EXPECT_FALSE(other.copySpatialFilter(thirdFilter)) << "the reference has one";
        EXPECT_EQ(other.getSpatialFilter(), copyId);
    });
    ASSERT_TRUE(copyId.isValid());
    // The copy is a distinct object that carries the source's four boundary points.
    EXPECT_NE(copyId, filterId);
    KcDbObjectPointer<KcDbSpatialFilter> copy(copyId, KcDb::kForRead);
    KcArray<KcGePoint2d> boundary;
    copy.m_pObject->boundary(boundary);
    EXPECT_EQ(boundary.length(), 4);
}

TEST_F(ClippedReference, BoundaryInBlockCoordinatesUndoesTheFiltersMatrices)
{
    change<KcDbSpatialFilter>(filterId, [](KcDbSpatialFilter& f) {
        f.setBoundary(pointArray({{4, 2}, {0, 0}}));
        f.setClipboundmat(KcGeMatrix3d::translation(KcGeVector3d(10, 0, 0)));
        f.setInverseblockmat(KcGeMatrix3d::scaling(2.0));
        f.setFilterInverted(true);
    });
    KcDbObjectPointer<KcDbBlockReference> reference(referenceId, KcDb::kForRead);
    KcArray<KcGePoint2d> points;
    bool inverted = false;
    reference.m_pObject->getKcDbSpatialFilterBoundary(points, inverted);
    EXPECT_TRUE(inverted);
    // The two boundary points are taken as opposite corners of a box. The expected corners fit x'
    // = 2 (x - 10), y' = 2 y: the clip-boundary translation is undone and the inverse-block
    // scaling is applied. So (0, 0) becomes (-20, 0) and (4, 2) becomes (-12, 4).
    EXPECT_TRUE(samePoints(points, {{-20, 0}, {-20, 4}, {-12, 4}, {-12, 0}}));

    KcDbBlockReference unclipped;
    KcArray<KcGePoint2d> none;
    // The flag starts true so that the check below shows that a reference without a filter resets
    // it to false as well as returning no points.
    bool flag = true;
    unclipped.getKcDbSpatialFilterBoundary(none, flag);
    EXPECT_FALSE(flag);
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(ClippedReference, DrawingBuildsTheClipFromAnEnabledFilterAndRefreshesIt)
{
    KcArray<KcGePoint2d> clip = clipAfterDrawing(referenceId);
    // The square 0..10 comes back widened by 0.005 on every side and closed by repeating its first
    // corner: five points for four corners.
    EXPECT_TRUE(samePoints(clip, {{-0.005, -0.005}, {10.005, -0.005}, {10.005, 10.005}, {-0.005, 10.005}, {-0.005, -0.005}},
                           1e-12));
    // A successful lookup clears the re-find flag, so later drawings reuse the clip already built.
    EXPECT_FALSE(reFindsFilter(referenceId));
    // Drawn elsewhere, the same clip follows the reference.
    clip = clipAfterDrawing(referenceId, KcGeMatrix3d::translation(KcGeVector3d(5, 0, 0)));
    ASSERT_EQ(clip.length(), 5);
    // Translated by 5 in x, the first corner moves from -0.005 to 4.995.
    EXPECT_NEAR(clip[0].x, 4.995, 1e-12);
    // The filter's changes reach the next drawing.
    change<KcDbSpatialFilter>(filterId, [](KcDbSpatialFilter& f) { f.setBoundary(pointArray({{0, 0}, {2, 2}})); });
    clip = clipAfterDrawing(referenceId);
    ASSERT_EQ(clip.length(), 5);
    // The two-point boundary is read as the box 0..2; its third point lies at 2.001, a margin of
    // 0.001 where the 10-wide square had 0.005.
    EXPECT_NEAR(clip[2].x, 2.001, 1e-12);
}

TEST_F(ClippedReference, DisabledOrErasedFiltersStopClippingUntilTheyComeBack)
{
    ASSERT_EQ(clipAfterDrawing(referenceId).length(), 5);

    change<KcDbSpatialFilter>(filterId, [](KcDbSpatialFilter& f) { f.setEnable(false); });
    // A disabled filter gives no clip, on this drawing and the next, and the re-find flag stays
    // set; re-enabling then clips again with no other call asking for a lookup.
    EXPECT_TRUE(clipAfterDrawing(referenceId).isEmpty());
    EXPECT_TRUE(clipAfterDrawing(referenceId).isEmpty()) << "drawn again while disabled";
    EXPECT_TRUE(reFindsFilter(referenceId));
    change<KcDbSpatialFilter>(filterId, [](KcDbSpatialFilter& f) { f.setEnable(true); });
    EXPECT_EQ(clipAfterDrawing(referenceId).length(), 5);

    change<KcDbSpatialFilter>(filterId, [](KcDbSpatialFilter& f) { f.erase(); });
    // An erased filter clips no more than a disabled one does.
    EXPECT_TRUE(clipAfterDrawing(referenceId).isEmpty());
    EXPECT_TRUE(clipAfterDrawing(referenceId).isEmpty());
    // createSpatialFilter returns the erased filter's own id and brings that object back.
    change<KcDbBlockReference>(referenceId, [&](KcDbBlockReference& r) { EXPECT_EQ(r.createSpatialFilter(), filterId); });
    EXPECT_EQ(clipAfterDrawing(referenceId).length(), 5) << "an un-erased filter clips again";
}

TEST_F(ClippedReference, AFilterOpenForWriteWhileDrawingStillClips)
{
    {
        // An edit holds the filter open while the reference is drawn for the first time.
        KcDbObjectPointer<KcDbSpatialFilter> busy(filterId, KcDb::kForWrite);
        ASSERT_EQ(busy.m_openStatus, Kcad::eOk);
        clipAfterDrawing(referenceId);
        // While the filter is held open for write, the lookup does not settle: the re-find flag
        // stays set, and the next drawing, after the hold ends, builds the five-point clip.
        EXPECT_TRUE(reFindsFilter(referenceId)) << "looked for again";
    }
    ASSERT_EQ(clipAfterDrawing(referenceId).length(), 5);
    {
        KcDbObjectPointer<KcDbSpatialFilter> busy(filterId, KcDb::kForWrite);
        ASSERT_EQ(busy.m_openStatus, Kcad::eOk);
        // The boundary is changed through the held write pointer, and the drawing made during the
        // hold already sees the 2-wide box.
        busy.m_pObject->setBoundary(pointArray({{0, 0}, {2, 2}}));
        const KcArray<KcGePoint2d> during = clipAfterDrawing(referenceId);
        ASSERT_EQ(during.length(), 5) << "the clip stays while the filter is being edited";
        EXPECT_NEAR(during[2].x, 2.001, 1e-12);
    }
    EXPECT_EQ(clipAfterDrawing(referenceId).length(), 5);
}

TEST_F(BlockClip, AFilterClipsOnlyWhileItHasABoundary)
{
    const KcDbObjectId referenceId = addReference(addBlock("B"));
    KcDbObjectId filterId;
    change<KcDbBlockReference>(referenceId, [&](KcDbBlockReference& r) { filterId = r.createSpatialFilter(); });
    EXPECT_TRUE(clipAfterDrawing(referenceId).isEmpty()) << "drawn before the filter has its boundary";
    const struct
    {
        KcArray<KcGePoint2d> boundary;
        int clipPoints;
    } steps[] = {
        {pointArray({{0, 0}, {1, 0}, {1, 1}}), 4},
        {pointArray({{5, 5}}), 0},
        {pointArray({{0, 0}, {2, 2}}), 5},
    };
    // Expected counts: three points close into four, a single point gives no clip at all, and two
    // points form a box of five closed corners.
    for (const auto& step : steps) {
        change<KcDbSpatialFilter>(filterId, [&](KcDbSpatialFilter& f) { f.setBoundary(step.boundary); });
        EXPECT_EQ(clipAfterDrawing(referenceId).length(), step.clipPoints) << step.boundary.length() << " points";
    }
}

TEST_F(BlockClip, AReferenceWithoutAFilterStopsLookingUntilAskedTo)
{
    const KcDbObjectId referenceId = addReference(addBlock("B"));
    EXPECT_TRUE(reFindsFilter(referenceId));
    EXPECT_TRUE(clipAfterDrawing(referenceId).isEmpty());
    // A fresh reference starts with re-find set; a drawing that finds no filter clears it.
    EXPECT_FALSE(reFindsFilter(referenceId));

    KcDbObjectId filterId;
    change<KcDbBlockReference>(referenceId, [&](KcDbBlockReference& r) { filterId = r.createSpatialFilter(); });
    change<KcDbSpatialFilter>(filterId,
                              [](KcDbSpatialFilter& f) { f.setBoundary(pointArray({{0, 0}, {1, 0}, {1, 1}})); });
    EXPECT_TRUE(clipAfterDrawing(referenceId).isEmpty()) << "not looked for again";
    // Creating the filter did not set the flag again, so only setReFindFilter(true) makes the next
    // drawing pick the filter up.
    change<KcDbBlockReference>(referenceId, [](KcDbBlockReference& r) { r.setReFindFilter(true); });
    EXPECT_EQ(clipAfterDrawing(referenceId).length(), 4);
}

// A drawing recording undo in which the command "XCLIP" gave a reference a
// three-point clip, drawn once, and "U" then undid that command.
class UndoneClip : public BlockClip
{
protected:
    void SetUp() override
    {
        BlockClip::SetUp();
        undo = database->undoController();
        // Undo recording is switched on before anything that the test will undo is added.
        undo->EnableRecordUndo(true);
        referenceId = addReference(addBlock("B"));
        // Opening the XCLIP command here records the filter's creation and its boundary under that
        // command.
        undo->InCmdFlag("XCLIP", 0);
        change<KcDbBlockReference>(referenceId, [&](KcDbBlockReference& r) { filterId = r.createSpatialFilter(); });
        change<KcDbSpatialFilter>(filterId,
                                  [](KcDbSpatialFilter& f) { f.setBoundary(pointArray({{0, 0}, {1, 0}, {1, 1}})); });
        // The reference builds its clip before the undo, so each test starts from a reference
        // whose clip came from a filter that is now erased.
        ASSERT_EQ(clipAfterDrawing(referenceId).length(), 4);
        undo->InCmdFlag("U", 0);
        // U undoes XCLIP, which erases the filter it created.
        undo->UndoCmd();
        ASSERT_TRUE(filterId.isObjectEraseSataus());
    }

    KyUndo* undo = nullptr;
    KcDbObjectId referenceId;
    KcDbObjectId filterId;
};

TEST_F(UndoneClip, TheClipEndsWithoutReadingTheFilter)
{
    // The erased filter then leaves the drawing for good, as a purge takes it,
    // while the reference still holds the clip built from it.
    KcDbObject* filter = nullptr;
    // The final true opens the erased filter; closeRemovingFrom then closes it while taking its id
    // out of the database's id list, so the id no longer resolves.
    ASSERT_EQ(Ky::kcdbOpenKcDbObject(filter, filterId, KcDb::kForWrite, true), Kcad::eOk);
    filter->getImpObject()->closeRemovingFrom(database->getImpDatabase()->GetIdList());
    ASSERT_FALSE(filterId.isValid());
    // Both drawings must come back empty, with no valid filter id left to open.
    EXPECT_TRUE(clipAfterDrawing(referenceId).isEmpty());
    EXPECT_TRUE(clipAfterDrawing(referenceId).isEmpty());
}

TEST_F(UndoneClip, RedoClipsAgain)
{
    EXPECT_TRUE(clipAfterDrawing(referenceId).isEmpty());
    undo->InCmdFlag("REDO", 0);
    // REDO un-erases the filter with its three-point boundary, and the next drawing closes that
    // boundary into four points again.
    undo->RedoCmd();
    EXPECT_EQ(clipAfterDrawing(referenceId).length(), 4);
}
} // namespace
