// One full frame of a view (marking the units, then the window's frame) for
// large stores of line and fill units, beside the floor: the same segments
// from one vertex buffer in one draw call with the same program. Runs under
// xvfb-run; without a display every benchmark reports an error.
//
// Mesa's llvmpipe draws on the benchmark's thread (LP_NUM_THREADS is set to
// 0 unless the environment sets it), so the CPU column counts the drawing
// work as well as the engine's; the time column is wall time. Every frame
// counts the primitives its draws generate (a GL_PRIMITIVES_GENERATED
// query): a frame that draws fewer than its units' lines and triangles is an
// error of the benchmark, not a fast frame.
#include <benchmark/benchmark.h>

#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KyBenchWindow.h"
#include "KyClipPoints.h"
#include "KyCocosMat4.h"
#include "KyDispalyTable.h"
#include "KyDisplay.h"
#include "KyDisplayParam.h"
#include "KyDocBase.h"
#include "KyGLProgram.h"
#include "KyGLProgramCache.h"
#include "KyOpenGLRenderingManage.h"
#include "KyOpenGLWindows.h"
#include "KyVBOObject.h"
#include "KyViewBase.h"
#include "KyViewData.h"
#include "SpaceData.h"

namespace
{
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr uint32_t kRedWord = 0xFF000000u | 0x03000000u | 0xFF0000u;

// The engine's generator: values in 0..32767.
class Generator
{
public:
    int next()
    {
        m_x = m_x * 214013u + 2531011u;
        return int((m_x >> 16) & 0x7FFFu);
    }
    float within(float low, float high) { return low + (high - low) * float(next()) / 32767.0f; }

private:
    uint32_t m_x = 1;
};

// A short segment somewhere in the window, in pixels.
void segment(Generator& g, float out[6])
{
    const float x = g.within(0, kWidth - 40);
    const float y = g.within(0, kHeight - 40);
    out[0] = x;
    out[1] = y;
    out[2] = 0;
    out[3] = x + g.within(2, 40);
    out[4] = y + g.within(2, 40);
    out[5] = 0;
}

// A view and a document that add nothing to the frame.
class BenchView : public KyViewBase
{
public:
    BenchView() : KyViewBase(nullptr) {}
    void invalidVboVaoEboForInstances() override {}
    void onDrawInstance(KyOpenGLRenderingManage*, KyViewData*, KyVBO::stuDrawParam*) override {}
    void onSize() override {}
    void onCreateOpenGL() override {}
    void onDestroyOpenGL() override {}
};

class BenchDocument : public KyDocBase
{
public:
    explicit BenchDocument(KyViewBase* view) : KyDocBase(view) {}
    void onPaintEvent() override {}
};

// What one benchmark draws: a display handle whose store holds the units.
struct Scene
{
    void* handle = nullptr;
    std::vector<SpaceData::stuGraphUnit*> units;
};

// The process's window, view and scenes, built on first use.
class Bench
{
public:
    static Bench& get()
    {
        static Bench bench;
        return bench;
    }
    bool ready() const { return m_view != nullptr; }
    const std::string& error() const { return m_window.error(); }
    KyViewBase* view() const { return m_view; }
    KyDocBase* document() const { return m_document.get(); }
    const ky_cocos2d::Mat4& projection() const { return m_projection; }

