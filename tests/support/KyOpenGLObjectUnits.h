#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KyDisplayParam.h"
#include "KyVBOFormats.h"
#include "KyVBOObject.h"
#include "KyViewData.h"
#include "SpaceData.h"

// A view whose small coordinates start at logic (0, 0), so that vertices of
// units near the logic origin keep single precision to a fraction of a
// logic unit.
inline void placeSmallOriginAtLogicOrigin(KyViewData& view)
{
    view.ReCalcDocToSmallCoordinates(view.LToD(KcGePoint3d(0, 0, 0)), view.LToD(KcGePoint3d(1.0e7, 1.0e7, 0)));
    // Moving the small origin leaves the logic-to-small matrices as they
    // were; a pan by nothing recomputes them.
    view.ZoomOffset(0, 0);
}

// Files in `store` an OpenGL-object unit of entity `id` behind `previous`:
// one line object whose segments join the logic points two by two, written
// through `view` at `elevation`; its box is the points' extents. The unit's
// layer show word is *show (null: shown). Null when the store refuses it.
inline SpaceData::stuGraphUnit* fileOpenGLLines(SpaceData& store, KyViewData& view,
                                                const std::vector<KcGePoint2d>& points, int64_t id,
                                                float elevation = 0.0f, uint32_t* show = nullptr,
                                                SpaceData::stuGraphUnit* previous = nullptr)
{
    double x1 = points.at(0).x, y1 = points[0].y, x2 = x1, y2 = y1;
    for (const KcGePoint2d& p : points) {
        x1 = std::min(x1, p.x), y1 = std::min(y1, p.y);
        x2 = std::max(x2, p.x), y2 = std::max(y2, p.y);
    }
    const Ky::stuDisplayParam param;
    SpaceData::stuGraphUnit* unit = nullptr;
    if (!store.BulidGraphUnitNew(&param, 0, unit, x1, y1, x2, y2, id, true, previous, false, false, 1))
        return nullptr;
    KyVBOObject* object = KyVBO::CreateLinesObject();
    {
        KyVBOObjectAssistSetValue scope(&view, object, elevation, nullptr, 0);
        void* vertices = scope.allocate(unsigned(points.size()), &store, 0x3FF0000u, 1);
        EXPECT_NE(vertices, nullptr);
        for (size_t i = 0; vertices && i < points.size(); ++i)
            object->setVertexFromLogic(vertices, int(i), points[i].x, points[i].y, 0.0);
    }
    auto* record = SpaceData::NewOpenGLObjectRecord();
    record->pObject = object;
    SpaceData::BulidOpenGLObject(unit, show, record, false, false);
    EXPECT_TRUE(store.AddGraphUnit(unit));
    return unit;
}
