/*
 * Times KyTempModifyColorImp recolouring a whole drawing and restoring it. RecolourDrawing is
 * built once per benchmark run and holds the started engine, the database, the changer and the
 * colour. Each timed Do is paired with an untimed DoRestore, and each timed DoRestore with an
 * untimed Do. The drawing therefore returns to its own colours between rounds.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "KcDbAttribute.h"
#include "KcDbBlockReference.h"
#include "KcDbBlockTable.h"
#include "KyBenchEngine.h"
#include "KyTempModifyColorImp.h"

namespace
{
constexpr int kLines = 100000;
constexpr int kReferences = 1000;
constexpr int kLayers = 10;
constexpr int kLinesPerBlock = 10;

// A drawing of 100,000 by-layer lines on ten layers and 1,000 references,
// each with an attribute, to a block of ten lines, all in model space.
struct RecolourDrawing
{
    RecolourDrawing()
    {
        KcDbObjectId layers[kLayers];
        for (int i = 0; i < kLayers; ++i)
            layers[i] = addLayer(database, "L" + std::to_string(i));

        auto* block = new KcDbBlockTableRecord();
        block->setName("PART");
        KcDbObjectId blockId;
        {
            KcDbSymbolTablePointer<KcDbBlockTable> table(&database, KcDb::kForWrite);
            // The block is filed in the block table and given its id before its lines are added
            // and any reference names it.
            table.m_pObject->add(blockId, block);
        }
        for (int i = 0; i < kLinesPerBlock; ++i)
            addLine(*block, i, database.zeroLayerId());
        block->close();

        KcDbObjectPointer<KcDbBlockTableRecord> model(database.modelSpace(), KcDb::kForWrite);
        for (int i = 0; i < kLines; ++i)
            addLine(*model.m_pObject, i * 0.01, layers[i % kLayers]);
        for (int i = 0; i < kReferences; ++i) {
            // Each reference is appended to model space first, and its attribute is attached
            // afterwards.
            auto* reference = new KcDbBlockReference(KcGePoint3d(i, 10, 0), blockId);
            model.m_pObject->appendAcDbEntity(reference);
            auto* attribute = new KcDbAttribute(KcGePoint3d(i, 10, 0), "A", "TAG", KcDbObjectId::kNull);
            reference->appendAttribute(attribute);
            attribute->close();
            reference->close();
        }
    }

    // engine is declared before database, so it starts before the database is made and is
    // destroyed after it.
    StartedEngine engine;
    KcDbDatabase database;
    KyTempModifyColorImp change;
    // redColor sets colour index 1; the same colour object is passed to every Do.
    KcCmColor red = redColor();

private:
    static KcCmColor redColor()
    {
        KcCmColor color;
        color.setColorIndex(1);
        return color;
    }
};

void BM_TempColorsDo(benchmark::State& state)
{
    RecolourDrawing drawing;
    for (auto _ : state) {
        benchmark::DoNotOptimize(drawing.change.Do(&drawing.database, false, &drawing.red));
        // Restoring runs outside the timing, so only the recolouring is measured.
        state.PauseTiming();
        drawing.change.DoRestore();
        state.ResumeTiming();
    }
    // The model lines plus each reference and its attribute: 100,000 + 2 × 1,000 = 102,000 items
    // per iteration.
    state.SetItemsProcessed(state.iterations() * (kLines + 2 * kReferences));
}
BENCHMARK(BM_TempColorsDo)->Unit(benchmark::kMillisecond);

void BM_TempColorsDoRestore(benchmark::State& state)
{
    RecolourDrawing drawing;
    for (auto _ : state) {
        state.PauseTiming();
        // An untimed Do gives each timed DoRestore a change to undo.
        drawing.change.Do(&drawing.database, false, &drawing.red);
        state.ResumeTiming();
        drawing.change.DoRestore();
    }
    state.SetItemsProcessed(state.iterations() * (kLines + 2 * kReferences));
}
BENCHMARK(BM_TempColorsDoRestore)->Unit(benchmark::kMillisecond);
} // namespace
