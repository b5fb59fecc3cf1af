/*
 * Exercises the render records that an entity implementation can hold in place of its own
 * geometry. A test entity draws those records when it has them and a line of its own otherwise.
 * Helpers build full records from point lists and turn exploded pieces back into end-point pairs.
 * The tests follow the records through conversion to the simplified 2d form, exploding, drawing,
 * dropping on a colour change, and filing at several filer versions, including cut streams and the
 * record cap. Last come a cached-extents block and a guard that installs a coordinate system on a
 * world draw.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "KcDbDwgCopyFiler.h"
#include "KcDbEntityImpExtentsCache.h"
#include "KcDbEntityImpODDrawing.h"
#include "KcDbLine.h"
#include "KcDbText.h"
#include "KcGeMatrix3d.h"
#include "KcGiWorldGeometryImpWithEcs.h"
#include "KcRxClass.h"
#include "KyEntityTestSupport.h"
#include "KyMemoryFileFiler.h"
#include "KyRecordingWorldDraw.h"
#include "KyWorldDrawInitOCS.h"
#include "entities/stuODDrawingEntityGLExchangeData.h"

using ODDRAWING::stuODDrawingEntityGLExchangeData;
using ODDRAWING::stuODDrawingEntityGLExchangeSimplifyData2d;

// An entity whose implementation keeps render data; it draws a line of its
// own when it has none.
class KyRenderDataEntity : public KcDbEntity
{
    KCRX_DECLARE_MEMBERS(KyRenderDataEntity);

public:
    // The entity is built on an implementation that holds the render records, and that
    // implementation gets a back pointer to the entity.
    KyRenderDataEntity() : KcDbEntity(new KcDbEntityImpODDrawing(this)) {}

    bool worldDraw(KcGiWorldDraw* worldDraw) override
    {
        // When held records draw, the call returns true and the line below is skipped. The drawing
        // tests see these two arguments in the recorded primitive as 1, 1, 2.5.
        if (worldDrawForODDrawingEntity(worldDraw, 1, 2.5))
            return true;
        return worldDraw->geometry().line(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0));
    }
    using KcDbEntity::explodeForODDrawingEntity;
    using KcDbEntity::isEmptyODDrawingEntity;
};

KCRX_DEFINE_MEMBERS(KyRenderDataEntity, "KcDbEntity", nullptr, true)

namespace
{
// A full record over the given points, indices and line points.
stuODDrawingEntityGLExchangeData* fullRecord(const std::vector<KcGePoint3d>& points,
                                             const std::vector<uint16_t>& indices,
                                             const std::vector<KcGePoint3d>& linePoints, uint32_t colour = 0)
{
    auto* record = new stuODDrawingEntityGLExchangeData();
    auto copy = [](const auto& values) {
        using T = typename std::decay_t<decltype(values)>::value_type;
        // An empty list gives a null array and a count of 0, so a record may carry no points,
        // indices or line points at all. std::copy over an empty range writes nothing.
        T* array = values.empty() ? nullptr : new T[values.size()];
        std::copy(values.begin(), values.end(), array);
        return array;
    };
    record->points = copy(points);
    // Counts are narrowed to 16 bits, and the tests keep every list well below 65535 entries.
    record->pointCount = uint16_t(points.size());
    record->indices = copy(indices);
    record->indexCount = uint16_t(indices.size());
    record->linePoints = copy(linePoints);
    record->linePointCount = uint16_t(linePoints.size());
    record->color = colour;
    // value is one more than colour, so the filing tests can see both fields come back, for
    // example 0xCD and 0xCE.
    record->value = colour + 1;
    return record;
}

KyODDrawingRecords* records(std::initializer_list<stuODDrawingEntityGLExchangeData*> list)
{
    return new KyODDrawingRecords(list);
}

// The end points of exploded lines, which are deleted.
std::vector<std::pair<KcGePoint3d, KcGePoint3d>> takeLines(KcArray<void*>& pieces)
{
    std::vector<std::pair<KcGePoint3d, KcGePoint3d>> lines;
    for (int32_t i = 0; i < pieces.length(); ++i) {
        // Each piece must be a KcDbLine. Putting it in a unique_ptr deletes the line once its ends
        // are read.
        std::unique_ptr<KcDbLine> line(static_cast<KcDbLine*>(pieces[i]));
        lines.emplace_back(line->startPoint(), line->endPoint());
    }
    // The pointers now refer to deleted lines, so the array is emptied before the next explode
    // appends to it.
    pieces.setLogicalLength(0);
    return lines;
}

class RenderData : public EntityTest
{
protected:
    void SetUp() override
    {
        EntityTest::SetUp();
        // Registers the test class's runtime class after the fixture's own set-up, before each
        // test body runs.
        KyRenderDataEntity::rxInit(nullptr, -2, nullptr, false, 1);
    }
};

TEST_F(RenderData, ConvertingKeepsOffsetsFromTheLowerLeftCornerAndDropsZ)
{
    KyRenderDataEntity entity;
    // The first record's lower-left corner is (10, 20), so its points become offsets (0, 0) and
    // (2, 1) and their z of 5 is dropped. The second record is empty throughout.
    entity.internalSetOpenGLData(records({fullRecord({{10, 20, 5}, {12, 21, 5}}, {0, 1, 0}, {}, 0x112233),
                                          fullRecord({}, {}, {})}));
    entity.convertToSimplifyData2d();
    const KcDbEntityImp* imp = entity.getKcDbEntityImp();
    // Converting replaces the full records; the entity does not keep both forms.
    EXPECT_EQ(imp->getInternalOpenGLData(), nullptr);
    const KyODDrawingSimplifiedRecords* simple = imp->getInternalOpenGLSimplifyData2d();
    ASSERT_NE(simple, nullptr);
    ASSERT_EQ(simple->size(), 1u) << "a record without points is dropped";
    const stuODDrawingEntityGLExchangeSimplifyData2d& record = *simple->front();
    EXPECT_EQ(record.baseX, 10.0);
    EXPECT_EQ(record.baseY, 20.0);
    ASSERT_EQ(record.pointCount, 2);
    EXPECT_EQ(std::vector<float>(record.points, record.points + 4), (std::vector<float>{0, 0, 2, 1}));
    EXPECT_EQ(record.indexCount, 3);
    EXPECT_EQ(record.color, 0x112233u);
    // With no full records left, a second conversion leaves the simplified vector untouched, down
    // to its address.
    entity.convertToSimplifyData2d();
    EXPECT_EQ(imp->getInternalOpenGLSimplifyData2d(), simple) << "only full records convert";
}

TEST_F(RenderData, ExplodingGivesThreeLinesPerTriangleAndOnePerLinePiece)
{
    KyRenderDataEntity entity;
    KcArray<void*> pieces;
    // With no records at all, exploding reports failure and adds nothing.
    EXPECT_FALSE(entity.explodeForODDrawingEntity(pieces, nullptr, true, true));

    const std::vector<KcGePoint3d> points{{0, 0, 5}, {4, 0, 5}, {4, 3, 5}, {9, 9, 5}};
    // Four indices hold one whole triangle (4 / 3 = 1), and the fourth index is ignored. Three
    // line points make one pair, (1,1,2)-(2,2,2), and (7,7,7) is left over. Every z comes out as
    // 0.
    entity.internalSetOpenGLData(records({fullRecord(points, {0, 1, 2, 3}, {{1, 1, 2}, {2, 2, 2}, {7, 7, 7}})}));
    const KcGePoint3d p0(0, 0, 0), p1(4, 0, 0), p2(4, 3, 0);
    using Lines = std::vector<std::pair<KcGePoint3d, KcGePoint3d>>;
    const Lines triangle{{p0, p1}, {p1, p2}, {p2, p0}};
    // The third and fourth arguments choose triangle edges and line pieces; these two calls each
    // take one without the other.
    ASSERT_TRUE(entity.explodeForODDrawingEntity(pieces, nullptr, true, false));
    EXPECT_EQ(takeLines(pieces), triangle) << "an index count of 4 is one triangle";
    ASSERT_TRUE(entity.explodeForODDrawingEntity(pieces, nullptr, false, true));
    EXPECT_EQ(takeLines(pieces), (Lines{{KcGePoint3d(1, 1, 0), KcGePoint3d(2, 2, 0)}}));

    const KcGeMatrix3d up = KcGeMatrix3d::translation(KcGeVector3d(0, 0, 1));
    // Z is flattened before the matrix applies, so (0, 0, 5) becomes (0, 0, 0) and then (0, 0, 1).
    ASSERT_TRUE(entity.explodeForODDrawingEntity(pieces, &up, true, false));
    const Lines moved = takeLines(pieces);
    ASSERT_EQ(moved.size(), 3u);
    EXPECT_EQ(moved[0].first, KcGePoint3d(0, 0, 1)) << "z 0, then the matrix";

    // The simplified form explodes the same triangle.
    entity.convertToSimplifyData2d();
    // The simplified form adds each offset back to its base, which gives the same triangle.
    ASSERT_TRUE(entity.explodeForODDrawingEntity(pieces, nullptr, true, false));
    EXPECT_EQ(takeLines(pieces), triangle);
}

TEST_F(RenderData, TrianglesNamingAMissingPointAreLeftOut)
{
    KyRenderDataEntity entity;
    // With three points, the triples (0, 1, 3) and (65535, 0, 1) each name an index at or past the
    // point count. Only (0, 1, 2) survives, giving three edges plus the one line piece.
    entity.internalSetOpenGLData(
        records({fullRecord({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 3, 0, 1, 2, 65535, 0, 1}, {{5, 5, 0}, {6, 6, 0}})}));
    KcArray<void*> pieces;
    ASSERT_TRUE(entity.explodeForODDrawingEntity(pieces, nullptr, true, true));
    EXPECT_EQ(takeLines(pieces).size(), 4u) << "one valid triangle and the line piece";
    entity.convertToSimplifyData2d();
    ASSERT_TRUE(entity.explodeForODDrawingEntity(pieces, nullptr, true, true));
    EXPECT_EQ(takeLines(pieces).size(), 4u);
}

TEST_F(RenderData, HeldDataDrawInPlaceOfTheEntity)
{
    KyRenderDataEntity entity;
    {
        // Without records, the entity falls back to its own line.
        KyRecordingWorldDraw draw;
        EXPECT_TRUE(entity.worldDraw(&draw));
        EXPECT_EQ(draw.names(), std::vector<std::string>{"line"});
    }
    // A single point is enough for the records to count as present and to draw in place of the
    // line.
    entity.internalSetOpenGLData(records({fullRecord({{0, 0, 0}}, {}, {})}));
    {
        KyRecordingWorldDraw draw;
        EXPECT_TRUE(entity.worldDraw(&draw));
        ASSERT_EQ(draw.names(), std::vector<std::string>{"drawExDrawingEntity"});
        EXPECT_TRUE(isPrimitive(draw.primitives()[0], "drawExDrawingEntity", {1, 1, 2.5}));
    }
    // An empty simplified vector is data that draws nothing.
    entity.getKcDbEntityImp()->internalSetOpenSimplifyData2d(new KyODDrawingSimplifiedRecords());
    // An empty but non-null simplified vector still counts as held data.
    EXPECT_FALSE(entity.isEmptyODDrawingEntity());
    KyRecordingWorldDraw draw;
    EXPECT_TRUE(entity.worldDraw(&draw));
    EXPECT_TRUE(draw.names().empty());
}

TEST_F(RenderData, ColourChangesDropTheDataAndVisibilityChangesKeepIt)
{
    // The entity gets its records and is then appended to model space, so the changes below go
    // through an opened database object.
    auto* created = new KyRenderDataEntity();
    created->internalSetOpenGLData(records({fullRecord({{0, 0, 0}}, {}, {})}));
    const KcDbObjectId id = append(modelSpaceId, created);
    {
        KcDbObjectPointer<KyRenderDataEntity> entity(id, KcDb::kForWrite);
        ASSERT_EQ(entity.m_openStatus, Kcad::eOk);
        // Hiding the entity and showing it again keeps its records.
        entity.m_pObject->setVisibility(KcDb::kInvisible);
        EXPECT_FALSE(entity.m_pObject->isEmptyODDrawingEntity());
        entity.m_pObject->setVisibility(KcDb::kVisible);
        KcCmColor red;
        red.setColorIndex(1);
        // Setting colour index 1 empties the records, and drawing then falls back to the entity's
        // own line.
        entity.m_pObject->setColor(red);
        EXPECT_TRUE(entity.m_pObject->isEmptyODDrawingEntity());
        KyRecordingWorldDraw draw;
        entity.m_pObject->worldDraw(&draw);
        EXPECT_EQ(draw.names(), std::vector<std::string>{"line"}) << "its own geometry";
    }
}

// ---- filing ----

constexpr uint32_t kAfter = 0xC0FFEE;

// Files the entity's records and a field after them at `version`.
void writeWithMarker(const KcDbEntity& entity, KyMemoryFileFiler& file)
{
    // The filer's version comes from the KyMemoryFileFiler that owns it. The 3 given here is also
    // given on the reading side throughout these tests.
    EXPECT_EQ(entity.dwgOutFieldsForExDrawingEntity(file.filer(), 3), Kcad::eOk);
    // The marker after the records lets each reader check that it consumed exactly the bytes
    // written.
    file.filer()->writeUInt32(kAfter);
    // Rewinding lets the same filer be read back from its start.
    file.rewind();
}

TEST_F(RenderData, RecordsReadBackAsWrittenFromTheirVersionsOn)
{
    KyRenderDataEntity source;
    // The second record has line points only. It stays a record in both forms, and its simplified
    // base is (3, 3), the lower-left of (3,3,3) and (4,4,4).
    source.internalSetOpenGLData(records({fullRecord({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {0, 1, 2}, {{1, 1, 1}, {2, 2, 2}}, 0xAB),
                                          fullRecord({}, {}, {{3, 3, 3}, {4, 4, 4}}, 0xCD)}));
    for (const int version : {12, 5, 4}) {
        SCOPED_TRACE(version);
        KyMemoryFileFiler file(version);
        writeWithMarker(source, file);
        KyRenderDataEntity copy;
        ASSERT_EQ(copy.dwgInFieldsForExDrawingEntity(file.filer(), 3), Kcad::eOk);
        uint32_t after = 0;
        file.filer()->readUInt32(&after);
        EXPECT_EQ(after, kAfter);
        const KyODDrawingRecords* read = copy.getKcDbEntityImp()->getInternalOpenGLData();
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->size(), 2u);
        EXPECT_EQ((*read)[0]->pointCount, 3);
        EXPECT_EQ((*read)[0]->points[2], KcGePoint3d(7, 8, 9));
        EXPECT_EQ((*read)[0]->indices[1], 1);
        EXPECT_EQ((*read)[1]->linePoints[1], KcGePoint3d(4, 4, 4));
        // Colour and value are filed from version 5 on. At version 4 they read back as 0, while
        // points and indices still round-trip.
        EXPECT_EQ((*read)[1]->color, version >= 5 ? 0xCDu : 0u);
        EXPECT_EQ((*read)[1]->value, version >= 5 ? 0xCEu : 0u);
    }

    source.convertToSimplifyData2d();
    for (const int version : {12, 5}) {
        SCOPED_TRACE(version);
        KyMemoryFileFiler file(version);
        writeWithMarker(source, file);
        KyRenderDataEntity copy;
        // These preloaded records must be replaced by what is read, or cleared at version 5.
        copy.internalSetOpenGLData(records({fullRecord({{0, 0, 0}}, {}, {})}));
        ASSERT_EQ(copy.dwgInFieldsForExDrawingEntity(file.filer(), 3), Kcad::eOk);
        const KyODDrawingSimplifiedRecords* read = copy.getKcDbEntityImp()->getInternalOpenGLSimplifyData2d();
        // Version 5 leaves the copy with no records of either form. The marker is not checked on
        // this path.
        if (version < 6) {
            EXPECT_TRUE(copy.isEmptyODDrawingEntity()) << "no simplified records before version 6";
            continue;
        }
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->size(), 2u);
        EXPECT_EQ((*read)[1]->baseX, 3.0);
        // That record's offsets are (0, 0) and (1, 1), so the third float, the second point's x,
        // is 1.
        EXPECT_EQ((*read)[1]->linePoints[2], 1.0f);
        EXPECT_EQ((*read)[0]->color, 0xABu);
        uint32_t after = 0;
        file.filer()->readUInt32(&after);
        EXPECT_EQ(after, kAfter);
    }
}

TEST_F(RenderData, EntriesWithoutPointsAreSkippedAndAnEmptyVectorSurvivesFiling)
{
    KyMemoryFileFiler file;
    KcDbDwgFiler* filer = file.filer();
    // A stream written by hand: two 16-bit values first, then two entries. Each entry holds three
    // 16-bit counts of 0, a 32-bit colour and two doubles for the base.
    filer->writeUInt16(0);
    filer->writeUInt16(2);
    for (int entry = 0; entry < 2; ++entry) {
        for (int count = 0; count < 3; ++count)
            filer->writeUInt16(0);
        filer->writeUInt32(0x55);
        filer->writeDouble(1.5);
        filer->writeDouble(2.5);
    }
    filer->writeUInt32(kAfter);
    file.rewind();
    KyRenderDataEntity entity;
    ASSERT_EQ(entity.dwgInFieldsForExDrawingEntity(filer, 3), Kcad::eOk);
    uint32_t after = 0;
    filer->readUInt32(&after);
    EXPECT_EQ(after, kAfter) << "colour and base consumed";
    // Both entries are skipped, yet the vector is still created, empty rather than null.
    ASSERT_NE(entity.getKcDbEntityImp()->getInternalOpenGLSimplifyData2d(), nullptr);
    EXPECT_TRUE(entity.getKcDbEntityImp()->getInternalOpenGLSimplifyData2d()->empty());

    KyMemoryFileFiler again;
    // Writing that empty vector and reading it back again gives an empty vector, and the marker
    // stays in step.
    writeWithMarker(entity, again);
    KyRenderDataEntity copy;
    ASSERT_EQ(copy.dwgInFieldsForExDrawingEntity(again.filer(), 3), Kcad::eOk);
    ASSERT_NE(copy.getKcDbEntityImp()->getInternalOpenGLSimplifyData2d(), nullptr);
    EXPECT_TRUE(copy.getKcDbEntityImp()->getInternalOpenGLSimplifyData2d()->empty());
    again.filer()->readUInt32(&after);
    EXPECT_EQ(after, kAfter);
}

TEST_F(RenderData, ACutRecordGivesItsReadErrorAndNoData)
{
    KyRenderDataEntity source;
    source.internalSetOpenGLData(
        records({fullRecord({{1, 2, 3}, {4, 5, 6}}, {0, 1, 1}, {{7, 8, 9}, {1, 1, 1}}), fullRecord({}, {}, {})}));
    // Full records, then the same simplified, cut after every byte before the
    // marker that follows them.
    for (const bool simplified : {false, true}) {
        if (simplified)
            source.convertToSimplifyData2d();
        KyMemoryFileFiler file;
        writeWithMarker(source, file);
        // The cuts run from 1 byte up to one byte short of the records' end and never reach the
        // marker. With N record bytes plus the 4-byte marker, kept runs from 1 to N - 1.
        for (size_t kept = 1; kept + sizeof(kAfter) < file.stream.bytes.size(); ++kept) {
            SCOPED_TRACE(testing::Message() << (simplified ? "simplified " : "full ") << kept);
            KyMemoryFileFiler cut;
            cut.stream.bytes = file.stream.bytes.substr(0, kept);
            KyRenderDataEntity copy;
            // The preloaded record shows that a failed read also clears what the entity held.
            copy.internalSetOpenGLData(records({fullRecord({{0, 0, 0}}, {}, {})}));
            EXPECT_EQ(copy.dwgInFieldsForExDrawingEntity(cut.filer(), 3), Kcad::eMemoryFilerExhausted);
            EXPECT_TRUE(copy.isEmptyODDrawingEntity());
        }
    }
}

TEST_F(RenderData, AtMost65535RecordsAreWrittenAndWhatFollowsStaysReadable)
{
    KyRenderDataEntity source;
    auto* many = new KyODDrawingRecords();
    // 70000 records exceed the 16-bit count. Only the first 65535 are written, so the last record
    // read back has colour 65534.
    for (int i = 0; i < 70000; ++i)
        many->push_back(fullRecord({}, {}, {}, uint32_t(i)));
    source.internalSetOpenGLData(many);
    KyMemoryFileFiler file;
    writeWithMarker(source, file);
    KyRenderDataEntity copy;
    ASSERT_EQ(copy.dwgInFieldsForExDrawingEntity(file.filer(), 3), Kcad::eOk);
    const KyODDrawingRecords* read = copy.getKcDbEntityImp()->getInternalOpenGLData();
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->size(), 65535u);
    EXPECT_EQ(read->back()->color, 65534u);
    uint32_t after = 0;
    file.filer()->readUInt32(&after);
    // The marker reads back correctly, so the count written matches the number of records written.
    EXPECT_EQ(after, kAfter);
}

TEST_F(RenderData, OtherFilersAndOlderEntitiesFileNothing)
{
    KyRenderDataEntity source;
    source.internalSetOpenGLData(records({fullRecord({{1, 2, 3}}, {}, {})}));
    KcDbDwgCopyFiler copyFiler;
    // A copy filer accepts the call without error.
    EXPECT_EQ(source.dwgOutFieldsForExDrawingEntity(&copyFiler, 3), Kcad::eOk);
    // At filer version 2 nothing is written, not even a count.
    KyMemoryFileFiler old(2);
    EXPECT_EQ(source.dwgOutFieldsForExDrawingEntity(old.filer(), 3), Kcad::eOk);
    EXPECT_TRUE(old.stream.bytes.empty());
    // Reading at version 2 consumes nothing and succeeds, yet it drops the records the entity
    // held.
    EXPECT_EQ(source.dwgInFieldsForExDrawingEntity(old.filer(), 3), Kcad::eOk);
    EXPECT_TRUE(source.isEmptyODDrawingEntity()) << "reading clears whatever follows";
}

TEST_F(RenderData, TextsDrawAndFileTheirRenderData)
{
    KcDbText text(KcGePoint3d(1, 2, 0), "ab", KcDbObjectId::kNull, 1.5, 0.0);
    text.internalSetOpenGLData(records({fullRecord({{1, 2, 3}}, {}, {}, 0x77)}));
    KyRecordingWorldDraw draw;
    // The text has records, so it draws them and not its glyphs; 1.5 is the height given to the
    // constructor.
    EXPECT_TRUE(text.worldDraw(&draw)) << "drawn although it has no style";
    ASSERT_EQ(draw.names(), std::vector<std::string>{"drawExDrawingEntity"});
    EXPECT_TRUE(isPrimitive(draw.primitives()[0], "drawExDrawingEntity", {1, 1, 1.5})) << "size: scale x height";

    KyMemoryFileFiler file;
    // The records travel inside the text's ordinary fields, and the string still reads back
    // alongside them.
    ASSERT_EQ(text.dwgOutFields(file.filer()), Kcad::eOk);
    file.rewind();
    KcDbText copy;
    ASSERT_EQ(copy.dwgInFields(file.filer()), Kcad::eOk);
    EXPECT_STREQ(copy.textStringConst(), "ab");
    const KyODDrawingRecords* read = copy.getKcDbEntityImp()->getInternalOpenGLData();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->front()->color, 0x77u);
}

// ---- extents cache and plane guard ----

TEST(ExtentsCache, CachedExtentsAreFloatsOnTheXYPlaneUntilRefreshed)
{
    KcDbEntityImpExtentsCache cache;
    int calls = 0;
    KcDbExtents box(KcGePoint3d(0.1, 0.2, 3), KcGePoint3d(4, 5, 6));
    auto compute = [&](KcDbExtents& extents) {
        ++calls;
        extents = box;
        return Kcad::eOk;
    };
    KcDbExtents got;
    // The first call computes the box and returns it as computed, with its z of 3.
    ASSERT_EQ(cache.ExtentsCache_getGeomExtents(got, true, compute), Kcad::eOk);
    EXPECT_EQ(got.minPoint().z, 3.0) << "computed, as it is";
    // The second call reuses the stored block. Its corners are held as floats, so 0.1 comes back
    // as double(0.1f), and z is set to 0.
    ASSERT_EQ(cache.ExtentsCache_getGeomExtents(got, true, compute), Kcad::eOk);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got.minPoint(), KcGePoint3d(double(0.1f), double(0.2f), 0.0));
    EXPECT_EQ(got.maxPoint(), KcGePoint3d(4, 5, 0));

    box = KcDbExtents(KcGePoint3d(1, 1, 0), KcGePoint3d(2, 2, 0));
    // With useCache false the box is computed again, and the stored block is refreshed for later
    // cached calls.
    cache.ExtentsCache_getGeomExtents(got, false, compute);
    EXPECT_EQ(calls, 2) << "useCache false computes again";
    cache.ExtentsCache_getGeomExtents(got, true, compute);
    EXPECT_EQ(got.maxPoint(), KcGePoint3d(2, 2, 0)) << "and refreshes the block";

    auto failing = [](KcDbExtents&) { return Kcad::eInvalidInput; };
    // A failing computation returns its own status and keeps the previous block.
    EXPECT_EQ(cache.ExtentsCache_getGeomExtents(got, false, failing), Kcad::eInvalidInput);
    cache.ExtentsCache_getGeomExtents(got, true, compute);
    EXPECT_EQ(got.maxPoint(), KcGePoint3d(2, 2, 0)) << "a failure leaves the block";
}

using PlaneGuard = EngineTest;

TEST_F(PlaneGuard, OnlyNormalsOffTheZAxisInstallACoordinateSystem)
{
    KyRecordingWorldDraw draw;
    KcGiWorldGeometryImp* plain = draw.GetGeometry();
    {
        // A normal this close to +Z leaves the plain geometry in place.
        KyWorldDrawInitOCS guard(KcGeVector3d(0, 0, 1 + 5e-7), &draw, KcGePoint3d(1, 2, 0));
        EXPECT_EQ(draw.GetGeometry(), plain);
    }
    {
        // -Z installs a wrapper over the plain geometry. The wrapper is uniformly scaled and maps
        // (1, 2, 0), the point given to the guard, to itself.
        KyWorldDrawInitOCS guard(KcGeVector3d(0, 0, -1), &draw, KcGePoint3d(1, 2, 0));
        const KcGiWorldGeometryImpWithEcs* ecs = KcGiWorldGeometryImpWithEcs::cast(draw.GetGeometry());
        ASSERT_NE(ecs, nullptr);
        EXPECT_EQ(&ecs->parent(), plain);
        EXPECT_TRUE(ecs->isUniformScale());
        EXPECT_EQ(ecs->getTransformMatrix() * KcGePoint3d(1, 2, 0), KcGePoint3d(1, 2, 0)) << "turned about the origin";
    }
    // Leaving the guard's scope restores the plain geometry.
    EXPECT_EQ(draw.GetGeometry(), plain);
}
} // namespace