    // The scene of `lines` line units (each under one of `clips` boundaries
    // when not 0) or of `fills` two-triangle fills. lifetime: the process.
    Scene& scene(int lines, int fills, int clips)
    {
        const std::string key = std::to_string(lines) + "/" + std::to_string(fills) + "/" + std::to_string(clips);
        auto found = m_scenes.find(key);
        if (found != m_scenes.end())
            return found->second;
        Scene& scene = m_scenes[key];
        KyGLTmpSetCurrentContext current(m_view->getGLWindows());
        scene.handle = KyDisplay::InitDisplay(m_view);
        SpaceData& store = *static_cast<KyDisplay::stuDisplayHandle*>(scene.handle)->pSpaceData;
        KyViewData& viewData = *static_cast<KyDisplay::stuDisplayHandle*>(scene.handle)->pViewData;
        std::vector<KyClipPoints*> boundaries;
        Generator g;
        for (int i = 0; i < clips; ++i) {
            KyClipPoints* clip = store.AllocClipPoints();
            const float x = g.within(0, kWidth - 300), y = g.within(0, kHeight - 300);
            const float w = g.within(100, 300), h = g.within(100, 300);
            KcArray<KcGePoint2d>* loop = clip->allocData(false);
            for (const KcGePoint2d& p : {KcGePoint2d(x, y), KcGePoint2d(x + w, y), KcGePoint2d(x + w, y + h),
                                         KcGePoint2d(x, y + h), KcGePoint2d(x, y), KcGePoint2d(x + w, y + h)}) {
                const KcGePoint3d doc = viewData.SToD(KcGePoint3d(p.x, p.y, 0));
                loop->append(KcGePoint2d(doc.x, doc.y));
            }
            boundaries.push_back(clip);
        }
        Generator shapes;
        for (int i = 0; i < lines + fills; ++i) {
            float ends[6];
            segment(shapes, ends);
            KyVBOObject* object = nullptr;
            if (i < lines) {
                object = fill(KyVBO::CreateLinesObject(), store, {ends, ends + 6});
            } else {
                auto* triangles = new KyVBOV3F_TRIANGLE();
                unsigned short indices[6] = {0, 1, 2, 0, 2, 3};
                unsigned short* list = indices;
                triangles->copyIndices(&list, 6);
                object = fill(triangles, store,
                              {ends[0], ends[1], 0, ends[3], ends[1], 0, ends[3], ends[4], 0, ends[0], ends[4], 0});
            }
            SpaceData::stuGraphUnit* unit = nullptr;
            Ky::stuDisplayParam param;
            const double at = double(1 << 20) + i;
            if (!object || !store.BulidGraphUnitNew(&param, 0, unit, at, at, at + 1000, at + 1000, i + 1, true,
                                                    nullptr, false, false, 0)) {
                delete object;
                continue;
            }
            SpaceData::stuOpenGLObjectPropery* record = SpaceData::NewOpenGLObjectRecord();
            record->pObject = object;
            SpaceData::BulidOpenGLObject(unit, nullptr, record, false, false);
            if (clips)
                unit->setClipPoints(boundaries[size_t(i % clips)]);
            store.AddGraphUnit(unit);
            scene.units.push_back(unit);
        }
        m_document->DispalyTable()->SetCurDisplayData(scene.handle);
        m_view->GetOpenGLRenderingManage()->updateOpenGLDisplayData(scene.handle, false);
        return scene;
    }

private:
    Bench()
    {
        if (!m_window.ready())
            return;
        auto* view = new BenchView();
        m_document = std::make_unique<BenchDocument>(view);
        if (!m_window.createView(view))
            return;
        ky_cocos2d::Mat4::createOrthographicOffCenter(0, kWidth, 0, kHeight, -10240, 10240, &m_projection);
        m_view = view;
    }

    static KyVBOObject* fill(KyVBOObject* object, SpaceData& store, const std::vector<float>& xyz)
    {
        KyVBOObjectAssistSetValue scope(store.getViewData(), object, 0.0f, nullptr, 0);
        const size_t count = xyz.size() / 3;
        auto* vertices = static_cast<uint8_t*>(scope.allocate(unsigned(count), &store, kRedWord, 1));
        if (!vertices) {
            delete object;
            return nullptr;
        }
        // Records of the pool's width: x, y and z, or x and y alone in the
        // two-float records that lines take (their z is the elevation, 0).
        const uint32_t stride = object->range->pool->stride;
        for (size_t i = 0; i < count; ++i)
            std::memcpy(vertices + i * stride, &xyz[i * 3], std::min<size_t>(stride, 3 * sizeof(float)));
        return object;
    }

    // Before the window makes the first GL context.
    bool m_singleThreadedMesa = (setenv("LP_NUM_THREADS", "0", 0), true);
    KyBenchWindow m_window{kWidth, kHeight, "bench_frame"};
    std::unique_ptr<BenchDocument> m_document;
    KyViewBase* m_view = nullptr;
    ky_cocos2d::Mat4 m_projection;
    std::map<std::string, Scene> m_scenes;
};

// The primitives that the draws of the current context generate between
// construction and count().
class PrimitivesGenerated
{
public:
    PrimitivesGenerated()
    {
        glGenQueries(1, &m_query);
        glBeginQuery(GL_PRIMITIVES_GENERATED, m_query);
    }
    ~PrimitivesGenerated() { glDeleteQueries(1, &m_query); }
    PrimitivesGenerated(const PrimitivesGenerated&) = delete;
    PrimitivesGenerated& operator=(const PrimitivesGenerated&) = delete;

