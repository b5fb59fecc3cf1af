/*
 * GL tests for drawing vertex pools. Each test builds pools of vertex records, uploads them, draws
 * them through the view's rendering manager, then reads the back buffer and checks single pixels.
 * The fixture sets up a current context and a pixel-space projection before any pool exists, and
 * it destroys its pools before popping that projection. makePool fills pools one range at a time
 * and adds each listed index type to every range. The tests cover attribute layouts, resident and
 * streamed uploads, colour choice, the per-format draw tables, textures, wide and stippled lines,
 * two-float records, and instanced draws.
 */
#include <gtest/gtest.h>

#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "KyCocosMat4.h"
#include "KyDrawTextureManager.h"
#include "KyGLVBOMemPools.h"
#include "KyGlTestSupport.h"
#include "KyOpenGLRenderingManage.h"
#include "KyOpenGLWindows.h"
#include "KyRequireDisplay.h"
#include "KyVBOObject.h"

using namespace KyVBO;

namespace
{
// The back buffer and the orthographic extent share this size, so one unit is one pixel. A
// pixel-space y maps to row kHeight - 1 - floor(y) from the top; for example, y = 24.5 gives 47 -
// 24 = row 23.
constexpr int kWidth = 64;
constexpr int kHeight = 48;
// Every test that draws with this colour expects the pixel to read back as (255, 0, 0).
constexpr uint32_t kRed = 0xFFFF0000u;

// A view with its programs, its context current, a pixel projection (x, y
// in pixels from the bottom left, z within +-10240) and a black back buffer.
class PoolDrawGl : public ::testing::Test
{
protected:
    // The order matters: the view comes first, then its context is made current, and only then are
    // the projection and viewport set on that context.
    void SetUp() override
    {
        KY_REQUIRE_DISPLAY();
        ASSERT_TRUE(harness.ready());
        ASSERT_TRUE(harness.createView(view, kWidth, kHeight));
        // Held in a member, so the context stays current until the fixture is destroyed, including
        // while TearDown frees the pools.
        current = std::make_unique<KyGLTmpSetCurrentContext>(view->getGLWindows());
        manager = view->GetOpenGLRenderingManage();
        manager->setRsolutionXY(kWidth, kHeight);
        ky_cocos2d::Mat4 projection;
        // Maps x 0..64 and y 0..48 straight to pixels. Depths outside -10240..10240 are clipped,
        // which InstancedDraws relies on.
        ky_cocos2d::Mat4::createOrthographicOffCenter(0, kWidth, 0, kHeight, -10240, 10240, &projection);
        manager->pushMatrix(KyOpenGLRenderingManage::MATRIX_STACK_PROJECTION, projection);
        manager->addDirty();
        // Keeps the viewport equal to the projection extent so the pixel mapping holds.
        glViewport(0, 0, kWidth, kHeight);
        clear();
    }
    // Frees the pools' GL objects while the context is still current.
    void TearDown() override
    {
        pools.clear();
        // manager stays null if SetUp stopped at an earlier ASSERT, so nothing is popped in that
        // case.
        if (manager)
            manager->popMatrix(KyOpenGLRenderingManage::MATRIX_STACK_PROJECTION);
    }

