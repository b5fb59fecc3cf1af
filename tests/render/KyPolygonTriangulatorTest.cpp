/*
 * Tests the polygon triangulator and its edge status tree. OneContour drives the triangulator in
 * the order it needs: BeginContour with the point count, AddPoint for each point, EndContour,
 * BuildEdges, ClassifyVertices. Each test then decides whether to call Triangulate, and triangle
 * vertex ids are mapped back to coordinates. Vertex ids are 1-based in the order points were added
 * and continue across contours. EdgeFixture builds bare edges whose endpoints point into its own
 * vertex vector, so the tree's keys and strict left-of queries can be tested apart from the
 * triangulator.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "render/KyEdgeStatusTree.h"
#include "render/KyPolygonTriangulator.h"

namespace
{
using Triangulator = KyPolygonTriangulator;
using Kind = KyPolygonTriangulator::VertexKind;
using Edge = KyPolygonTriangulator::Edge;
using Vertex = KyPolygonTriangulator::Vertex;

struct P
{
    double x, y;
    bool operator==(const P& o) const { return x == o.x && y == o.y; }
};

// A triangulator fed one contour, classified, not yet triangulated.
struct OneContour
{
    Triangulator t;

    explicit OneContour(const std::vector<P>& points)
    {
        // ResetEdgeIds is static and is called before each build, so edge numbering does not carry
        // over from triangulators built earlier in the run.
        Triangulator::ResetEdgeIds();
        t.BeginContour(static_cast<unsigned>(points.size()));
        for (const P& p : points) {
            EXPECT_TRUE(t.AddPoint(p.x, p.y));
        }
        EXPECT_TRUE(t.EndContour());
        t.BuildEdges();
        t.ClassifyVertices();
    }

    Kind KindOf(uint32_t id) const { return t.Vertices().at(id).kind; }

    P PointOf(uint32_t id) const
    {
        const Vertex& v = t.Vertices().at(id);
        return {v.x, v.y};
    }

    std::vector<std::vector<P>> TrianglePoints() const
    {
        std::vector<std::vector<P>> out;
        for (const Triangulator::Triangle& tri : t.Triangles()) {
            out.push_back({PointOf(tri[0]), PointOf(tri[1]), PointOf(tri[2])});
        }
        return out;
    }
};

using Tri = std::vector<P>;

// A standalone edge between two vertices owned by the fixture.
struct EdgeFixture
{
    std::vector<Vertex> vertices;
    std::vector<Edge> edges;

    EdgeFixture(std::initializer_list<std::pair<P, P>> segments)
    {
        // Reserving first stops the vectors from reallocating, which keeps the first/second
        // pointers into vertices valid; otherwise a later push_back would leave earlier edges
        // dangling.
        vertices.reserve(segments.size() * 2);
        edges.reserve(segments.size());
        // Vertex ids start at 1 and rise by two per segment; edge ids are 1-based by position.
        uint32_t id = 1;
        for (const auto& s : segments) {
            vertices.push_back(Vertex{id, s.first.x, s.first.y, KyPolygonTriangulator::Unclassified, false});
            vertices.push_back(Vertex{id + 1, s.second.x, s.second.y, KyPolygonTriangulator::Unclassified, false});
            Edge e;
            e.id = static_cast<uint32_t>(edges.size() + 1);
            e.first = &vertices[vertices.size() - 2];
            e.second = &vertices.back();
            edges.push_back(e);
            id += 2;
        }
    }
};
} // namespace

TEST(KyPolygonTriangulator, CounterclockwiseTriangleIsOnePieceAndOneTriangle)
{
    OneContour c({{0, 0}, {1, 0}, {0, 1}});
    // Height is ranked by y, and at equal y the smaller x ranks higher. So (0,1) is the Start, and
    // (1,0) ranks below (0,0) and is the End, matching the lowest-middle-highest order of the
    // triangle.
    EXPECT_EQ(c.KindOf(3), KyPolygonTriangulator::Start);
    EXPECT_EQ(c.KindOf(1), KyPolygonTriangulator::RegularDescending);
    EXPECT_EQ(c.KindOf(2), KyPolygonTriangulator::End);
    ASSERT_TRUE(c.t.Triangulate());
    EXPECT_TRUE(c.t.Diagonals().empty());
    EXPECT_EQ(c.t.Pieces().size(), 1u);
    // Lowest, middle, highest.
    EXPECT_EQ(c.TrianglePoints(), (std::vector<Tri>{{{1, 0}, {0, 0}, {0, 1}}}));
}

TEST(KyPolygonTriangulator, CounterclockwiseSquareTakesEqualHeightsLeftToRight)
{
    OneContour c({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    EXPECT_EQ(c.KindOf(4), KyPolygonTriangulator::Start);
    EXPECT_EQ(c.KindOf(3), KyPolygonTriangulator::RegularAscending);
    EXPECT_EQ(c.KindOf(1), KyPolygonTriangulator::RegularDescending);
    EXPECT_EQ(c.KindOf(2), KyPolygonTriangulator::End);
    ASSERT_TRUE(c.t.Triangulate());
    EXPECT_EQ(c.t.Pieces().size(), 1u);
    // By that ranking the corners run (1,0), (0,0), (1,1), (0,1) from lowest to highest, and each
    // triangle lists its corners in that order.
    EXPECT_EQ(c.TrianglePoints(), (std::vector<Tri>{{{0, 0}, {1, 1}, {0, 1}}, {{1, 0}, {0, 0}, {1, 1}}}));
}

TEST(KyPolygonTriangulator, ClockwiseSquareIsRefused)
{
    // Both neighbours of (0,1) rank lower and the clockwise order makes its turn reflex, so it is
    // a Split; Triangulate refuses the loop.
    OneContour c({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    EXPECT_EQ(c.KindOf(2), KyPolygonTriangulator::Split); // (0,1), the highest
    EXPECT_FALSE(c.t.Triangulate());
}

TEST(KyPolygonTriangulator, MergeVertexGetsADiagonalAndTwoPieces)
{
    // (2,2) has both neighbours above it and a reflex turn, so it is a Merge. The one diagonal
    // joins it to vertex 1, (0,0), giving the two pieces checked below.
    OneContour c({{0, 0}, {4, 0}, {4, 4}, {2, 2}, {0, 4}});
    EXPECT_EQ(c.KindOf(4), KyPolygonTriangulator::Merge);
    ASSERT_TRUE(c.t.Triangulate());

    ASSERT_EQ(c.t.Diagonals().size(), 1u);
    const Edge* diagonal = c.t.Diagonals().begin()->second;
    std::set<uint32_t> ends{diagonal->first->id, diagonal->second->id};
    EXPECT_EQ(ends, (std::set<uint32_t>{1, 4}));

    // At (2,2) the tracing goes straight on along the diagonal, not to (0,4).
    EXPECT_EQ(c.t.Pieces(), (std::vector<std::vector<uint32_t>>{{1, 2, 3, 4}, {4, 5, 1}}));
    EXPECT_EQ(c.TrianglePoints(), (std::vector<Tri>{{{4, 0}, {0, 0}, {2, 2}},
                                                    {{4, 0}, {2, 2}, {4, 4}},
                                                    {{0, 0}, {2, 2}, {0, 4}}}));
}

// Vertex 2 of each contour lies on the line through its two neighbours.
TEST(KyPolygonTriangulator, ZeroTurnsCountAsReflex)
{
    struct Case
    {
        std::vector<P> contour;
        Kind kind;
    };
    // Treating the zero cross product at vertex 2 as reflex makes it a Merge when both neighbours
    // are higher and a Split when both are lower. With one neighbour each way it stays Regular.
    const Case cases[] = {
        {{{0, 4}, {2, 2}, {1, 3}, {-3, 0}}, KyPolygonTriangulator::Merge},           // both neighbours higher
        {{{0, 0}, {2, 2}, {1, 1}, {5, -1}}, KyPolygonTriangulator::Split},           // both lower
        {{{2, 2}, {1, 3}, {0, 4}, {-3, 0}}, KyPolygonTriangulator::RegularAscending}, // one each way
    };
    for (const Case& c : cases) {
        OneContour contour(c.contour);
        EXPECT_EQ(contour.KindOf(2), c.kind) << c.contour[1].x << "," << c.contour[1].y;
    }
}

TEST(KyPolygonTriangulator, RepeatedPointIsRefusedAndItsContourNotEnded)
{
    Triangulator::ResetEdgeIds();
    Triangulator t;
    t.BeginContour(4);
    EXPECT_TRUE(t.AddPoint(0, 0));
    EXPECT_TRUE(t.AddPoint(1, 0));
    // The repeat is rejected and never becomes a vertex, leaving three vertices against the four
    // announced to BeginContour.
    EXPECT_FALSE(t.AddPoint(0, 0));
    EXPECT_TRUE(t.AddPoint(0, 1));
    EXPECT_EQ(t.Vertices().size(), 3u);
    EXPECT_FALSE(t.EndContour());
    // The unended contour has no edges, so nothing can come of it.
    t.BuildEdges();
    t.ClassifyVertices();
    EXPECT_FALSE(t.Triangulate());
}

// This self-crossing loop sends the tracing round one of its diagonals a
// second time; the walk is given up once it has taken more steps than there
// are edges, rather than trusted to close.
TEST(KyPolygonTriangulator, TracingLongerThanTheEdgesFails)
{
    OneContour c({{6, 1}, {1, 6}, {5, 5}, {0, 6}, {1, 3}});
    EXPECT_FALSE(c.t.Triangulate());
}

TEST(KyPolygonTriangulator, SecondContourNumbersOnAndEachIsClassifiedInItself)
{
    Triangulator::ResetEdgeIds();
    Triangulator t;
    const std::vector<std::vector<P>> contours = {{{0, 0}, {1, 0}, {0, 1}}, {{10, 0}, {11, 0}, {11, 1}, {10, 1}}};
    for (const auto& contour : contours) {
        t.BeginContour(static_cast<unsigned>(contour.size()));
        for (const P& p : contour) {
            t.AddPoint(p.x, p.y);
        }
        EXPECT_TRUE(t.EndContour());
    }
    t.BuildEdges();
    t.ClassifyVertices();
    // The second contour's points are ids 4 to 7. Each contour gets its own Start at its own
    // highest point: id 3 in the first, id 7 in the second.
    EXPECT_EQ(t.Vertices().at(4).x, 10.0);
    // (10,1), the last of the second contour, has (11,1) and (10,0) as neighbours.
    EXPECT_EQ(t.Vertices().at(7).kind, KyPolygonTriangulator::Start);
    EXPECT_EQ(t.Vertices().at(4).kind, KyPolygonTriangulator::RegularDescending);
    EXPECT_EQ(t.Vertices().at(3).kind, KyPolygonTriangulator::Start);
}

TEST(KyEdgeStatusTree, KeyIsTheEdgeAtTheSweepLine)
{
    EdgeFixture f({{{0, 0}, {2, 4}}, {{5, 3}, {1, 3}}, {{7, 8}, {7, -2}}});
    // KeyAt gives the x where the edge meets the horizontal line at y. For (0,0)-(2,4) at y = 2
    // that is 0 + 2 × 2/4 = 1, and a vertical edge always gives its own x.
    EXPECT_DOUBLE_EQ(KyEdgeStatusTree::KeyAt(f.edges[0], 2.0), 1.0);
    EXPECT_DOUBLE_EQ(KyEdgeStatusTree::KeyAt(f.edges[0], 4.0), 2.0);
    EXPECT_EQ(KyEdgeStatusTree::KeyAt(f.edges[1], 3.0), 1.0); // horizontal: its left end
    EXPECT_EQ(KyEdgeStatusTree::KeyAt(f.edges[2], 0.5), 7.0);
}

TEST(KyEdgeStatusTree, EqualKeyLandsJustToTheRight)
{
    EdgeFixture f({{{5, 0}, {5, 1}}, {{5, 0}, {6, 1}}});
    Edge& first = f.edges[0];
    Edge& second = f.edges[1];
    // Keys are set by hand. Inserting a key equal to one already present raises the new key by
    // 1e-7, keeping both distinct with the newer to the right. LeftOf returns the edge with the
    // largest key strictly below its argument, so 5.00000005 finds the first edge.
    first.key = 5.0;
    second.key = 5.0;
    KyEdgeStatusTree tree;
    tree.Insert(&first);
    tree.Insert(&second);
    EXPECT_EQ(tree.Size(), 2u);
    EXPECT_EQ(first.key, 5.0);
    EXPECT_EQ(second.key, 5.0 + 1e-7);
    EXPECT_EQ(tree.LeftOf(5.00000005), &first);
    EXPECT_EQ(tree.LeftOf(5.0000002), &second);
    // Strictly to the left: an edge whose key equals x is not.
    EXPECT_EQ(tree.LeftOf(5.0), nullptr);
    EXPECT_EQ(tree.LeftOf(5.0 + 1e-7), &first);
}

// A key that compares with nothing must not pass for an equal one, which
// would raise the new key for ever.
TEST(KyEdgeStatusTree, NaNKeyInTheTreeDoesNotStopInsertion)
{
    EdgeFixture f({{{0, 0}, {0, 1}}, {{1, 0}, {1, 1}}, {{2, 0}, {2, 1}}});
    f.edges[0].key = std::numeric_limits<double>::quiet_NaN();
    f.edges[1].key = 1.0;
    f.edges[2].key = 2.0;
    KyEdgeStatusTree tree;
    for (Edge& e : f.edges) {
        tree.Insert(&e);
    }
    EXPECT_EQ(tree.Size(), 3u);
    EXPECT_EQ(f.edges[1].key, 1.0);
    EXPECT_EQ(f.edges[2].key, 2.0);
    tree.Clear();
    EXPECT_TRUE(tree.Empty());
}

TEST(KyEdgeStatusTree, RaiseGrowsWhereASmallStepCannotMoveTheKey)
{
    EdgeFixture f({{{0, 0}, {0, 1}}, {{0, 0}, {0, 1}}});
    // At 1e12 doubles are about 1.2e-4 apart, so adding 1e-7 rounds back to 1e12. The second key
    // must still end up strictly above the first.
    f.edges[0].key = 1e12;
    f.edges[1].key = 1e12;
    KyEdgeStatusTree tree;
    tree.Insert(&f.edges[0]);
    tree.Insert(&f.edges[1]);
    EXPECT_GT(f.edges[1].key, 1e12);
    EXPECT_EQ(tree.LeftOf(f.edges[1].key), &f.edges[0]);
}

TEST(KyEdgeStatusTree, RemoveTakesOnlyAnExactKey)
{
    EdgeFixture f({{{1, 0}, {1, 1}}, {{2, 0}, {2, 1}}, {{3, 0}, {3, 1}}});
    KyEdgeStatusTree tree;
    for (Edge& e : f.edges) {
        e.key = e.first->x;
        tree.Insert(&e);
    }
    // A key off by 1e-7 removes nothing: removal matches keys exactly.
    tree.Remove(2.0000001);
    EXPECT_EQ(tree.Size(), 3u);
    tree.Remove(2.0);
    EXPECT_EQ(tree.Size(), 2u);
    EXPECT_EQ(tree.LeftOf(2.5), &f.edges[0]);
    EXPECT_EQ(tree.LeftOf(3.5), &f.edges[2]);
    tree.Clear();
    EXPECT_TRUE(tree.Empty());
    EXPECT_EQ(tree.LeftOf(10.0), nullptr);
}

TEST(KyEdgeStatusTree, RefreshKeepsTheOrderAndMovesTheKeys)
{
    // Two edges leaning towards each other without crossing.
    EdgeFixture f({{{0, 10}, {4, 0}}, {{10, 10}, {6, 0}}});
    KyEdgeStatusTree tree;
    for (Edge& e : f.edges) {
        e.key = KyEdgeStatusTree::KeyAt(e, 10.0);
        tree.Insert(&e);
    }
    // Keys set at y = 10 are 0 and 10. At y = 5 the edges meet the line at 2 and 8, and because
    // the edges do not cross, the order still holds after the refresh.
    tree.RefreshKeys(5.0);
    EXPECT_DOUBLE_EQ(f.edges[0].key, 2.0);
    EXPECT_DOUBLE_EQ(f.edges[1].key, 8.0);
    EXPECT_EQ(tree.LeftOf(5.0), &f.edges[0]);
    EXPECT_EQ(tree.LeftOf(9.0), &f.edges[1]);
}

// Inserts, removals and queries in random order agree with an ordered set.
TEST(KyEdgeStatusTree, AgreesWithAnOrderedSet)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> keyOf(0, 400);
    // The dummy vertices only fill the edges' endpoint pointers; keys are assigned directly, not
    // computed from endpoints.
    std::vector<Vertex> dummy(2);
    std::vector<Edge> edges(401);
    for (std::size_t i = 0; i < edges.size(); ++i) {
        edges[i].first = &dummy[0];
        edges[i].second = &dummy[1];
    }
    KyEdgeStatusTree tree;
    std::map<double, Edge*> model;
    for (int step = 0; step < 5000; ++step) {
        const int k = keyOf(random);
        // Keys are multiples of 0.25 from 0 to 100, and an insert is skipped when its key is
        // present. So the tree never raises a key and stays comparable with the map.
        const double key = k * 0.25;
        switch (step % 3) {
        case 0:
            if (model.count(key) == 0) {
                edges[k].key = key;
                tree.Insert(&edges[k]);
                model[key] = &edges[k];
            }
            break;
        case 1:
            tree.Remove(key);
            model.erase(key);
            break;
        default: {
            // Queries land on a key or halfway between two. lower_bound finds the first key at or
            // above x, so the entry before it is the greatest key strictly below x, as LeftOf
            // requires.
            const double x = key + 0.125 * (step % 2);
            auto it = model.lower_bound(x);
            Edge* expected = it == model.begin() ? nullptr : std::prev(it)->second;
            ASSERT_EQ(tree.LeftOf(x), expected) << "step " << step << " x " << x;
            break;
        }
        }
        ASSERT_EQ(tree.Size(), model.size());
    }
}