    GLuint count()
    {
        glEndQuery(GL_PRIMITIVES_GENERATED);
        GLuint generated = 0;
        glGetQueryObjectuiv(m_query, GL_QUERY_RESULT, &generated);
        return generated;
    }

private:
    GLuint m_query = 0;
};

void runFrames(benchmark::State& state, int lines, int fills, int clips)
{
    Bench& bench = Bench::get();
    if (!bench.ready()) {
        state.SkipWithError(bench.error().c_str());
        return;
    }
    Scene& scene = bench.scene(lines, fills, clips);
    KyDocBase* document = bench.document();
    document->DispalyTable()->SetCurDisplayData(scene.handle);
    auto* record = static_cast<KyDisplay::stuDisplayHandle*>(scene.handle);
    KyOpenGLRenderingManage* manager = bench.view()->GetOpenGLRenderingManage();
    KyOpenGLWindows* window = bench.view()->getGLWindows();
    const ky_cocos2d::Mat4 modelView = ky_cocos2d::Mat4::IDENTITY;
    // Every line is one primitive, every fill two triangles; clip
    // boundaries add the primitives of their stencils.
    const GLuint expected = GLuint(lines + 2 * fills);
    GLuint fewest = ~GLuint(0);
    auto drawFrame = [&] {
        KyGLTmpSetCurrentContext current(window);
        PrimitivesGenerated generated;
        manager->clearDrawData();
        manager->addDraw(record->pSpaceData);
        record->pSpaceData->clearClipPointsTempDrawData();
        manager->setDrawData(scene.units, nullptr, nullptr, 0, 0, 1, 2);
        window->drawToWindow(&modelView, &bench.projection(), true, record->pSpaceData);
        fewest = std::min(fewest, generated.count());
        glFinish();
    };
    // The driver compiles its pipelines for the first frame.
    drawFrame();
    for (auto _ : state)
        drawFrame();
    if (scene.units.size() != size_t(lines + fills) || fewest < expected) {
        const std::string error = "a frame drew " + std::to_string(fewest) + " primitives of " +
                                  std::to_string(expected) + " (" + std::to_string(scene.units.size()) + " units)";
        state.SkipWithError(error.c_str());
        return;
    }
    state.SetItemsProcessed(state.iterations() * int64_t(lines + fills));
    state.counters["primitives_per_frame"] = double(fewest);
}

void BM_Frame100kLines(benchmark::State& state)
{
    runFrames(state, 100000, 0, 0);
}
BENCHMARK(BM_Frame100kLines)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrameMillionLines(benchmark::State& state)
{
    runFrames(state, 1000000, 0, 0);
}
BENCHMARK(BM_FrameMillionLines)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Frame10kSolidFills(benchmark::State& state)
{
    runFrames(state, 0, 10000, 0);
}
BENCHMARK(BM_Frame10kSolidFills)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Frame100kLinesUnder200Clips(benchmark::State& state)
{
    runFrames(state, 100000, 0, 200);
}
BENCHMARK(BM_Frame100kLinesUnder200Clips)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the million segments of BM_FrameMillionLines in one buffer, one
// draw call with the plain program and the passes' GL state, cleared and
// swapped like a frame.
void BM_FloorMillionLinesOneDraw(benchmark::State& state)
{
    Bench& bench = Bench::get();
    if (!bench.ready()) {
        state.SkipWithError(bench.error().c_str());
        return;
    }
    constexpr int kSegments = 1000000;
    std::vector<float> vertices(size_t(kSegments) * 6);
    Generator g;
    for (int i = 0; i < kSegments; ++i)
        segment(g, &vertices[size_t(i) * 6]);
    KyOpenGLWindows* window = bench.view()->getGLWindows();
    KyOpenGLRenderingManage* manager = bench.view()->GetOpenGLRenderingManage();
    KyGLTmpSetCurrentRenderingManage currentManager(manager);
    KyGLTmpSetCurrentContext current(window);
    GL::resetStateCache();
    manager->pushMatrix(KyOpenGLRenderingManage::MATRIX_STACK_PROJECTION, bench.projection());
    manager->addDirty();
    GLuint vertexArray = 0, buffer = 0;
    glGenVertexArrays(1, &vertexArray);
    GL::kyBindVAO(vertexArray);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    glEnableVertexAttribArray(0);
    KyGLProgram* program = manager->getProgramCache()->getGLProgram(6);
    glViewport(0, 0, kWidth, kHeight);
    GLuint fewest = ~GLuint(0);
    // The first round is not timed: the driver compiles its pipelines then.
    for (bool warmUp = true; warmUp || state.KeepRunning(); warmUp = false) {
        PrimitivesGenerated generated;
        glClearColor(0, 0, 0, 0.1f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The state of the frame's passes: depth test and alpha blending.
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        program->use();
        program->ky_setUniformsForBuiltins(manager);
        program->ky_setUniformLocationWith4f(0, 1, 0, 0, 1);
        GL::kyBindVAO(vertexArray);
        glDrawArrays(GL_LINES, 0, 2 * kSegments);
        GL::kyBindVAO(0);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        fewest = std::min(fewest, generated.count());
        glfwSwapBuffers(window->getGLFWwindow());
        glFinish();
    }
    GL::deleteVertexArray(vertexArray);
    GL::deleteBuffer(buffer);
    manager->popMatrix(KyOpenGLRenderingManage::MATRIX_STACK_PROJECTION);
    if (fewest < GLuint(kSegments)) {
        state.SkipWithError("the floor drew fewer primitives than its segments");
        return;
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kSegments));
    state.counters["primitives_per_frame"] = double(fewest);
}
BENCHMARK(BM_FloorMillionLinesOneDraw)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