    // A non-zero grey gives the colour test a mid-grey background to check against.
    static void clear(float grey = 0.0f)
    {
        glClearColor(grey, grey, grey, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // A pool of T holding `points` (x, y, z each) in ranges of `perRange`
    // records (0: one range), their indices appended to `types`, uploaded; a
    // pool that keeps range z's takes each range's z from its first point.
    template <class T>
    KyGLVBOMemPool<T>* makePool(uint32_t colour, const std::vector<float>& points, std::vector<unsigned> types,
                                bool resident = true, float width = 1.0f, const Ky::stuPixel* layer = nullptr,
                                uint32_t perRange = 0)
    {
        // pools owns the new pool through its base class, so every pool a test makes lives until
        // TearDown.
        auto* pool = new KyGLVBOMemPool<T>(1, colour, layer, width);
        pools.emplace_back(pool);
        // Example: the 12 floats of TwoFloatLineRecords give 4 points; with perRange 2 that makes
        // two ranges of 2 records each.
        const uint32_t count = uint32_t(points.size() / 3);
        const uint32_t step = perRange == 0 ? count : perRange;
        for (uint32_t first = 0; first < count; first += step) {
            stuPoolRange* range = nullptr;
            // The range's z is the z of its first point, so each range can carry its own depth.
            auto* vertices = static_cast<uint8_t*>(pool->allocVertices(step, &range, points[first * 3 + 2]));
            EXPECT_NE(vertices, nullptr);
            for (uint32_t i = 0; i < step; ++i)
                std::memcpy(vertices + i * sizeof(T), &points[(first + i) * 3], std::min<size_t>(sizeof(T), 12));
            // Every range receives every listed index type, so a two-range pool gets two copies of
            // each list.
            for (unsigned type : types)
                pool->addEBOIndex(range, type, 0);
        }
        // Resident keeps the vertex buffer after the upload; false leaves it to be streamed at
        // draw time.
        pool->reLoadGlBuffer(resident);
        return pool;
    }

    // Reads the whole back buffer. The tests address its pixels as (x, row from the top).
    KyGlImage image() const { return readBackBuffer(kWidth, kHeight); }
    // Lit pixels of a column between rows `top` and `bottom` (from the top).
    static int litInColumn(const KyGlImage& picture, int x, int top, int bottom)
    {
        int lit = 0;
        for (int y = top; y <= bottom; ++y)
            lit += picture.at(x, y).r + picture.at(x, y).g + picture.at(x, y).b > 0 ? 1 : 0;
        return lit;
    }

    KyGlViewHarness harness;
    // The document is built from this view, so the view must be declared before it.
    KyViewBase* view = new KyTestView(nullptr);
    KyGlTestDocument document{view};
    std::unique_ptr<KyGLTmpSetCurrentContext> current;
    KyOpenGLRenderingManage* manager = nullptr;
    std::vector<std::unique_ptr<KyGLVBOMemPoolBase>> pools;
    // Default draw parameters shared by the whole test. A change to a field such as mode persists
    // into later draws.
    stuDrawParam param;
};

// A horizontal line at pixel row 23 from the top (y = 24.5), x 4.5 to 59.5.
const std::vector<float> kLine = {4.5f, 24.5f, 0.0f, 59.5f, 24.5f, 0.0f};
} // namespace

// For each record format, sets up attributes on a fresh VAO and compares GL's view of each
// attribute with the expected location, size, stride and byte offset.
TEST_F(PoolDrawGl, AttributeLayoutsOfTheRecords)
{
    struct Attribute
    {
        GLuint location;
        GLint size;
        GLint stride;
        size_t offset;
    };
    struct Case
    {
        void (*setUp)();
        std::vector<Attribute> attributes;
    };
    // Both two-float line records and three-float ones expect a three-float, 12-byte attribute.
    // The XLINE record has a 28-byte stride: 3 + 3 + 1 floats at offsets 0, 12 and 24.
    const Case cases[] = {
        {&_kyV2F_POINT::callSetVertexAttrib, {{0, 2, 8, 0}}},
        {&_kyV3F_POINT::callSetVertexAttrib, {{0, 3, 12, 0}}},
        {&_kyV2F_LINE::callSetVertexAttrib, {{0, 3, 12, 0}}},
        {&_kyV3F_LINE::callSetVertexAttrib, {{0, 3, 12, 0}}},
        {&_kyV3F_LINE_FILL::callSetVertexAttrib, {{0, 3, 12, 0}}},
        {&_kyV3F_TRIANGLE::callSetVertexAttrib, {{0, 3, 12, 0}}},
        {&_kyV3F_T2F::callSetVertexAttrib, {{0, 3, 20, 0}, {2, 2, 20, 12}}},
        {&_kyV3F_XLINE::callSetVertexAttrib, {{0, 3, 28, 0}, {11, 3, 28, 12}, {12, 1, 28, 24}}},
    };
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    for (const Case& c : cases) {
        GLuint vao = 0;
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        // An array buffer must be bound, since the attribute offsets are taken relative to it.
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        c.setUp();
        for (const Attribute& a : c.attributes) {
            SCOPED_TRACE(a.location);
            GLint value = 0;
            glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &value);
            EXPECT_EQ(value, 1);
            glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_SIZE, &value);
            EXPECT_EQ(value, a.size);
            glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &value);
            EXPECT_EQ(value, a.stride);
            glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_TYPE, &value);
            EXPECT_EQ(value, GL_FLOAT);
            void* pointer = nullptr;
            glGetVertexAttribPointerv(a.location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
            // With a buffer bound, GL reports the attribute pointer as the byte offset into that
            // buffer.
            EXPECT_EQ(reinterpret_cast<size_t>(pointer), a.offset);
        }
        glBindVertexArray(0);
        glDeleteVertexArrays(1, &vao);
    }
    glDeleteBuffers(1, &buffer);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Runs the same checks for a pool that keeps its buffer and for one that streams it.
