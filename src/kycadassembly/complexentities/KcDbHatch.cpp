#include "KcDbHatch.h"

#include "KcDbExtents.h"
#include "KcGeCircArc2d.h"
#include "KcGeEllipArc2d.h"
#include "KcGeLinearEnt2d.h"
#include "KcGeNurbCurve2d.h"
#include "KcRxClass.h"

// No creator: drawings read from files keep their hatches as they found them
// until the entity and its filing are built.
KCRX_DEFINE_MEMBERS(KcDbHatch, "KcDbEntity", nullptr, true)

struct KcDbHatch::Loop
{
    int32_t type = 0;
    bool isPolyline = false;
    std::vector<std::unique_ptr<KcGeCurve2d>> edges;
    KcArray<int32_t> edgeTypes;
    KcArray<KcGePoint2d> vertices;
    KcArray<double> bulges;
};

namespace
{
// A copy of `curve` when it is of the class `type` names, else null.
template <class Curve>
KcGeCurve2d* copyAs(const KcGeCurve2d* curve)
{
    const Curve* typed = dynamic_cast<const Curve*>(curve);
    return typed ? new Curve(*typed) : nullptr;
}

KcGeCurve2d* copyEdge(const KcGeCurve2d* curve, int32_t type)
{
    switch (type) {
    case KcDbHatch::kLine: return copyAs<KcGeLineSeg2d>(curve);
    case KcDbHatch::kCirArc: return copyAs<KcGeCircArc2d>(curve);
    case KcDbHatch::kEllArc: return copyAs<KcGeEllipArc2d>(curve);
    case KcDbHatch::kSpline: return copyAs<KcGeNurbCurve2d>(curve);
    default: return nullptr;
    }
}

void addPoint(KcDbExtents& extents, bool& empty, const KcGePoint2d& point)
{
    const KcGePoint3d at(point.x, point.y, 0);
    if (empty)
        extents.set(at, at);
    else
        extents.addPoint(at);
    empty = false;
}
} // namespace

KcDbHatch::KcDbHatch() = default;

KcDbHatch::~KcDbHatch() = default;

Kcad::ErrorStatus KcDbHatch::appendLoop(int32_t loopType, const KcArray<KcGeCurve2d*>& edges,
                                        const KcArray<int32_t>& edgeTypes)
{
    assertWriteEnabled();
    if (edges.length() != edgeTypes.length())
        return Kcad::eInvalidInput;
    auto loop = std::make_shared<Loop>();
    loop->type = loopType;
    for (int32_t i = 0; i < edges.length(); ++i) {
        std::unique_ptr<KcGeCurve2d> copy(copyEdge(edges[i], edgeTypes[i]));
        if (!copy)
            return Kcad::eInvalidInput;
        loop->edges.push_back(std::move(copy));
    }
    loop->edgeTypes = edgeTypes;
    m_loops.push_back(std::move(loop));
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbHatch::appendLoop(int32_t loopType, const KcArray<KcGePoint2d>& vertices,
                                        const KcArray<double>& bulges)
{
    assertWriteEnabled();
    if (!bulges.isEmpty() && bulges.length() != vertices.length())
        return Kcad::eInvalidInput;
    auto loop = std::make_shared<Loop>();
    loop->type = loopType;
    loop->isPolyline = true;
    loop->vertices = vertices;
    loop->bulges = bulges;
    m_loops.push_back(std::move(loop));
    return Kcad::eOk;
}

int KcDbHatch::numLoops() const
{
    assertReadEnabled();
    return int(m_loops.size());
}

Kcad::ErrorStatus KcDbHatch::getLoopAt(int index, int32_t& loopType, KcArray<KcGeCurve2d*>& edges,
                                       KcArray<int32_t>& edgeTypes) const
{
    assertReadEnabled();
    edges.removeAll();
    edgeTypes.removeAll();
    if (index < 0 || index >= numLoops() || m_loops[size_t(index)]->isPolyline)
        return Kcad::eInvalidInput;
    const Loop& loop = *m_loops[size_t(index)];
    loopType = loop.type;
    for (const auto& edge : loop.edges)
        edges.append(edge.get());
    edgeTypes = loop.edgeTypes;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbHatch::getLoopAt(int index, int32_t& loopType, KcArray<KcGePoint2d>& vertices,
                                       KcArray<double>& bulges) const
{
    assertReadEnabled();
    vertices.removeAll();
    bulges.removeAll();
    if (index < 0 || index >= numLoops() || !m_loops[size_t(index)]->isPolyline)
        return Kcad::eInvalidInput;
    const Loop& loop = *m_loops[size_t(index)];
    loopType = loop.type;
    vertices = loop.vertices;
    bulges = loop.bulges;
    return Kcad::eOk;
}

void KcDbHatch::setPattern(int32_t patternType, const char* patternName, double angle, double scale,
                           int32_t definitions)
{
    assertWriteEnabled();
    m_patternType = patternType;
    m_patternName = patternName;
    m_patternAngle = angle;
    m_patternScale = scale;
    m_definitions = definitions;
}

int32_t KcDbHatch::patternType() const
{
    assertReadEnabled();
    return m_patternType;
}

const char* KcDbHatch::patternName() const
{
    assertReadEnabled();
    return m_patternName.c_str();
}

double KcDbHatch::patternAngle() const
{
    assertReadEnabled();
    return m_patternAngle;
}

double KcDbHatch::patternScale() const
{
    assertReadEnabled();
    return m_patternScale;
}

int KcDbHatch::numPatternDefinitions() const
{
    assertReadEnabled();
    return m_definitions;
}

int32_t KcDbHatch::hatchObjectType() const
{
    assertReadEnabled();
    return m_objectType;
}

int32_t KcDbHatch::gradientType() const
{
    assertReadEnabled();
    return m_gradientType;
}

Kcad::ErrorStatus KcDbHatch::getGeomExtents(KcDbExtents& extents, bool) const
{
    assertReadEnabled();
    bool empty = true;
    for (const auto& loop : m_loops) {
        for (int32_t i = 0; i < loop->vertices.length(); ++i) {
            addPoint(extents, empty, loop->vertices[i]);
            const double bulge = i < loop->bulges.length() ? loop->bulges[i] : 0.0;
            if (bulge != 0.0) {
                const KcGePoint2d& next = loop->vertices[(i + 1) % loop->vertices.length()];
                KcGePoint2d low, high;
                KcGeCircArc2d(loop->vertices[i], next, bulge, false).orthoBoundBlock().getMinMaxPoints(low, high);
                addPoint(extents, empty, low);
                addPoint(extents, empty, high);
            }
        }
        for (const auto& edge : loop->edges) {
            std::vector<KcGePoint2d> samples;
            edge->getSamplePoints(1e-3, samples);
            KcGePoint2d end;
            if (edge->hasStartPoint(end))
                samples.push_back(end);
            if (edge->hasEndPoint(end))
                samples.push_back(end);
            for (const KcGePoint2d& point : samples)
                addPoint(extents, empty, point);
        }
    }
    return empty ? Kcad::eInvalidInput : Kcad::eOk;
}
