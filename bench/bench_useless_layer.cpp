// Deciding whether a layer may be purged from a drawing of 100,000 entities in
// model space and 1,000 blocks: the whole drawing is walked for a layer that
// nothing uses, and for one used only in the last block.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "KyBenchEngine.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KyDrawingContentFunctions.h"

namespace
{
constexpr int kModelSpaceEntities = 100000;
constexpr int kLayers = 100;
constexpr int kBlocks = 1000;
constexpr int kLinesPerBlock = 5;

// Model space: 100,000 lines on 100 layers; 1,000 blocks of five lines on the
// same layers, the last block's last line on "InLastBlock"; "Unused" is on
// nothing.
std::unique_ptr<KcDbDatabase> largeDrawing()
{
    std::unique_ptr<KcDbDatabase> database(new KcDbDatabase());
    std::vector<KcDbObjectId> layers;
    for (int i = 0; i < kLayers; ++i)
        layers.push_back(addLayer(*database, "Layer" + std::to_string(i)));
    addLayer(*database, "Unused");
    const KcDbObjectId inLastBlock = addLayer(*database, "InLastBlock");
    {
        KcDbSymbolTablePointer<KcDbBlockTable> table(database.get(), KcDb::kForWrite);
        for (int i = 0; i < kBlocks; ++i) {
            auto* block = new KcDbBlockTableRecord();
            block->setName(("Block" + std::to_string(i)).c_str());
            table.m_pObject->add(block);
            for (int j = 0; j < kLinesPerBlock; ++j) {
                const bool last = i == kBlocks - 1 && j == kLinesPerBlock - 1;
                addLine(*block, j, last ? inLastBlock : layers[size_t(j % kLayers)]);
            }
            block->close();
        }
    }
    KcDbObjectPointer<KcDbBlockTableRecord> modelSpace(database->modelSpace(), KcDb::kForWrite);
    for (int i = 0; i < kModelSpaceEntities; ++i)
        addLine(*modelSpace.m_pObject, i, layers[size_t(i % kLayers)]);
    return database;
}

void runUselessLayer(benchmark::State& state, const char* layer, bool expected)
{
    StartedEngine engine;
    std::unique_ptr<KcDbDatabase> database = largeDrawing();
    const KyStringA name(layer);
    for (auto _ : state) {
        const bool useless = Ky::isUselessLayer(name, database.get());
        if (useless != expected)
            state.SkipWithError("unexpected answer");
        benchmark::DoNotOptimize(useless);
    }
    state.counters["entities"] = kModelSpaceEntities + kBlocks * kLinesPerBlock;
    state.SetItemsProcessed(state.iterations() * (kModelSpaceEntities + kBlocks * kLinesPerBlock));
}

void BM_IsUselessLayerNothingUsesIt(benchmark::State& state)
{
    runUselessLayer(state, "Unused", true);
}

void BM_IsUselessLayerUsedInTheLastBlock(benchmark::State& state)
{
    runUselessLayer(state, "InLastBlock", false);
}
} // namespace

BENCHMARK(BM_IsUselessLayerNothingUsesIt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IsUselessLayerUsedInTheLastBlock)->Unit(benchmark::kMillisecond);
