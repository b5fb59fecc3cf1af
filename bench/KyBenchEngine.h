#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "EntityWorldDrawOption.h"
#include "GraphUnitOpt.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KyDisplay.h"
#include "KyDisplayParam.h"
#include "KySystemEventManager.h"
#include "editor/KyArxInit.h"

// The engine's runtime classes for the length of one benchmark.
struct StartedEngine
{
    StartedEngine() { Ky::InitArx(); }
    ~StartedEngine()
    {
        Ky::UnInitArx();
        KySystemEventManager::destroyInstance();
    }
    StartedEngine(const StartedEngine&) = delete;
    StartedEngine& operator=(const StartedEngine&) = delete;
};

// A new layer of that name in the database.
inline KcDbObjectId addLayer(KcDbDatabase& database, const std::string& name)
{
    auto* layer = new KcDbLayerTableRecord();
    layer->setName(name.c_str());
    KcDbSymbolTablePointer<KcDbLayerTable> table(&database, KcDb::kForWrite);
    KcDbObjectId id;
    table.m_pObject->add(id, layer);
    layer->close();
    return id;
}

// A new vertical line of length 1 at x on the layer, appended to the block.
inline KcDbObjectId addLine(KcDbBlockTableRecord& block, double x, const KcDbObjectId& layer)
{
    auto* line = new KcDbLine(KcGePoint3d(x, 0, 0), KcGePoint3d(x, 1, 0));
    line->setLayer(layer);
    KcDbObjectId id;
    block.appendAcDbEntity(id, line);
    line->close();
    return id;
}

// Times `draw(builder)` once per iteration into the store of a new display
// without a window, through a builder with default display parameters.
// Making and releasing the display is not timed.
template <typename Draw>
void timeDrawingIntoNewDisplay(benchmark::State& state, Draw draw)
{
    Ky::stuDisplayParam param;
    for (auto _ : state) {
        state.PauseTiming();
        void* handle = KyDisplay::InitDisplay(nullptr);
        state.ResumeTiming();
        {
            GraphUnitOptForSearchSpace builder(handle);
            builder.SetDisplayParam(&param);
            draw(builder, handle);
        }
        state.PauseTiming();
        KyDisplay::Release(handle);
        state.ResumeTiming();
    }
}

// Times regenerations of the entities into the store of a new display
// without a window, through a view's graphic-unit builder: every entity
// opened, set up and world-drawn. Making and releasing the display is not timed.
inline void timeRegenerations(benchmark::State& state, KcDbDatabase& database, const std::vector<KcDbObjectId>& ids)
{
    for (auto _ : state) {
        state.PauseTiming();
        void* handle = KyDisplay::InitDisplay(nullptr);
        {
            GraphUnitOptForSearchSpace builder(handle);
            EntityWorldDrawOption pass(&builder, &database, false, KcDbObjectId::kNull, KcDbObjectId::kNull, 1.0,
                                       false, nullptr, kKcGiRegenForDisplay, 0);
            state.ResumeTiming();
            for (const KcDbObjectId& id : ids) {
                KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
                pass.WorldDraw(entity.m_pObject, KcDbObjectId::kNull);
            }
            state.PauseTiming();
        }
        KyDisplay::Release(handle);
        state.ResumeTiming();
    }
}
