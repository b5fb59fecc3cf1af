// The extension utilities on the paths dimensions and hosts take most: a
// dimension's block of 30 entities cloned into a new anonymous block, and
// handle texts turned back into ids in a drawing of a million lines.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "KyBenchEngine.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KcDbText.h"
#include "KrxDbgUtils.h"

namespace
{
// A block shaped like a dimension's: 28 lines (dimension and extension lines,
// arrowhead strokes) and 2 texts.
KcDbObjectId addDimensionLikeBlock(KcDbDatabase& database)
{
    auto* record = new KcDbBlockTableRecord();
    record->setName("*D");
    KcDbObjectId blockId;
    {
        KcDbSymbolTablePointer<KcDbBlockTable> blocks(&database, KcDb::kForWrite);
        blocks.m_pObject->add(blockId, record);
    }
    for (int i = 0; i < 28; ++i) {
        auto* line = new KcDbLine(KcGePoint3d(i, 0, 0), KcGePoint3d(i + 0.5, 1, 0));
        record->appendAcDbEntity(line);
        line->close();
    }
    for (int i = 0; i < 2; ++i) {
        auto* text = new KcDbText(KcGePoint3d(i * 10.0, 2, 0), "12.50", database.textstyle(), 2.5, 0.0);
        record->appendAcDbEntity(text);
        text->close();
    }
    record->close();
    return blockId;
}

void BM_CloneDimensionBlock(benchmark::State& state)
{
    StartedEngine engine;
    KcDbDatabase database;
    const KcDbObjectId source = addDimensionLikeBlock(database);
    for (auto _ : state) {
        const KcDbObjectId clone = KrxDbgUtils::cloneBlockRecord(source);
        benchmark::DoNotOptimize(clone);
        if (clone.isNull())
            state.SkipWithError("the block was not cloned");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CloneDimensionBlock)->Iterations(10000)->Unit(benchmark::kMicrosecond);

void BM_HandleTextToIdInAMillionLines(benchmark::State& state)
{
    StartedEngine engine;
    KcDbDatabase database;
    std::vector<KyStringA> handles;
    {
        KcDbObjectPointer<KcDbBlockTableRecord> space(database.modelSpace(), KcDb::kForWrite);
        for (int i = 0; i < 1000000; ++i) {
            const KcDbObjectId id = addLine(*space.m_pObject, i, database.clayer());
            // Every 997th line's handle, spread over the whole drawing.
            if (i % 997 == 0)
                handles.push_back(KrxDbgUtils::objIdToHandle(id).getString());
        }
    }
    size_t next = 0;
    for (auto _ : state) {
        KcDbObjectId id;
        const Kcad::ErrorStatus status = KrxDbgUtils::handleStrToObjId(&database, handles[next].c_str(), id);
        benchmark::DoNotOptimize(id);
        if (status != Kcad::eOk)
            state.SkipWithError("a handle was not found");
        next = next + 1 == handles.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HandleTextToIdInAMillionLines)->Unit(benchmark::kNanosecond);
} // namespace
