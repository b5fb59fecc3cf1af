/*
 * Checks three things in KyGL: the depth it derives from a draw order, that drawEBOIndex gives the
 * same index lists as a unit's own buildDrawIndices, and the clip drawing paths. The ClipGl
 * fixture opens a 64 by 48 pixel view whose KyViewData maps those pixels to document coordinates.
 * Loops are therefore written in pixels, stored as document points through SToD, and drawn back
 * through drawClip. Each clip test clears to black, lets its content fill the window red through a
 * clip, reads the back buffer and probes single pixels. The fixture owns the clips and releases
 * their cached draws in TearDown.
 */
#include <gtest/gtest.h>

#include <glad/gl.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "KyClipPoints.h"
#include "KyDrawGL.h"
#include "KyFrameTestUnits.h"
#include "KyGL.h"
#include "KyGLVBOMemPool.h"
#include "KyGLVBOMemPools.h"
#include "KyGlTestSupport.h"
#include "KyOpenGLRenderingManage.h"
#include "KyOpenGLWindows.h"
#include "KyRequireDisplay.h"
#include "KyViewData.h"

namespace
{
namespace U = KyFrameTestUnits;
} // namespace

TEST(KyGL, DrawOrderDepthIsClampedToTheViewsDepthRange)
{
    struct Case
    {
        double order;
        float depth;
    };
    // The cases pin the range to [-10240, 10240]. 20000 and 10241 both become 10240, 10240 itself
    // is kept, and a fractional order such as 12.5 passes through unchanged.
    const Case cases[] = {{20000, 10240.0f}, {-20000, -10240.0f}, {10240, 10240.0f}, {-10240, -10240.0f},
                          {10241, 10240.0f}, {0, 0.0f},           {12.5, 12.5f},     {-3, -3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        EXPECT_EQ(KyGL::calcDepthForDrawOrder(c.order), c.depth);
        // Only whole orders also go through the long and long long overloads, so 12.5 is checked
        // as a double alone; the overloads that run must agree.
        if (c.order == double(long(c.order))) {
            EXPECT_EQ(KyGL::calcDepthForDrawOrder(long(c.order)), c.depth);
            EXPECT_EQ(KyGL::calcDepthForDrawOrder((long long)(c.order)), c.depth);
        }
    }
    // 2^40 lies far outside the range and must still come back as its top through the long long
    // overload.
    EXPECT_EQ(KyGL::calcDepthForDrawOrder(1LL << 40), 10240.0f);
}

TEST(KyGL, IndexForwarderAddsWhatTheUnitsOwnBuildAdds)
{
    // Held for the whole test, because the index build runs here without a GL context; the guard
    // keeps the VBO asserts disabled until it goes out of scope.
    KyVBO::KyVBODisableAssert noContext;
    const std::vector<float> triangle = {0, 0, 0, 10, 0, 0, 0, 10, 0};
    // Each of the four index list types, all under clip key 4, is built once directly and once
    // through the forwarder.
    for (const unsigned type : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(type);
        std::vector<std::vector<uint16_t>> lists;
        for (const bool forwarded : {false, true}) {
            // A fresh store per pass, so both builds start from identical empty pools and their
            // lists can be compared entry for entry.
            SpaceData store(nullptr);
            SpaceData::stuGraphUnit* unit =
                U::unit(store, {U::lines(store, U::explicitColour(1), {0, 0, 0, 5, 5, 0}),
                                U::triangles(store, U::explicitColour(1), triangle, {0, 1, 2}, 5)});
            // A second unit in the same pools: its indices must not come along.
            U::unit(store, {U::lines(store, U::explicitColour(1), {0, 0, 0, 1, 1, 0})});
            // This call is the only difference between the two passes.
            if (forwarded)
                KyGL::drawEBOIndex(unit, false, KyVBO::KYGLVAODTYPE(type), 4);
            else
                SpaceData::stuGraphUnit::buildDrawIndices(unit, false, KyVBO::KYGLVAODTYPE(type), 4);
            std::vector<uint16_t> all;
            // Walks the unit's VBO objects through their next links. For each one it records the
            // list's count, or 0xFFFF when the pool has no list for this type and key, followed by
            // its indices. A missing list, a different count or a different index all make the two
            // vectors differ.
            for (KyVBOObject* o = static_cast<KyVBOObject*>(static_cast<SpaceData::stuOpenGLObjectPropery*>(unit->pData)->pObject);
                 o; o = o->next) {
                KyVBO::KyGLVAO* list = o->range->pool->indexList(type, 4);
                all.push_back(list ? list->count : 0xFFFF);
                if (list && list->indices)
                    all.insert(all.end(), list->indices, list->indices + list->count);
            }
            lists.push_back(all);
        }
        // Equal vectors mean the forwarder added exactly what buildDrawIndices adds. The size
        // check keeps two near-empty results from passing.
        EXPECT_EQ(lists[0], lists[1]);
        EXPECT_GT(lists[0].size(), 2u);
    }
}

namespace
{
constexpr int kWidth = 64;
constexpr int kHeight = 48;

struct Rect
{
    double x1, y1, x2, y2;
};

// A view with its programs current, a pixel projection and a view data whose
// small coordinates the clip loops are given in (through SToD).
class ClipGl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KY_REQUIRE_DISPLAY();
        ASSERT_TRUE(harness.ready());
        // The pixel view needs a ready harness, and its manager is the one every clip draw goes
        // through; the ASSERTs stop the test before any draw.
        pixels = std::make_unique<KyGlPixelView>(harness, view, kWidth, kHeight);
        ASSERT_TRUE(pixels->ready());
        manager = pixels->manager();
    }
    // TearDown runs before the members are destroyed, so each clip's cached draw is released while
    // the pixel view and harness still exist.
    void TearDown() override
    {
        for (auto& clip : clips)
            clip->clearDraw(true);
    }

    KyClipPoints* newClip()
    {
        // Clip ids start at 1 and follow creation order.
        clips.push_back(std::make_unique<KyClipPoints>(uint32_t(clips.size() + 1)));
        return clips.back().get();
    }
    // Appends a loop through the pixel points (y up).
    void addLoop(KyClipPoints* clip, const std::vector<KcGePoint2d>& points, bool inverted)
    {
        // Each call opens a new loop on the clip. An inverted loop removes its inside rather than
        // keeping it, as the ring and inverted cases show.
        KcArray<KcGePoint2d>* loop = clip->allocData(inverted);
        for (const KcGePoint2d& p : points) {
            // Points are stored in document coordinates, so drawClip's own mapping back to pixels
            // is part of what the probes check.
            const KcGePoint3d doc = viewData.SToD(KcGePoint3d(p.x, p.y, 0));
            loop->append(KcGePoint2d(doc.x, doc.y));
        }
    }
    void addRect(KyClipPoints* clip, const Rect& r, bool inverted)
    {
        addLoop(clip, {{r.x1, r.y1}, {r.x2, r.y1}, {r.x2, r.y2}, {r.x1, r.y2}}, inverted);
    }
    // Clears to black and draws the whole window red through `clip`.
    KyGlImage drawThrough(KyClipPoints* clip, bool* drawn = nullptr)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The four corners of the whole window, drawn as a fan; drawSolid gets the array's size in
        // bytes, 32.
        const float whole[8] = {0, 0, kWidth, 0, kWidth, kHeight, 0, kHeight};
        // A trailing count of 0 uses every point of every loop. The lambda is the content drawClip
        // draws inside the clip.
        const bool result = KyGL::drawClip(manager, &viewData, clip, [&] {
            KyDrawGL::setDrawColor(KyPixel(255, 0, 0, 255));
            KyDrawGL::drawSolid(whole, int(sizeof whole), 4, GL_TRIANGLE_FAN);
        }, 0);
        if (drawn)
            *drawn = result;
        return readBackBuffer(kWidth, kHeight);
    }
    // Whether the pixel at (x, y from the bottom) is red.
    static bool shown(const KyGlImage& image, int x, int y) { return image.at(x, kHeight - 1 - y).r == 255; }

    KyGlViewHarness harness;
    KyViewBase* view = new KyTestView(nullptr);
    KyGlTestDocument document{view};
    std::unique_ptr<KyGlPixelView> pixels;
    KyOpenGLRenderingManage* manager = nullptr;
    // Width and height equal the window's, so the view data's screen space is the pixel grid the
    // loops are written in.
    KyViewData viewData{nullptr, double(kWidth), double(kHeight), 0};
    std::vector<std::unique_ptr<KyClipPoints>> clips;
};
} // namespace

