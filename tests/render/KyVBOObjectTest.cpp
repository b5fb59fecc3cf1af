/*
 * Tests how vertex-buffer objects allocate pool records, keep index lists, add draw indices,
 * report elevation and answer selection queries. It also tests how graph units and simplified
 * lines file and free them. An object allocates only inside a KyVBOObjectAssistSetValue scope,
 * which also supplies elevation, layer colour and row; vertices are written through the pointer
 * the allocation returns, and index lists are handed over as malloc'd pointers. Several tests
 * build the same geometry as chain, strokes or indexed kinds and compare draw indices and answers
 * one to one. Tests that switch Ky3d::_ky_is3D save and restore it, because record width and z
 * depend on it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "GraphUnitOpt.h"
#include "Ky3d.h"
#include "KyDisplay.h"
#include "KyDisplayParam.h"
#include "KyGLVBOMemPools.h"
#include "KyGraphUnitBaseSimplify.h"
#include "KyVBOObject.h"
#include "KyViewData.h"
#include "SpaceData.h"

using namespace KyVBO;

namespace
{
// Copies the values into a malloc'd list, the form that takeIndices takes ownership of and frees.
unsigned short* mallocIndices(std::initializer_list<unsigned short> values)
{
    auto* list = static_cast<unsigned short*>(std::malloc(values.size() * sizeof(unsigned short)));
    std::copy(values.begin(), values.end(), list);
    return list;
}

// The open chain (0, 1), (1, 2), ... of `count` vertices, as a list an
// indexed object takes.
unsigned short* mallocChain(uint32_t count)
{
    // Holds 2 × (count − 1) entries, so count 4 gives 0,1, 1,2, 2,3. Callers pass a count of at
    // least 2.
    auto* list = static_cast<unsigned short*>(std::malloc(2 * size_t(count - 1) * sizeof(unsigned short)));
    for (uint32_t j = 0; j + 1 < count; ++j) {
        list[2 * j] = static_cast<unsigned short>(j);
        list[2 * j + 1] = static_cast<unsigned short>(j + 1);
    }
    return list;
}

const float* floatsOf(const stuPoolRange* range)
{
    // Pool vertices are addressed in bytes, so the range's offset is added before the block is
    // read as floats.
    return reinterpret_cast<const float*>(range->pool->vertices + range->offset);
}

struct PlanePoint
{
    double x, y;
};
} // namespace

// A store without a view; objects allocate from its collections.
class VboObjects : public ::testing::Test
{
protected:
    // Allocates `count` records for `object` in a build scope.
    void* allocate(KyVBOObject* object, unsigned count, uint32_t colour = 0x3FF0000u, float elevation = 0.0f,
                   const Ky::stuPixel* layerColour = nullptr, unsigned char row = 0)
    {
        // Builds a scope with the given elevation, layer colour and row, then allocates from the
        // store with the colour and layer key 1.
        KyVBOObjectAssistSetValue scope(nullptr, object, elevation, layerColour, row);
        return scope.allocate(count, &store, colour, 1);
    }

    SpaceData store{nullptr};
};

TEST_F(VboObjects, DeletingTheHeadReturnsEveryRangeAndMarksThePools)
{
    auto* head = CreateLinesObject();
    auto* second = CreatePointObject();
    auto* third = new KyVBOV3F_TRIANGLE();
    ASSERT_NE(allocate(head, 2), nullptr);
    ASSERT_NE(allocate(second, 1), nullptr);
    ASSERT_NE(allocate(third, 3), nullptr);
    // Each insert goes right after the head, so the later one comes first: head, third, second.
    InsertAfterHead(head, second);
    InsertAfterHead(head, third);
    EXPECT_EQ(head->next, third);
    EXPECT_EQ(third->next, second);

    std::vector<KyGLVBOMemPoolBase*> pools = {head->range->pool, second->range->pool, third->range->pool};
    // Clears the flags so that marking by the delete can be observed.
    for (KyGLVBOMemPoolBase* pool : pools)
        pool->dirty = 0;
    // Deleting the head returns the ranges of every object down its next chain, each to its own
    // pool.
    delete head;
    for (KyGLVBOMemPoolBase* pool : pools) {
        EXPECT_EQ(pool->dirty, 1);
        EXPECT_EQ(pool->freeBytes, pool->usedBytes);
    }
}

TEST_F(VboObjects, AnObjectAllocatesOnceAndKeepsItsFirstIndexList)
{
    KyVBOV3F_TRIANGLE triangle;
    // Zero records and 20481 records are both refused, and the range stays unset.
    EXPECT_EQ(allocate(&triangle, 0), nullptr);
    EXPECT_EQ(allocate(&triangle, 20481), nullptr);
    EXPECT_EQ(triangle.range, nullptr);
    ASSERT_NE(allocate(&triangle, 3), nullptr);
    stuPoolRange* first = triangle.range;
    // A second allocation for an object that already holds a range is refused, and the first range
    // is kept.
    EXPECT_EQ(allocate(&triangle, 3), nullptr);
    EXPECT_EQ(triangle.range, first);
    {
        // A second allocation in one scope is refused.
        KyVBOV3F_TRIANGLE other;
        KyVBOObjectAssistSetValue scope(nullptr, &other, 0.0f, nullptr, 0);
        // The first allocation in a scope sets scope.pools, and a second one in the same scope
        // returns null.
        EXPECT_NE(scope.allocate(3, &store, 0, 1), nullptr);
        EXPECT_NE(scope.pools, nullptr);
        EXPECT_EQ(scope.allocate(3, &store, 0, 1), nullptr);
    }

    // An indexed kind adds nothing before it has its list.
    triangle.addDrawIndices(false, KYGLVAOD_SOLID, 0);
    // Until the object has a list, the solid list stays empty.
    EXPECT_EQ(first->pool->indexList(0, 0)->count, 0);
    unsigned short* list = mallocIndices({0, 2, 1});
    // takeIndices nulls the caller's pointer once it owns the list.
    triangle.takeIndices(&list, 3);
    EXPECT_EQ(list, nullptr);
    triangle.addDrawIndices(false, KYGLVAOD_SOLID, 0);
    const KyGLVAO* solid = first->pool->indexList(0, 0);
    ASSERT_EQ(solid->count, 3);
    // With 12-byte records, the range's first record index is its byte offset divided by 12. List
    // entry 2 is written as base + 2.
    const uint16_t base = uint16_t(first->offset / 12);
    EXPECT_EQ(solid->indices[1], base + 2);
    unsigned short* kept = triangle.indices;
    unsigned short* second = mallocIndices({2, 1, 0});
    // A later list is taken and its pointer nulled, but the object keeps its first list and count.
    triangle.takeIndices(&second, 3);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(triangle.indices, kept);
    EXPECT_EQ(triangle.indexCount, 3u);

    KyVBOV3F_TRIANGLE copied;
    unsigned short* callers = mallocIndices({2, 0, 1});
    // copyIndices stores its own copy and leaves the caller's list with the caller, which frees it
    // afterwards.
    copied.copyIndices(&callers, 3);
    ASSERT_NE(callers, nullptr);
    ASSERT_NE(copied.indices, nullptr);
    EXPECT_NE(copied.indices, callers);
    EXPECT_EQ(copied.indices[0], 2);
    EXPECT_EQ(callers[0], 2);
    std::free(callers);

    // Kinds without a list free what they are handed.
    KyVBOV3F_LINES lines;
    unsigned short* dropped = mallocIndices({0, 1});
    // A kind without a list still nulls the pointer it is handed.
    lines.takeIndices(&dropped, 2);
    EXPECT_EQ(dropped, nullptr);
}

// Chain kinds read the one chain list (0, 1), (1, 2), ... up to their own
// record count, which reaches the last records of a full pool.
TEST_F(VboObjects, ChainKindsShareTheChainList)
{
    auto* shortLine = new KyVBOV3F_LINES_CHAIN();
    ASSERT_NE(allocate(shortLine, 3), nullptr);
    // Three records form segments (0,1) and (1,2), giving four indices.
    EXPECT_EQ(shortLine->chainIndexCount(), 4u);
    const unsigned short* list = KyVBOChainObject::chainIndices();
    // The shared list reaches the last records of a full pool: its final pair, at entries last − 1
    // and last, is (kMaxRecords − 2, kMaxRecords − 1).
    const uint32_t last = 2u * (KyGLVBOMemPoolBase::kMaxRecords - 1) - 1;
    EXPECT_EQ(list[last - 1], KyGLVBOMemPoolBase::kMaxRecords - 2);
    EXPECT_EQ(list[last], KyGLVBOMemPoolBase::kMaxRecords - 1);

    shortLine->addDrawIndices(false, KYGLVAOD_SOLID, 0);
    const KyGLVAO* solid = shortLine->range->pool->indexList(KYGLVAOD_SOLID, 0);
    const uint16_t base = uint16_t(shortLine->range->offset / 12);
    ASSERT_EQ(solid->count, 4);
    for (uint16_t i = 0; i < 4; ++i)
        EXPECT_EQ(solid->indices[i], base + (i + 1) / 2);
    delete shortLine;

    KyVBOV3F_LINES_CHAIN empty;
    // With no range the chain count is zero.
    EXPECT_EQ(empty.chainIndexCount(), 0u);
}

// A chain kind keeps no list, yet adds the same draw indices, picks the same
// segments and reports the same elevation as an indexed kind holding the
// chain list of as many vertices, whatever its record count.
TEST(VboChainObjects, DrawAndSelectAsTheIndexedChain)
{
    const PlanePoint points[] = {{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 30}};
    const PlanePoint probes[] = {{5, 0}, {10, 5}, {5, 5}, {20, 20}, {25, 30}, {0, 0}};
    // Counts 1, 2 and 5 cover no segment, one segment and the whole polyline.
    for (uint32_t count : {1u, 2u, 5u}) {
        SCOPED_TRACE(count);
        // Separate stores give the two objects separate pools, so their index lists never mix.
        SpaceData chainStore{nullptr}, indexedStore{nullptr};
        auto build = [&](KyVBOObject* object, SpaceData& store) {
            KyVBOObjectAssistSetValue scope(nullptr, object, 2.0f, nullptr, 0);
            void* vertices = scope.allocate(count, &store, 0x3FF0000u, 1);
            ASSERT_NE(vertices, nullptr);
            for (uint32_t j = 0; j < count; ++j)
                object->setVertexFromDoc(vertices, int(j), points[j].x, points[j].y, 0.0);
        };
        std::unique_ptr<KyVBOV3F_LINES_CHAIN> chain(new KyVBOV3F_LINES_CHAIN());
        std::unique_ptr<KyVBOV3F_LINES_INDICES> indexed(new KyVBOV3F_LINES_INDICES());
        build(chain.get(), chainStore);
        build(indexed.get(), indexedStore);
        // One record forms no segment, so the indexed object gets no list.
        if (count >= 2) {
            unsigned short* list = mallocChain(count);
            indexed->takeIndices(&list, 2 * (count - 1));
        }
        // The chain count must equal the indexed list's length, or zero when that object has no
        // list.
        EXPECT_EQ(chain->chainIndexCount(), indexed->indices ? indexed->indexCount : 0u);

        for (KYGLVAODTYPE type : {KYGLVAOD_SOLID, KYGLVAOD_POINT})
            for (unsigned clipKey : {0u, 3u}) {
                chain->addDrawIndices(false, type, clipKey);
                indexed->addDrawIndices(false, type, clipKey);
                const KyGLVAO* got = chain->range->pool->indexList(type, clipKey);
                const KyGLVAO* want = indexed->range->pool->indexList(type, clipKey);
                // Either both objects produce a list for this type and clip key or neither does.
                ASSERT_EQ(got == nullptr, want == nullptr);
                if (!got)
                    continue;
                ASSERT_EQ(got->count, want->count) << type << " " << clipKey;
                EXPECT_EQ(std::vector<uint16_t>(got->indices, got->indices + got->count),
                          std::vector<uint16_t>(want->indices, want->indices + want->count));
            }
        for (const PlanePoint& p : probes)
            EXPECT_EQ(chain->isNearPoint(p.x, p.y, 0.5, nullptr), indexed->isNearPoint(p.x, p.y, 0.5, nullptr))
                << p.x << " " << p.y;
        double low[2] = {4, -1}, high[2] = {6, 1};
        EXPECT_EQ(chain->isCrossRect(&low[0], &low[1], &high[0], &high[1], nullptr),
                  indexed->isCrossRect(&low[0], &low[1], &high[0], &high[1], nullptr));
        EXPECT_EQ(chain->elevation(), indexed->elevation());
    }
}

// A strokes kind holding several strokes in one range adds the same draw
// indices, picks, crosses and windows the same as a chain of chain-kind
// objects, one a stroke, over the same records: no segment joins one stroke
// to the next, and a stroke of one record adds nothing.
TEST(VboStrokesObjects, DrawAndSelectAsAChainOfOneObjectAStroke)
{
    using Stroke = std::vector<PlanePoint>;
    const Stroke s0 = {{0, 0}, {10, 0}, {10, 10}}, s1 = {{20, 0}, {30, 0}},
                 s2 = {{20, 10}, {20, 20}, {30, 20}, {30, 30}}, lone = {{40, 40}};
    // The layouts reorder the strokes and put the one-record stroke in the middle and at the end,
    // so joins between many ends are tried.
    const std::vector<Stroke> layouts[] = {{s0, s1}, {s0, s1, s2}, {s1, lone, s2}, {s2, s0, lone}};
    // On strokes, and on the joins from one stroke's end to the next start.
    const PlanePoint probes[] = {{5, 0}, {25, 0}, {20, 15}, {15, 5}, {25, 5}, {25, 15}, {35, 35}, {40, 40}};
    struct Box
    {
        double x1, y1, x2, y2;
    } const boxes[] = {{4, -1, 6, 1}, {14, 4, 16, 6}, {24, 4, 26, 6}, {-1, -1, 31, 31}, {-1, -1, 41, 41}};
    for (size_t l = 0; l < std::size(layouts); ++l) {
        SCOPED_TRACE(l);
        const std::vector<Stroke>& strokes = layouts[l];
        // All chain objects allocate from chainStore, so their indices gather in one pool list,
        // just as the joined object's do.
        SpaceData strokesStore{nullptr}, chainStore{nullptr};
        auto write = [](KyVBOObject* object, SpaceData& store, const std::vector<Stroke>& pieces) {
            uint32_t count = 0;
            for (const Stroke& stroke : pieces)
                count += uint32_t(stroke.size());
            KyVBOObjectAssistSetValue scope(nullptr, object, 0.0f, nullptr, 0);
            void* vertices = scope.allocate(count, &store, 0x3FF0000u, 1);
            ASSERT_NE(vertices, nullptr);
            int j = 0;
            for (const Stroke& stroke : pieces)
                for (const PlanePoint& p : stroke)
                    object->setVertexFromDoc(vertices, j++, p.x, p.y, 0.0);
        };
        std::unique_ptr<KyVBOV3F_LINES_STROKES> joined(new KyVBOV3F_LINES_STROKES());
        write(joined.get(), strokesStore, strokes);
        std::vector<uint16_t> starts;
        uint16_t start = 0;
        for (size_t k = 0; k + 1 < strokes.size(); ++k)
            starts.push_back(start += uint16_t(strokes[k].size()));
        joined->setStrokeStarts(starts.data(), uint32_t(starts.size()));
        EXPECT_EQ(joined->strokeCount(), strokes.size());
        std::vector<std::unique_ptr<KyVBOV3F_LINES_CHAIN>> chain;
        for (const Stroke& stroke : strokes) {
            chain.emplace_back(new KyVBOV3F_LINES_CHAIN());
            write(chain.back().get(), chainStore, {stroke});
        }

        for (KYGLVAODTYPE type : {KYGLVAOD_SOLID, KYGLVAOD_POINT})
            for (unsigned clipKey : {0u, 3u}) {
                joined->addDrawIndices(false, type, clipKey);
                for (auto& object : chain)
                    object->addDrawIndices(false, type, clipKey);
                const KyGLVAO* got = joined->range->pool->indexList(type, clipKey);
                // The chain objects share one pool, so the front object's list holds the indices
                // of them all.
                const KyGLVAO* want = chain.front()->range->pool->indexList(type, clipKey);
                ASSERT_EQ(got == nullptr, want == nullptr);
                if (!got)
                    continue;
                EXPECT_EQ(std::vector<uint16_t>(got->indices, got->indices + got->count),
                          std::vector<uint16_t>(want->indices, want->indices + want->count))
                    << type << " " << clipKey;
            }

        // True when any stroke object answers true.
        auto anyOf = [&](auto&& test) {
            return std::any_of(chain.begin(), chain.end(), [&](auto& object) { return test(*object); });
        };
        for (const PlanePoint& p : probes) {
            auto near = [&](KyVBOObject& o) { return o.isNearPoint(p.x, p.y, 0.5, nullptr); };
            // (15, 5) lies on the join from s0's end (10, 10) to s1's start (20, 0), so it must
            // miss when s0 precedes s1.
            EXPECT_EQ(near(*joined), anyOf(near)) << p.x << " " << p.y;
            const std::vector<KcGePoint2d> square = {{p.x - 1, p.y - 1},
                                                     {p.x + 1, p.y - 1},
                                                     {p.x + 1, p.y + 1},
                                                     {p.x - 1, p.y + 1}};
            auto inPolygon = [&](KyVBOObject& o) { return o.isCrossPolygon(square); };
            EXPECT_EQ(inPolygon(*joined), anyOf(inPolygon)) << p.x << " " << p.y;
            KcArray<KcGePoint3d> fence;
            fence.append(KcGePoint3d(p.x, p.y - 1, 0.0));
            // A short slanted fence passes across each probe.
            fence.append(KcGePoint3d(p.x + 0.5, p.y + 1, 0.0));
            auto crosses = [&](KyVBOObject& o) { return o.isFenceSelect(&fence, nullptr); };
            EXPECT_EQ(crosses(*joined), anyOf(crosses)) << p.x << " " << p.y;
        }
        for (Box b : boxes) {
            // The box is copied into each mutable lambda because the queries take its corners by
            // pointer.
            auto cross = [b](KyVBOObject& o) mutable { return o.isCrossRect(&b.x1, &b.y1, &b.x2, &b.y2, nullptr); };
            auto outside = [b](KyVBOObject& o) mutable { return !o.isInWindow(&b.x1, &b.y1, &b.x2, &b.y2, nullptr); };
            EXPECT_EQ(cross(*joined), anyOf(cross)) << b.x1 << " " << b.y1;
            // outside is negated on both sides, so this checks that the joined object is in the
            // window exactly when every stroke object is.
            EXPECT_EQ(!outside(*joined), !anyOf(outside)) << b.x1 << " " << b.y1;
        }
        EXPECT_EQ(joined->elevation(), chain.front()->elevation());
    }
}

TEST_F(VboObjects, StrokeIndicesAreTheFirstEdgeOfEachTriangle)
{
    auto addStroke = [this](std::initializer_list<unsigned short> values) {
        KyVBOV3F_TRIANGLE_STOKELINE object(3);
        // Eight records leave room for indices up to 6.
        EXPECT_NE(allocate(&object, 8), nullptr);
        unsigned short* list = mallocIndices(values);
        object.takeIndices(&list, unsigned(values.size()));
        object.addStrokeIndices(false, 0);
        const KyGLVAO* outline = object.range->pool->indexList(KYGLVAOD_STOKELINE, 0);
        // The base is the range's byte offset over the 12-byte stride, so subtracting it gives
        // indices relative to the range.
        const uint16_t first = uint16_t(object.range->offset / 12);
        std::vector<int> appended;
        for (uint16_t i = 0; i < outline->count; ++i)
            appended.push_back(outline->indices[i] - first);
        // The pool is cleared so the next call's list holds only its own indices.
        object.range->pool->clearGlBuffer();
        return appended;
    };
    // Six indices make triangles (0,1,2) and (3,4,5), whose first edges are (0,1) and (3,4). Seven
    // indices are not a whole number of triangles and add nothing.
    EXPECT_EQ(addStroke({0, 1, 2, 3, 4, 5}), (std::vector<int>{0, 1, 3, 4}));
    EXPECT_EQ(addStroke({0, 1, 2, 3, 4, 5, 6}), (std::vector<int>{}));
}

TEST_F(VboObjects, StrokeWidthScalesThroughTheChain)
{
    auto* head = new KyVBOV3F_TRIANGLE_STOKELINE(3);
    auto* zero = new KyVBOV3F_TRIANGLE_STOKELINE(0);
    auto* none = new KyVBOV3F_TRIANGLE_STOKELINE(-2);
    InsertAfterHead(head, none);
    // The chain is now head, zero, none.
    InsertAfterHead(head, zero);
    SetChainElevation(head, 0.5);
    EXPECT_EQ(head->getStrokeWidth(), 1);
    // After SetChainElevation, the widths 0 and −2 are left as they were.
    EXPECT_EQ(zero->getStrokeWidth(), 0);
    EXPECT_EQ(none->getStrokeWidth(), -2);
    ScaleChainStrokeWidth(head, 2.9);
    EXPECT_EQ(head->getStrokeWidth(), 2);
    delete head;
}

TEST_F(VboObjects, ElevationByKind)
{
    auto* indexed = new KyVBOV3F_LINES_INDICES();
    // The indexed object is allocated with elevation 300.
    ASSERT_NE(allocate(indexed, 2, 0x3FF0000u, 300.0f), nullptr);
    auto* lines = CreateLinesObject();
    void* vertices = nullptr;
    {
        KyVBOObjectAssistSetValue scope(nullptr, lines, 300.0f, nullptr, 0);
        vertices = scope.allocate(2, &store, 0x3FF0000u, 1);
        ASSERT_NE(vertices, nullptr);
        // The records keep the scope's elevation 300, not the z of 7 given here.
        lines->setVertexFromDoc(vertices, 0, 1.0, 2.0, 7.0);
        // The pool may have grown since: the range gives the place.
        indexed->setVertexFromDoc(indexed->range->pool->vertices + indexed->range->offset, 0, 1.0, 2.0, 7.0);
    }
    EXPECT_DOUBLE_EQ(lines->elevation(), 300.0);
    EXPECT_EQ(recordZ(indexed->range, 0), 300.0f);
    // Indexed kinds report elevation 0 even though their records hold 300.
    EXPECT_EQ(indexed->elevation(), 0.0);
    KyVBOV3F_POINT empty;
    // An object with no range reports 0.
    EXPECT_EQ(empty.elevation(), 0.0);
    delete lines;
    delete indexed;
}

// Line objects keep two-float records outside 3-D mode, where every vertex
// they write has the scope's elevation as z, which their range keeps; they
// pick, cross, window and report their elevation from either width as from
// three floats. Each object follows another of another elevation in its
// pool, so a reader stepping by the wrong width, or taking the z of the
// wrong range, reads other values than its own.
TEST_F(VboObjects, LineRecordsAreTwoFloatsOutside3DMode)
{
    struct Case
    {
        float elevation;
        bool is3d;
        double z;
        uint32_t stride;
        double firstZ;
    };
    // Each case gives the scope elevation, the 3-D switch, the vertex z, the expected stride and
    // the plain lines' elevation. Outside 3-D mode the elevation wins over z; in 3-D mode the z
    // does.
    const Case cases[] = {
        {300.0f, false, 0.0, 8, 300.0}, {0.0f, false, 7.0, 8, 0.0}, {-0.0f, false, 0.0, 8, 0.0},
        {-2.5f, false, 9.0, 8, -2.5},   {0.0f, true, 0.0, 12, 0.0}, {0.0f, true, 7.0, 12, 7.0},
    };
    // Strokes (0, 1) and (2, 3); the chain kinds also join 1 to 2.
    const PlanePoint points[] = {{0, 0}, {10, 0}, {10, 10}, {20, 10}};
    // (10, 5) lies on the join 1-2 that only the chain kinds draw. (100, 100) is the first vertex
    // of the preceding object, so reading another range would hit it.
    const PlanePoint probes[] = {{5, 0}, {15, 10}, {10, 5}, {15, 5}, {0, 10}, {100, 100}};
    struct Box
    {
        double x1, y1, x2, y2;
    } const boxes[] = {{4, -1, 6, 1}, {14, 9, 16, 11}, {9, 4, 11, 6}, {-1, -1, 21, 11}, {-1, -1, 19, 11}};
    auto newKind = [](int kind) -> KyVBOObject* {
        switch (kind) {
        case 0:
            return new KyVBOV3F_LINES();
        case 1:
            return new KyVBOV3F_LINES_INDICES();
        case 2:
            return new KyVBOV3F_LINES_CHAIN();
        default:
            return new KyVBOV3F_LINES_STROKES();
        }
    };
    // What every probe and box answers, in order.
    auto answers = [&](KyVBOObject& object) {
        std::vector<bool> got;
        for (const PlanePoint& p : probes) {
            got.push_back(object.isNearPoint(p.x, p.y, 0.5, nullptr));
            const std::vector<KcGePoint2d> square = {{p.x - 1, p.y - 1},
                                                     {p.x + 1, p.y - 1},
                                                     {p.x + 1, p.y + 1},
                                                     {p.x - 1, p.y + 1}};
            got.push_back(object.isCrossPolygon(square));
            KcArray<KcGePoint3d> fence;
            fence.append(KcGePoint3d(p.x - 1, p.y - 1, 0.0));
            fence.append(KcGePoint3d(p.x + 1, p.y + 1, 0.0));
            got.push_back(object.isFenceSelect(&fence, nullptr));
        }
        for (Box b : boxes) {
            got.push_back(object.isCrossRect(&b.x1, &b.y1, &b.x2, &b.y2, nullptr));
            got.push_back(object.isInWindow(&b.x1, &b.y1, &b.x2, &b.y2, nullptr));
        }
        return got;
    };
    // One reference per kind, set by the first case; every later case must give the same answers.
    std::vector<bool> threeFloats[4];
    // Saved so the global switch can be restored after the loop.
    const bool saved = Ky3d::_ky_is3D;
    for (const Case& c : cases) {
        // signbit marks -0, which prints as 0.
        SCOPED_TRACE(testing::Message() << c.elevation << (std::signbit(c.elevation) ? " (-0)" : "") << " 3d " << c.is3d
                                        << " z " << c.z);
        Ky3d::_ky_is3D = c.is3d;
        SpaceData lines{nullptr};
        for (int kind = 0; kind < 4; ++kind) {
            SCOPED_TRACE(kind);
            std::unique_ptr<KyVBOObject> before(CreateLinesObject()), object(newKind(kind));
            for (KyVBOObject* o : {before.get(), object.get()}) {
                // The preceding object gets elevation one higher and vertices at (100..103, 100),
                // so a misread shows up as wrong answers.
                KyVBOObjectAssistSetValue scope(nullptr, o, o == before.get() ? c.elevation + 1.0f : c.elevation,
                                                nullptr, 0);
                void* vertices = scope.allocate(4, &lines, 0x3FF0000u, 1);
                ASSERT_NE(vertices, nullptr);
                for (int j = 0; j < 4; ++j) {
                    const PlanePoint p = o == before.get() ? PlanePoint{100.0 + j, 100.0} : points[j];
                    o->setVertexFromDoc(vertices, j, p.x, p.y, c.z);
                }
            }
            // Indexed kinds take the chain list 0-1, 1-2, 2-3 of six entries. The strokes kind
            // starts a second stroke at record 2.
            if (auto* indexed = dynamic_cast<KyVBOIndexedObject*>(object.get())) {
                unsigned short* list = mallocChain(4);
                indexed->takeIndices(&list, 6);
            } else if (auto* strokes = dynamic_cast<KyVBOStrokesObject*>(object.get())) {
                const uint16_t start = 2;
                strokes->setStrokeStarts(&start, 1);
            }
            const stuPoolRange* range = object->range;
            ASSERT_EQ(range->pool, before->range->pool);
            EXPECT_EQ(range->pool->stride, c.stride);
            EXPECT_EQ(range->pool->formatCode, c.stride == 8 ? _kyV2F_LINE::kFormatCode : _kyV3F_LINE::kFormatCode);
            // The object's records follow the preceding object's four records in the same pool.
            EXPECT_EQ(range->offset, before->range->offset + 4 * c.stride);
            const float* records = floatsOf(range);
            // Float stride/4 × 3 is the x of record 3: float 6 at stride 8, float 9 at stride 12.
            EXPECT_EQ(records[c.stride / 4 * 3], 20.0f) << "x of the last record";
            // Only kind 0, the plain lines, reports an elevation; the other kinds report 0.
            EXPECT_EQ(object->elevation(), kind == 0 ? c.firstZ : 0.0);
            EXPECT_EQ(recordZ(range, 3), c.is3d ? float(c.z) : c.elevation);
            EXPECT_EQ(before->elevation(), c.is3d ? c.z : c.elevation + 1.0);
            const std::vector<bool> got = answers(*object);
            if (threeFloats[kind].empty())
                threeFloats[kind] = got;
            EXPECT_EQ(got, threeFloats[kind]);
        }
    }
    Ky3d::_ky_is3D = saved;
    // The answers differ from probe to probe, so a misread record shows.
    for (const std::vector<bool>& reference : threeFloats) {
        // Each reference holds both true and false answers.
        EXPECT_NE(std::count(reference.begin(), reference.end(), true), 0);
        EXPECT_NE(std::count(reference.begin(), reference.end(), false), 0);
    }
}

TEST_F(VboObjects, BuildScopePublishesAndRestores)
{
    const Ky::stuPixel outer{0xFF102030u};
    const Ky::stuPixel* defaultColour = KyVBOObjectAssistSetValue::publishedColour();
    // With no scope open, the published colour's value is 0.
    EXPECT_EQ(defaultColour->value, 0u);
    {
        KyVBOObjectAssistSetValue first(nullptr, nullptr, 5.0f, &outer, 6);
        EXPECT_EQ(KyVBOObjectAssistSetValue::publishedColour(), &outer);
        EXPECT_EQ(KyVBOObjectAssistSetValue::publishedLineWeightClass(), 6);
        {
            KyVBOObjectAssistSetValue nested(nullptr, nullptr, 9.0f, nullptr, 2);
            EXPECT_EQ(KyVBOObjectAssistSetValue::publishedColour(), &outer);
            // A nested scope with a null colour keeps the outer colour but publishes its own
            // elevation.
            EXPECT_EQ(KyVBOObjectAssistSetValue::publishedElevation(), 9.0f);
        }
        EXPECT_EQ(KyVBOObjectAssistSetValue::publishedColour()->value, 0u);
    }
    // Once every scope has ended, colour value, elevation and weight class are all back to 0.
    EXPECT_EQ(KyVBOObjectAssistSetValue::publishedColour()->value, 0u);
    EXPECT_EQ(KyVBOObjectAssistSetValue::publishedElevation(), 0.0f);
    EXPECT_EQ(KyVBOObjectAssistSetValue::publishedLineWeightClass(), 0);

    // Outside 3-D mode every vertex takes the scope's elevation; in 3-D mode its own z.
    for (bool is3d : {false, true}) {
        const bool saved = Ky3d::_ky_is3D;
        Ky3d::_ky_is3D = is3d;
        auto* points = CreatePointObject();
        {
            KyVBOObjectAssistSetValue scope(nullptr, points, -42.0f, nullptr, 0);
            void* vertices = scope.allocate(2, &store, 0, 1);
            ASSERT_NE(vertices, nullptr);
            points->setVertexFromLogic(vertices, 0, 1.0f, 2.0f, 3.0f);
            points->setVertexFromDoc(vertices, 1, 4.0, 5.0, 6.0);
        }
        Ky3d::_ky_is3D = saved;
        const float* v = floatsOf(points->range);
        // Points keep three floats per record even outside 3-D mode: floats 2 and 5 are the z of
        // records 0 and 1, and float 3 is the x of record 1.
        EXPECT_EQ(v[2], is3d ? 3.0f : -42.0f);
        EXPECT_EQ(v[5], is3d ? 6.0f : -42.0f);
        EXPECT_EQ(v[3], 4.0f);
        delete points;
    }
}

TEST_F(VboObjects, RowsAndCollectionsByKind)
{
    const Ky::stuPixel layer{0xFF00FF00u};
    struct Case
    {
        KyVBOObject* object;
        int row;
        int type;
    };
    // Each case gives a kind, the row it must be filed in (7 being the scope's row), and its
    // getType value.
    const Case cases[] = {
        {new KyVBOV3F_LINES(), 7, 4},          {new KyVBOV3F_LINES_INDICES(), 7, 4},
        {new KyVBOV3F_LINES_FILL(), 0, 6},     {new KyVBOV3F_LINES_FILL_INDICES(), 7, 4},
        {new KyVBOV3F_POINT(), 0, 7},          {new KyVBOV3F_TRIANGLE(), 0, 5},
        {new KyVBOV3F_T2F_IMAGE(), 0, 8},      {new KyVBOV3F_XLINE(), 7, 9},
        {new KyVBOV3F_LINES_CHAIN(), 7, 4},    {new KyVBOV3F_LINES_FILL_CHAIN(), 7, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object->getType());
        EXPECT_EQ(c.object->getType(), c.type);
        KyGLVBOMemPoolsBase* pools = nullptr;
        {
            KyVBOObjectAssistSetValue scope(nullptr, c.object, 0.0f, &layer, 7);
            // The last argument, 11, becomes the collection's layer key.
            ASSERT_NE(scope.allocate(2, &store, 0x2000000u, 11), nullptr);
            pools = scope.pools;
        }
        ASSERT_NE(pools, nullptr);
        EXPECT_EQ(pools->layerKey(), 11u);
        EXPECT_EQ(pools->layerColour(), &layer);
        // Exactly one pool sits in that row, and it is the object's own pool.
        ASSERT_EQ(pools->row(c.row).size(), 1u);
        EXPECT_EQ(pools->row(c.row)[0], c.object->range->pool);
        delete c.object;
    }
    // The ten kinds have six distinct types (4, 5, 6, 7, 8, 9), which gives six collections in the
    // store.
    EXPECT_EQ(store.getVboMemPools().size(), 6u);
}

TEST_F(VboObjects, XLineDirectionFollowsThe3dSwitch)
{
    _kyV3F_XLINE records[2] = {};
    // Writes only record 1: the direction, and the vertex index 2 stored as a float.
    SetXLineDirection(nullptr, records, 1, 1.0, 2.0, 3.0, 2);
    EXPECT_EQ(records[1].dx, 1.0f);
    EXPECT_EQ(records[1].dy, 2.0f);
    // The z direction is kept only in 3-D mode.
    EXPECT_EQ(records[1].dz, Ky3d::_ky_is3D ? 3.0f : 0.0f);
    EXPECT_EQ(records[1].index, 2.0f);
    EXPECT_EQ(records[0].index, 0.0f);
}

// ---- simplified lines ----

class SimplifiedLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KyDisplay::stuDisplayHandle& record = *static_cast<KyDisplay::stuDisplayHandle*>(handle);
        // Fits the display's view to the document box (0,0)-(1000,1000) before any line is
        // written.
        record.pViewData->ReCalcDocToSmallCoordinates(KcGePoint3d(0, 0, 0), KcGePoint3d(1000, 1000, 0));
        param.dDrawOrder = 20000.0;
        param.ucColorKind = 3;
        param.lineGraphProperty.uiColor = 0xFFFF0000u;
        param.ullPoolLayerKey = 3;
        param.ucLineWeightClass = 2;
        builder.SetDisplayParam(&param);
    }
    void TearDown() override { KyDisplay::Release(handle); }

    // The handle is a member declared before builder, so it exists when builder is constructed,
    // and TearDown releases it.
    void* handle = KyDisplay::InitDisplay(nullptr);
    Ky::stuDisplayParam param;
    GraphUnitOpt builder{handle};
};

TEST_F(SimplifiedLine, ALineWrittenStraightIntoTheLayerPool)
{
    int flags = 0;
    stuPoolRange* range = AllocLineInLayerPool(0, 0, 0, 10, 0, 0, &builder, flags);
    ASSERT_NE(range, nullptr);
    // flags comes back as 0x10000, the form bits that UnitOperationsByForm gives a unit holding
    // such a range.
    EXPECT_EQ(flags, 0x10000);
    // Records are two floats wide here: v[2] is the x of the second record.
    const float* v = floatsOf(range);
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_EQ(v[2], 10.0f);
    // Both records take z 10240 from draw order 20000. ALineTakesTwoFloatRecordsOutside3DMode
    // shows this value is the draw order capped at 10240.
    EXPECT_EQ(recordZ(range, 0), 10240.0f);
    EXPECT_EQ(recordZ(range, 1), 10240.0f);
    EXPECT_EQ(range->pool->colour, (63u << 26) | 0x3FF0000u);
    EXPECT_FLOAT_EQ(range->pool->widthFactor, lineWeightWidthFactors[2]);
    // The call leaves no colour published.
    EXPECT_EQ(KyVBOObjectAssistSetValue::publishedColour()->value, 0u);

    KyGraphUnitBaseSimplify_Line line(range);
    EXPECT_DOUBLE_EQ(line.elevation(), 10240.0);
    // (5, 0.001) is within 0.01 of the line; (5, 1) is not.
    EXPECT_TRUE(line.isNearPoint(5, 0.001, 0.01, nullptr));
    EXPECT_FALSE(line.isNearPoint(5, 1, 0.01, nullptr));
    struct Window
    {
        double minX, minY, maxX, maxY;
        bool inside;
        bool crosses;
    };
    // Inside needs the window to reach x 10. At 9.99 the end is cut off but the line still
    // crosses. The range 11..12 lies past the end, so neither holds.
    const Window windows[] = {
        {0, -1, 10, 1, true, true},
        {0, -1, 9.99, 1, false, true},
        {11, -1, 12, 1, false, false},
    };
    for (Window w : windows) {
        EXPECT_EQ(line.isInWindow(&w.minX, &w.minY, &w.maxX, &w.maxY, nullptr), w.inside) << w.maxX;
        EXPECT_EQ(line.isCrossRect(&w.minX, &w.minY, &w.maxX, &w.maxY, nullptr), w.crosses) << w.minX;
    }
    // A triangle cut by the line, holding neither end.
    const std::vector<KcGePoint2d> triangle = {{4, -1}, {6, -1}, {5, 1}};
    EXPECT_TRUE(line.isCrossPolygon(triangle));
    const std::vector<KcGePoint2d> away = {{4, 1}, {6, 1}, {5, 2}};
    EXPECT_FALSE(line.isCrossPolygon(away));
    KcArray<KcGePoint3d> fence;
    fence.append(KcGePoint3d(5, -1, 0));
    fence.append(KcGePoint3d(5, 1, 0));
    EXPECT_TRUE(line.isFenceSelect(&fence, nullptr));
    // A matrix moves the vertices before the test.
    KcGeMatrix2d shift = KcGeMatrix2d::translation(KcGeVector2d(0, 5));
    EXPECT_TRUE(line.isNearPoint(5, 5, 0.01, &shift));

    range->pool->dirty = 0;
    // With the first argument true, indices are added only while the pool is marked dirty: none
    // after the flag is cleared, two after markPoolDirty.
    line.addEBOIndex(true, KYGLVAOD_SOLID, 0);
    EXPECT_EQ(range->pool->indexList(0, 0)->count, 0);
    line.markPoolDirty();
    line.addEBOIndex(true, KYGLVAOD_SOLID, 0);
    EXPECT_EQ(range->pool->indexList(0, 0)->count, 2);

    // A wrapper over no range answers false and 0, and its calls have no effect.
    KyGraphUnitBaseSimplify_Line nothing(nullptr);
    double lo = -100, hi = 100;
    EXPECT_FALSE(nothing.isNearPoint(0, 0, 100, nullptr));
    EXPECT_FALSE(nothing.isCrossRect(&lo, &lo, &hi, &hi, nullptr));
    EXPECT_FALSE(nothing.isInWindow(&lo, &lo, &hi, &hi, nullptr));
    EXPECT_FALSE(nothing.isCrossPolygon(triangle));
    EXPECT_FALSE(nothing.isFenceSelect(&fence, nullptr));
    EXPECT_EQ(nothing.elevation(), 0.0);
    nothing.addEBOIndex(false, KYGLVAOD_SOLID, 0);
    nothing.markPoolDirty();
    // Returns the line's records to its pool.
    range->pool->freeVertices(range);
}

// A line written straight into the layer pool takes two-float records
// outside 3-D mode, its range keeping its z, the draw order, and answers as
// from three floats; it follows another line of another draw order in its
// pool, so a misread width or another range's z shows.
TEST_F(SimplifiedLine, ALineTakesTwoFloatRecordsOutside3DMode)
{
    struct Case
    {
        double drawOrder;
        double elevation;
    };
    // Elevation follows the draw order up to a cap of 10240; -0.0 compares equal to 0.
    const Case cases[] = {{20000.0, 10240.0}, {0.0, 0.0}, {-0.0, 0.0}, {7.25, 7.25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawOrder);
        // The preceding line gets a draw order one less, so reading another range's z gives a
        // different value.
        param.dDrawOrder = c.drawOrder - 1.0;
        int flags = 0;
        stuPoolRange* before = AllocLineInLayerPool(100, 100, 0, 110, 100, 0, &builder, flags);
        param.dDrawOrder = c.drawOrder;
        stuPoolRange* range = AllocLineInLayerPool(0, 0, 0, 10, 0, 0, &builder, flags);
        ASSERT_NE(before, nullptr);
        ASSERT_NE(range, nullptr);
        ASSERT_EQ(range->pool, before->pool);
        EXPECT_EQ(range->pool->stride, 8u);
        // The range follows the preceding line's two 8-byte records.
        EXPECT_EQ(range->offset, before->offset + 2 * 8u);
        KyGraphUnitBaseSimplify_Line line(range);
        EXPECT_EQ(line.elevation(), c.elevation);
        EXPECT_EQ(KyGraphUnitBaseSimplify_Line(before).elevation(), std::min(c.drawOrder - 1.0, 10240.0));
        EXPECT_TRUE(line.isNearPoint(5, 0.001, 0.01, nullptr));
        EXPECT_TRUE(line.isNearPoint(10, 0, 0.01, nullptr));
        EXPECT_FALSE(line.isNearPoint(105, 100, 0.01, nullptr));
        double minX = 0, minY = -1, maxX = 10, maxY = 1;
        EXPECT_TRUE(line.isInWindow(&minX, &minY, &maxX, &maxY, nullptr));
        maxX = 9.99;
        EXPECT_FALSE(line.isInWindow(&minX, &minY, &maxX, &maxY, nullptr));
    }
}

TEST_F(SimplifiedLine, UnitOperationsByForm)
{
    KyDisplay::stuDisplayHandle& record = *static_cast<KyDisplay::stuDisplayHandle*>(handle);
    SpaceData& store = *record.pSpaceData;
    int flags = 0;
    stuPoolRange* range = AllocLineInLayerPool(0, 0, 0, 10, 0, 0, &builder, flags);
    ASSERT_NE(range, nullptr);
    KyGLVBOMemPoolBase* linePool = range->pool;

    auto* head = CreatePointObject();
    {
        KyVBOObjectAssistSetValue scope(nullptr, head, 77.0f, nullptr, 0);
        void* vertices = scope.allocate(1, &store, 0x3FF0000u, 3);
        ASSERT_NE(vertices, nullptr);
        head->setVertexFromDoc(vertices, 0, 1.0, 1.0, 0.0);
    }
    KyGLVBOMemPoolBase* pointPool = head->range->pool;

    // The line record holds a range, while the chain record holds an object.
    SpaceData::stuOpenGLObjectPropery lineRecord{nullptr, range};
    SpaceData::stuOpenGLObjectPropery chainRecord{nullptr, head};
    SpaceData::stuGraphUnit lineUnit{};
    lineUnit.pData = &lineRecord;
    lineUnit.uiFlag = (uint32_t(SpaceData::kOpenGLObject) << 8) | 0x10000u;
    SpaceData::stuGraphUnit chainUnit{};
    chainUnit.pData = &chainRecord;
    chainUnit.uiFlag = uint32_t(SpaceData::kOpenGLObject) << 8;
    SpaceData::stuGraphUnit otherForm = chainUnit;
    // The same chain record, under form 0x30000u.
    otherForm.uiFlag |= 0x30000u;

    EXPECT_DOUBLE_EQ(SpaceData::stuGraphUnit::elevation(&lineUnit), 10240.0);
    EXPECT_DOUBLE_EQ(SpaceData::stuGraphUnit::elevation(&chainUnit), 77.0);
    EXPECT_EQ(SpaceData::stuGraphUnit::elevation(&otherForm), 0.0);
    // Only the line form yields a wrapper, and the caller deletes it.
    EXPECT_EQ(SpaceData::stuGraphUnit::simplifiedLine(&chainUnit), nullptr);
    std::unique_ptr<KyGraphUnitBaseSimplify_Line> wrapper(SpaceData::stuGraphUnit::simplifiedLine(&lineUnit));
    EXPECT_NE(wrapper, nullptr);

    linePool->dirty = 0;
    pointPool->dirty = 0;
    lineUnit.markPoolDirty();
    chainUnit.markPoolDirty();
    EXPECT_EQ(linePool->dirty, 1);
    EXPECT_EQ(pointPool->dirty, 1);

    for (unsigned type : {0u, 2u, 3u}) {
        SpaceData::stuGraphUnit::buildDrawIndices(&lineUnit, false, KYGLVAODTYPE(type), 0);
        SpaceData::stuGraphUnit::buildDrawIndices(&chainUnit, false, KYGLVAODTYPE(type), 0);
        SpaceData::stuGraphUnit::buildDrawIndices(&otherForm, false, KYGLVAODTYPE(type), 0);
    }
    // The line adds 2 indices for type 0, 1 for type 2 and none for type 3. The point adds 1 solid
    // index. The other form adds nothing.
    EXPECT_EQ(linePool->indexList(0, 0)->count, 2);
    EXPECT_EQ(linePool->indexList(2, 0)->count, 1);
    EXPECT_EQ(linePool->indexList(3, 0)->count, 0);
    EXPECT_EQ(pointPool->indexList(0, 0)->count, 1);

    linePool->dirty = 0;
    pointPool->dirty = 0;
    // Freeing under the other form leaves the record holding the head.
    otherForm.freeDrawData();
    EXPECT_EQ(chainRecord.pObject, head);
    lineUnit.freeDrawData();
    chainUnit.freeDrawData();
    EXPECT_EQ(lineRecord.pObject, nullptr);
    EXPECT_EQ(chainRecord.pObject, nullptr);
    EXPECT_EQ(range->pool, nullptr);
    EXPECT_EQ(linePool->dirty, 1);
    EXPECT_EQ(pointPool->dirty, 1);
    // 16 bytes are the two 8-byte line records, and 12 the one 12-byte point record.
    EXPECT_EQ(linePool->freeBytes, 16u);
    EXPECT_EQ(pointPool->freeBytes, 12u);
}

// A unit whose only object is one chain object is filed with the object's
// range alone, and answers the unit operations as that object did.
TEST_F(SimplifiedLine, AChainAloneIsFiledAsItsRange)
{
    SpaceData& store = *static_cast<KyDisplay::stuDisplayHandle*>(handle)->pSpaceData;
    // Writes vertices at x 0, 10, 20 and so on along y 0, and reports whether allocation
    // succeeded.
    auto build = [&](KyVBOObject* object, uint32_t count) {
        KyVBOObjectAssistSetValue scope(nullptr, object, 5.0f, nullptr, 0);
        void* vertices = scope.allocate(count, &store, 0x3FF0000u, 3);
        for (uint32_t j = 0; vertices && j < count; ++j)
            object->setVertexFromDoc(vertices, int(j), 10.0 * j, 0.0, 0.0);
        return vertices != nullptr;
    };

    // Other objects keep their chain.
    auto* indexed = new KyVBOV3F_LINES_INDICES();
    ASSERT_TRUE(build(indexed, 3));
    unsigned short* list = mallocChain(3);
    indexed->takeIndices(&list, 4);
    auto* followed = new KyVBOV3F_LINES_CHAIN();
    ASSERT_TRUE(build(followed, 3));
    followed->next = CreatePointObject();
    auto* empty = new KyVBOV3F_LINES_CHAIN();
    for (KyVBOObject* kept : {static_cast<KyVBOObject*>(indexed), static_cast<KyVBOObject*>(followed),
                              static_cast<KyVBOObject*>(empty)}) {
        // Null for an indexed kind, for a chain kind followed by another object, and for a chain
        // kind with no range.
        EXPECT_EQ(TakeSoleChainRange(kept), nullptr);
        delete kept;
    }

    auto* polyline = new KyVBOV3F_LINES_FILL_CHAIN();
    ASSERT_TRUE(build(polyline, 4));
    stuPoolRange* const range = polyline->range;
    KyGLVBOMemPoolBase* const pool = range->pool;
    const uint32_t freeBefore = pool->freeBytes;
    GraphUnitOpt filer{handle, true};
    filer.SetDisplayParam(&param);
    SpaceData::stuGraphUnit* unit = nullptr;
    // The new unit is kept in made because AddOpenGLObject nulls the pointer it is passed.
    ASSERT_TRUE(store.BulidGraphUnitNew(&param, 0, unit, 0, 0, 30, 1, 3, true, nullptr, false, false, 1));
    SpaceData::stuGraphUnit* const made = unit;
    filer.AddOpenGLObject(polyline, unit, false, 0, false);
    ASSERT_EQ(unit, nullptr);
    EXPECT_EQ(made->uiFlag & SpaceData::c_uiFlagSubkindMask, SpaceData::c_uiFormChainRange);
    auto* record = static_cast<SpaceData::stuOpenGLObjectPropery*>(made->pData);
    EXPECT_EQ(record->pObject, range);
    // Filing keeps the range allocated in its pool.
    EXPECT_EQ(range->pool, pool) << "the range stays allocated";
    EXPECT_EQ(SpaceData::stuGraphUnit::elevation(made), 0.0) << "a chain kind reports none";

    // The chain pairs, one point and nothing stroked.
    for (unsigned type : {0u, 2u, 3u})
        SpaceData::stuGraphUnit::buildDrawIndices(made, false, KYGLVAODTYPE(type), 0);
    const uint16_t base = uint16_t(range->offset / pool->stride);
    const KyGLVAO* solid = pool->indexList(KYGLVAOD_SOLID, 0);
    // Four records give three segments: six indices 0,1, 1,2, 2,3 past the base.
    ASSERT_EQ(solid->count, 6);
    for (uint16_t i = 0; i < 6; ++i)
        EXPECT_EQ(solid->indices[i], base + (i + 1) / 2) << i;
    // The point list gets one index, and nothing is stroked.
    EXPECT_EQ(pool->indexList(KYGLVAOD_POINT, 0)->count, 1);
    EXPECT_EQ(pool->indexList(KYGLVAOD_STOKELINE, 0)->count, 0);

    pool->dirty = 0;
    made->markPoolDirty();
    EXPECT_EQ(pool->dirty, 1);
    made->freeDrawData();
    EXPECT_EQ(record->pObject, nullptr);
    // Freeing returns all four records, 4 × stride bytes.
    EXPECT_EQ(pool->freeBytes, freeBefore + 4 * pool->stride);
}
