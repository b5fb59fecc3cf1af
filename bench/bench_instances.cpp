// The instanced block display of a model space holding 10,000 references to
// 100 instanced blocks of 100 lines each, the blocks nested two deep: its
// rebuild (no display needed) and one frame's instanced draw of it (under
// xvfb-run; without a display that benchmark reports an error).
#include <benchmark/benchmark.h>

#include <glad/gl.h>

#include <memory>
#include <string>
#include <vector>

#include "KcDbBlockReference.h"
#include "KcDbBlockTable.h"
#include "KyBenchEngine.h"
#include "KyBenchWindow.h"
#include "KyCocosMat4.h"
#include "KyDispalyTable.h"
#include "KyDisplayBlockReocrdSpaces.h"
#include "KyDocBase.h"
#include "KyOpenGLRenderingManage.h"
#include "KyOpenGLWindows.h"
#include "KyViewBase.h"
#include "KyViewData.h"

namespace
{
// The window size in pixels, also used as the orthographic projection's extent, so one drawing
// unit is one pixel.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kBlocks = 100;
constexpr int kLinesPerBlock = 100;
// Reference i sits at column i % kGrid and row i / kGrid, so 10,000 references make a 100 x 100
// grid. Each of the 100 blocks is referred to 100 times.
constexpr int kReferences = 10000;
constexpr int kGrid = 100;
constexpr double kSpacing = 15.0;

// A view whose instances are those of the display it is given.
class InstanceView : public KyViewBase
{
public:
    // Every OpenGL lifecycle hook is a no-op, so the view can take part in the regeneration
    // benchmark without any window.
    InstanceView() : KyViewBase(nullptr) {}
    void invalidVboVaoEboForInstances() override {}
    // Draws only while a Scene has hooked its spaces in; with none set a draw does nothing.
    void onDrawInstance(KyOpenGLRenderingManage* manager, KyViewData* viewData, KyVBO::stuDrawParam* param) override
    {
        if (spaces)
            spaces->draw(manager, viewData, param);
    }
    void onSize() override {}
    void onCreateOpenGL() override {}
    void onDestroyOpenGL() override {}
    KyDisplayBlockReocrdSpaces* spaces = nullptr;
};

class InstanceDocument : public KyDocBase
{
public:
    explicit InstanceDocument(KyViewBase* view) : KyDocBase(view) {}
    void onPaintEvent() override {}
};

// Makes one block named "I" plus its index, flagged for instanced drawing, with 100 lines offset
// 0.1 apart on the given layer. If nested is not null, it also holds one reference to that block
// at (2, 2). The block table is opened for write only inside the braces. The returned id is the
// one the table's add filled in.
KcDbObjectId addBlock(KcDbDatabase& database, int index, const KcDbObjectId& layer, const KcDbObjectId& nested)
{
    auto* record = new KcDbBlockTableRecord();
    record->setName(("I" + std::to_string(index)).c_str());
    record->setIsInstanceworldDraw(true);
    KcDbObjectId id;
    {
        KcDbSymbolTablePointer<KcDbBlockTable> table(&database, KcDb::kForWrite);
        table.m_pObject->add(id, record);
    }
    for (int i = 0; i < kLinesPerBlock; ++i)
        addLine(*record, 0.1 * i, layer);
    if (!nested.isNull()) {
        auto* reference = new KcDbBlockReference(KcGePoint3d(2, 2, 0), nested);
        KcDbObjectId referenceId;
        record->appendAcDbEntity(referenceId, reference);
        reference->close();
    }
    record->close();
    return id;
}

// The drawing: blocks in three tiers (the second refers to one of the first,
// the third to one of the second), every block referred to 100 times from
// a grid in model space.
std::unique_ptr<KcDbDatabase> makeDrawing()
{
    auto database = std::make_unique<KcDbDatabase>(true, true);
    const KcDbObjectId layer = addLayer(*database, "Lines");
    std::vector<KcDbObjectId> blocks;
    for (int i = 0; i < kBlocks; ++i) {
        // With kBlocks = 100, tier = i * 3 / 100 gives indices 0..33 tier 0, 34..66 tier 1 and
        // 67..99 tier 2. i - 33 then picks an earlier block: 34 takes 1, 67 takes 34, 99 takes 66.
        // So every nested block already exists in the vector.
        const int tier = i * 3 / kBlocks;
        const KcDbObjectId nested = tier == 0 ? KcDbObjectId::kNull : blocks[size_t(i - kBlocks / 3)];
        blocks.push_back(addBlock(*database, i, layer, nested));
    }
    KcDbObjectPointer<KcDbBlockTableRecord> model(database->modelSpace(), KcDb::kForWrite);
    for (int i = 0; i < kReferences; ++i) {
        // For example, i = 250 lands at (15 * 50, 15 * 2) = (750, 30).
        const KcGePoint3d at(kSpacing * (i % kGrid), kSpacing * (i / kGrid), 0);
        auto* reference = new KcDbBlockReference(at, blocks[size_t(i % kBlocks)]);
        reference->setLayer(layer);
        KcDbObjectId id;
        model.m_pObject->appendAcDbEntity(id, reference);
        reference->close();
    }
    return database;
}

// The drawing, a document and its display, zoomed onto the whole grid.
struct Scene
{
    // Members are built in declaration order. The engine comes first, then the database from
    // makeDrawing, then the document and the spaces that take it. The body then creates and
    // selects a display record for the view and zooms from (-10, -10) to (1500, 1500) to cover the
    // grid. Last, it hooks the spaces into the view.
    explicit Scene(InstanceView* instanceView) : view(instanceView), document(instanceView)
    {
        handle = document.DispalyTable()->CreateRecord(view);
        document.DispalyTable()->SetCurDisplayData(handle);
        bool regen = false;
        KyViewData* viewData = static_cast<KyDisplay::stuDisplayHandle*>(handle)->pViewData;
        viewData->ZoomW(KcGePoint3d(-10, -10, 0), KcGePoint3d(kSpacing * kGrid, kSpacing * kGrid, 0), regen);
        viewData->ReCalcData(-1.0);
        view->spaces = &spaces;
    }
    // Unhooks the spaces before that member is destroyed, so the view never draws through a
    // dangling pointer.
    ~Scene() { view->spaces = nullptr; }

