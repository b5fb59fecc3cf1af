// Copying between drawings: inserting a large drawing as a block, writing its
// entities out as a new drawing, and the reference pass of a host's id
// mapping.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "KyBenchEngine.h"
#include "KcArray.h"
#include "KcDbBlockReference.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbIdMapping.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KyIdListDirectObject.h"

namespace
{
// Each insert or wblock round handles kLines + kReferences = 101,000 model-space entities.
constexpr int kLines = 100000;
constexpr int kLayers = 100;
constexpr int kBlocks = 100;
constexpr int kLinesPerBlock = 5;
constexpr int kReferences = 1000;

// 100,000 lines on 100 layers and 1,000 references to 100 blocks of five
// lines each, all in model space; `entities` receives their ids.
std::unique_ptr<KcDbDatabase> largeDrawing(KcArray<KcDbObjectId>* entities = nullptr)
{
    std::unique_ptr<KcDbDatabase> database(new KcDbDatabase());
    std::vector<KcDbObjectId> layers;
    // The layers come first, so that the block and model-space lines can point at their ids.
    for (int i = 0; i < kLayers; ++i)
        layers.push_back(addLayer(*database, "Layer" + std::to_string(i)));
    std::vector<KcDbObjectId> blocks;
    {
        KcDbSymbolTablePointer<KcDbBlockTable> table(database.get(), KcDb::kForWrite);
        for (int i = 0; i < kBlocks; ++i) {
            auto* block = new KcDbBlockTableRecord();
            block->setName(("Block" + std::to_string(i)).c_str());
            KcDbObjectId id;
            table.m_pObject->add(id, block);
            for (int j = 0; j < kLinesPerBlock; ++j)
                addLine(*block, j, layers[size_t(j)]);
            block->close();
            blocks.push_back(id);
        }
    }
    KcDbObjectPointer<KcDbBlockTableRecord> modelSpace(database->modelSpace(), KcDb::kForWrite);
    for (int i = 0; i < kLines; ++i) {
        const KcDbObjectId id = addLine(*modelSpace.m_pObject, i, layers[size_t(i % kLayers)]);
        if (entities)
            entities->append(id);
    }
    for (int i = 0; i < kReferences; ++i) {
        // Reference i sits at (i, 10, 0) and names block i % 100, so each block is referenced ten
        // times.
        auto* reference = new KcDbBlockReference(KcGePoint3d(i, 10, 0), blocks[size_t(i % kBlocks)]);
        KcDbObjectId id;
        modelSpace.m_pObject->appendAcDbEntity(id, reference);
        reference->close();
        if (entities)
            entities->append(id);
    }
    return database;
}

void BM_InsertLargeDrawing(benchmark::State& state)
{
    StartedEngine engine;
    const std::unique_ptr<KcDbDatabase> source = largeDrawing();
    for (auto _ : state) {
        // Creating and destroying the destination run with timing paused, so only the insert
        // itself is measured. Three fixed iterations keep the run short for a drawing this size.
        state.PauseTiming();
        std::unique_ptr<KcDbDatabase> destination(new KcDbDatabase());
        state.ResumeTiming();
        KcDbObjectId block;
        // The whole source goes into the destination as a block named "Plan"; a failing status
        // ends the benchmark with an error.
        if (destination->insert(block, "Plan", source.get(), false, nullptr) != Kcad::eOk)
            state.SkipWithError("insert failed");
        state.PauseTiming();
        destination.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (kLines + kReferences));
}
BENCHMARK(BM_InsertLargeDrawing)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WblockLargeSelection(benchmark::State& state)
{
    StartedEngine engine;
    KcArray<KcDbObjectId> entities;
    // The ids of all 101,000 model-space entities are collected here and form the wblock
    // selection.
    const std::unique_ptr<KcDbDatabase> source = largeDrawing(&entities);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<KcDbDatabase> destination(new KcDbDatabase());
        KcDbDatabase* target = destination.get();
        state.ResumeTiming();
        // The selected entities are written into the fresh destination with base point (0,0,0); a
        // failing status ends the benchmark with an error.
        if (source->wblock(target, entities, KcGePoint3d(0, 0, 0), nullptr) != Kcad::eOk)
            state.SkipWithError("wblock failed");
        state.PauseTiming();
        destination.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (kLines + kReferences));
}
BENCHMARK(BM_WblockLargeSelection)->Unit(benchmark::kMillisecond)->Iterations(3);

// 100,000 lines of the destination whose layers are still those of the
// origin; the mapping sends every origin line to its copy and every origin
// layer to a destination layer, so each copy is translated and read back.
void BM_IdMappingReferencePass(benchmark::State& state)
{
    StartedEngine engine;
    KcDbDatabase origin;
    KcDbDatabase destination;
    std::vector<KcDbObjectId> originLayers;
    std::vector<KcDbObjectId> destinationLayers;
    for (int i = 0; i < kLayers; ++i) {
        // Both drawings get layers of the same names, giving each origin layer a destination
        // partner to map to.
        originLayers.push_back(addLayer(origin, "Layer" + std::to_string(i)));
        destinationLayers.push_back(addLayer(destination, "Layer" + std::to_string(i)));
    }
    std::vector<KcDbObjectId> originLines;
    std::vector<KcDbObjectId> copies;
    {
        KcDbObjectPointer<KcDbBlockTableRecord> from(origin.modelSpace(), KcDb::kForWrite);
        KcDbObjectPointer<KcDbBlockTableRecord> to(destination.modelSpace(), KcDb::kForWrite);
        for (int i = 0; i < kLines; ++i) {
            originLines.push_back(addLine(*from.m_pObject, i, originLayers[size_t(i % kLayers)]));
            // Each copy is put on an origin layer id, a reference the mapping must translate into
            // the destination.
            copies.push_back(addLine(*to.m_pObject, i, originLayers[size_t(i % kLayers)]));
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Untimed, every round first puts every copy back on its origin layer, so each round
        // starts from the same references whatever the previous round left.
        for (size_t i = 0; i < copies.size(); ++i) {
            KyIdListDirectWriteObject writer(copies[i]);
            KcDbEntity::cast(writer.object())->setLayer(originLayers[i % kLayers]);
        }
        // The mapping is built untimed: 100 layer pairs, then 100,000 line pairs from each origin
        // line to its copy.
        auto* mapping = new KcDbIdMapping();
        mapping->setOrigDb(&origin);
        mapping->setDestDb(&destination);
        for (int i = 0; i < kLayers; ++i)
            mapping->assign(KcDbIdPair(originLayers[size_t(i)], destinationLayers[size_t(i)]));
        for (size_t i = 0; i < copies.size(); ++i)
            mapping->assign(KcDbIdPair(originLines[i], copies[i]));
        state.ResumeTiming();
        // Only the deletion of the mapping falls inside timing.
        delete mapping;
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_IdMappingReferencePass)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
