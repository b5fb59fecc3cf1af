/*
 * Exercises the KyVBO builder functions that turn points, runs, fills, text strokes and cached
 * records into vertex objects placed in pools. Each builder returns a head object whose next links
 * lead to the other objects it built, or null when nothing could be built. The tests read the
 * vertex bytes back through each object's pool range and compare counts, type codes, coordinates,
 * z values and pool colour words. The VboBuilders fixture gives every builder one display, whose
 * view maps document coordinates onto equal small coordinates, plus display parameters that the
 * tests change case by case. Long inputs are checked to be split into objects of at most 20480
 * vertices, with pieces that share their joints where runs continue.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "GraphUnitOpt.h"
#include "Ky3d.h"
#include "KyDisplay.h"
#include "KyDisplayParam.h"
#include "KyTrueTypeOutline.h"
#include "KyVBOBuilders.h"
#include "KyVBOObject.h"
#include "KyVBOFormats.h"
#include "KyViewData.h"
#include "SpaceData.h"
#include "entities/stuODDrawingEntityGLExchangeData.h"
#include "render/KyVBOBuildSupport.h"

using namespace KyVBO;

namespace
{
using Points = std::vector<std::pair<double, double>>;

// One vertex as read back: the first two floats of a record plus its z.
struct Vertex
{
    float x, y, z;
};

// The vertices of one object, read back from its pool.
std::vector<Vertex> verticesOf(const KyVBOObject* object)
{
    // The record count is the range's byte size divided by the pool's stride. x and y are the
    // record's first two floats, while z is taken through recordZ for record i.
    std::vector<Vertex> out;
    const stuPoolRange* range = object->range;
    for (uint32_t i = 0; i < range->size / range->pool->stride; ++i) {
        const auto* f = reinterpret_cast<const float*>(range->pool->vertices + range->offset + i * range->pool->stride);
        out.push_back({f[0], f[1], recordZ(range, i)});
    }
    return out;
}

// The objects of a chain in the order they were built: head, then the
// followers from last to first.
std::vector<KyVBOObject*> builtOrder(KyVBOObject* head)
{
    // An empty chain gives an empty list.
    std::vector<KyVBOObject*> out;
    if (!head)
        return out;
    // Followers are inserted at the front one by one, which reverses them, and the head goes in
    // front last. A chain head, C, B therefore gives head, B, C.
    for (KyVBOObject* object = head->next; object; object = object->next)
        out.insert(out.begin(), object);
    out.insert(out.begin(), head);
    return out;
}

// A logic run of points; the arrays live as long as the run.
struct LogicRun
{
    explicit LogicRun(std::vector<std::pair<uint32_t, uint32_t>> points)
    {
        for (const auto& p : points) {
            xs.push_back(p.first);
            ys.push_back(p.second);
        }
        // unit points into xs and ys, so a run must stay where it was built while unit is in use;
        // a copy would still point into the original's arrays. Its last field, the next link,
        // starts null.
        unit = {uint32_t(xs.size()), xs.data(), ys.data(), nullptr};
    }
    std::vector<uint32_t> xs, ys;
    SpaceData::stuProperyUnit unit;
};

// A builder over a display with a view whose document coordinates are its
// small coordinates.
class VboBuilders : public ::testing::Test
{
protected:
    // The view's document range is set from (0, 0) to (1000, 1000) before the parameters go to the
    // builder. The builder keeps the address of param, so later changes a test makes to param
    // apply to its next build.
    void SetUp() override
    {
        view().ReCalcDocToSmallCoordinates(KcGePoint3d(0, 0, 0), KcGePoint3d(1000, 1000, 0));
        param.ucColorKind = 3;
        param.lineGraphProperty.uiColor = 0xFFFF0000u;
        param.ullPoolLayerKey = 3;
        builder.SetDisplayParam(&param);
    }
    void TearDown() override
    {
        // _ky_is3D is global, so it is reset here in case a test stopped between setting and
        // clearing it; then the fixture's display is released.
        Ky3d::_ky_is3D = false;
        KyDisplay::Release(handle);
    }
    KyViewData& view() { return *static_cast<KyDisplay::stuDisplayHandle*>(handle)->pViewData; }
    // Passes logic integers through the view's fast logic-to-small conversion, giving the place
    // where a logic-run vertex should land.
    Vertex smallOfLogic(uint32_t x, uint32_t y)
    {
        float fx = float(x), fy = float(y);
        view().FastLToSmallCoordinates(fx, fy);
        return {fx, fy, 0.0f};
    }

    // Members are built in declaration order, so the display handle exists before the builder is
    // constructed on it.
    void* handle = KyDisplay::InitDisplay(nullptr);
    Ky::stuDisplayParam param;
    GraphUnitOpt builder{handle};
};
} // namespace

TEST_F(VboBuilders, SegmentListsSplitIntoLinesAndDots)
{
    param.bTinyDash = true;
    // With the dot flag set, 4001 vertical segments (k, 0)-(k, 1) give 8002 points in all.
    Points many;
    for (int k = 0; k < 4001; ++k) {
        many.push_back({double(k), 0.0});
        many.push_back({double(k), 1.0});
    }
    std::unique_ptr<KyVBOObject> chain(CreateSegmentsVBO(many, 0.0, &builder));
    ASSERT_NE(chain, nullptr);
    std::vector<size_t> counts;
    for (KyVBOObject* object = chain.get(); object; object = object->next) {
        EXPECT_EQ(object->getType(), 4);
        counts.push_back(verticesOf(object).size());
    }
    // The head holds the first 4000 vertices, the second object holds the last segment alone, and
    // the third holds the middle 4000. The check below finds x = 4000 in chain->next, which is the
    // last segment.
    EXPECT_EQ(counts, (std::vector<size_t>{4000, 2, 4000})) << "first, third, second";
    EXPECT_EQ(verticesOf(chain->next)[1].x, 4000.0f) << "the last segment is in the third object";

    // tol is a hundred-thousandth of one pixel's length. A pair 0.5 * tol apart in both axes
    // becomes a single type-7 object, while a pair 2 * tol apart in either axis stays type 4.
    const double tol = view().getOnePixelLen() * 1e-5;
    struct Case
    {
        double dx, dy;
        int type;
    } cases[] = {{0.5 * tol, 0.5 * tol, 7}, {2 * tol, 0.0, 4}, {0.0, 2 * tol, 4}};
    for (const Case& c : cases) {
        std::unique_ptr<KyVBOObject> one(CreateSegmentsVBO({{100, 100}, {100 + c.dx, 100 + c.dy}}, 0.0, &builder));
        ASSERT_NE(one, nullptr);
        EXPECT_EQ(one->getType(), c.type) << c.dx << " " << c.dy;
        EXPECT_EQ(one->next, nullptr);
    }
    // Lines come before dots.
    std::unique_ptr<KyVBOObject> mixed(CreateSegmentsVBO({{5, 5}, {5, 5}, {0, 0}, {3, 0}}, 0.0, &builder));
    ASSERT_NE(mixed, nullptr);
    // The zero-length pair (5, 5)-(5, 5) comes first in the input, yet its type-7 object follows
    // the type-4 line object, and it holds x = 5.
    EXPECT_EQ(mixed->getType(), 4);
    ASSERT_NE(mixed->next, nullptr);
    EXPECT_EQ(mixed->next->getType(), 7);
    EXPECT_EQ(verticesOf(mixed->next)[0].x, 5.0f);

    // Without the dot flag the points go in order; an odd last one is dropped.
    param.bTinyDash = false;
    // Every point is (1, 2), yet without the flag 4 points give 4 vertices in one object, and a
    // fifth, unpaired point is dropped.
    for (size_t n : {4u, 5u}) {
        Points points(n, {1.0, 2.0});
        std::unique_ptr<KyVBOObject> plain(CreateSegmentsVBO(points, 0.0, &builder));
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(verticesOf(plain.get()).size(), 4u) << n;
        EXPECT_EQ(plain->next, nullptr);
    }
    // A single point makes no segment and no object.
    EXPECT_EQ(CreateSegmentsVBO({{1, 2}}, 0.0, &builder), nullptr);
}

TEST_F(VboBuilders, PolylinesKeepTheirJointsAcrossPieces)
{
    std::vector<double> xs1 = {7}, ys1 = {7};
    std::vector<double> xs3 = {0, 1, 2}, ys3 = {0, 1, 0};
    SpaceData::stuUnitDoubleArray three{3, xs3.data(), ys3.data(), nullptr};
    SpaceData::stuUnitDoubleArray single{1, xs1.data(), ys1.data(), &three};
    // single is one point linked to three, a three-point run. The one-point run adds nothing, and
    // the three points become chain indices 0, 1, 1, 2, one index pair per segment.
    std::unique_ptr<KyVBOObject> chain(CreatePolylineVBO(&single, 0.0, &builder));
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->next, nullptr) << "the one-point run is skipped";
    auto* indexed = dynamic_cast<KyVBOV3F_LINES_CHAIN*>(chain.get());
    ASSERT_NE(indexed, nullptr);
    ASSERT_EQ(indexed->chainIndexCount(), 4u);
    EXPECT_EQ(std::vector<unsigned short>(indexed->chainIndices(), indexed->chainIndices() + 4),
              (std::vector<unsigned short>{0, 1, 1, 2}));

    // A 50,000-point polyline after two segments, in one chain.
    const uint32_t n = 50000;
    std::vector<double> xs(n), ys(n, 0.0);
    for (uint32_t i = 0; i < n; ++i)
        xs[i] = i * 0.01;
    SpaceData::stuUnitDoubleArray longRun{n, xs.data(), ys.data(), nullptr};
    std::unique_ptr<KyVBOObject> both(CreateSegmentsAndPolylineVBO({{0, 5}, {1, 5}}, &longRun, 0.0, &builder));
    std::vector<KyVBOObject*> order = builtOrder(both.get());
    // With pieces of at most 20480 vertices, 50,000 points need at least three pieces, so together
    // with the two-segment head the chain has at least four objects.
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(verticesOf(order[0]).size(), 2u);
    std::vector<Vertex> previous;
    size_t covered = 0;
    for (size_t i = 1; i < order.size(); ++i) {
        auto* piece = dynamic_cast<KyVBOV3F_LINES_CHAIN*>(order[i]);
        ASSERT_NE(piece, nullptr);
        const std::vector<Vertex> v = verticesOf(piece);
        EXPECT_LE(v.size(), 20480u);
        // Each piece holds its points as a chain with one index pair per segment, which is 2 *
        // (vertices - 1) indices.
        EXPECT_EQ(piece->chainIndexCount(), 2 * (v.size() - 1));
        if (!previous.empty()) {
            // Each later piece starts on the last vertex of the piece before, so no segment is
            // lost at a joint.
            EXPECT_EQ(v.front().x, previous.back().x) << "joint " << i;
        }
        // The shared joint is counted once: the first piece counts all its vertices and each later
        // piece all but its first, so the sum must equal n.
        covered += previous.empty() ? v.size() : v.size() - 1;
        previous = v;
    }
    EXPECT_EQ(covered, n);
    EXPECT_FLOAT_EQ(previous.back().x, float(xs.back()));

    // Polylines alone start their own chain.
    std::unique_ptr<KyVBOObject> runsOnly(CreateSegmentsAndPolylineVBO({}, &three, 0.0, &builder));
    // With no segments, the head is the polyline's own chain object.
    ASSERT_NE(runsOnly, nullptr);
    EXPECT_NE(dynamic_cast<KyVBOV3F_LINES_CHAIN*>(runsOnly.get()), nullptr);
}

TEST_F(VboBuilders, DashedLinesSplitDashesDotsAndContinuousRuns)
{
    param.bTinyDash = true;
    // dashes pairs (0, 0)-(10, 0), a line, with (20, 5)-(20, 5), a dot; curve is a continuous
    // three-point run.
    LogicRun dashes({{0, 0}, {10, 0}, {20, 5}, {20, 5}});
    LogicRun curve({{0, 0}, {5, 5}, {10, 0}});
    SpaceData::stuDashedLinePropery record{nullptr, &dashes.unit, &curve.unit};
    std::unique_ptr<KyVBOObject> chain(CreateDashedLineVBO(&record, 0.0, &builder));
    std::vector<KyVBOObject*> order = builtOrder(chain.get());
    ASSERT_EQ(order.size(), 3u);
    // Objects are built as dash lines, then dots, then the continuous run, whose chain has indices
    // 0, 1, 1, 2.
    EXPECT_EQ(order[0]->getType(), 4);
    EXPECT_EQ(verticesOf(order[0]).size(), 2u);
    EXPECT_EQ(order[1]->getType(), 7);
    const std::vector<Vertex> dot = verticesOf(order[1]);
    ASSERT_EQ(dot.size(), 1u);
    // The dot lands where the view maps logic (20, 5), not at the raw numbers.
    const Vertex expected = smallOfLogic(20, 5);
    EXPECT_EQ(dot[0].x, expected.x);
    EXPECT_EQ(dot[0].y, expected.y);
    auto* continuous = dynamic_cast<KyVBOV3F_LINES_CHAIN*>(order[2]);
    ASSERT_NE(continuous, nullptr);
    EXPECT_EQ(continuous->chainIndexCount(), 4u);

    // Without the dot flag an empty dash run is skipped, the rest builds.
    param.bTinyDash = false;
    LogicRun second({{1, 1}, {2, 2}});
    LogicRun empty({});
    // The empty run links to second, so the build skips it and goes on to the two-point run.
    empty.unit.pNext = &second.unit;
    SpaceData::stuDashedLinePropery gap{nullptr, &empty.unit, nullptr};
    std::unique_ptr<KyVBOObject> rest(CreateDashedLineVBO(&gap, 0.0, &builder));
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(verticesOf(rest.get()).size(), 2u);
    EXPECT_EQ(rest->next, nullptr);

    // A 50,000-point dash run is drawn whole, in even pieces.
    std::vector<std::pair<uint32_t, uint32_t>> points;
    // Points alternate y between 0 and 1, so each pair is a real segment.
    for (uint32_t i = 0; i < 50000; ++i)
        points.push_back({i, i % 2});
    LogicRun longRun(points);
    SpaceData::stuDashedLinePropery big{nullptr, &longRun.unit, nullptr};
    std::unique_ptr<KyVBOObject> pieces(CreateDashedLineVBO(&big, 0.0, &builder));
    size_t total = 0;
    for (KyVBOObject* piece : builtOrder(pieces.get())) {
        const size_t count = verticesOf(piece).size();
        EXPECT_LE(count, 20480u);
        // Every count is even, so no piece splits a dash pair. The total shows each point drawn
        // once, with no vertex repeated between pieces.
        EXPECT_EQ(count % 2, 0u);
        total += count;
    }
    EXPECT_EQ(total, 50000u);
}

TEST_F(VboBuilders, ElevationAndFailures)
{
    LogicRun dashes({{0, 0}, {10, 0}, {20, 5}, {20, 5}});
    LogicRun curve({{0, 0}, {5, 5}, {10, 0}});
    SpaceData::stuDashedLinePropery record{nullptr, &dashes.unit, &curve.unit};
    param.bTinyDash = true;
    // Draw order 20000 and elevation 7.5 are used for the same record. In 3-D mode every vertex
    // takes the elevation, 7.5; in 2-D mode z comes from the draw order and is held at 10240.
    param.dDrawOrder = 20000.0;
    struct Case
    {
        bool is3d;
        float z;
    } cases[] = {{true, 7.5f}, {false, 10240.0f}};
    for (const Case& c : cases) {
        Ky3d::_ky_is3D = c.is3d;
        std::unique_ptr<KyVBOObject> chain(CreateDashedLineVBO(&record, 7.5, &builder));
        std::vector<KyVBOObject*> order = builtOrder(chain.get());
        ASSERT_EQ(order.size(), 3u);
        for (KyVBOObject* object : order)
            for (const Vertex& v : verticesOf(object))
                EXPECT_EQ(v.z, c.z) << c.is3d;
    }
    Ky3d::_ky_is3D = false;
    // A draw order of -30000 is held at -10240 in the same way.
    param.dDrawOrder = -30000.0;
    std::unique_ptr<KyVBOObject> point(CreatePointVBO(1, 2, 0, &builder));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(verticesOf(point.get())[0].z, -10240.0f);

    // Line pools of an unknown line-weight row cannot serve: segment and
    // dash builds leave nothing; polylines only drop what failed.
    param.ucLineWeightClass = 24;
    EXPECT_EQ(CreateSegmentsVBO({{0, 0}, {1, 1}, {5, 5}, {5, 5}}, 0.0, &builder), nullptr);
    EXPECT_EQ(CreateDashedLineVBO(&record, 0.0, &builder), nullptr);
    param.bTinyDash = false;
    EXPECT_EQ(CreateSegmentsVBO({{0, 0}, {1, 1}}, 0.0, &builder), nullptr);
    // Points keep row 0.
    std::unique_ptr<KyVBOObject> dot(CreatePointVBO(1, 2, 0, &builder));
    // A point build still succeeds at row 24, because points keep row 0.
    EXPECT_NE(dot, nullptr);

    // bare has never been given display parameters, so it builds nothing; a null builder gives
    // null as well.
    GraphUnitOpt bare{handle};
    EXPECT_EQ(CreatePointVBO(1, 2, 0, &bare), nullptr) << "no display parameters";
    EXPECT_EQ(CreatePointVBO(1, 2, 0, nullptr), nullptr);
}

TEST_F(VboBuilders, PolylinesAndTextStrokes)
{
    // One point makes no chain; two points make one segment with indices 0 and 1.
    EXPECT_EQ(CreateLinesIndicesVBO({KcGePoint2d(1, 1)}, 0.0, &builder), nullptr);
    std::unique_ptr<KyVBOObject> two(CreateLinesIndicesVBO({KcGePoint2d(1, 1), KcGePoint2d(2, 3)}, 0.0, &builder));
    auto* pair = dynamic_cast<KyVBOV3F_LINES_CHAIN*>(two.get());
    ASSERT_NE(pair, nullptr);
    ASSERT_EQ(pair->chainIndexCount(), 2u);
    EXPECT_EQ(pair->chainIndices()[0], 0);
    EXPECT_EQ(pair->chainIndices()[1], 1);

    // Each 3-D point keeps its own z in 3-D mode.
    Ky3d::_ky_is3D = true;
    // In 3-D mode each vertex keeps its own z, so the third point's z is 3.
    std::unique_ptr<KyVBOObject> lines3d(
        CreateLines3dVBO({KcGePoint3d(0, 0, 1), KcGePoint3d(1, 0, 2), KcGePoint3d(1, 1, 3)}, &builder));
    ASSERT_NE(lines3d, nullptr);
    const std::vector<Vertex> v = verticesOf(lines3d.get());
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[2].z, 3.0f);
    Ky3d::_ky_is3D = false;

    // Strokes of fewer than two points are left out; logic strokes go
    // through the view, document strokes do not move.
    const double xs[] = {100, 200, 300}, ys[] = {0, 0, 0};
    // The strokes are (100, 0) to (300, 0) plus a one-point stroke, which is left out, so each
    // build gives one object. The logic build maps x = 200 through the view, while the stroke
    // build keeps 200.
    std::unique_ptr<KyVBOObject> logic(CreateShxTextVBO({{xs, 3}, {xs, 1}}, {ys, ys}, 0.0, &builder));
    std::unique_ptr<KyVBOObject> doc(CreateShxTextStrokeVBO({{xs, 3}, {xs, 1}}, {ys, ys}, 0.0, &builder));
    ASSERT_NE(logic, nullptr);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(logic->next, nullptr);
    EXPECT_EQ(verticesOf(logic.get())[1].x, smallOfLogic(200, 0).x);
    EXPECT_EQ(verticesOf(doc.get())[1].x, 200.0f);
}

// A text's strokes share one object, drawn in the order one object a stroke
// drew them (the first stroke, then the others from the last back); an object
// of one stroke stays a chain kind. Past the vertex limit the strokes go on in
// further objects, and a stroke longer than the limit in pieces that share
// their joints, so every segment is drawn once.
TEST_F(VboBuilders, TextStrokesShareOneObjectUpToTheVertexLimit)
{
    using Segment = std::array<float, 4>;
    // The segments an object draws, in its order.
    auto segmentsOf = [](KyVBOObject* object) {
        // Segments join consecutive vertices inside each run. A strokes object gives each stroke's
        // range [first, end) through strokeRecords, a chain object is one run of all its vertices,
        // and any other kind fails the test.
        const std::vector<Vertex> v = verticesOf(object);
        std::vector<Segment> out;
        auto addRun = [&](uint32_t first, uint32_t end) {
            for (uint32_t i = first + 1; i < end; ++i)
                out.push_back({v[i - 1].x, v[i - 1].y, v[i].x, v[i].y});
        };
        if (auto* strokes = dynamic_cast<KyVBOStrokesObject*>(object)) {
            for (uint32_t k = 0; k < strokes->strokeCount(); ++k) {
                uint32_t first = 0, end = 0;
                strokes->strokeRecords(k, first, end);
                addRun(first, end);
            }
        } else if (dynamic_cast<KyVBOChainObject*>(object)) {
            addRun(0, uint32_t(v.size()));
        } else {
            ADD_FAILURE() << "text strokes are chain or strokes kinds";
        }
        return out;
    };
    // {3, 1}: the one-point stroke drops, leaving one stroke, so the head stays a chain. {3, 1, 2,
    // 4}: three strokes of 2, 1 and 3 segments share one strokes object. {15000, 8000, 3}: 23003
    // points pass 20480, giving two objects. {50000, 2}: the long stroke splits into pieces,
    // giving three objects with a chain at the head.
    struct Case
    {
        std::vector<uint32_t> counts;
        size_t objects;
        bool headIsChain;
    } const cases[] = {{{3, 1}, 1, true},
                       {{3, 1, 2, 4}, 1, false},
                       {{15000, 8000, 3}, 2, false},
                       {{50000, 2}, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.counts.size() << " strokes from " << c.counts[0]);
        // Point i of stroke s at (i, s).
        std::vector<std::vector<double>> xs, ys;
        std::vector<Segment> expected;
        // Point i of stroke s is (i, s), so every segment is distinct, and each stroke adds
        // counts[s] - 1 expected segments.
        for (size_t s = 0; s < c.counts.size(); ++s) {
            xs.emplace_back(c.counts[s]);
            ys.emplace_back(c.counts[s], double(s));
            for (uint32_t i = 0; i < c.counts[s]; ++i)
                xs.back()[i] = i;
            for (uint32_t i = 1; i < c.counts[s]; ++i)
                expected.push_back({float(i - 1), float(s), float(i), float(s)});
        }
        std::vector<std::pair<const double*, uint32_t>> xLists;
        std::vector<const double*> yLists;
        for (size_t s = 0; s < xs.size(); ++s) {
            xLists.push_back({xs[s].data(), c.counts[s]});
            yLists.push_back(ys[s].data());
        }
        std::unique_ptr<KyVBOObject> text(CreateShxTextStrokeVBO(xLists, yLists, 0.0, &builder));
        ASSERT_NE(text, nullptr);
        std::vector<Segment> drawn;
        size_t objects = 0;
        for (KyVBOObject* object = text.get(); object; object = object->next) {
            ++objects;
            EXPECT_EQ(object->getType(), 4);
            EXPECT_LE(verticesOf(object).size(), 20480u);
            const std::vector<Segment> segments = segmentsOf(object);
            drawn.insert(drawn.end(), segments.begin(), segments.end());
        }
        EXPECT_EQ(objects, c.objects);
        EXPECT_EQ(dynamic_cast<KyVBOChainObject*>(text.get()) != nullptr, c.headIsChain);
        // In the four-stroke case the order is exact: stroke 0, then stroke 3, then stroke 2, with
        // the one-point stroke 1 adding nothing.
        if (c.counts.size() == 4) {
            const std::vector<Segment> order = {{0, 0, 1, 0}, {1, 0, 2, 0}, {0, 3, 1, 3},
                                                {1, 3, 2, 3}, {2, 3, 3, 3}, {0, 2, 1, 2}};
            EXPECT_EQ(drawn, order);
        }
        // Once sorted, the two lists must match exactly, so every segment is drawn once: none
        // twice and none lost at a joint.
        std::sort(drawn.begin(), drawn.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(drawn, expected);
    }
}

TEST_F(VboBuilders, ConstructionLinesImagesAndPatterns)
{
    // A line and a ray differ only in the second vertex index.
    std::unique_ptr<KyVBOObject> line(CreateXLineVBO(KcGePoint3d(1, 2, 0), KcGeVector3d(0, 1, 0), 0, &builder));
    std::unique_ptr<KyVBOObject> ray(CreateXLineVBO(KcGePoint3d(1, 2, 0), KcGeVector3d(0, 1, 0), 1, &builder));
    // Kinds 0 and 1 are built from the same point (1, 2) along (0, 1).
    ASSERT_NE(line, nullptr);
    ASSERT_NE(ray, nullptr);
    auto records = [](const KyVBOObject* object) {
        const stuPoolRange* range = object->range;
        const auto* r = reinterpret_cast<const _kyV3F_XLINE*>(range->pool->vertices + range->offset);
        return std::vector<_kyV3F_XLINE>(r, r + 2);
    };
    // The records are read as _kyV3F_XLINE, which carries an index and a direction besides the
    // position.
    const std::vector<_kyV3F_XLINE> a = records(line.get()), b = records(ray.get());
    EXPECT_EQ(a[0].index, 0.0f);
    EXPECT_EQ(a[1].index, 1.0f);
    // The second vertex index is 1 for kind 0 and 2 for kind 1. Both ends keep y 2 and direction
    // dy 1, and their x values match.
    EXPECT_EQ(b[1].index, 2.0f);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, 2.0f);
        EXPECT_EQ(a[i].dy, 1.0f);
        EXPECT_EQ(b[i].dy, 1.0f);
    }

    // An image with rotation 0.
    param.lineGraphProperty.uiColor = 0x80FF0000u;
    // An image at (10, 20), 4 wide and 3 high, with colour 0x123.
    std::unique_ptr<KyVBOObject> image(CreateImageVBO(KcGePoint2d(10, 20), 4, 3, 0.0, 0x123u, &builder));
    auto* quad = dynamic_cast<KyVBOV3F_T2F_IMAGE*>(image.get());
    ASSERT_NE(quad, nullptr);
    const auto* t = reinterpret_cast<const _kyV3F_T2F*>(quad->range->pool->vertices + quad->range->offset);
    // Each row is x, y, then the texture u, v, which the checks read at floats 3 and 4, skipping
    // float 2. The corners run (10, 20), (14, 20), (14, 23), (10, 23).
    const float expected[4][4] = {{10, 20, 0, 0}, {14, 20, 1, 0}, {14, 23, 1, 1}, {10, 23, 0, 1}};
    for (int k = 0; k < 4; ++k) {
        const float* f = reinterpret_cast<const float*>(&t[k]);
        EXPECT_EQ(f[0], expected[k][0]) << k;
        EXPECT_EQ(f[1], expected[k][1]) << k;
        EXPECT_EQ(f[3], expected[k][2]) << k;
        EXPECT_EQ(f[4], expected[k][3]) << k;
    }
    ASSERT_EQ(quad->indexCount, 6u);
    // Two triangles, 0, 1, 2 and 0, 3, 2, share the diagonal from corner 0 to corner 2.
    EXPECT_EQ(std::vector<unsigned short>(quad->indices, quad->indices + 6),
              (std::vector<unsigned short>{0, 1, 2, 0, 3, 2}));
    // Traced: 0x80 * 63 / 255 is 31 in integer division, and 31 << 26 is 0x7C000000. 0x3FF0000
    // adds 0x03000000 to the top byte, making it 0x7F, so the expected pool colour is 0x7F000123.
    const uint32_t build = (uint32_t(0x80 * 63 / 255) << 26) | 0x3FF0000u;
    EXPECT_EQ(quad->range->pool->colour, 0x123u | (build & 0xFF000000u) | 0x3000000u);
    // A quarter turn about the origin corner.
    std::unique_ptr<KyVBOObject> turned(CreateImageVBO(KcGePoint2d(10, 20), 4, 3, M_PI / 2, 0x123u, &builder));
    // A quarter turn about (10, 20) takes corner (14, 20) to (10, 24).
    EXPECT_NEAR(verticesOf(turned.get())[1].x, 10.0f, 1e-5);
    EXPECT_NEAR(verticesOf(turned.get())[1].y, 24.0f, 1e-5);

    // A pattern segment with equal ends is a point, not a zero-length line.
    std::vector<double> px = {0, 5, 7, 7, 1}, py = {0, 0, 3, 3, 1};
    SpaceData::stuUnitDoubleArray tiny{1, px.data(), py.data(), nullptr};
    SpaceData::stuUnitDoubleArray block{5, px.data(), py.data(), &tiny};
    // block's pairs are (0, 0)-(5, 0) and (7, 3)-(7, 3). Its fifth point and the one-point run
    // tiny add no object, so one type-6 object of 2 vertices is followed by a type-7 object at x =
    // 7.
    std::unique_ptr<KyVBOObject> pattern(CreatePatternFillVBO(&block, &builder));
    std::vector<KyVBOObject*> order = builtOrder(pattern.get());
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0]->getType(), 6);
    EXPECT_EQ(verticesOf(order[0]).size(), 2u);
    EXPECT_EQ(order[1]->getType(), 7);
    EXPECT_EQ(verticesOf(order[1])[0].x, 7.0f);
}

namespace
{
// A document loop around (cx, cy), counter-clockwise.
struct FillLoop
{
    // Point i sits at angle 2πi/n, so point 0 is (cx + r, cy). loop points into xs and ys, and its
    // next link starts null.
    FillLoop(uint32_t n, double cx, double cy, double r, uint32_t kind)
    {
        for (uint32_t i = 0; i < n; ++i) {
            xs.push_back(cx + r * std::cos(2 * M_PI * i / n));
            ys.push_back(cy + r * std::sin(2 * M_PI * i / n));
        }
        loop = {n, xs.data(), ys.data(), kind, nullptr};
    }
    std::vector<double> xs, ys;
    SpaceData::stuSolidFillLoop loop;
};

size_t cornersOf(const std::vector<KyVBOObject*>& objects)
{
    // Sums the vertices of type-5 objects only; the solid-fill checks below count these as the
    // triangle corners.
    size_t corners = 0;
    for (KyVBOObject* object : objects)
        if (object->getType() == 5)
            corners += verticesOf(object).size();
    return corners;
}
} // namespace

TEST_F(VboBuilders, SolidFillsAreTriangulatedInPiecesAndOutlined)
{
    // 19999 points on a circle make 19997 triangles, which is 59991 corners. They are spread over
    // three triangle objects of at most 20478 indices each, followed by one outline object.
    FillLoop big(19999, 0, 0, 100, 0);
    std::unique_ptr<KyVBOObject> filled(CreateSolidFillVBO(&big.loop, -100, -100, 100, 100, &builder));
    std::vector<KyVBOObject*> order = builtOrder(filled.get());
    ASSERT_EQ(order.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        auto* triangles = dynamic_cast<KyVBOV3F_TRIANGLE*>(order[i]);
        ASSERT_NE(triangles, nullptr);
        EXPECT_LE(triangles->indexCount, 20478u);
        EXPECT_EQ(triangles->indexCount, verticesOf(triangles).size());
        // Each triangle object's indices run in order: there are as many indices as vertices, and
        // the last index is count - 1.
        EXPECT_EQ(triangles->indices[triangles->indexCount - 1], triangles->indexCount - 1);
    }
    EXPECT_EQ(cornersOf(order), 59991u);
    auto* outline = dynamic_cast<KyVBOV3F_LINES_FILL_INDICES*>(order[3]);
    ASSERT_NE(outline, nullptr);
    // The outline takes one index pair per edge, 2 * 19999 indices, and starts at point 0, which
    // has x = 100.
    EXPECT_EQ(outline->indexCount, 2u * 19999);
    EXPECT_NEAR(verticesOf(outline)[0].x, 100.0f, 1e-3);

    // 20,000 points: no fill, the outer loop and its hole outlined.
    FillLoop huge(20000, 0, 0, 100, 0);
    FillLoop hole(4, 0, 0, 10, 1);
    // With 20000 points and the kind-1 hole linked after the loop, nothing is filled. Both loops
    // are outlined with two vertices per edge, 2 * 20000 + 2 * 4 in all.
    huge.loop.pNext = &hole.loop;
    std::unique_ptr<KyVBOObject> outlined(CreateSolidFillVBO(&huge.loop, -100, -100, 100, 100, &builder));
    order = builtOrder(outlined.get());
    EXPECT_EQ(cornersOf(order), 0u);
    size_t ringVertices = 0;
    for (KyVBOObject* object : order) {
        EXPECT_EQ(object->getType(), 4);
        ringVertices += verticesOf(object).size();
    }
    EXPECT_EQ(ringVertices, 2u * 20000 + 2u * 4);

    // A box of 0.01 keeps the points as given.
    std::vector<double> tx = {0, 0.01, 0}, ty = {0, 0, 0.01};
    // In a box 0.01 wide a vertex is expected at exactly 0.01f, so the points come out as given.
    SpaceData::stuSolidFillLoop tiny{3, tx.data(), ty.data(), 0, nullptr};
    std::unique_ptr<KyVBOObject> small(CreateSolidFillVBO(&tiny, 0, 0, 0.01, 0.01, &builder));
    ASSERT_NE(small, nullptr);
    ASSERT_EQ(small->getType(), 5);
    bool exact = false;
    for (const Vertex& v : verticesOf(small.get()))
        exact = exact || v.x == 0.01f;
    EXPECT_TRUE(exact);
}

TEST_F(VboBuilders, SolidFillLoopKinds)
{
    // An outer square with a hole, a lone hole, and a loop of kind 2.
    FillLoop outer(4, 0, 0, 10, 0);
    FillLoop hole(4, 0, 0, 5, 1);
    FillLoop lone(4, 50, 50, 5, 1);
    FillLoop other(4, 80, 80, 5, 2);
    outer.loop.pNext = &hole.loop;
    hole.loop.pNext = &other.loop;
    other.loop.pNext = &lone.loop;
    // The chain is outer (kind 0), its hole (kind 1), other (kind 2), then lone (kind 1). other is
    // skipped, and lone fills on its own as a square of two triangles, 6 vertices.
    std::unique_ptr<KyVBOObject> chain(CreateSolidFillVBO(&outer.loop, -10, -10, 85, 85, &builder));
    std::vector<KyVBOObject*> order = builtOrder(chain.get());
    // The built order is the first group's fill and outline, then lone's fill and outline.
    // order[3] starts at lone's point 0, x = 50 + 5 = 55.
    ASSERT_EQ(order.size(), 4u) << "fill and outline of two groups";
    EXPECT_GT(verticesOf(order[0]).size(), 6u) << "the hole leaves a ring of more than two triangles";
    EXPECT_EQ(verticesOf(order[2]).size(), 6u) << "the lone hole fills as a square";
    EXPECT_NEAR(verticesOf(order[3])[0].x, 55.0f, 1e-3);
    for (KyVBOObject* object : order)
        for (const Vertex& v : verticesOf(object))
            EXPECT_LT(v.x, 60.0f) << "the kind-2 loop is skipped";
}

TEST_F(VboBuilders, WipeoutsFillInTheirOwnColourUnderTheirFrame)
{
    param.dDrawOrder = 5.0;
    auto ring = [](uint32_t n) {
        GraphUnitOpt::stuLoop loop;
        for (uint32_t i = 0; i < n; ++i)
            loop.aryPoints.append(KcGePoint2d(10 * std::cos(2 * M_PI * i / n), 10 * std::sin(2 * M_PI * i / n)));
        return loop;
    };
    // A 3000-point ring with its frame asked for builds only the frame: 6000 indices, one pair per
    // edge, at z 6, one above draw order 5, in the display colour.
    std::unique_ptr<KyVBOObject> large(CreateWipeoutFillVBO(ring(3000), 0x00FF00, true, -10, -10, 10, 10, &builder));
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->next, nullptr) << "no fill";
    auto* frame = dynamic_cast<KyVBOV3F_LINES_INDICES*>(large.get());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->indexCount, 6000u);
    EXPECT_EQ(verticesOf(frame)[0].z, 6.0f);
    EXPECT_EQ(frame->range->pool->colour, (63u << 26) | 0x3FF0000u) << "the display colour";

    // A 100-point ring without a frame is one type-5 fill at z 5. Its colour is the wipeout's own
    // 0x00FF00 with 0x3000000 and no alpha bits set.
    std::unique_ptr<KyVBOObject> smaller(CreateWipeoutFillVBO(ring(100), 0x00FF00, false, -10, -10, 10, 10, &builder));
    ASSERT_NE(smaller, nullptr);
    EXPECT_EQ(smaller->getType(), 5);
    EXPECT_EQ(smaller->next, nullptr);
    EXPECT_EQ(smaller->range->pool->colour, 0x300FF00u) << "own colour, alpha bits 0";
    EXPECT_EQ(verticesOf(smaller.get())[0].z, 5.0f);
    // The build changes the colour only while it runs; afterwards the parameters' colour word is
    // the display colour again.
    EXPECT_EQ(colorWordOf(param), (63u << 26) | 0x3FF0000u) << "the parameters are restored";
}

TEST_F(VboBuilders, CachedRecordsBatchTheirLinesAndCheckTheirIndices)
{
    using ODDRAWING::stuODDrawingEntityGLExchangeData;
    std::vector<KcGePoint3d> linePoints(2000, KcGePoint3d(1, 2, 0));
    std::vector<KcGePoint3d> triangle = {KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0), KcGePoint3d(0, 1, 0)};
    // Each record takes lines points from the shared 2000 line points, plus the one triangle;
    // indices are optional.
    auto record = [&](uint16_t lines, std::vector<uint16_t>* indices, uint32_t colour) {
        stuODDrawingEntityGLExchangeData r;
        r.linePoints = linePoints.data();
        r.linePointCount = lines;
        r.points = triangle.data();
        r.pointCount = 3;
        r.indices = indices ? indices->data() : nullptr;
        r.indexCount = indices ? uint16_t(indices->size()) : 0;
        r.color = colour;
        return r;
    };
    // good names points 0 to 2; beyond names point 3 of a 3-point record; partial has 4 indices,
    // which is not a whole triangle.
    std::vector<uint16_t> good = {0, 1, 2}, beyond = {0, 1, 3}, partial = {0, 1, 2, 0};
    struct Case
    {
        uint16_t first, second;
        std::vector<size_t> batches;
    } batchCases[] = {{1000, 1000, {2000}}, {1000, 999, {1999}}, {2000, 5, {2000, 5}}};
    for (const Case& c : batchCases) {
        stuODDrawingEntityGLExchangeData a = record(c.first, nullptr, 0), b = record(c.second, nullptr, 0);
        std::unique_ptr<KyVBOObject> chain(CreateODDrawingEntityVBO({&a, &b}, nullptr, 0, 0.0, &builder));
        std::vector<size_t> sizes;
        for (KyVBOObject* object : builtOrder(chain.get()))
            sizes.push_back(verticesOf(object).size());
        EXPECT_EQ(sizes, c.batches) << c.first << " + " << c.second;
    }

    // Own colours: each record's lines in its colour, red in bits 16-23.
    stuODDrawingEntityGLExchangeData red = record(2, &good, 0xFF0000u), bad = record(2, &beyond, 0x00FF00u),
                                     cut = record(2, &partial, 0x0000FFu);
    // With own colours (argument 1), only the record with good indices adds a triangle object.
    // Each record's lines go to an object in its own colour: 0xFF0000 becomes 0x3FF0000 with red
    // in bits 16-23, followed by 0x300FF00 and 0x30000FF.
    std::unique_ptr<KyVBOObject> own(CreateODDrawingEntityVBO({&red, &bad, &cut}, nullptr, 1, 0.0, &builder));
    std::vector<KyVBOObject*> order = builtOrder(own.get());
    ASSERT_EQ(order.size(), 4u) << "one triangle object, three line objects";
    EXPECT_EQ(order[0]->getType(), 5);
    EXPECT_EQ(order[0]->range->pool->colour, 0x3FF0000u);
    EXPECT_EQ(order[1]->range->pool->colour, 0x3FF0000u);
    EXPECT_EQ(order[2]->range->pool->colour, 0x300FF00u);
    EXPECT_EQ(order[3]->range->pool->colour, 0x30000FFu);
    float rgba[4];
    // Turning the word back into RGBA gives red 1 and blue 0.
    colorWordToRgba(order[1]->range->pool->colour, rgba);
    EXPECT_EQ(rgba[0], 1.0f);
    EXPECT_EQ(rgba[2], 0.0f);
}

TEST_F(VboBuilders, SimplifiedRecordsRiseInDrawOrder)
{
    using ODDRAWING::stuODDrawingEntityGLExchangeSimplifyData2d;
    param.dDrawOrder = 2.0;
    std::vector<float> offsets = {0, 0, 1, 0, 0, 1};
    std::vector<float> lines = {0, 0, 5, 0, 3, 3, 3, 3};
    std::vector<uint16_t> indices = {0, 1, 2};
    // Eleven records at base x 100 share the offsets (0, 0), (1, 0), (0, 1) forming one triangle,
    // and the line points (0, 0)-(5, 0) and (3, 3)-(3, 3).
    std::vector<stuODDrawingEntityGLExchangeSimplifyData2d> records(11);
    std::vector<stuODDrawingEntityGLExchangeSimplifyData2d*> pointers;
    for (auto& r : records) {
        r.baseX = 100;
        r.points = offsets.data();
        r.pointCount = 3;
        r.indices = indices.data();
        r.indexCount = 3;
        r.linePoints = lines.data();
        r.linePointCount = 4;
        pointers.push_back(&r);
    }
    std::unique_ptr<KyVBOObject> chain(CreateODDrawingEntitySimplify2dVBO(pointers, nullptr, 0, 0.0, &builder));
    std::vector<KyVBOObject*> order = builtOrder(chain.get());
    // Each record gets its own triangle object. The eleven lines batch into one object of 22
    // vertices, and the eleven zero-length pairs into one type-7 object of 11 points.
    ASSERT_EQ(order.size(), 13u) << "11 triangle objects, one batch of lines and one of points";
    const float first = verticesOf(order[0])[0].z;
    EXPECT_EQ(first, 2.0f);
    // z starts at draw order 2, and order[10] sits 0.01 higher, so later records draw above
    // earlier ones.
    EXPECT_NEAR(verticesOf(order[10])[0].z - first, 0.01f, 1e-5);
    // Offset (1, 0) from base x 100 gives vertex x 101.
    EXPECT_EQ(verticesOf(order[0])[1].x, 101.0f) << "offsets from the base";
    EXPECT_EQ(order[11]->getType(), 4);
    EXPECT_EQ(verticesOf(order[11]).size(), 22u);
    EXPECT_EQ(order[12]->getType(), 7);
    EXPECT_EQ(verticesOf(order[12]).size(), 11u);
    // The line batch sits above the last triangle object.
    EXPECT_GT(verticesOf(order[11])[0].z, verticesOf(order[10])[0].z);
}

TEST_F(VboBuilders, GlyphsAndLineBands)
{
    KcArray<KcGePoint3d> square;
    for (const KcGePoint3d& p : {KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0), KcGePoint3d(1, 1, 0), KcGePoint3d(0, 1, 0)})
        square.append(p);
    // Glyphs of as many points as one object holds, of one more, and of more
    // than 16-bit vertex numbers reach.
    KcArray<KcGePoint3d> most = square;
    // most holds exactly kMaxObjectVertices points and oneMore one more. tooMany holds at least
    // 65539, more than a 16-bit vertex number can name.
    while (most.length() < int(kMaxObjectVertices))
        most.append(KcGePoint3d(0, 0, 0));
    KcArray<KcGePoint3d> oneMore = most;
    oneMore.append(KcGePoint3d(0, 0, 0));
    KcArray<KcGePoint3d> tooMany = most;
    while (tooMany.length() < 65536 + 3)
        tooMany.append(KcGePoint3d(0, 0, 0));
    // Triangles come in groups of four whose first value is not used as a vertex, so {9, 0, 1, 2,
    // 9, 0, 2, 3} gives indices 0, 1, 2, 0, 2, 3. An empty index list means no glyph is expected:
    // a vertex past the points, 65538 (which truncated to 16 bits would name point 2), a partial
    // group, or too many points.
    struct Case
    {
        const char* name;
        const KcArray<KcGePoint3d>* points;
        std::vector<int> triangles;
        // Empty when nothing is built.
        std::vector<unsigned short> indices;
    } glyphs[] = {
        {"two triangles", &square, {9, 0, 1, 2, 9, 0, 2, 3}, {0, 1, 2, 0, 2, 3}},
        {"a vertex beyond the points", &square, {9, 0, 1, 4}, {}},
        {"a vertex number above 16 bits naming a point once truncated", &square, {9, 0, 1, 65536 + 2}, {}},
        {"not whole groups of four", &square, {9, 0, 1, 2, 9}, {}},
        {"the last point one object holds", &most, {9, 0, 1, int(kMaxObjectVertices) - 1},
         {0, 1, uint16_t(kMaxObjectVertices - 1)}},
        {"one point more than an object holds", &oneMore, {9, 0, 1, 2}, {}},
        {"a vertex past 16 bits among its points", &tooMany, {9, 0, 1, 65536 + 2}, {}},
        {"more points than 16-bit vertex numbers reach", &tooMany, {9, 0, 1, 2}, {}},
    };
    // The shift moves every glyph 10 in x, so point 2 at (1, 1) reads back at x 11.
    const KcGeMatrix2d shift = KcGeMatrix2d::translation(KcGeVector2d(10, 0));
    for (const Case& c : glyphs) {
        SCOPED_TRACE(c.name);
        Ky::stuTrueTypeOutline outline;
        outline.triangles = &c.triangles;
        outline.points = c.points;
        std::unique_ptr<KyVBOObject> glyph(CreateTrueTypeCharVBO(outline, &shift, 0.0, &builder));
        EXPECT_EQ(glyph != nullptr, !c.indices.empty());
        if (!glyph)
            continue;
        auto* triangles = dynamic_cast<KyVBOV3F_TRIANGLE*>(glyph.get());
        ASSERT_NE(triangles, nullptr);
        EXPECT_EQ(std::vector<unsigned short>(triangles->indices, triangles->indices + triangles->indexCount),
                  c.indices);
        EXPECT_EQ(verticesOf(glyph.get())[2].x, 11.0f);
    }

    // A band whose edge carries the unset marker is drawn without its edge.
    std::vector<double> bx = {1000, 2000, 2000, 1000}, by = {1000, 1000, 1100, 1100};
    // A band over the rectangle from (1000, 1000) to (2000, 1100). With the edge asked for, it
    // builds a type-6 edge object followed by the type-5 band.
    SpaceData::stuPlLineFillPropery band{nullptr, 4, bx.data(), by.data(), 100, 1000, 1000, 2000, 1000};
    std::unique_ptr<KyVBOObject> withEdge(CreatePlLineFillVBO(&band, 0.0, true, &builder));
    ASSERT_NE(withEdge, nullptr);
    EXPECT_EQ(withEdge->getType(), 6);
    ASSERT_NE(withEdge->next, nullptr);
    EXPECT_EQ(withEdge->next->getType(), 5);
    // With dEndY set to the unset marker 1073741826.0, only the band is left.
    band.dEndY = 1073741826.0;
    std::unique_ptr<KyVBOObject> unset(CreatePlLineFillVBO(&band, 0.0, true, &builder));
    ASSERT_NE(unset, nullptr);
    EXPECT_EQ(unset->getType(), 5);
    EXPECT_EQ(unset->next, nullptr);

    // A band of fewer than three distinct points cannot be triangulated:
    // nothing is left, not even the edge.
    std::vector<double> cx = {1000, 1000, 2000}, cy = {1000, 1000, 1000};
    // Two of the three points coincide, so no triangle can be made and the build returns null,
    // edge included.
    SpaceData::stuPlLineFillPropery flat{nullptr, 3, cx.data(), cy.data(), 100, 1000, 1000, 2000, 1000};
    std::unique_ptr<KyVBOObject> none(CreatePlLineFillVBO(&flat, 0.0, true, &builder));
    EXPECT_EQ(none, nullptr);
}

TEST_F(VboBuilders, ArcBandsDrawTheirCentreArcRunsAsEdges)
{
    std::vector<double> bx = {1000, 2000, 2000, 1000}, by = {1000, 1000, 1100, 1100};
    LogicRun arc({{1000, 1050}, {1500, 1080}, {2000, 1050}});
    SpaceData::stuDisperseArcPropery centre{nullptr, &arc.unit};
    SpaceData::stuPlArcFillPropery band{nullptr, 1, 1000, 1000, 2000, 1100, 4, bx.data(), by.data(), 100, &centre};
    struct Case
    {
        const char* name;
        bool edge;
        unsigned char row;
        std::vector<int> types;
    } cases[] = {
        {"edge run, then the band", true, 0, {4, 5}},
        {"no edge asked", false, 0, {5}},
        {"an edge run that cannot be had leaves nothing", true, 24, {}},
        {"the band alone is not drawn in a line-weight row", false, 24, {5}},
    };
    // Row 24 cannot serve the edge run, so asking for it loses the whole build; the band alone
    // still builds in that row.
    for (const Case& c : cases) {
        param.ucLineWeightClass = c.row;
        std::unique_ptr<KyVBOObject> chain(CreatePlArcFillVBO(&band, 0.0, c.edge, &builder));
        std::vector<int> types;
        for (KyVBOObject* object : builtOrder(chain.get()))
            types.push_back(object->getType());
        EXPECT_EQ(types, c.types) << c.name;
    }
    // The row goes back to 0 for the rest of the test.
    param.ucLineWeightClass = 0;

    std::unique_ptr<KyVBOObject> chain(CreatePlArcFillVBO(&band, 0.0, true, &builder));
    auto* edge = dynamic_cast<KyVBOV3F_LINES_FILL_CHAIN*>(chain.get());
    ASSERT_NE(edge, nullptr);
    // The centre arc's three points make one chain edge with indices 0, 1, 1, 2, and its middle
    // vertex lands where the view maps logic (1500, 1080).
    EXPECT_EQ(std::vector<unsigned short>(edge->chainIndices(), edge->chainIndices() + edge->chainIndexCount()),
              (std::vector<unsigned short>{0, 1, 1, 2}));
    const Vertex middle = verticesOf(edge)[1], expected = smallOfLogic(1500, 1080);
    EXPECT_EQ(middle.x, expected.x);
    EXPECT_EQ(middle.y, expected.y);

    // A long edge run is drawn in pieces that share their joints.
    std::vector<std::pair<uint32_t, uint32_t>> many;
    // With 25,000 points, the first piece holds 20480 and the second holds the remaining 4520 plus
    // the shared joint, 4521, with the band last.
    for (uint32_t k = 0; k < 25000; ++k)
        many.push_back({1000 + k, 1050 + k % 7});
    LogicRun longRun(many);
    centre.pUnit = &longRun.unit;
    std::unique_ptr<KyVBOObject> pieces(CreatePlArcFillVBO(&band, 0.0, true, &builder));
    std::vector<KyVBOObject*> order = builtOrder(pieces.get());
    ASSERT_EQ(order.size(), 3u);
    const std::vector<Vertex> first = verticesOf(order[0]), second = verticesOf(order[1]);
    EXPECT_EQ(first.size(), 20480u);
    EXPECT_EQ(second.size(), 25000u - 20480u + 1u);
    EXPECT_EQ(first.back().x, second.front().x);
    EXPECT_EQ(first.back().y, second.front().y);
    EXPECT_EQ(order[2]->getType(), 5);

    // A band that cannot be triangulated leaves nothing, edges included.
    std::vector<double> fx = {1000, 1000, 2000}, fy = {1000, 1000, 1000};
    SpaceData::stuPlArcFillPropery flat{nullptr, 1, 1000, 1000, 2000, 1000, 3, fx.data(), fy.data(), 100, &centre};
    // Two coinciding points leave no triangle, and the edge run is dropped with it even though it
    // could be built.
    EXPECT_EQ(CreatePlArcFillVBO(&flat, 0.0, true, &builder), nullptr);
}

TEST_F(VboBuilders, DashedBandsDrawPiecesWithEdgesThenRuns)
{
    std::vector<double> ax = {1000, 2000, 2000, 1000}, ay = {1000, 1000, 1100, 1100};
    std::vector<double> fx = {3000, 3500, 4000}, fy = {1000, 1000, 1000};
    std::vector<double> sx = {5000, 6000}, sy = {1000, 1000};
    SpaceData::stuPlDashedFillUnit two{2, sx.data(), sy.data(), 5000, 1050, 6000, 1050, nullptr};
    SpaceData::stuPlDashedFillUnit flat{3, fx.data(), fy.data(), 3000, 1050, 4000, 1050, &two};
    SpaceData::stuPlDashedFillUnit square{4, ax.data(), ay.data(), 1000, 1050, 2000, 1050, &flat};
    std::vector<double> rx = {0, 5, 10}, ry = {0, 5, 0}, lone = {7};
    SpaceData::stuUnitDoubleArray single{1, lone.data(), lone.data(), nullptr};
    SpaceData::stuUnitDoubleArray run{3, rx.data(), ry.data(), &single};
    // The pieces are chained square (4 points), flat (3 collinear points), then two (2 points);
    // the runs are chained run (3 points), then single (1 point).
    SpaceData::stuPlDashedLineFillPropery record{nullptr, 100, &square, &run};

    std::unique_ptr<KyVBOObject> chain(CreatePlDashedLineFillVBO(&record, 0.0, &builder));
    std::vector<KyVBOObject*> order = builtOrder(chain.get());
    std::vector<int> types;
    for (KyVBOObject* object : order)
        types.push_back(object->getType());
    // The square's edges and band, the flat piece's edges without a band,
    // nothing of the two-point piece, the three-point run only.
    ASSERT_EQ(types, (std::vector<int>{6, 5, 6, 4}));
    // The square's edge object holds the piece's end points (1000, 1050) and (2000, 1050), mapped
    // through the view, then its first two points (1000, 1000) and (2000, 1000).
    const std::vector<Vertex> edges = verticesOf(order[0]);
    const Vertex expected[4] = {smallOfLogic(1000, 1050), smallOfLogic(2000, 1050), smallOfLogic(1000, 1000),
                                smallOfLogic(2000, 1000)};
    ASSERT_EQ(edges.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(edges[i].x, expected[i].x) << i;
        EXPECT_EQ(edges[i].y, expected[i].y) << i;
    }
    // The flat piece keeps its edges even though it gets no band.
    EXPECT_EQ(verticesOf(order[2])[0].x, smallOfLogic(3000, 1050).x);
    auto* polyline = dynamic_cast<KyVBOV3F_LINES_CHAIN*>(order[3]);
    ASSERT_NE(polyline, nullptr);
    EXPECT_EQ(polyline->chainIndexCount(), 4u);
    // The run's middle point (5, 5) comes out unchanged, because runs are in document coordinates,
    // which this fixture's view leaves as they are.
    EXPECT_EQ(verticesOf(polyline)[1].x, 5.0f);
    EXPECT_EQ(verticesOf(polyline)[1].y, 5.0f);

    // A record holding only the two-point piece and the one-point run builds nothing.
    SpaceData::stuPlDashedLineFillPropery nothing{nullptr, 100, &two, &single};
    EXPECT_EQ(CreatePlDashedLineFillVBO(&nothing, 0.0, &builder), nullptr);
}
