/*
 * Tests how a block reference breaks apart into its entities, through three paths. explode()
 * returns in-memory pieces that the caller owns. addExplode() appends the pieces to model space
 * and reports their new ids. KyBlockReferenceAccess::explodeEach() hands pieces one at a time to a
 * callback. The fixture builds blocks, references, attributes and clip filters on the database
 * that BlockReferenceTest provides. Pieces owns what explode() returns. The tests rely on forward
 * iteration giving the newest block entity first, so each expectation is indexed from the end of
 * its case list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <memory>
#include <vector>

#include "KcDbDictionary.h"
#include "KcDbDimension.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLine.h"
#include "KcDbMline.h"
#include "KcDbPolyline.h"
#include "KcDbSpatialFilter.h"
#include "KcDbText.h"
#include "KcDbXrecord.h"
#include "KyBlockReferenceTestSupport.h"
#include "KyIdList.h"
#include "KyPointArrays.h"
#include "KyPolylineTestSupport.h"
#include "KyResbufList.h"

namespace
{
// The pieces of an explode, deleted at the end.
struct Pieces
{
    // explode() puts entities outside the database into items and leaves them to the caller, so
    // every entry is deleted here as the KcDbEntity it was created as.
    ~Pieces()
    {
        for (void* piece : items)
            delete static_cast<KcDbEntity*>(piece);
    }
    // The array's int length is widened so that comparisons against unsigned literals such as 4u
    // compile cleanly.
    size_t size() const { return size_t(items.length()); }
    KcDbEntity* at(size_t index) const { return static_cast<KcDbEntity*>(items[int(index)]); }
    // Untyped pointers because the explode() call fills a KcArray<void*>; at() casts each one
    // back.
    KcArray<void*> items;
};

class BlockReferenceExplode : public BlockReferenceTest
{
protected:
    // ASSERT_EQ returns from this void helper when the open fails, so m_pObject is never
    // dereferenced after a failed open; the caller's later size checks then fail instead.
    void explode(const KcDbObjectId& referenceId, Pieces& pieces)
    {
        KcDbObjectPointer<KcDbBlockReference> reference(referenceId, KcDb::kForRead);
        ASSERT_EQ(reference.m_openStatus, Kcad::eOk);
        EXPECT_EQ(reference.m_pObject->explode(pieces.items), Kcad::eOk);
    }
    // The line always runs from the origin to (1, 0, 0), so its exploded start point shows the
    // reference's translation directly.
    KcDbObjectId addLine(const KcDbObjectId& blockId, const KcDbObjectId& layer, uint16_t colorIndex)
    {
        auto* line = new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0));
        line->setLayer(layer);
        line->setColorIndex(colorIndex);
        return append(blockId, line);
    }
    // The record is new and unnamed here; addSymbolRecord gives it the name and adds it to the
    // layer table.
    KcDbObjectId addLayer(const char* name) { return addSymbolRecord<KcDbLayerTable>(database.get(), name, new KcDbLayerTableRecord()); }
    // A reference at `position` in `outer` to a new block "INNER" of one line,
    // with the attributes "ONE" and "TWO" 1 and 2 above the position.
    KcDbObjectId addNestedWithTwoAttributes(const KcDbObjectId& outer, const KcGePoint3d& position)
    {
        const KcDbObjectId inner = addBlock("INNER");
        append(inner, new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0)));
        const KcDbObjectId nested = append(outer, new KcDbBlockReference(position, inner));
        addAttribute(nested, "ONE", position + KcGeVector3d(0, 1, 0));
        addAttribute(nested, "TWO", position + KcGeVector3d(0, 2, 0));
        return nested;
    }
    // EXPECT_EQ rather than ASSERT_EQ, because gtest allows ASSERT only in functions returning
    // void; the returned status is addExplode's own.
    Kcad::ErrorStatus addExplode(const KcDbObjectId& referenceId, KcArray<KcDbObjectId>& ids)
    {
        KcDbObjectPointer<KcDbBlockReference> reference(referenceId, KcDb::kForRead);
        EXPECT_EQ(reference.m_openStatus, Kcad::eOk);
        return reference.m_pObject->addExplode(ids);
    }
    // A spatial filter of the reference bounded by the square from (0, 0) to (side, side).
    KcDbObjectId clipBySquare(const KcDbObjectId& referenceId, double side)
    {
        // The filter is created in one change and given its boundary in a second, so the boundary
        // is set on the filter object itself after the reference owns it.
        KcDbObjectId filterId;
        change<KcDbBlockReference>(referenceId, [&](KcDbBlockReference& r) { filterId = r.createSpatialFilter(); });
        change<KcDbSpatialFilter>(filterId, [&](KcDbSpatialFilter& f) {
            // The square's corners are listed anticlockwise from the origin, so index 0 is (0, 0)
            // and index 2 is (side, side).
            f.setBoundary(pointArray({{0, 0}, {side, 0}, {side, side}, {0, side}}));
        });
        return filterId;
    }
    // Returns an empty vector when the filter does not open, e.g. for a null id, so callers can
    // check the size without checking the open first.
    static std::vector<KcGePoint2d> boundaryOf(const KcDbObjectId& filterId)
    {
        KcDbObjectPointer<KcDbSpatialFilter> filter(filterId, KcDb::kForRead);
        KcArray<KcGePoint2d> points;
        if (filter.m_openStatus == Kcad::eOk)
            filter.m_pObject->boundary(points);
        return std::vector<KcGePoint2d>(points.begin(), points.end());
    }
    // The object under the key of the dictionary; the null id when either is missing.
    static KcDbObjectId entryAt(const KcDbObjectId& dictionaryId, const char* key)
    {
        KcDbObjectPointer<KcDbDictionary> dictionary(dictionaryId, KcDb::kForRead);
        KcDbObjectId id;
        if (dictionary.m_openStatus == Kcad::eOk)
            dictionary.m_pObject->getAt(key, id);
        return id;
    }
    // The objects of the drawing's own store and of model space.
    size_t objectCount() const
    {
        // Counts the entries in the database's own id list plus those in model space, so a test
        // can show that a failed addExplode left nothing behind.
        size_t count = 0;
        for (KyIdList* store : {database->getImpDatabase()->GetIdList(), blockImp(modelSpaceId)->GetIdList()}) {
            std::unique_ptr<KyIdListCursor> cursor(store->NewIterator());
            for (const KyIdListEntry* entry = cursor->store->First(); entry; entry = KyIdList::Next(entry))
                ++count;
        }
        return count;
    }
};

// Four lines in one block differ only in layer and colour index. The reference itself has colour
// 3.
TEST_F(BlockReferenceExplode, PiecesTakeTheReferencesColourByBlockOrByLayerOnLayerZero)
{
    const KcDbObjectId zero = database->zeroLayerId();
    const KcDbObjectId layerA = addLayer("A");
    const KcDbObjectId block = addBlock("COLOURS");
    struct Case
    {
        KcDbObjectId layer;
        uint16_t color;
        uint16_t expected;
    };
    // Index 256 is ByLayer and 0 is ByBlock. ByLayer on layer zero and ByBlock on any layer take
    // the reference's colour 3. ByLayer on layer A stays 256, and an explicit 5 stays 5.
    const Case cases[] = {{zero, 256, 3}, {layerA, 0, 3}, {layerA, 256, 256}, {layerA, 5, 5}};
    std::vector<KcDbObjectId> sources;
    for (const Case& c : cases)
        sources.push_back(addLine(block, c.layer, c.color));
    const KcDbObjectId reference = addReference(block, KcGePoint3d(10, 0, 0));
    change<KcDbBlockReference>(reference, [](KcDbBlockReference& r) { r.setColorIndex(3); });

    Pieces pieces;
    explode(reference, pieces);
    ASSERT_EQ(pieces.size(), 4u);
    // Forward iteration gives the newest entity first.
    for (size_t i = 0; i < 4; ++i) {
        // Newest first: piece 0 comes from the last case, {layerA, 5, 5}.
        const Case& c = cases[3 - i];
        const KcDbEntity* piece = pieces.at(i);
        EXPECT_EQ(piece->colorIndex(), c.expected) << i;
        EXPECT_EQ(piece->layerId(), c.layer) << i;
        EXPECT_TRUE(piece->objectId().isNull()) << "outside the database";
        KcDbObjectPointer<KcDbEntity> source(sources[3 - i], KcDb::kForRead);
        // Each piece keeps the draw order of the block entity it came from.
        EXPECT_EQ(piece->DrawOrder(), source.m_pObject->DrawOrder());
        // The block's line starts at the origin and the reference sits at (10, 0, 0), so every
        // piece starts at (10, 0, 0).
        EXPECT_TRUE(isNear(static_cast<const KcDbLine*>(piece)->startPoint(), 10, 0, 0));
    }
}

// The same colour rules apply when the block entities are themselves references: each nested
// reference's own layer and colour decide what its piece gets.
TEST_F(BlockReferenceExplode, NestedReferencePiecesFollowTheColourRules)
{
    const KcDbObjectId zero = database->zeroLayerId();
    const KcDbObjectId layerA = addLayer("A");
    const KcDbObjectId inner = addBlock("INNER");
    append(inner, new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0)));
    const KcDbObjectId outer = addBlock("OUTER");
    struct Case
    {
        KcDbObjectId layer;
        uint16_t color;
        uint16_t expected;
    };
    // No explicit-colour case here: only ByLayer on zero, ByBlock, and ByLayer on a named layer
    // are checked.
    const Case cases[] = {{zero, 256, 3}, {layerA, 0, 3}, {layerA, 256, 256}};
    for (const Case& c : cases) {
        auto* nested = new KcDbBlockReference(KcGePoint3d(5, 0, 0), inner);
        nested->setLayer(c.layer);
        nested->setColorIndex(c.color);
        append(outer, nested);
    }
    const KcDbObjectId reference = addReference(outer, KcGePoint3d::kOrigin);
    change<KcDbBlockReference>(reference, [](KcDbBlockReference& r) { r.setColorIndex(3); });

    Pieces pieces;
    explode(reference, pieces);
    ASSERT_EQ(pieces.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const Case& c = cases[2 - i];
        EXPECT_EQ(pieces.at(i)->colorIndex(), c.expected) << i;
        EXPECT_EQ(pieces.at(i)->layerId(), c.layer) << i;
    }
}

TEST_F(BlockReferenceExplode, MirroredReferencesNegateBulgesAndScaleWidthsByTheXScaleSize)
{
    const KcDbObjectId block = addBlock("ARC");
    // One arc segment from (0, 0) to (10, 0) with bulge 0.5 at vertex 0, then a straight end
    // vertex.
    auto polyline = makePolyline({{0, 0, 0, 0.5}, {10, 0}});
    polyline->setConstantWidth(1.0);
    append(block, polyline.release());
    struct Case
    {
        KcGeScale3d scale;
        double bulge;
        double width;
    };
    // The bulge flips sign exactly when sx and sy differ in sign: (-1, 1) gives -0.5, while (-1,
    // -1) keeps 0.5. The width becomes 1.0 times |sx|, so (-2, 2) gives 2.0 and (3, 3) gives 3.0.
    const Case cases[] = {{KcGeScale3d(-1, 1, 1), -0.5, 1.0},
                          {KcGeScale3d(-1, -1, 1), 0.5, 1.0},
                          {KcGeScale3d(-2, 2, 1), -0.5, 2.0},
                          {KcGeScale3d(3, 3, 1), 0.5, 3.0}};
    for (const Case& c : cases) {
        const KcDbObjectId reference = addReference(block, KcGePoint3d::kOrigin, 0.0, c.scale);
        Pieces pieces;
        explode(reference, pieces);
        ASSERT_EQ(pieces.size(), 1u);
        const auto* piece = KcDbPolyline::cast(pieces.at(0));
        ASSERT_NE(piece, nullptr);
        double bulge = 0.0, start = 0.0, end = 0.0;
        piece->getBulgeAt(0, bulge);
        piece->getWidthsAt(0, start, end);
        EXPECT_NEAR(bulge, c.bulge, 1e-9) << c.scale.sx << " " << c.scale.sy;
        EXPECT_NEAR(start, c.width, 1e-9) << c.scale.sx << " " << c.scale.sy;
        // The arc bows below the chord in the block; a mirror in y alone turns it over.
        KcGePoint3d middle;
        ASSERT_EQ(piece->getPointAtParam(0.5, middle), Kcad::eOk);
        // A bulge of 0.5 on a chord of 10 gives a sagitta of 0.5 * 10 / 2 = 2.5. The middle point
        // lands at y = -2.5 * sy, so middle.y * sy = -2.5 * sy², which is below -1 for every case
        // here.
        EXPECT_LT(middle.y * c.scale.sy, -1.0) << c.scale.sx << " " << c.scale.sy;
    }
}

// An outer reference mirrored in x keeps its nested reference as a reference, placed and oriented
// in the outer reference's frame.
TEST_F(BlockReferenceExplode, NestedReferencesStayReferencesInTheOuterFrame)
{
    const KcDbObjectId inner = addBlock("INNER");
    append(inner, new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0)));
    const KcDbObjectId outer = addBlock("OUTER");
    append(outer, new KcDbBlockReference(KcGePoint3d(5, 0, 0), inner));
    const KcDbObjectId reference = addReference(outer, KcGePoint3d::kOrigin, 0.0, KcGeScale3d(-1, 1, 1));
    Pieces pieces;
    explode(reference, pieces);
    ASSERT_EQ(pieces.size(), 1u);
    const auto* piece = KcDbBlockReference::cast(pieces.at(0));
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->blockTableRecord(), inner);
    // The nested reference at (5, 0, 0) in OUTER lands at (-5, 0, 0) under the x mirror.
    EXPECT_TRUE(isNear(piece->position(), -5, 0, 0));
    // The mirror turns the placement by pi and the explode by pi again; the
    // outer sign on x mirrors the nested block, which shows where the outer
    // reference showed it.
    EXPECT_NEAR(std::remainder(piece->rotation(), 2 * M_PI), 0.0, 1e-9);
    EXPECT_LT(piece->scaleFactors().sx, 0.0);
    EXPECT_GT(piece->scaleFactors().sy, 0.0);
    KcDbExtents extents;
    ASSERT_EQ(piece->getGeomExtents(extents, false), Kcad::eOk);
    // The inner line from 0 to 1, mirrored, spans x from -6 to -5, which is where the outer
    // reference drew it.
    EXPECT_TRUE(isNear(extents.minPoint(), -6, 0, 0));
    EXPECT_TRUE(isNear(extents.maxPoint(), -5, 0, 0));
}

// A nested reference with two attributes is exploded both ways. explode() gives a piece listing
// attribute copies, while explodeEach() gives the bare reference.
TEST_F(BlockReferenceExplode, OnlyExplodeCopiesTheAttributesOfNestedReferences)
{
    const KcDbObjectId outer = addBlock("OUTER");
    addNestedWithTwoAttributes(outer, KcGePoint3d::kOrigin);
    const KcDbObjectId reference = addReference(outer, KcGePoint3d(10, 0, 0));
    auto attributeCount = [](const KcDbBlockReference& piece) {
        int count = 0;
        // Counts the non-null ids in the piece's inner attribute list; a piece with no list counts
        // 0.
        const auto* list = static_cast<const std::list<KcDbObjectId>*>(piece.GetInnerListId());
        if (list)
            for (const KcDbObjectId& id : *list)
                count += !id.isNull();
        return count;
    };
    {
        Pieces pieces;
        explode(reference, pieces);
        ASSERT_EQ(pieces.size(), 1u);
        const auto* piece = KcDbBlockReference::cast(pieces.at(0));
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(attributeCount(*piece), 2) << "copies listed by the piece";
    }
    KcDbObjectPointer<KcDbBlockReference> opened(reference, KcDb::kForRead);
    std::vector<std::unique_ptr<KcDbEntity>> taken;
    KyBlockReferenceAccess::explodeEach(*opened.m_pObject, [&](KcDbEntity* piece) {
        taken.emplace_back(piece);
        return true;
    });
    ASSERT_EQ(taken.size(), 1u);
    // explodeEach pieces are owned by the callback, which hands them to unique_ptrs in taken.
    EXPECT_EQ(attributeCount(*KcDbBlockReference::cast(taken[0].get())), 0) << "geometry only";
}

// The block holds only an attribute definition, and the reference carries one visible and one
// invisible attribute. Only the visible one comes out, as plain text.
TEST_F(BlockReferenceExplode, VisibleAttributesBecomeTextsAndDefinitionsNothing)
{
    const KcDbObjectId block = addBlock("ATTRS");
    auto* definition = new KcDbAttributeDefinition();
    definition->setTextString("DEF");
    append(block, definition);
    const KcDbObjectId reference = addReference(block);
    addAttribute(reference, "SHOWN", KcGePoint3d(3, 4, 0));
    // The trailing true makes this attribute invisible, so it yields no piece.
    addAttribute(reference, "HIDDEN", KcGePoint3d(5, 6, 0), true);
    Pieces pieces;
    explode(reference, pieces);
    ASSERT_EQ(pieces.size(), 1u);
    const KcDbEntity* piece = pieces.at(0);
    ASSERT_EQ(piece->isA(), KcDbText::desc());
    const auto* text = static_cast<const KcDbText*>(piece);
    EXPECT_STREQ(text->textStringConst(), "SHOWN");
    EXPECT_TRUE(isNear(text->position(), 3, 4, 0));
    // The text gets the fixture's standard text style.
    EXPECT_EQ(text->textStyle(), standard);
}

// Three lines plus one attribute give four pieces when the callback keeps returning true.
TEST_F(BlockReferenceExplode, PiecesOneByOneStopWhenTheCallbackSaysSo)
{
    const KcDbObjectId block = addBlock("MANY");
    for (int i = 0; i < 3; ++i)
        append(block, new KcDbLine(KcGePoint3d(0, i, 0), KcGePoint3d(1, i, 0)));
    const KcDbObjectId reference = addReference(block);
    addAttribute(reference, "TEXT", KcGePoint3d(3, 4, 0));
    KcDbObjectPointer<KcDbBlockReference> opened(reference, KcDb::kForRead);
    std::vector<std::unique_ptr<KcDbEntity>> taken;
    auto keep = [&](KcDbEntity* piece) {
        taken.emplace_back(piece);
        // Returning false stops explodeEach after the first piece it hands over.
        return false;
    };
    KyBlockReferenceAccess::explodeEach(*opened.m_pObject, keep);
    EXPECT_EQ(taken.size(), 1u);
    taken.clear();
    KyBlockReferenceAccess::explodeEach(*opened.m_pObject, [&](KcDbEntity* piece) {
        taken.emplace_back(piece);
        return true;
    });
    EXPECT_EQ(taken.size(), 4u);
    taken.clear();
    // The class set passed as the third argument keeps only the attribute's piece, which comes out
    // as a KcDbText.
    const std::set<const KcRxClass*> texts{KcDbAttribute::desc()};
    KyBlockReferenceAccess::explodeEach(
        *opened.m_pObject,
        [&](KcDbEntity* piece) {
            taken.emplace_back(piece);
            return true;
        },
        &texts);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0]->isA(), KcDbText::desc());
}

// One line lies inside the 10 by 10 clip square and one lies far outside it at (100, 100).
TEST_F(BlockReferenceExplode, AReferenceDrawnWithAClipLeavesOutEntitiesOutsideIt)
{
    const KcDbObjectId block = addBlock("CLIPPED");
    append(block, new KcDbLine(KcGePoint3d(1, 1, 0), KcGePoint3d(2, 2, 0)));
    append(block, new KcDbLine(KcGePoint3d(100, 100, 0), KcGePoint3d(110, 100, 0)));
    const KcDbObjectId reference = addReference(block);
    KcDbObjectId filterId;
    change<KcDbBlockReference>(reference, [&](KcDbBlockReference& r) { filterId = r.createSpatialFilter(); });
    change<KcDbSpatialFilter>(filterId, [](KcDbSpatialFilter& f) {
        f.setBoundary(pointArray({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    });
    {
        Pieces never;
        explode(reference, never);
        // A filter with a boundary but no initFilter call leaves the explode unclipped, so both
        // lines come out.
        EXPECT_EQ(never.size(), 2u) << "never drawn: explodes completely";
    }
    change<KcDbBlockReference>(reference, [](KcDbBlockReference& r) {
        // initFilter with the reference's block transform is what turns the clip on; after it, the
        // line at (100, 100) is dropped.
        KyBlockReferenceAccess::initFilter(r, r.blockTransform(false));
    });
    Pieces drawn;
    explode(reference, drawn);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_TRUE(isNear(static_cast<const KcDbLine*>(drawn.at(0))->startPoint(), 1, 1, 0));
}

// OUTER holds a clipped nested reference with two attributes, then a line carrying an extension
// dictionary entry. The test checks what addExplode copies into model space for each.
TEST_F(BlockReferenceExplode, AddExplodeAppendsThePiecesWithWhatTheirSourcesCarry)
{
    const KcDbObjectId outer = addBlock("OUTER");
    const KcDbObjectId nested = addNestedWithTwoAttributes(outer, KcGePoint3d(5, 0, 0));
    const KcDbObjectId nestedFilter = clipBySquare(nested, 3);
    const KcDbObjectId line = append(outer, new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(0, 1, 0)));
    change<KcDbLine>(line, [](KcDbLine& l) {
        ASSERT_EQ(l.createExtensionDictionary(), Kcad::eOk);
        KcDbObjectPointer<KcDbDictionary> dictionary(l.extensionDictionary(), KcDb::kForWrite);
        auto* xrecord = new KcDbXrecord();
        // Group code 1000 holds the string "kept", and the 0 ends the list.
        resbuf* list = Ky::kcutBuildList(1000, "kept", 0);
        xrecord->setFromRbChain(*list);
        Ky::kcutRelRb(list);
        KcDbObjectId id;
        ASSERT_EQ(dictionary.m_pObject->setAt("DATA", xrecord, id), Kcad::eOk);
        xrecord->close();
    });
    const KcDbObjectId reference = addReference(outer, KcGePoint3d(10, 0, 0));

    KcArray<KcDbObjectId> ids;
    ASSERT_EQ(addExplode(reference, ids), Kcad::eOk);
    // One id for the line and one for the nested reference; the nested reference's attributes are
    // not separate entries.
    ASSERT_EQ(ids.length(), 2);
    {
        // addExplode leaves the exploded reference in place, unchanged.
        KcDbObjectPointer<KcDbBlockReference> kept(reference, KcDb::kForRead);
        ASSERT_EQ(kept.m_openStatus, Kcad::eOk);
        EXPECT_EQ(kept.m_pObject->blockTableRecord(), outer);
        EXPECT_TRUE(isNear(kept.m_pObject->position(), 10, 0, 0));
    }
    // Forward iteration gives the newest entity, the line, first.
    KcDbObjectPointer<KcDbLine> linePiece(ids[0], KcDb::kForRead);
    ASSERT_EQ(linePiece.m_openStatus, Kcad::eOk);
    EXPECT_EQ(linePiece.m_pObject->ownerId(), modelSpaceId);
    // The line from (0, 0) in OUTER, shifted by the reference's (10, 0, 0), starts at (10, 0, 0).
    EXPECT_TRUE(isNear(linePiece.m_pObject->startPoint(), 10, 0, 0));
    KcDbObjectPointer<KcDbXrecord> xrecord(entryAt(linePiece.m_pObject->extensionDictionary(), "DATA"),
                                           KcDb::kForRead);
    ASSERT_EQ(xrecord.m_openStatus, Kcad::eOk);
    resbuf* list = nullptr;
    xrecord.m_pObject->rbChain(&list);
    ASSERT_NE(list, nullptr);
    // The line's xrecord came along with its extension dictionary, with the same data.
    EXPECT_STREQ(list->value.string, "kept");
    Ky::kcutRelRb(list);

    KcDbObjectPointer<KcDbBlockReference> nestedPiece(ids[1], KcDb::kForRead);
    ASSERT_EQ(nestedPiece.m_openStatus, Kcad::eOk);
    EXPECT_EQ(nestedPiece.m_pObject->ownerId(), modelSpaceId);
    // The nested reference at (5, 0, 0) plus the outer (10, 0, 0) lands at (15, 0, 0); its
    // attributes at 1 and 2 above follow, to (15, 1) and (15, 2).
    EXPECT_TRUE(isNear(nestedPiece.m_pObject->position(), 15, 0, 0));
    const auto* attributes = static_cast<const std::list<KcDbObjectId>*>(nestedPiece.m_pObject->GetInnerListId());
    ASSERT_NE(attributes, nullptr);
    std::vector<KcGePoint3d> positions;
    for (const KcDbObjectId& id : *attributes) {
        KcDbObjectPointer<KcDbAttribute> attribute(id, KcDb::kForRead);
        ASSERT_EQ(attribute.m_openStatus, Kcad::eOk);
        // Each copied attribute is owned by the new reference piece, not by the nested source.
        EXPECT_EQ(attribute.m_pObject->ownerId(), ids[1]);
        positions.push_back(attribute.m_pObject->position());
    }
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_TRUE(isNear(positions[0], 15, 1, 0));
    EXPECT_TRUE(isNear(positions[1], 15, 2, 0));
    const KcDbObjectId pieceFilter = nestedPiece.m_pObject->getSpatialFilter();
    EXPECT_TRUE(pieceFilter.isValid());
    // The piece gets its own filter object with the same four boundary points, rather than sharing
    // the source's filter id.
    EXPECT_NE(pieceFilter, nestedFilter);
    EXPECT_EQ(boundaryOf(pieceFilter).size(), 4u);
    // The nested reference's own extension dictionary came too, without a second clip.
    KcDbObjectPointer<KcDbDictionary> filterDictionary(
        entryAt(nestedPiece.m_pObject->extensionDictionary(), "ACAD_FILTER"), KcDb::kForRead);
    ASSERT_EQ(filterDictionary.m_openStatus, Kcad::eOk);
    // Exactly one entry under ACAD_FILTER shows the copied dictionary did not gain a second filter
    // next to the carried one.
    EXPECT_EQ(filterDictionary.m_pObject->getSize(), 1);
}

// Clip square 0..5 in OUTER. The long line at (2, 1) spans x 2 to 12 and crosses the edge; the
// short one at (1, 3) spans x 1 to 2 and lies inside.
TEST_F(BlockReferenceExplode, AddExplodeCarriesADrawnClipIntoReferencePiecesNotWhollyInsideIt)
{
    const KcDbObjectId longBlock = addBlock("LONG");
    append(longBlock, new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0)));
    const KcDbObjectId shortBlock = addBlock("SHORT");
    append(shortBlock, new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0)));
    const KcDbObjectId outer = addBlock("OUTER");
    append(outer, new KcDbBlockReference(KcGePoint3d(2, 1, 0), longBlock));
    append(outer, new KcDbBlockReference(KcGePoint3d(1, 3, 0), shortBlock));
    const KcDbObjectId reference = addReference(outer);
    clipBySquare(reference, 5);
    {
        // Never drawn: nothing is carried.
        KcArray<KcDbObjectId> ids;
        ASSERT_EQ(addExplode(reference, ids), Kcad::eOk);
        ASSERT_EQ(ids.length(), 2);
        for (int i = 0; i < 2; ++i) {
            KcDbObjectPointer<KcDbBlockReference> piece(ids[i], KcDb::kForRead);
            // Before initFilter the clip is not active, so neither piece gets a filter.
            EXPECT_TRUE(piece.m_pObject->getSpatialFilter().isNull()) << i;
        }
    }
    change<KcDbBlockReference>(reference, [](KcDbBlockReference& r) {
        KyBlockReferenceAccess::initFilter(r, r.blockTransform(false));
    });
    KcArray<KcDbObjectId> ids;
    ASSERT_EQ(addExplode(reference, ids), Kcad::eOk);
    ASSERT_EQ(ids.length(), 2);
    KcDbObjectPointer<KcDbBlockReference> inside(ids[0], KcDb::kForRead);
    // Newest first: ids[0] is the short reference, wholly inside the square, so it needs no
    // filter.
    EXPECT_EQ(inside.m_pObject->blockTableRecord(), shortBlock);
    EXPECT_TRUE(inside.m_pObject->getSpatialFilter().isNull());
    KcDbObjectPointer<KcDbBlockReference> across(ids[1], KcDb::kForRead);
    EXPECT_EQ(across.m_pObject->blockTableRecord(), longBlock);
    // The square, given in the outer block, lands in the long block's coordinates.
    const std::vector<KcGePoint2d> boundary = boundaryOf(across.m_pObject->getSpatialFilter());
    ASSERT_EQ(boundary.size(), 4u);
    // Moving the square into the long block's frame subtracts its position (2, 1): corner (0, 0)
    // becomes (-2, -1) and corner (5, 5) becomes (3, 4).
    EXPECT_TRUE(boundary[0].isEqualTo(KcGePoint2d(-2, -1))) << boundary[0].x << " " << boundary[0].y;
    EXPECT_TRUE(boundary[2].isEqualTo(KcGePoint2d(3, 4))) << boundary[2].x << " " << boundary[2].y;
}

// With model space held open for write, addExplode fails with eInvalidInput. It leaves ids empty
// and adds no objects, not even attribute or nested copies.
TEST_F(BlockReferenceExplode, AddExplodeIntoAnOwnerThatDoesNotOpenAddsNothing)
{
    const KcDbObjectId outer = addBlock("OUTER");
    addNestedWithTwoAttributes(outer, KcGePoint3d::kOrigin);
    append(outer, new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(0, 1, 0)));
    const KcDbObjectId reference = addReference(outer);
    addAttribute(reference, "TEXT", KcGePoint3d(3, 4, 0));
    const size_t before = objectCount();
    KcArray<KcDbObjectId> ids;
    {
        // Holding model space open for write in this scope is what blocks addExplode from opening
        // the owner.
        KcDbObjectPointer<KcDbBlockTableRecord> busy(modelSpaceId, KcDb::kForWrite);
        ASSERT_EQ(busy.m_openStatus, Kcad::eOk);
        EXPECT_EQ(addExplode(reference, ids), Kcad::eInvalidInput);
    }
    EXPECT_TRUE(ids.isEmpty());
    EXPECT_EQ(objectCount(), before);
    // An empty block gives no pieces and needs no owner.
    const KcDbObjectId empty = addReference(addBlock("EMPTY"));
    const size_t withEmpty = objectCount();
    // This open stays held until the test ends, covering the empty-block call below.
    KcDbObjectPointer<KcDbBlockTableRecord> busy(modelSpaceId, KcDb::kForWrite);
    EXPECT_EQ(addExplode(empty, ids), Kcad::eOk);
    EXPECT_TRUE(ids.isEmpty());
    EXPECT_EQ(objectCount(), withEmpty);
}

// A dimension inside a block keeps its dimension block id. Its dimscale is multiplied by |sx|,
// ignoring sy, and its block is moved as a reference would be.
TEST_F(BlockReferenceExplode, DimensionPiecesKeepTheirBlockAndScaleByTheXScaleSize)
{
    const KcDbObjectId dimensionBlock = addBlock("*D1");
    struct Case
    {
        double dimscale;
        KcGeScale3d scale;
        double expected;
    };
    // 2 * |3| = 6 and 2 * |-3| = 6; a dimscale of 0 stays 0; 0.5 * |1| = 0.5, with sy = 2 having
    // no effect.
    const Case cases[] = {{2.0, KcGeScale3d(3, 3, 1), 6.0},
                          {2.0, KcGeScale3d(-3, 3, 1), 6.0},
                          {0.0, KcGeScale3d(3, 3, 1), 0.0},
                          {0.5, KcGeScale3d(1, 2, 1), 0.5}};
    for (const Case& c : cases) {
        const KcDbObjectId block = addBlock("DIMS");
        auto* dimension = new KcDbDimension();
        dimension->setDimBlockId(dimensionBlock);
        dimension->setDimscale(c.dimscale);
        dimension->setDimBlockPosition(KcGePoint3d(1, 0, 0));
        dimension->setTextPosition(KcGePoint3d(1, 1, 0));
        append(block, dimension);
        const KcDbObjectId reference = addReference(block, KcGePoint3d(10, 0, 0), 0.0, c.scale);
        Pieces pieces;
        explode(reference, pieces);
        ASSERT_EQ(pieces.size(), 1u);
        const auto* piece = KcDbDimension::cast(pieces.at(0));
        ASSERT_NE(piece, nullptr);
        SCOPED_TRACE(c.scale.sx);
        EXPECT_DOUBLE_EQ(piece->dimscale(), c.expected);
        EXPECT_EQ(piece->dimBlockId(), dimensionBlock);
        // The block position (1, 0, 0) scaled by sx and moved by (10, 0, 0) lands at x = 10 + sx,
        // e.g. 13 for sx = 3 and 7 for sx = -3.
        EXPECT_TRUE(isNear(piece->dimBlockPosition(), 10 + c.scale.sx, 0, 0, 1e-6));
        EXPECT_TRUE(isNear(piece->textPosition(), 10 + c.scale.sx, c.scale.sy, 0, 1e-6));
        // The block moves as a reference to it would: turned and scaled as the x direction is.
        EXPECT_NEAR(piece->dimBlockScale().sx, std::fabs(c.scale.sx), 1e-6);
        // A negative sx shows up as a rotation with cosine -1, while the block scale stays
        // positive.
        EXPECT_NEAR(std::cos(piece->dimBlockRotation()), c.scale.sx > 0 ? 1.0 : -1.0, 1e-6);
    }
}

// The multiline is left out of both explode paths; only the line comes out.
TEST_F(BlockReferenceExplode, AMultilineGivesNoPiece)
{
    const KcDbObjectId block = addBlock("MLINES");
    append(block, new KcDbMline());
    append(block, new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0)));
    const KcDbObjectId reference = addReference(block);
    Pieces pieces;
    explode(reference, pieces);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces.at(0)->isA(), KcDbLine::desc());
    KcArray<KcDbObjectId> ids;
    ASSERT_EQ(addExplode(reference, ids), Kcad::eOk);
    EXPECT_EQ(ids.length(), 1);
}
} // namespace