TEST_F(ClipGl, LoopsKeepRemoveAndIntersectAndTheCacheDrawsAlike)
{
    struct Probe
    {
        int x, y;
        bool shown;
    };
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::vector<KcGePoint2d>, bool>> loops;
        size_t records;
        std::vector<Probe> probes;
    };
    // inner lies wholly inside outer and hole inside both. left and right overlap between x 24 and
    // 40, which is all the intersection case keeps.
    const std::vector<KcGePoint2d> inner = {{16, 12}, {48, 12}, {48, 36}, {16, 36}};
    const std::vector<KcGePoint2d> outer = {{8, 8}, {56, 8}, {56, 40}, {8, 40}};
    const std::vector<KcGePoint2d> hole = {{24, 20}, {40, 20}, {40, 28}, {24, 28}};
    const std::vector<KcGePoint2d> left = {{8, 8}, {40, 8}, {40, 40}, {8, 40}};
    const std::vector<KcGePoint2d> right = {{24, 8}, {56, 8}, {56, 40}, {24, 40}};
    // An L: the top-right quarter is cut away, so the loop is not convex.
    const std::vector<KcGePoint2d> ell = {{8, 8}, {56, 8}, {56, 24}, {32, 24}, {32, 40}, {8, 40}};
    // Two distinct points, repeated; and a self-crossing bow-tie.
    const std::vector<KcGePoint2d> degenerate = {{8, 8}, {8, 8}, {40, 40}, {8, 8}, {40, 40}};
    // A self-crossing loop the sweep gives up on.
    const std::vector<KcGePoint2d> crossing = {{48, 8}, {8, 48}, {40, 40}, {0, 48}, {8, 24}};
    // records is the number of draw records the clip caches after its first draw: one per drawable
    // loop. The skipped degenerate and crossing loops add none, and with no drawable loop at all
    // the content is drawn uncut.
    const Case cases[] = {
        {"one loop", {{inner, false}}, 1, {{32, 24, true}, {4, 4, false}, {60, 44, false}}},
        {"inverted loop", {{inner, true}}, 1, {{32, 24, false}, {4, 4, true}, {60, 44, true}}},
        {"ring", {{outer, false}, {hole, true}}, 2, {{12, 24, true}, {32, 24, false}, {2, 2, false}}},
        {"intersection", {{left, false}, {right, false}}, 2, {{30, 24, true}, {12, 24, false}, {50, 24, false}}},
        {"not convex", {{ell, false}}, 1, {{16, 32, true}, {48, 16, true}, {48, 32, false}, {2, 2, false}}},
        {"degenerate loops are skipped",
         {{degenerate, false}, {crossing, false}, {inner, false}},
         1,
         {{32, 24, true}, {4, 4, false}}},
        {"no drawable loop leaves the content whole", {{degenerate, false}}, 0, {{32, 24, true}, {2, 2, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KyClipPoints* clip = newClip();
        for (const auto& loop : c.loops)
            addLoop(clip, loop.first, loop.second);
        bool drawn = false;
        // The first draw builds the clip's cache (isInit); the second draws from that cache and
        // must give the same pixels.
        const KyGlImage first = drawThrough(clip, &drawn);
        EXPECT_TRUE(drawn);
        EXPECT_TRUE(clip->isInit());
        EXPECT_EQ(clip->getDraw().size(), c.records);
        for (const Probe& p : c.probes)
            EXPECT_EQ(shown(first, p.x, p.y), p.shown) << "pixel " << p.x << ", " << p.y;
        const KyGlImage second = drawThrough(clip);
        EXPECT_EQ(first.rgb, second.rgb) << "drawn from the cache";
    }
    // A GL error from any case stays queued until this check.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ClipGl, TrailingPointsAreLeftOutAndTheStateIsLeftForDrawing)
{
    KyClipPoints* clip = newClip();
    // The two trailing points would widen the loop to the whole window.
    addLoop(clip, {{16, 12}, {48, 12}, {48, 36}, {16, 36}, {0, 0}, {64, 48}}, false);
    // Sets the caller's state before the draw: depth test on, blending off, depth writes off. The
    // checks after the draw expect the colour and stencil settings reset and these three left as
    // they were.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    int calls = 0;
    // A trailing count of 2 drops the last two points, leaving the rectangle 16..48 by 12..36, so
    // (4, 4) stays black.
    EXPECT_TRUE(KyGL::drawClip(manager, &viewData, clip, [&] {
        ++calls;
        const float whole[8] = {0, 0, kWidth, 0, kWidth, kHeight, 0, kHeight};
        KyDrawGL::setDrawColor(KyPixel(255, 0, 0, 255));
        KyDrawGL::drawSolid(whole, int(sizeof whole), 4, GL_TRIANGLE_FAN);
    }, 2));
    EXPECT_EQ(calls, 1);
    const KyGlImage image = readBackBuffer(kWidth, kHeight);
    EXPECT_TRUE(shown(image, 32, 24));
    EXPECT_FALSE(shown(image, 4, 4));

    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    GLint stencilMask = -1;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilMask);
    EXPECT_EQ(stencilMask & 0xFF, 0);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLboolean depthWrites = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_FALSE);
    // Puts depth writes and depth testing back to their defaults, so the next test starts from
    // them.
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
}

TEST_F(ClipGl, WithoutProgramsNothingIsDrawnAndTheContentIsNotCalled)
{
    // A manager built without a view has no programs to draw with. drawClip refuses, never calls
    // the content, and leaves the clip uninitialised.
    KyOpenGLRenderingManage bare(nullptr);
    KyClipPoints* clip = newClip();
    addRect(clip, {16, 12, 48, 36}, false);
    int calls = 0;
    EXPECT_FALSE(KyGL::drawClip(&bare, &viewData, clip, [&] { ++calls; }, 0));
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(clip->isInit());
}

TEST_F(ClipGl, LoopsBeyondSixteenBitIndicesAndNegativeTrailingCountsAreRefused)
{
    // Circles of n points about the middle of the window.
    const auto circle = [](int n) {
        std::vector<KcGePoint2d> points;
        for (int i = 0; i < n; ++i) {
            // Points evenly spaced on a circle of radius 20 about (32, 24), so the loop is convex.
            const double a = 2 * M_PI * i / n;
            points.emplace_back(32 + 20 * std::cos(a), 24 + 20 * std::sin(a));
        }
        return points;
    };
    // A comb of n points: not convex, so drawn through indices.
    const auto comb = [](int n) {
        // Two top corners, then n - 2 teeth from x 8 to x 56 alternating between y 12 and 8, n
        // points in all. For n = 70000 the last tooth, i = 69997, lands on x 56.
        std::vector<KcGePoint2d> points = {{56, 40}, {8, 40}};
        for (int i = 0; i + 2 < n; ++i)
            points.emplace_back(8 + 48.0 * i / (n - 3), i % 2 ? 8 : 12);
        return points;
    };
    struct Case
    {
        const char* name;
        std::vector<KcGePoint2d> loop;
        int trailing;
        bool drawn;
    };
    // 65535 points is the most a loop may have: 65536 is refused, and so is a 70000-point comb.
    // 65537 points with two trailing leaves 65535 in use, so that loop is drawn. A negative
    // trailing count is refused outright.
    const Case cases[] = {
        {"the most points", circle(65535), 0, true},
        {"one point more", circle(65536), 0, false},
        {"a comb beyond the indices", comb(70000), 0, false},
        {"two trailing points beyond", circle(65537), 2, true},
        {"a negative trailing count", circle(8), -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KyClipPoints* clip = newClip();
        addLoop(clip, c.loop, false);
        int calls = 0;
        EXPECT_EQ(KyGL::drawClip(manager, &viewData, clip, [&] { ++calls; }, c.trailing), c.drawn);
        // The content runs exactly once when the clip is drawn and never when it is refused, and
        // the cache is built only on success.
        EXPECT_EQ(calls, c.drawn ? 1 : 0);
        EXPECT_EQ(clip->isInit(), c.drawn);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ClipGl, InstancedCollectionsAreDrawnThroughTheClip)
{
    // One identity instance at draw order 0.
    GLuint instances = newInstanceBuffer();

    // One line collection with an explicit red colour; its 2-vertex range is allocated in row 0.
    KyVBO::KyGLVBOMemPools<KyVBO::_kyV3F_LINE> collection(1, U::explicitColour(0xFF0000), nullptr);
    KyVBO::stuPoolRange* range = nullptr;
    void* vertices = collection.allocVertices(2, &range, 0);
    ASSERT_NE(vertices, nullptr);
    // A horizontal line at y 24.5 from x 4.5 to 59.5; the half-pixel offsets place it on the
    // centres of pixel row y = 24.
    const float line[6] = {4.5f, 24.5f, 0.0f, 59.5f, 24.5f, 0.0f};
    std::memcpy(vertices, line, sizeof line);
    // Type 0 lists both records of the range as a line. Type 2 lists only its first record, as the
    // pool tests show, so the point pass draws just (4.5, 24.5).
    range->pool->addEBOIndex(range, 0, 0);
    range->pool->addEBOIndex(range, 2, 0);
    collection.reLoadGlBuffer(false, true);
    const std::vector<KyVBO::KyGLVBOMemPoolsBase*> collections = {&collection};
    KyVBO::stuDrawParam param;

    KyClipPoints* middle = newClip();
    // middle keeps x 16..48 over the full height and left keeps x 0..8. The line's x 30 lies in
    // middle and its x 4 lies in left.
    addRect(middle, {16, 0, 48, kHeight}, false);
    KyClipPoints* left = newClip();
    addRect(left, {0, 0, 8, kHeight}, false);
    // The read-back row for y = 24, counted from the top.
    const int row = kHeight - 1 - 24;
    auto lit = [](const KyGlImage& image, int x, int y) { return image.at(x, y).r > 0; };

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The line must show only inside middle: lit at x 30, dark at x 10 and x 52 on either side.
    EXPECT_TRUE(KyGL::drawInstanceClip(manager, middle, instances, 1, collections, &viewData, &param, false));
    KyGlImage image = readBackBuffer(kWidth, kHeight);
    EXPECT_TRUE(lit(image, 30, row));
    EXPECT_FALSE(lit(image, 10, row));
    EXPECT_FALSE(lit(image, 52, row));

    // Points: the line's first vertex, inside the left clip only.
    for (KyClipPoints* clip : {left, middle}) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        EXPECT_TRUE(KyGL::drawInstanceClip_point(manager, clip, instances, 1, collections, &viewData, &param));
        image = readBackBuffer(kWidth, kHeight);
        // The point at x 4 shows only through left. x 30 is never lit, because the point list
        // holds only the line's first vertex.
        EXPECT_EQ(lit(image, 4, row), clip == left);
        EXPECT_FALSE(lit(image, 30, row));
    }
    // Frees the range and the instance buffer before the final error check.
    range->pool->freeVertices(range);
    glDeleteBuffers(1, &instances);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