    StartedEngine engine;
    std::unique_ptr<KcDbDatabase> database = makeDrawing();
    InstanceView* view;
    InstanceDocument document;
    KyDisplayBlockReocrdSpaces spaces{&document};
    void* handle = nullptr;
};

void BM_RegenInstances10kReferences(benchmark::State& state)
{
    Scene scene(new InstanceView());
    const KcDbObjectId model = scene.database->modelSpace();
    for (auto _ : state) {
        // Each round regenerates the whole model space; one failure ends the benchmark.
        if (!scene.spaces.regen(model, nullptr, false)) {
            state.SkipWithError("the regeneration failed");
            return;
        }
    }
    // The counter sums the instances kept by every block record's space after the last
    // regeneration.
    size_t instances = 0;
    for (const auto& entry : scene.spaces.recordSpaces())
        instances += entry.second->instances.size();
    state.counters["instances"] = double(instances);
    state.SetItemsProcessed(state.iterations() * kReferences);
}
BENCHMARK(BM_RegenInstances10kReferences)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawInstances10kReferences(benchmark::State& state)
{
    // Built once per process. Without a display ready() is false and the case reports the window's
    // error.
    static KyBenchWindow window(kWidth, kHeight, "bench_instances");
    if (!window.ready()) {
        state.SkipWithError(window.error().c_str());
        return;
    }
    auto* view = new InstanceView();
    Scene scene(view);
    if (!window.createView(view)) {
        state.SkipWithError(window.error().c_str());
        return;
    }
    KyOpenGLWindows* glWindow = view->getGLWindows();
    KyOpenGLRenderingManage* manager = view->GetOpenGLRenderingManage();
    {
        // The guard keeps the window's context current only for this regeneration.
        KyGLTmpSetCurrentContext current(glWindow);
        if (!scene.spaces.regen(scene.database->modelSpace(), nullptr, false)) {
            state.SkipWithError("the regeneration failed");
            return;
        }
    }
    auto* record = static_cast<KyDisplay::stuDisplayHandle*>(scene.handle);
    ky_cocos2d::Mat4 projection;
    // Pixel-space projection over 0..1920 by 0..1080 with depth -10240..10240, and an identity
    // model-view.
    ky_cocos2d::Mat4::createOrthographicOffCenter(0, kWidth, 0, kHeight, -10240, 10240, &projection);
    const ky_cocos2d::Mat4 modelView = ky_cocos2d::Mat4::IDENTITY;
    // A frame clears the draw data, adds the display's space data, draws it to the window, then
    // calls glFinish with the context current. This keeps the GPU's work inside the timed round.
    auto drawFrame = [&] {
        manager->clearDrawData();
        manager->addDraw(record->pSpaceData);
        manager->setDrawData({}, nullptr, nullptr, 0, 0, 1, 2);
        glWindow->drawToWindow(&modelView, &projection, true, record->pSpaceData);
        KyGLTmpSetCurrentContext current(glWindow);
        glFinish();
    };
    // The first frame uploads the blocks' stores and compiles the pipelines.
    drawFrame();
    for (auto _ : state)
        drawFrame();
    state.SetItemsProcessed(state.iterations() * kReferences);
    // Clears the spaces and draw data while the context is current, before the scene goes out of
    // scope.
    KyGLTmpSetCurrentContext current(glWindow);
    scene.spaces.clear();
    manager->clearDrawData();
}
BENCHMARK(BM_DrawInstances10kReferences)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
