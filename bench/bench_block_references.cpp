#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "KcDbBlockReference.h"
#include "KcDbBlockTable.h"
#include "KyBenchEngine.h"
#include "SpaceData.h"

namespace
{
constexpr int kLinesPerBlock = 100;
constexpr int kReferences = 10000;
constexpr int kExplodedReferences = 1000;
// Nested drawing: 100 references to a block of 10 references to a block of
// 10 references to the block of 100 lines, as many lines as the flat one.
constexpr int kNestedTop = 100;
constexpr int kNestedFanOut = 10;

KcDbObjectId addBlock(KcDbDatabase& database, const std::string& name)
{
    auto* record = new KcDbBlockTableRecord();
    record->setName(name.c_str());
    KcDbSymbolTablePointer<KcDbBlockTable> table(&database, KcDb::kForWrite);
    KcDbObjectId id;
    table.m_pObject->add(id, record);
    record->close();
    return id;
}

// A block of 100 lines on layer "0".
KcDbObjectId addLinesBlock(KcDbDatabase& database)
{
    const KcDbObjectId id = addBlock(database, "LINES");
    KcDbObjectPointer<KcDbBlockTableRecord> block(id, KcDb::kForWrite);
    for (int i = 0; i < kLinesPerBlock; ++i)
        addLine(*block.m_pObject, i * 0.1, database.zeroLayerId());
    return id;
}

// `count` references to `blockId` in `ownerId`, laid out on a square grid of
// `spacing`, so that every drawing stays within the range of a display's
// store; their ids are appended to `ids` when given.
void addReferences(const KcDbObjectId& ownerId, const KcDbObjectId& blockId, int count, double spacing,
                   bool sorted, std::vector<KcDbObjectId>* ids = nullptr)
{
    const int columns = int(std::ceil(std::sqrt(double(count))));
    KcDbObjectPointer<KcDbBlockTableRecord> owner(ownerId, KcDb::kForWrite);
    for (int i = 0; i < count; ++i) {
        const KcGePoint3d position((i % columns) * spacing, (i / columns) * spacing, 0);
        auto* reference = new KcDbBlockReference(position, blockId);
        if (sorted)
            reference->setSortDrawEntity(true);
        KcDbObjectId id;
        owner.m_pObject->appendAcDbEntity(id, reference);
        reference->close();
        if (ids)
            ids->push_back(id);
    }
}

// Model space of 10,000 references to one block of 100 lines.
std::unique_ptr<KcDbDatabase> flatDrawing(bool sorted, std::vector<KcDbObjectId>& ids)
{
    std::unique_ptr<KcDbDatabase> database(new KcDbDatabase());
    const KcDbObjectId lines = addLinesBlock(*database);
    addReferences(database->modelSpace(), lines, kReferences, 20.0, sorted, &ids);
    return database;
}

// The same number of lines reached through three levels of blocks.
std::unique_ptr<KcDbDatabase> nestedDrawing(std::vector<KcDbObjectId>& ids)
{
    std::unique_ptr<KcDbDatabase> database(new KcDbDatabase());
    const KcDbObjectId lines = addLinesBlock(*database);
    const KcDbObjectId middle = addBlock(*database, "MIDDLE");
    addReferences(middle, lines, kNestedFanOut, 20.0, false);
    const KcDbObjectId top = addBlock(*database, "TOP");
    addReferences(top, middle, kNestedFanOut, 200.0, false);
    addReferences(database->modelSpace(), top, kNestedTop, 2000.0, false, &ids);
    return database;
}

// The units one regeneration of the references leaves in a display's store.
long storedUnits(KcDbDatabase& database, const std::vector<KcDbObjectId>& ids)
{
    void* handle = KyDisplay::InitDisplay(nullptr);
    {
        GraphUnitOptForSearchSpace builder(handle);
        EntityWorldDrawOption pass(&builder, &database, false, KcDbObjectId::kNull, KcDbObjectId::kNull, 1.0, false,
                                   nullptr, kKcGiRegenForDisplay, 0);
        for (const KcDbObjectId& id : ids) {
            KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
            pass.WorldDraw(entity.m_pObject, KcDbObjectId::kNull);
        }
    }
    std::vector<SpaceData::stuGraphUnit*> heads;
    SpaceData::stuGraphUnit* virtualHead = nullptr;
    SpaceData::stuGraphUnit* staticHead = nullptr;
    KyDisplay::GetAllDisplayDataAndVirtual(heads, virtualHead, staticHead, handle);
    heads.push_back(virtualHead);
    heads.push_back(staticHead);
    long units = 0;
    for (const SpaceData::stuGraphUnit* head : heads)
        for (const SpaceData::stuGraphUnit* unit = head; unit; unit = unit->pNext)
            ++units;
    KyDisplay::Release(handle);
    return units;
}

// Regenerations of the references' lines (1,000,000 in each drawing, every
// one of them stored).
void regenerate(benchmark::State& state, KcDbDatabase& database, const std::vector<KcDbObjectId>& ids)
{
    constexpr long kLines = long(kReferences) * kLinesPerBlock;
    if (storedUnits(database, ids) != kLines) {
        state.SkipWithError("the regeneration stored a wrong number of units");
        return;
    }
    timeRegenerations(state, database, ids);
    state.SetItemsProcessed(state.iterations() * kLines);
    state.counters["lines"] = double(kLines);
}
} // namespace

// 10,000 references to a block of 100 lines: 1,000,000 line units, drawn in
// append order (argument 0) or by draw order, "KyWebSortDrawEntity" (1).
static void BM_RegenerateBlockReferences(benchmark::State& state)
{
    StartedEngine engine;
    std::vector<KcDbObjectId> ids;
    const std::unique_ptr<KcDbDatabase> database = flatDrawing(state.range(0) != 0, ids);
    regenerate(state, *database, ids);
}
BENCHMARK(BM_RegenerateBlockReferences)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 100 references to blocks nested three deep (10 x 10 x 100 lines): 1,000,000 line units.
static void BM_RegenerateNestedBlockReferences(benchmark::State& state)
{
    StartedEngine engine;
    std::vector<KcDbObjectId> ids;
    const std::unique_ptr<KcDbDatabase> database = nestedDrawing(ids);
    regenerate(state, *database, ids);
}
BENCHMARK(BM_RegenerateNestedBlockReferences)->Unit(benchmark::kMillisecond);

// explode of 1,000 references to a block of 100 lines: 100,000 pieces, deleted untimed.
static void BM_ExplodeBlockReferences(benchmark::State& state)
{
    StartedEngine engine;
    std::vector<KcDbObjectId> ids;
    const std::unique_ptr<KcDbDatabase> database = flatDrawing(false, ids);
    ids.resize(kExplodedReferences);
    for (auto _ : state) {
        KcArray<void*> pieces(kExplodedReferences * kLinesPerBlock);
        for (const KcDbObjectId& id : ids) {
            KcDbObjectPointer<KcDbBlockReference> reference(id, KcDb::kForRead);
            reference.m_pObject->explode(pieces);
        }
        state.PauseTiming();
        if (pieces.length() != kExplodedReferences * kLinesPerBlock)
            state.SkipWithError("explode gave a wrong number of pieces");
        for (void* piece : pieces)
            delete static_cast<KcDbEntity*>(piece);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kExplodedReferences) * kLinesPerBlock);
}
BENCHMARK(BM_ExplodeBlockReferences)->Unit(benchmark::kMillisecond);
