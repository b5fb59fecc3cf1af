#include <optional>
#include <vector>

#include "GraphUnitOpt.h"
#include "KcDbPolylineImp.h"
#include "KcGeCircArc2d.h"
#include "KcGeMatrix3d.h"
#include "KcGiWorldGeometryImp.h"
#include "Ky3d.h"
#include "KyNumeric.h"
#include "KyWorldGeometryFunctions.h"
namespace
{
// Points this close in x and in y carry no arc.
constexpr double kSamePointTolerance = 1e-10;

using Vertex = KcDbPolylineImp::stuVertex;

// The points of consecutive straight segments, drawn as one unit: in the
// plane in 2D mode, with their z in 3D mode.
class ThinRun
{
public:
    ThinRun(GraphUnitOpt* builder, const KcGeMatrix3d* matrix, bool in3d)
        : m_builder(builder), m_matrix(matrix), m_in3d(in3d)
    {
    }

    void add(const Vertex& vertex)
    {
        const KcGePoint3d point = m_matrix ? *m_matrix * vertex.point3d() : vertex.point3d();
        if (m_in3d)
            m_points3d.push_back(point);
        else
            m_points.append(KcGePoint2d(point.x, point.y));
    }
    // Draws the run and starts a new one; fewer than two points draw nothing.
    void emit()
    {
        if (m_in3d) {
            if (m_points3d.size() == 2)
                m_builder->Line(m_points3d[0], m_points3d[1]);
            else if (m_points3d.size() > 2)
                m_builder->Lines3d_VBO(m_points3d, true, false);
            m_points3d.clear();
            return;
        }
        if (m_points.length() == 2)
            m_builder->Line(m_points[0], m_points[1]);
        else if (m_points.length() > 2)
            m_builder->Lines(m_points, true, false);
        m_points.setLogicalLength(0);
    }

private:
    GraphUnitOpt* m_builder;
    const KcGeMatrix3d* m_matrix;
    bool m_in3d;
    KcArray<KcGePoint2d> m_points;
    std::vector<KcGePoint3d> m_points3d;
};
} // namespace

bool KcDbPolylineImp::worldDrawWide(KcGiWorldDrawImp* worldDraw, GraphUnitOpt* builder, bool flag,
                                    const KcGeMatrix3d* matrix, bool uniform, double scale) const
{
    if (!builder || !m_firstVertex || !m_firstVertex->next)
        return false;
    // Vertices lie in the plane of the normal; the drawing's own matrix,
    // when there is one, places that plane.
    std::optional<KcGeMatrix3d> placed;
    const KcGeVector3d planeNormal = normal();
    if (!planeNormal.isEqualTo(KcGeVector3d::kZAxis, KcGeContext::gTol)) {
        placed = KcGeMatrix3d::planeToWorld(planeNormal);
        if (matrix)
            placed = *matrix * *placed;
    } else if (matrix) {
        placed = *matrix;
    }
    const KcGeMatrix3d* m = placed ? &*placed : nullptr;
    if (Ky3d::_ky_is3D)
        return worldDrawWide3d(worldDraw, builder, flag, m, uniform, scale);
    drawSegments(builder, m, uniform, false);
    return false;
}

bool KcDbPolylineImp::worldDrawWide3d(KcGiWorldDrawImp*, GraphUnitOpt* builder, bool, const KcGeMatrix3d* matrix,
                                      bool uniform, double) const
{
    if (builder && m_firstVertex && m_firstVertex->next)
        drawSegments(builder, matrix, uniform, true);
    return false;
}

void KcDbPolylineImp::drawSegments(GraphUnitOpt* builder, const KcGeMatrix3d* matrix, bool uniform, bool in3d) const
{
    ThinRun run(builder, matrix, in3d);
    const bool closed = isClosed();
    for (const Vertex* d = m_firstVertex; d; d = d->next) {
        const Vertex* p3 = d->next ? d->next : (closed ? m_firstVertex : nullptr);
        if (!p3)
            break;
        run.add(*d);
        if (!d->hasBulge())
            continue;
        run.emit();
        if (KyT::IsEqual(d->x, p3->x, kSamePointTolerance) && KyT::IsEqual(d->y, p3->y, kSamePointTolerance)) {
            const KcGePoint3d dot = matrix ? *matrix * d->point3d() : d->point3d();
            builder->Line(dot, dot);
            continue;
        }
        const KcGeCircArc2d arc(d->point2d(), p3->point2d(), d->bulge(), false);
        double startAngle = 0.0;
        double endAngle = 0.0;
        Ky::TransformedArcAngles(arc, startAngle, endAngle);
        KcGiWorldGeometryImp::ImpArc(arc.center(), arc.radius(), startAngle, endAngle, builder, matrix, uniform, 1.0);
    }
    run.add(closed ? *m_firstVertex : *m_lastVertex);
    run.emit();
}
