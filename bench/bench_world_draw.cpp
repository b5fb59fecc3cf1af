#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "EntityWorldDrawOption.h"
#include "GraphUnitOpt.h"
#include "KcDbArc.h"
#include "KcDbCircle.h"
#include "KcDbLinetypeTable.h"
#include "KcDbLinetypeTableRecord.h"
#include "KcDbLinetypeTableRecordImp.h"
#include "KyBenchEngine.h"
#include "KcDbEntityImp.h"
#include "KyDisplay.h"
#include "SpaceData.h"

namespace
{
constexpr int kEntities = 100000;

// A linetype whose gaps show at a new display's scale.
KcDbObjectId addDashedLinetype(KcDbDatabase& database)
{
    auto* record = new KcDbLinetypeTableRecord();
    record->setName("BENCH_DASHED");
    record->setNumDashes(2);
    KyLinetypePattern& pattern = record->getLinetypeTableRecordImp()->pattern();
    pattern.dashes.resize(2);
    pattern.dashes[0].length = 2.0;
    pattern.dashes[1].length = -1.0;
    pattern.dashesChanged = true;
    KcDbSymbolTablePointer<KcDbLinetypeTable> table(&database, KcDb::kForWrite);
    KcDbObjectId id;
    table.m_pObject->add(id, record);
    record->close();
    return id;
}

// Lines, arcs and circles in turn over a 1,000 by 1,000 square of model
// space, every second one dashed; `ids` receives them in drawing order.
std::unique_ptr<KcDbDatabase> drawing(std::vector<KcDbObjectId>& ids)
{
    std::unique_ptr<KcDbDatabase> database(new KcDbDatabase());
    const KcDbObjectId dashed = addDashedLinetype(*database);
    KcDbObjectPointer<KcDbBlockTableRecord> modelSpace(database->modelSpace(), KcDb::kForWrite);
    for (int i = 0; i < kEntities; ++i) {
        const KcGePoint3d at((i % 1000) * 1.0, (i / 100) * 1.0, 0.0);
        KcDbEntity* entity = nullptr;
        switch (i % 3) {
        case 0:
            entity = new KcDbLine(at, at + KcGeVector3d(8.0, 3.0, 0.0));
            break;
        case 1:
            entity = new KcDbArc(at, 4.0, 0.3, 2.8);
            break;
        default:
            entity = new KcDbCircle(at, KcGeVector3d::kZAxis, 3.0);
            break;
        }
        if (i % 2)
            entity->setLinetype(dashed);
        KcDbObjectId id;
        modelSpace.m_pObject->appendAcDbEntity(id, entity);
        entity->close();
        ids.push_back(id);
    }
    return database;
}
// Lines whose unit is not the simplified continuous line, in one pass: the
// dashed half of them, when the pattern shows.
int dashedLineCount(KcDbDatabase& database, const std::vector<KcDbObjectId>& ids)
{
    constexpr uint32_t kSimplifiedLine = 0x10000;
    void* handle = KyDisplay::InitDisplay(nullptr);
    int dashed = 0;
    {
        GraphUnitOptForSearchSpace builder(handle);
        EntityWorldDrawOption pass(&builder, &database, true, KcDbObjectId::kNull, KcDbObjectId::kNull, 1.0, false,
                                   nullptr, kKcGiRegenForDisplay, 0);
        for (size_t i = 0; i < ids.size(); i += 3) {
            KcDbObjectPointer<KcDbEntity> entity(ids[i], KcDb::kForRead);
            pass.WorldDraw(entity.m_pObject, KcDbObjectId::kNull);
            const SpaceData::stuGraphUnit* unit = entity.m_pObject->getKcDbEntityImp()->GetGraphUnit();
            dashed += unit && !(unit->uiFlag & kSimplifiedLine) ? 1 : 0;
            entity.m_pObject->getKcDbEntityImp()->SetGraphUnit(nullptr);
        }
    }
    KyDisplay::Release(handle);
    return dashed;
}
} // namespace

// One regeneration of the drawing into the store of a display without a window.
static void BM_WorldDrawIntoOneStore(benchmark::State& state)
{
    StartedEngine engine;
    std::vector<KcDbObjectId> ids;
    const std::unique_ptr<KcDbDatabase> database = drawing(ids);
    state.counters["dashed_lines"] = double(dashedLineCount(*database, ids));
    timeRegenerations(state, *database, ids);
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_WorldDrawIntoOneStore)->Unit(benchmark::kMillisecond);