TEST_F(PoolDrawGl, ResidentAndStreamedPoolsDrawTheirLine)
{
    for (bool resident : {true, false}) {
        SCOPED_TRACE(resident);
        clear();
        auto* pool = makePool<_kyV3F_LINE>(kRed, kLine, {0, 2}, resident);
        EXPECT_EQ(pool->dirty, 0);
        EXPECT_TRUE(pool->isHaveIndex(0, 0));
        // After the upload, the index list keeps only its GL objects; the CPU copy of the indices
        // is released.
        EXPECT_EQ(pool->indexList(0, 0)->indices, nullptr) << "the CPU list goes after the upload";
        EXPECT_TRUE(pool->draw(manager, &param));
        const KyGlImage picture = image();
        EXPECT_TRUE(pixelIs(picture, 30, 23, 255, 0, 0));
        EXPECT_TRUE(pixelIs(picture, 30, 10, 0, 0, 0));
        // A resident pool keeps both its vertex buffer and its VAO.
        if (resident) {
            EXPECT_NE(pool->vbo, 0u);
            EXPECT_TRUE(glIsBuffer(pool->vbo));
            EXPECT_NE(pool->indexList(0, 0)->vao, 0u);
        } else {
            // The temporary buffer and vertex array went with the draw.
            EXPECT_EQ(pool->vbo, 0u);
            EXPECT_EQ(pool->indexList(0, 0)->vao, 0u);
            // Only the index buffer outlives a streamed draw.
            EXPECT_NE(pool->indexList(0, 0)->ebo, 0u);
        }
        // Points: the first vertex from the point list, streamed or not; a
        // pool without a point list draws every vertex of its solid list.
        clear();
        EXPECT_TRUE(pool->drawPoints(manager, &param));
        const KyGlImage points = image();
        EXPECT_TRUE(pixelIs(points, 4, 23, 255, 0, 0));
        EXPECT_TRUE(pixelIs(points, 30, 23, 0, 0, 0));
        EXPECT_TRUE(pixelIs(points, 59, 23, 0, 0, 0));
        clear();
        // This pool has only list 0, so drawPoints falls back to it and both ends, x 4 and x 59,
        // light up.
        EXPECT_TRUE(makePool<_kyV3F_LINE>(kRed, kLine, {0}, resident)->drawPoints(manager, &param));
        const KyGlImage solid = image();
        EXPECT_TRUE(pixelIs(solid, 4, 23, 255, 0, 0));
        EXPECT_TRUE(pixelIs(solid, 30, 23, 0, 0, 0));
        EXPECT_TRUE(pixelIs(solid, 59, 23, 255, 0, 0));
        // A clip key never used draws nothing.
        clear();
        stuDrawParam clipped;
        clipped.key = 5;
        // A clip key that was never used still counts as a successful draw; it just leaves the
        // pixel black.
        EXPECT_TRUE(pool->draw(manager, &clipped));
        EXPECT_TRUE(pixelIs(image(), 30, 23, 0, 0, 0));
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Each case gives a colour word, a layer, param.mode, a background grey and the pixel it expects
// at (30, 23).
TEST_F(PoolDrawGl, DrawColoursFollowTheLayerAndTheBackground)
{
    const Ky::stuPixel greenLayer{0xFF00FF00u};
    struct Case
    {
        uint32_t colour;
        const Ky::stuPixel* layer;
        int mode;
        float background;
        int r, g, b;
    };
    // Mode 1 on a mid-grey background expects black, and mode 0 on black expects white, whatever
    // the low 24 bits are. The first row expects the layer's green.
    const Case cases[] = {
        {0x2000000u, &greenLayer, 0, 0.0f, 0, 255, 0},
        {0x3000000u, nullptr, 0, 0.0f, 255, 255, 255},
        {0x3FFFFFFu, nullptr, 1, 0.5f, 0, 0, 0},
        {0x3FFFFFFu, nullptr, 0, 0.0f, 255, 255, 255},
        {0x3000000u, nullptr, 1, 0.5f, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        clear(c.background);
        auto* pool = makePool<_kyV3F_LINE>(c.colour, kLine, {0}, true, 1.0f, c.layer);
        param.mode = c.mode;
        // The return value is not checked; only the resulting pixel is.
        pool->draw(manager, &param);
        EXPECT_TRUE(pixelIs(image(), 30, 23, c.r, c.g, c.b));
    }
}

TEST_F(PoolDrawGl, PerFormatDrawTables)
{
    // One pool holding lists of all four types, which the calls below pass to several formats'
    // static draw functions.
    auto* lines = makePool<_kyV3F_LINE>(kRed, kLine, {0, 1, 2, 3});
    // Type 3 of a line pool makes no GL call at all.
    glUseProgram(0);
    EXPECT_FALSE(_kyV3F_LINE::draw(lines->indexList(3, 0), manager, 3, kRed, 1.0f, &param));
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
    EXPECT_FALSE(_kyV3F_LINE_FILL::draw(lines->indexList(2, 0), manager, 2, kRed, 1.0f, &param));
    EXPECT_FALSE(_kyV3F_XLINE::draw(lines->indexList(3, 0), manager, 3, kRed, 1.0f, &param));

    // A single point at (10.5, 10.5), which is pixel (10, 37). Every type of a point pool draws
    // it.
    auto* points = makePool<_kyV3F_POINT>(kRed, {10.5f, 10.5f, 0.0f}, {0, 1, 2, 3});
    for (unsigned type = 0; type < 4; ++type) {
        SCOPED_TRACE(type);
        clear();
        EXPECT_TRUE(_kyV3F_POINT::draw(points->indexList(type, 0), manager, type, kRed, 1.0f, &param));
        EXPECT_TRUE(pixelIs(image(), 10, 37, 255, 0, 0));
    }

    // Type 3 of a triangle pool draws its indices as line pairs.
    auto* triangles = makePool<_kyV3F_TRIANGLE>(kRed, {4.5f, 4.5f, 0, 40.5f, 4.5f, 0, 4.5f, 40.5f, 0}, {0, 3});
    clear();
    EXPECT_TRUE(_kyV3F_TRIANGLE::draw(triangles->indexList(3, 0), manager, 3, kRed, 1.0f, &param));
    // Three indices make the first edge and a stray end.
    const KyGlImage edges = image();
    // (20, 43) lies on the bottom edge y = 4.5, the pair formed by indices 0 and 1. (4, 27) lies
    // on the left edge, which no pair covers.
    EXPECT_TRUE(pixelIs(edges, 20, 43, 255, 0, 0));
    EXPECT_TRUE(pixelIs(edges, 4, 27, 0, 0, 0));
    clear();
    EXPECT_TRUE(triangles->drawStokeLine(manager, &param));
    EXPECT_TRUE(pixelIs(image(), 20, 43, 255, 0, 0));
    clear();
    // Type 0 fills the triangle: (10, 37) is y = 10.5, which is inside it.
    EXPECT_TRUE(_kyV3F_TRIANGLE::draw(triangles->indexList(0, 0), manager, 0, kRed, 1.0f, &param));
    EXPECT_TRUE(pixelIs(image(), 10, 37, 255, 0, 0));
}

TEST_F(PoolDrawGl, TexturedPoolsDrawTheirRegisteredTexture)
{
    KyDrawTextureManager* textures = view->GetTextureManager();
    // The handle exists before any GL texture does. OR-ing it into the colour word makes the pool
    // textured.
    const uint32_t handle = textures->allocTextureHandle("checker.png");
    ASSERT_NE(handle, 0u);
    auto* pool = new KyGLVBOMemPool<_kyV3F_T2F>(1, handle | 0x3000000u, nullptr, 1.0f);
    pools.emplace_back(pool);
    stuPoolRange* range = nullptr;
    auto* v = static_cast<_kyV3F_T2F*>(pool->allocVertices(4, &range));
    ASSERT_NE(v, nullptr);
    // Each record is x, y, z, u, v. The quad covers pixels 0..32 with UVs 0..1.
    const _kyV3F_T2F corners[4] = {{0, 0, 0, 0, 0}, {32, 0, 0, 1, 0}, {32, 32, 0, 1, 1}, {0, 32, 0, 0, 1}};
    std::memcpy(v, corners, sizeof corners);
    const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
    pool->addEBOIndexWithIndices(range, quad, 6, 0, 0);
    pool->reLoadGlBuffer(true);

    EXPECT_TRUE(pool->draw(manager, &param));
    EXPECT_TRUE(pixelIs(image(), 8, 40, 0, 0, 0)) << "no texture registered yet";

    // The texture is created and registered only after the first draw, to check that an
    // unregistered handle draws nothing.
    const uint32_t texture = textures->createTexture();
    ASSERT_NE(texture, 0u);
    textures->bindTexture(GL_TEXTURE_2D, texture);
    // Bottom row red, green; top row blue, white.
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    // Both filters are set to NEAREST. The default minification filter needs mipmaps, so without
    // this the texture would be incomplete, and NEAREST also keeps each quadrant a single solid
    // texel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Links the handle to the GL texture; the manager then resolves the handle to that texture, as
    // the next line checks.
    textures->registTexture(handle, texture);
    EXPECT_EQ(manager->getTextureId(handle), texture);

    clear();
    EXPECT_TRUE(pool->draw(manager, &param));
    const KyGlImage picture = image();
    EXPECT_TRUE(pixelIs(picture, 8, 40, 255, 0, 0));
    EXPECT_TRUE(pixelIs(picture, 24, 40, 0, 255, 0));
    EXPECT_TRUE(pixelIs(picture, 8, 24, 0, 0, 255));
    EXPECT_TRUE(pixelIs(picture, 24, 24, 255, 255, 255));
    // (40, 24) lies right of the quad, so it must stay black.
    EXPECT_TRUE(pixelIs(picture, 40, 24, 0, 0, 0));

    textures->deleteTexture(texture);
    EXPECT_FALSE(glIsTexture(texture));
}

TEST_F(PoolDrawGl, WideLinesAreDrawnAsRoundCappedQuads)
{
    // Turns the wide-line path on until the end of the test. The nested plain object further down
    // overrides it.
    KyGlTmpDrawLineWeight wide(true);
    KyGLVBOMemPools<_kyV3F_LINE> collection(1, kRed, nullptr);
    stuPoolRange* range = nullptr;
    // Unlike makePool, the collection chooses the pool, and range->pool gives that pool back.
    auto* v = static_cast<float*>(collection.allocVertices(2, &range, 15));
    ASSERT_NE(v, nullptr);
    const float ends[6] = {16, 24, 0, 48, 24, 0};
    std::memcpy(v, ends, sizeof ends);
    KyGLVBOMemPoolBase* pool = range->pool;
    EXPECT_FLOAT_EQ(pool->widthFactor, 4.0f);
    pool->addEBOIndex(range, 0, 0);
    pool->addEBOIndex(range, 1, 0);
    pool->reLoadGlBuffer(true);
    KyGLVAO* solid = pool->indexList(0, 0);
    // A wide list uploads no plain VAO or indices. It is drawn instead as one instance per segment
    // of its wideLine mesh.
    ASSERT_EQ(solid->instanceCount, 1u);
    EXPECT_EQ(solid->vao, 0u);
    EXPECT_EQ(solid->uploadedCount, 0);
    ASSERT_NE(solid->wideLine, nullptr);

    // Only list 0: hide list 1 for a moment.
    KyGLVAO* stippled = pool->indexList(1, 0);
    // Lists 0 and 1 both draw the same segment, so each is checked alone by zeroing the other's
    // instance count and then restoring it.
    const uint32_t stippledCount = stippled->instanceCount;
    stippled->instanceCount = 0;
    EXPECT_TRUE(pool->draw(manager, &param));
    KyGlImage picture = image();
    // Rows 22..25 from the bottom are rows 22..25 from the top as well.
    EXPECT_EQ(litInColumn(picture, 32, 0, kHeight - 1), 4);
    EXPECT_TRUE(pixelIs(picture, 32, 23, 255, 0, 0));
    EXPECT_TRUE(pixelIs(picture, 49, 23, 255, 0, 0)) << "round cap past the end";
    EXPECT_TRUE(pixelIs(picture, 14, 24, 255, 0, 0)) << "round cap before the start";
    EXPECT_TRUE(pixelIs(picture, 52, 23, 0, 0, 0));
    EXPECT_TRUE(pixelIs(picture, 49, 21, 0, 0, 0)) << "the cap is round, not square";

    // Program 9 keeps the pixels whose column and row parity agree.
    stippled->instanceCount = stippledCount;
    solid->instanceCount = 0;
    clear();
    EXPECT_TRUE(pool->draw(manager, &param));
    picture = image();
    for (int top = 22; top <= 25; ++top) {
        const int fromBottom = kHeight - 1 - top;
        for (int x = 20; x < 44; ++x) {
            // Example: top row 23 is row 24 from the bottom, which is even, so even columns such
            // as x = 20 stay lit.
            const bool keep = (x % 2) == (fromBottom % 2);
            EXPECT_TRUE(pixelIs(picture, x, top, keep ? 255 : 0, 0, 0)) << x << "," << top;
        }
    }
    solid->instanceCount = 1;

    // After clearGL the next wide draw uploads the mesh again.
    solid->wideLine->clearGL();
    EXPECT_TRUE(solid->wideLine->isDirty());
    EXPECT_EQ(solid->wideLine->vertexArray(), 0u);
    clear();
    // Draws one instance from the list's instance buffer in red at width 4.
    EXPECT_TRUE(solid->wideLine->draw(manager, solid->instanceBuffer, 1, 0, kRed, 4.0f));
    EXPECT_FALSE(solid->wideLine->isDirty());
    EXPECT_NE(solid->wideLine->vertexArray(), 0u);
    EXPECT_TRUE(pixelIs(image(), 32, 23, 255, 0, 0));

    // Without the switch the same lists upload as plain lines.
    KyGlTmpDrawLineWeight plain(false);
    // Drops the uploaded lists, then re-adds only type 0, so the reload takes the plain path.
    pool->clearGlBuffer();
    pool->addEBOIndex(range, 0, 0);
    pool->reLoadGlBuffer(true);
    EXPECT_EQ(solid->instanceCount, 0u);
    EXPECT_EQ(solid->wideLine, nullptr);
    // Two indices for the single segment.
    EXPECT_EQ(solid->uploadedCount, 2);
    // Hands the range back to its pool; the collection itself is destroyed when the scope ends.
    pool->freeVertices(range);
}

// A line pool of two-float records draws what one of three floats draws:
// plain, streamed, as points, as wide lines (whose segment ends are read as
// x, y, z of the range) and instanced; its GL buffer holds the three-float
// records. Two segments in ranges of their own z, so a record read at the
// wrong width moves the second and a z taken from the wrong range shows.
TEST_F(PoolDrawGl, TwoFloatLineRecordsDrawAsThreeFloatOnes)
{
    // Row 23 from the top, x 4.5 to 59.5; column 10, rows 3 to 43 from the top.
    const std::vector<float> segments = {4.5f,  24.5f, 300.0f, 59.5f, 24.5f, 300.0f,
                                         10.5f, 4.5f,  500.0f, 10.5f, 44.5f, 500.0f};
    // One instance from the support helper, used by the instanced pass.
    GLuint instances = newInstanceBuffer();

    enum Pass
    {
        kResident,
        kStreamed,
        kPoints,
        kWide,
        kInstanced
    };
    // Builds and draws a pool of the record type given by the argument for one pass, and returns
    // the frame. Only the wide pass turns the wide switch on, and only the streamed pass is not
    // resident.
    auto drawn = [&](auto record, Pass pass) {
        using T = decltype(record);
        clear();
        KyGlTmpDrawLineWeight wide(pass == kWide);
        auto* pool = makePool<T>(kRed, segments, {0}, pass != kStreamed, pass == kWide ? 4.0f : 1.0f, nullptr, 2);
        // The resident upload must read back exactly the 12 input floats, z included, for both
        // record widths.
        if (pass == kResident) {
            std::vector<float> records(segments.size());
            glBindBuffer(GL_ARRAY_BUFFER, pool->vbo);
            glGetBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(records.size() * sizeof(float)), records.data());
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            EXPECT_EQ(records, segments);
        }
        // The wide pass must put one instance per segment (2) into the instance buffer, with its
        // ends read back as the input floats.
        if (pass == kWide) {
            const KyGLVAO* solid = pool->indexList(0, 0);
            EXPECT_EQ(solid->instanceCount, 2u);
            std::vector<float> ends(segments.size());
            glBindBuffer(GL_ARRAY_BUFFER, solid->instanceBuffer);
            glGetBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(ends.size() * sizeof(float)), ends.data());
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            EXPECT_EQ(ends, segments);
        }
        if (pass == kPoints)
            EXPECT_TRUE(pool->drawPoints(manager, &param));
        else if (pass == kInstanced)
            EXPECT_TRUE(pool->drawInstance(manager, instances, 1, false, 0x3FFFFFFu, &param));
        else
            EXPECT_TRUE(pool->draw(manager, &param));
        return image();
    };
    for (Pass pass : {kResident, kStreamed, kPoints, kWide, kInstanced}) {
        SCOPED_TRACE(pass);
        const KyGlImage three = drawn(_kyV3F_LINE{}, pass);
        const KyGlImage two = drawn(_kyV2F_LINE{}, pass);
        // Both record widths must produce identical pixels in every pass.
        EXPECT_TRUE(two.rgb == three.rgb);
        if (pass == kPoints) {
            // Points draw the first vertex of each segment: (4.5, 24.5) is pixel (4, 23) and
            // (10.5, 44.5) is pixel (10, 3).
            EXPECT_TRUE(pixelIs(two, 4, 23, 255, 0, 0));
            EXPECT_TRUE(pixelIs(two, 10, 3, 255, 0, 0));
        } else {
            EXPECT_TRUE(pixelIs(two, 30, 23, 255, 0, 0));
            // (10, 35) is y = 12 on the vertical segment, which runs from y 4.5 to 44.5.
            EXPECT_TRUE(pixelIs(two, 10, 35, 255, 0, 0));
        }
    }
    glDeleteBuffers(1, &instances);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(PoolDrawGl, InstancedDrawsMoveLinesByTheirMatrixAndClampTheDrawOrder)
{
    // A line at y = 14.5 and z = 500; the instance lifts it by 10 and adds
    // draw order 10000, clamped to 10239.
    const std::vector<float> line = {4.5f, 14.5f, 500.0f, 59.5f, 14.5f, 500.0f};
    // The instance buffer's values are the y lift and the draw-order offset described in the
    // comment above.
    GLuint instances = newInstanceBuffer(10.0f, 10000.0f);

    auto* pool = makePool<_kyV3F_LINE>(kRed, line, {0});
    EXPECT_TRUE(pool->drawInstance(manager, instances, 1, false, 0x3FFFFFFu, &param));
    KyGlImage picture = image();
    // 14.5 + 10 = 24.5, so the line moves from row 33 to row 23.
    EXPECT_TRUE(pixelIs(picture, 30, 23, 255, 0, 0));
    EXPECT_TRUE(pixelIs(picture, 30, 33, 0, 0, 0));

    // Unclamped, the same depth lies beyond the far plane.
    clear();
    // 500 + 10000 = 10500, which lies beyond 10240. So the instanced line above shows only because
    // its depth is clamped.
    auto* deep = makePool<_kyV3F_LINE>(kRed, {4.5f, 24.5f, 10500.0f, 59.5f, 24.5f, 10500.0f}, {0});
    deep->draw(manager, &param);
    EXPECT_TRUE(pixelIs(image(), 30, 23, 0, 0, 0));

    // Lines without the stipple flag draw types 0 and 2 only.
    KyGLVAO* list = pool->indexList(0, 0);
    for (unsigned type : {1u, 3u}) {
        clear();
        // Passes the type-0 list under types 1 and 3. With the stipple flag false, the call fails
        // and nothing lights up.
        EXPECT_FALSE(_kyV3F_LINE::drawInstance(list, manager, type, instances, 1, false, 0, kRed, 1.0f));
        EXPECT_EQ(litInColumn(image(), 30, 0, kHeight - 1), 0);
        EXPECT_TRUE(_kyV3F_LINE::drawInstance(list, manager, type, instances, 1, true, 0, kRed, 1.0f));
        int lit = 0;
        picture = image();
        for (int x = 0; x < kWidth; ++x)
            lit += picture.at(x, 23).r > 0 ? 1 : 0;
        EXPECT_GT(lit, 0) << type;
    }

    // A colour-type-2 collection hands its pools the layer colour, else white.
    const Ky::stuPixel greenLayer{0xFF00FF00u};
    struct Case
    {
        const Ky::stuPixel* layer;
        int r, g, b;
    };
    // The collection passes its colour to the pools it makes, so both the green layer and the
    // white fallback reach the pixel.
    for (const Case& c : {Case{&greenLayer, 0, 255, 0}, Case{nullptr, 255, 255, 255}}) {
        clear();
        KyGLVBOMemPools<_kyV3F_LINE> collection(1, 0x2000000u, c.layer);
        stuPoolRange* range = nullptr;
        void* v = collection.allocVertices(2, &range, 0);
        ASSERT_NE(v, nullptr);
        std::memcpy(v, line.data(), 24);
        range->pool->addEBOIndex(range, 0, 0);
        // Uploads without keeping the vertex buffer, then draws through the collection's own
        // instanced path.
        collection.reLoadGlBuffer(false, true);
        EXPECT_TRUE(collection.drawInstance(manager, instances, 1, &param, false));
        EXPECT_TRUE(pixelIs(image(), 30, 23, c.r, c.g, c.b));
        range->pool->freeVertices(range);
    }
    glDeleteBuffers(1, &instances);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
