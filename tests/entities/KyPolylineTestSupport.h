/*
 * Helpers for polyline tests. makePolyline builds a polyline from a brace list of KyTestVertex.
 * verticesOf reads the vertices back into the same struct through getAllData, and expectVertices
 * compares that read-back with an expected list within a tolerance. takeEntities moves the
 * entities appended to a KcArray<void*> into owning pointers, and asPolyline views one of them as
 * a polyline.
 */
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "KcDbPolyline.h"

// One vertex as a test gives it; widths of -1 ask for the constant width.
struct KyTestVertex
{
    double x;
    double y;
    double z = 0.0;
    double bulge = 0.0;
    double startWidth = -1.0;
    double endWidth = -1.0;
};

inline std::unique_ptr<KcDbPolyline> makePolyline(std::initializer_list<KyTestVertex> vertices, bool closed = false)
{
    auto polyline = std::make_unique<KcDbPolyline>();
    for (const KyTestVertex& v : vertices)
        polyline->addVertexAt(KcGePoint3d(v.x, v.y, v.z), v.bulge, v.startWidth, v.endWidth);
    polyline->setClosed(closed);
    return polyline;
}

// The vertices of a polyline as the test reads them back.
inline std::vector<KyTestVertex> verticesOf(const KcDbPolyline& polyline)
{
    std::vector<KcGePoint3d> points;
    std::vector<double> bulges, starts, ends;
    // getAllData fills four parallel vectors, and the loop below indexes the other three by the
    // point count, so each must be at least as long as points.
    polyline.getAllData(points, bulges, starts, ends);
    std::vector<KyTestVertex> vertices;
    for (size_t i = 0; i < points.size(); ++i)
        vertices.push_back({points[i].x, points[i].y, points[i].z, bulges[i], starts[i], ends[i]});
    return vertices;
}

inline void expectVertices(const KcDbPolyline& polyline, std::initializer_list<KyTestVertex> expected,
                           double tolerance = 1e-9)
{
    const std::vector<KyTestVertex> got = verticesOf(polyline);
    // On a size mismatch ASSERT_EQ returns from this function, which keeps got[i] in range in the
    // loop below.
    ASSERT_EQ(got.size(), expected.size());
    size_t i = 0;
    for (const KyTestVertex& e : expected) {
        SCOPED_TRACE(testing::Message() << "vertex " << i);
        EXPECT_NEAR(got[i].x, e.x, tolerance);
        EXPECT_NEAR(got[i].y, e.y, tolerance);
        EXPECT_NEAR(got[i].z, e.z, tolerance);
        EXPECT_NEAR(got[i].bulge, e.bulge, tolerance);
        // A negative expected width, such as the -1 default, is checked against 0.0 rather than
        // against itself. A vertex given without widths therefore expects 0 at both ends.
        EXPECT_NEAR(got[i].startWidth, e.startWidth < 0 ? 0.0 : e.startWidth, tolerance);
        EXPECT_NEAR(got[i].endWidth, e.endWidth < 0 ? 0.0 : e.endWidth, tolerance);
        ++i;
    }
}

// Takes the entities appended to `curves` from `from` on.
inline std::vector<std::unique_ptr<KcDbEntity>> takeEntities(KcArray<void*>& curves, int32_t from = 0)
{
    std::vector<std::unique_ptr<KcDbEntity>> owned;
    // Each pointer from index `from` on is taken as a KcDbEntity and wrapped in a unique_ptr, so
    // the returned vector deletes them. setLogicalLength(from) then drops those entries from
    // `curves`, so each entity has only one owner.
    for (int32_t i = from; i < curves.length(); ++i)
        owned.emplace_back(static_cast<KcDbEntity*>(curves[i]));
    curves.setLogicalLength(from);
    return owned;
}

inline const KcDbPolyline* asPolyline(const std::unique_ptr<KcDbEntity>& entity)
{
    return KcDbPolyline::cast(entity.get());
}
