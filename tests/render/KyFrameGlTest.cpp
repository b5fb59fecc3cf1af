// Whole frames of a view drawn from a store built in memory, read back in
// pixels: the window's frame sequences and the rendering manager's passes.
#include <gtest/gtest.h>

#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include <functional>
#include <memory>
#include <vector>

#include "KernelData.h"
#include "KyBackGroundManage.h"
#include "KyBackGroundReactor.h"
#include "KyClipPoints.h"
#include "KyCocosMat4.h"
#include "KyDispalyTable.h"
#include "KyDisplay.h"
#include "KyDrawEventManager.h"
#include "KyFrameTestUnits.h"
#include "KyFrameTestView.h"
#include "KyGLProgram.h"
#include "KyGlTestSupport.h"
#include "KyOpenGLRenderingManage.h"
#include "KyOpenGLWindows.h"
#include "KyRequireDisplay.h"
#include "KyViewData.h"

namespace
{
namespace U = KyFrameTestUnits;
using Unit = SpaceData::stuGraphUnit;

constexpr int kWidth = 64;
constexpr int kHeight = 48;
// Pixel (30, 23) from the top: x 30.5, y 24.5 in the pixel projection.
constexpr int kX = 30;
constexpr int kRow = 23;
const std::vector<float> kLine = {4.5f, 24.5f, 0.0f, 59.5f, 24.5f, 0.0f};
// A triangle over the line's pixels whose first edge is the line.
const std::vector<float> kTriangle = {4.5f, 24.5f, 0.0f, 59.5f, 24.5f, 0.0f, 30.5f, 44.5f, 0.0f};
const std::vector<float> kPoint = {30.5f, 24.5f, 0.0f, 40.5f, 30.5f, 0.0f};

// Reads the colour and alpha of one pixel of the back buffer.
struct Rgba
{
    int r, g, b, a;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
Rgba readPixel(int x, int rowFromTop)
{
    GLint window[4] = {};
    glGetIntegerv(GL_VIEWPORT, window);
    unsigned char p[4] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(x, window[3] - 1 - rowFromTop, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}
std::ostream& operator<<(std::ostream& out, const Rgba& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// A view that reads the frame's pixel when its instances are due.
class InstanceView : public KyTestView
{
public:
    InstanceView() : KyTestView(nullptr) {}
    void onDrawInstance(KyOpenGLRenderingManage*, KyViewData*, KyVBO::stuDrawParam*) override
    {
        ++instanceDraws;
        depthTestAtInstances = glIsEnabled(GL_DEPTH_TEST);
        pixelAtInstances = readPixel(kX, kRow);
    }
    int instanceDraws = 0;
    bool depthTestAtInstances = false;
    Rgba pixelAtInstances{-1, -1, -1, -1};
};

// A background drawer that paints a blue square in the top-left corner.
class CornerDrawer : public KyBackGroundReactor
{
public:
    void draw(void* handle, KyOpenGLRenderingManage*, const ky_cocos2d::Mat4*, const ky_cocos2d::Mat4*) override
    {
        ++draws;
        lastHandle = handle;
        paintCorner();
    }
    void emptyTempDraw(KyViewData*, KyOpenGLRenderingManage* manager) override
    {
        ++emptyDraws;
        managerAtEmpty = manager;
        currentAtEmpty = KyOpenGLRenderingManage::getCurrent();
        cornerAtEmpty = readPixel(20, 20);
        paintCorner();
    }
    static void paintCorner()
    {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, kHeight - 8, 8, 8);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    int draws = 0;
    int emptyDraws = 0;
    void* lastHandle = nullptr;
    KyOpenGLRenderingManage* managerAtEmpty = nullptr;
    KyOpenGLRenderingManage* currentAtEmpty = nullptr;
    Rgba cornerAtEmpty{-1, -1, -1, -1};
};

// Records the pixels and payload of draw events 2 and 3.
class EventLog
{
public:
    explicit EventLog(KyDocBase* doc)
    {
        auto before = [this](KyDrawEventData* data) {
            befores.push_back({data->doc, data->data, readPixel(kX, kRow), readPixel(2, 2)});
            return 0;
        };
        auto after = [this](KyDrawEventData* data) {
            afters.push_back({data->doc, data->data, readPixel(kX, kRow), readPixel(2, 2)});
            return 0;
        };
        m_before.reset(KyDrawEvent::create(KyDrawEvent::kBeforePaint, before, true, doc));
        m_after.reset(KyDrawEvent::create(KyDrawEvent::kAfterPaint, after, true, doc));
        m_before->addListener();
        m_after->addListener();
    }
    struct Seen
    {
        KyDocBase* doc;
        void* handle;
        Rgba line;
        Rgba corner;
    };
    std::vector<Seen> befores;
    std::vector<Seen> afters;

private:
    std::unique_ptr<KyDrawEvent> m_before;
    std::unique_ptr<KyDrawEvent> m_after;
};

class FrameGl : public KyFrameTestView<InstanceView>
{
protected:
    void SetUp() override
    {
        KyFrameTestView::SetUp();
        if (notReady())
            return;
        view->getBackGroundManage()->RegisterReactor(&drawer);
    }
    void TearDown() override
    {
        if (handle)
            view->getBackGroundManage()->RemoveReactor(&drawer);
        KyFrameTestView::TearDown();
    }

    // The frame sequence of the display code: refresh the GPU data, mark the
    // units, draw the frame.
    void frame(const std::vector<Unit*>& units, bool clear = true, uint32_t smallSize = 0)
    {
        markFrame(units, smallSize);
        window()->drawToWindow(&modelView, &projection, clear, store);
    }
    void markFrame(const std::vector<Unit*>& units, uint32_t smallSize = 0)
    {
        manager->updateOpenGLDisplayData(handle, false);
        manager->clearDrawData();
        manager->addDraw(store);
        store->clearClipPointsTempDrawData();
        manager->setDrawData(units, nullptr, nullptr, smallSize, 0, kStrokeMin, kStrokeMax);
    }
    // A clip boundary in the store keeping the pixel rectangle [x1, x2] x
    // [y1, y2] (y up), with the two box corners a block clip ends with.
    KyClipPoints* clipRect(double x1, double y1, double x2, double y2)
    {
        KyClipPoints* clip = store->AllocClipPoints();
        KcArray<KcGePoint2d>* loop = clip->allocData(false);
        for (const KcGePoint2d& p : {KcGePoint2d(x1, y1), KcGePoint2d(x2, y1), KcGePoint2d(x2, y2),
                                     KcGePoint2d(x1, y2), KcGePoint2d(x1, y1), KcGePoint2d(x2, y2)}) {
            const KcGePoint3d doc = viewData->SToD(KcGePoint3d(p.x, p.y, 0));
            loop->append(KcGePoint2d(doc.x, doc.y));
        }
        return clip;
    }

    static constexpr int kStrokeMin = 10;
    static constexpr int kStrokeMax = 100;
    CornerDrawer drawer;
};

const Rgba kBlackBackground{0, 0, 0, 26};
} // namespace

TEST_F(FrameGl, RedLineOnTheBackgroundWithTheClearAlpha)
{
    Unit* line = U::unit(*store, {U::lines(*store, U::explicitColour(0xFF0000), kLine)});
    KyGlFrameCapture capture(&document);
    EventLog events(&document);
    frame({line});
    ASSERT_EQ(capture.frames(), 1);
    EXPECT_TRUE(pixelIs(capture.last(), kX, kRow, 255, 0, 0));
    EXPECT_TRUE(pixelIs(capture.last(), kX, 10, 0, 0, 0));
    ASSERT_EQ(events.afters.size(), 1u);
    EXPECT_EQ(events.afters[0].line, (Rgba{255, 0, 0, 255}));
    // Away from the line the cleared background, alpha 0.1.
    KyGLTmpSetCurrentContext current(window());
    EXPECT_EQ(readPixel(kX, 40), kBlackBackground);
}

// A simplified line (one allocation in a line pool) is drawn whole, and as
// its two end points when it is too small to see.
TEST_F(FrameGl, SimplifiedLinesAreDrawnWholeOrAsPoints)
{
    Unit* line = U::poolLine(*store, U::explicitColour(0xFF0000), kLine, 20);
    for (const uint32_t smallSize : {0u, 30u}) {
        SCOPED_TRACE(smallSize);
        KyGlFrameCapture capture(&document);
        frame({line}, true, smallSize);
        ASSERT_EQ(capture.frames(), 1);
        EXPECT_TRUE(pixelIs(capture.last(), 4, kRow, 255, 0, 0));
        EXPECT_EQ(pixelIs(capture.last(), kX, kRow, 255, 0, 0), smallSize == 0);
    }
}

TEST_F(FrameGl, WithoutClearThePreviousContentStays)
{
    Unit* line = U::unit(*store, {U::lines(*store, U::explicitColour(0x00FF00), kLine)});
    markFrame({line});
    {
        KyGLTmpSetCurrentContext current(window());
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    KyGlFrameCapture capture(&document);
    window()->drawToWindow(&modelView, &projection, false, store);
    ASSERT_EQ(capture.frames(), 1);
    EXPECT_TRUE(pixelIs(capture.last(), kX, kRow, 0, 255, 0));
    EXPECT_TRUE(pixelIs(capture.last(), kX, 40, 255, 0, 255));
}

TEST_F(FrameGl, EventsFrameTheContentOnceEachWithDocumentAndHandle)
{
    Unit* line = U::unit(*store, {U::lines(*store, U::explicitColour(0xFF0000), kLine)});
    EventLog events(&document);
    frame({line});
    frame({line});
    ASSERT_EQ(events.befores.size(), 2u);
    ASSERT_EQ(events.afters.size(), 2u);
    EXPECT_EQ(drawer.draws, 2);
    EXPECT_EQ(drawer.lastHandle, handle);
    for (const auto& seen : {events.befores[1], events.afters[1]}) {
        EXPECT_EQ(seen.doc, &document);
        EXPECT_EQ(seen.handle, handle);
        EXPECT_EQ(seen.corner, (Rgba{0, 0, 255, 255})) << "the background drawers come first";
    }
    EXPECT_EQ(events.befores[1].line, kBlackBackground) << "event 2 comes before the content";
    EXPECT_EQ(events.afters[1].line, (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(view->instanceDraws, 2);
}

TEST_F(FrameGl, PaperSpaceClearsToTheLayoutBackgroundAndTheEmptyFrameToTheViewColour)
{
    ASSERT_EQ(uint32_t(Ky::GetLayoutBackgroundColor()), 0xFF8A8A8Au);
    viewData->setPaperSpace(true);
    viewData->SetViewColor(KyPixel(0, 0, 200, 255));
    KyGlFrameCapture capture(&document);
    frame({});
    ASSERT_EQ(capture.frames(), 1);
    EXPECT_TRUE(pixelIs(capture.last(), kX, kRow, 0x8A, 0x8A, 0x8A));

    window()->displayEmptyTempDraw(true);
    EXPECT_EQ(drawer.emptyDraws, 1);
    EXPECT_EQ(drawer.managerAtEmpty, manager);
    EXPECT_EQ(drawer.currentAtEmpty, manager) << "the view's manager is current during the frame";
    EXPECT_EQ(drawer.cornerAtEmpty, (Rgba{0, 0, 200, 26}));
    EXPECT_EQ(capture.frames(), 1) << "the empty frame dispatches no draw event";
    // Without clearing, the back buffer keeps what was there.
    {
        KyGLTmpSetCurrentContext current(window());
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    window()->displayEmptyTempDraw(false);
    EXPECT_EQ(drawer.cornerAtEmpty, (Rgba{0, 255, 0, 255}));
}

TEST_F(FrameGl, NothingIsDrawnWithoutARenderingManagerOrADisplayHandle)
{
    EventLog events(&document);
    // A window whose view made no rendering manager.
    KyTestView bare(nullptr);
    {
        KyOpenGLWindows orphan(&bare);
        ASSERT_TRUE(orphan.createWindow(16, 16, "", harness.parentWindow(), false, 0, 0, nullptr));
        orphan.drawToWindow(&modelView, &projection, true, store);
        orphan.displayEmptyTempDraw(true);
        orphan.drawDynmicDisplayToWindow(store, true);
    }
    EXPECT_EQ(events.befores.size(), 0u);
    EXPECT_EQ(drawer.draws + drawer.emptyDraws, 0);

    // The view's own window, with no current display handle.
    document.DispalyTable()->SetCurDisplayData(nullptr);
    window()->drawToWindow(&modelView, &projection, true, store);
    window()->displayEmptyTempDraw(true);
    window()->drawDynmicDisplayToWindow(store, true);
    document.DispalyTable()->SetCurDisplayData(handle);
    EXPECT_EQ(events.befores.size(), 0u);
    EXPECT_EQ(drawer.draws + drawer.emptyDraws, 0);
    EXPECT_EQ(view->instanceDraws, 0);
}

TEST_F(FrameGl, DragOverlayDrawsOverTheBackBufferAndKeepsTheGlState)
{
    Unit* line = U::unit(*store, {U::lines(*store, U::explicitColour(0xFF0000), kLine)});
    markFrame({line});
    struct Case
    {
        bool depthBefore;
        bool blendBefore;
        bool cullBefore;
        bool depthAsked;
    };
    for (const Case c : {Case{true, false, true, false}, Case{false, true, false, true}}) {
        SCOPED_TRACE(c.depthAsked);
        {
            KyGLTmpSetCurrentContext current(window());
            glClearColor(0, 0, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            c.depthBefore ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
            c.blendBefore ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
            c.cullBefore ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        }
        const int before = view->instanceDraws;
        // The overlay draws with the matrices of the frame it is part of.
        manager->pushMatrix(KyOpenGLRenderingManage::MATRIX_STACK_PROJECTION, projection);
        window()->drawDynmicDisplayToWindow(store, c.depthAsked);
        manager->popMatrix(KyOpenGLRenderingManage::MATRIX_STACK_PROJECTION);
        EXPECT_EQ(view->instanceDraws, before + 1);
        EXPECT_EQ(view->depthTestAtInstances, c.depthAsked);
        KyGLTmpSetCurrentContext current(window());
        EXPECT_EQ(readPixel(kX, kRow), (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(readPixel(kX, 40), (Rgba{0, 0, 255, 255})) << "not cleared";
        EXPECT_EQ(bool(glIsEnabled(GL_DEPTH_TEST)), c.depthBefore);
        EXPECT_EQ(bool(glIsEnabled(GL_BLEND)), c.blendBefore);
        EXPECT_EQ(bool(glIsEnabled(GL_CULL_FACE)), c.cullBefore);
    }
}

TEST_F(FrameGl, TranslucentGeometryBlendsOverOpaqueGeometry)
{
    const std::vector<float> square = {10, 10, -1, 50, 10, -1, 50, 40, -1, 10, 40, -1};
    const std::vector<unsigned short> twoTriangles = {0, 1, 2, 0, 2, 3};
    Unit* opaque = U::unit(*store, {U::triangles(*store, U::explicitColour(0x0000FF), square, twoTriangles)});
    // The translucent square lies in front of the opaque one (z 1 against
    // -1); were it drawn first, the opaque one would not show through it.
    const std::vector<float> front = {10, 10, 1, 50, 10, 1, 50, 40, 1, 10, 40, 1};
    Unit* red = U::unit(*store, {U::triangles(*store, U::explicitColour(0xFF0000, 31), front, twoTriangles)});
    KyGlFrameCapture capture(&document);
    frame({red, opaque});
    ASSERT_EQ(capture.frames(), 1);
    // 31/63 of red over blue.
    const int red31 = 255 * 31 / 63;
    EXPECT_TRUE(pixelIs(capture.last(), kX, kRow, red31, 0, 255 - red31, 1));
}

// At equal depth the first pass to reach a pixel keeps it. Taking away the
// earliest pass row by row shows each pass in turn, so the passes run as
// opaque, points, translucent, clipped, stroke lines, clipped stroke lines,
// and the instances see the frame's content.
TEST_F(FrameGl, PassesRunInTheirOrder)
{
    KyClipPoints* clip = clipRect(0, 0, kWidth, kHeight);
    const std::vector<unsigned short> one = {0, 1, 2};
    Unit* opaque = U::unit(*store, {U::lines(*store, U::explicitColour(0xFF0000), kLine)});
    Unit* point = U::unit(*store, {U::lines(*store, U::explicitColour(0x00FF00), kPoint)}, 5);
    Unit* translucent =
        U::unit(*store, {U::triangles(*store, U::explicitColour(0x0000FF, 31), kTriangle, one)});
    Unit* clipped = U::unit(*store, {U::lines(*store, U::explicitColour(0xFFFF00), kLine)}, 1000, 0, nullptr, clip);
    Unit* stroke = U::unit(*store, {U::triangles(*store, U::explicitColour(0x00FFFF), kTriangle, one, 5)});
    Unit* clippedStroke =
        U::unit(*store, {U::triangles(*store, U::explicitColour(0xFF00FF), kTriangle, one, 5)}, 1000, 0, nullptr, clip);
    const int blue31 = 255 * 31 / 63;
    struct Row
    {
        std::vector<Unit*> units;
        Rgba colour;
    };
    const Row rows[] = {
        {{clippedStroke, stroke, clipped, translucent, point, opaque}, {255, 0, 0, 255}},
        {{clippedStroke, stroke, clipped, translucent, point}, {0, 255, 0, 255}},
        {{clippedStroke, stroke, clipped, translucent}, {0, 0, blue31, 0}},
        {{clippedStroke, stroke, clipped}, {255, 255, 0, 255}},
        {{clippedStroke, stroke}, {0, 255, 255, 255}},
        {{clippedStroke}, {255, 0, 255, 255}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.units.size());
        KyGlFrameCapture capture(&document);
        frame(row.units, true, 10);
        ASSERT_EQ(capture.frames(), 1);
        const KyGlImage& picture = capture.last();
        const Rgba seen{picture.at(kX, kRow).r, picture.at(kX, kRow).g, picture.at(kX, kRow).b, 0};
        const Rgba expected{row.colour.r, row.colour.g, row.colour.b, 0};
        if (row.colour.a == 0)
            EXPECT_TRUE(pixelIs(picture, kX, kRow, expected.r, expected.g, expected.b, 1));
        else
            EXPECT_EQ(seen, expected);
        EXPECT_TRUE(pixelIs(picture, kX, kRow, view->pixelAtInstances.r, view->pixelAtInstances.g,
                            view->pixelAtInstances.b))
            << "the instances come after every pass";
    }
}

// A frame hands its elements to GL in batches: what it drew since its last
// flush stays below one batch, and every frame counts afresh.
TEST_F(FrameGl, FramesFlushTheirElementsInBatches)
{
    // Three units' lines stay below a batch, a fourth one passes it.
    constexpr uint32_t kElements = 18000;
    static_assert(3 * kElements < KyOpenGLRenderingManage::kElementsPerFlush, "three below a batch");
    static_assert(4 * kElements >= KyOpenGLRenderingManage::kElementsPerFlush, "four pass it");
    static_assert(kElements <= KyVBO::KyGLVBOMemPoolBase::kMaxRecords, "one pool a unit");
    std::vector<float> xyz;
    for (uint32_t i = 0; i < kElements; ++i)
        xyz.insert(xyz.end(), {i % 2 ? 59.5f : 4.5f, 24.5f, 0.0f});
    std::vector<Unit*> units;
    for (uint32_t i = 0; i < 5; ++i)
        units.push_back(U::unit(*store, {U::lines(*store, U::explicitColour(0x200000u * (i + 1)), xyz)}));
    ASSERT_NE(U::poolOf(units[0]), U::poolOf(units[1]));
    const struct
    {
        size_t units;
        uint64_t unflushed;
    } cases[] = {{3, 3 * kElements}, {4, 0}, {5, kElements}, {3, 3 * kElements}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        frame({units.begin(), units.begin() + std::ptrdiff_t(c.units)});
        EXPECT_EQ(manager->unflushedElements(), c.unflushed);
    }
}

TEST_F(FrameGl, RefreshBuildsSolidAndStippledListsAndSkipsCleanStores)
{
    Unit* plain = U::unit(*store, {U::lines(*store, U::explicitColour(0xFF0000), kLine)});
    Unit* stippled =
        U::unit(*store, {U::lines(*store, U::explicitColour(0x00FF00), kLine)}, 1000, SpaceData::c_uiFlagVirtual);
    uint32_t hiddenLayer = 0;
    Unit* hidden = U::unit(*store, {U::lines(*store, U::explicitColour(0x0000FF), kLine)}, 1000, 0, &hiddenLayer);
    manager->updateOpenGLDisplayData(handle, true);
    KyVBO::KyGLVBOMemPoolBase* plainPool = U::poolOf(plain);
    KyVBO::KyGLVBOMemPoolBase* stippledPool = U::poolOf(stippled);
    EXPECT_TRUE(plainPool->isHaveIndex(0, 0));
    EXPECT_FALSE(plainPool->isHaveIndex(1, 0));
    EXPECT_TRUE(plainPool->isHaveIndex(2, 0)) << "the point list comes with small stores";
    EXPECT_FALSE(stippledPool->isHaveIndex(0, 0));
    EXPECT_TRUE(stippledPool->isHaveIndex(1, 0));
    EXPECT_FALSE(U::poolOf(hidden)->isHaveIndex(0, 0)) << "a unit of a hidden layer";
    EXPECT_EQ(plainPool->dirty, 0);

    // Clean pools: an update of the dirty ones only changes nothing, not
    // even for a layer shown meanwhile; a full one lists its unit.
    hiddenLayer = 1;
    manager->updateOpenGLDisplayData(handle, true);
    EXPECT_FALSE(U::poolOf(hidden)->isHaveIndex(0, 0));
    manager->updateOpenGLDisplayData(handle, false);
    EXPECT_TRUE(U::poolOf(hidden)->isHaveIndex(0, 0));
    EXPECT_TRUE(plainPool->isHaveIndex(0, 0));
}

namespace
{
// The indices in the element buffer of a pool's list, read back; empty when
// the list uploaded none.
std::vector<uint16_t> uploadedIndices(const KyVBO::KyGLVBOMemPoolBase* pool, unsigned type, unsigned clipKey)
{
    const KyVBO::KyGLVAO* list = pool ? pool->indexList(type, clipKey) : nullptr;
    if (!list || list->uploadedCount == 0 || list->ebo == 0)
        return {};
    std::vector<uint16_t> indices(list->uploadedCount);
    GL::kyBindVAO(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, list->ebo);
    glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return indices;
}
} // namespace

// What a refresh uploads, read back from the element buffers: the lists of
// three pools, own and of a clip boundary, with a hidden layer, stippled
// units and a chain over two pools; then an update of the dirty pools only.
TEST_F(FrameGl, RefreshUploadsEveryListWithTheIndicesOfItsUnits)
{
    const uint32_t red = U::explicitColour(0xFF0000), green = U::explicitColour(0x00FF00);
    const uint32_t blue = U::explicitColour(0x0000FF);
    KyClipPoints* clip = clipRect(10, 10, 50, 40);
    const unsigned key = clip->getId();
    uint32_t hiddenLayer = 0;
    Unit* plain = U::unit(*store, {U::lines(*store, red, kLine)});
    U::unit(*store, {U::lines(*store, red, kLine)}, 1000, SpaceData::c_uiFlagVirtual);
    U::unit(*store, {U::lines(*store, red, kLine)}, 1000, 0, &hiddenLayer);
    KyVBOObject* stroked = U::triangles(*store, blue, kTriangle, {0, 1, 2}, 50);
    Unit* chain = U::unit(*store, {U::lines(*store, green, kLine), stroked});
    U::unit(*store, {U::lines(*store, red, kLine)}, 1000, 0, nullptr, clip);
    U::unit(*store, {U::triangles(*store, blue, kTriangle, {2, 1, 0})}, 1000, SpaceData::c_uiFlagVirtual, nullptr,
            clip);
    U::unit(*store, {U::lines(*store, green, kLine)});
    manager->updateOpenGLDisplayData(handle, false);
    KyVBO::KyGLVBOMemPoolBase* const redPool = U::poolOf(plain);
    KyVBO::KyGLVBOMemPoolBase* const greenPool = U::poolOf(chain);
    ASSERT_NE(stroked->range, nullptr);
    KyVBO::KyGLVBOMemPoolBase* const bluePool = stroked->range->pool;

    struct Case
    {
        KyVBO::KyGLVBOMemPoolBase* pool;
        unsigned type;
        unsigned clipKey;
        std::vector<uint16_t> indices;
    };
    using namespace KyVBO;
    std::vector<Case> cases = {
        {redPool, KYGLVAOD_SOLID, 0, {0, 1}},
        {redPool, KYGLVAOD_STIPPLE, 0, {2, 3}},
        {redPool, KYGLVAOD_POINT, 0, {0, 2}},
        {redPool, KYGLVAOD_STOKELINE, 0, {}},
        {redPool, KYGLVAOD_SOLID, key, {6, 7}},
        {redPool, KYGLVAOD_POINT, key, {6}},
        {redPool, KYGLVAOD_STIPPLE, key, {}},
        {greenPool, KYGLVAOD_SOLID, 0, {0, 1, 2, 3}},
        {greenPool, KYGLVAOD_POINT, 0, {0, 2}},
        {bluePool, KYGLVAOD_SOLID, 0, {0, 1, 2}},
        {bluePool, KYGLVAOD_POINT, 0, {0}},
        {bluePool, KYGLVAOD_STOKELINE, 0, {0, 1}},
        {bluePool, KYGLVAOD_STIPPLE, key, {5, 4, 3}},
        {bluePool, KYGLVAOD_POINT, key, {5}},
        {bluePool, KYGLVAOD_STOKELINE, key, {}},
    };
    auto check = [&] {
        KyGLTmpSetCurrentContext current(window());
        for (const Case& c : cases)
            EXPECT_EQ(uploadedIndices(c.pool, c.type, c.clipKey), c.indices)
                << (c.pool == redPool ? "red" : c.pool == greenPool ? "green" : "blue") << " type " << c.type
                << " key " << c.clipKey;
    };
    check();

    // A new unit makes the red pool dirty: its lists are built again, with
    // the layer shown meanwhile; the others stay as they were.
    hiddenLayer = 1;
    U::unit(*store, {U::lines(*store, red, kLine)});
    manager->updateOpenGLDisplayData(handle, true);
    cases[0].indices = {0, 1, 4, 5, 8, 9};
    cases[2].indices = {0, 2, 4, 8};
    check();
}
