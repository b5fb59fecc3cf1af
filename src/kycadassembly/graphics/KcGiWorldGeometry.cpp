#include "KcGiWorldGeometry.h"

#include <cmath>

#include "KcDbPoint.h"
#include "KcDbPointImp.h"
#include "KcGiWorldGeometryImp.h"
#include "KcGiWorldGeometryImpWithEcs.h"
#include "KcRxClass.h"

KCRX_DEFINE_MEMBERS(KcGiWorldGeometry, "KcGiGeometry", nullptr, true)
KCRX_DEFINE_MEMBERS(KcGiWorldGeometryImp, "KcGiWorldGeometry", nullptr, true)
KCRX_DEFINE_MEMBERS(KcGiWorldGeometryImpWithEcs, "KcGiWorldGeometryImp", nullptr, true)

KcGiWorldGeometry::~KcGiWorldGeometry() = default;

KcGiWorldGeometryImp::KcGiWorldGeometryImp(GraphUnitOpt* builder) : m_builder(builder) {}

KcGiWorldGeometryImp::~KcGiWorldGeometryImp() = default;

void KcGiWorldGeometryImp::SetWordDraw(KcGiWorldDrawImp* worldDraw)
{
    m_worldDraw = worldDraw;
}

KcGiWorldDrawImp* KcGiWorldGeometryImp::GetWordDraw() const
{
    return m_worldDraw;
}

GraphUnitOpt* KcGiWorldGeometryImp::GetGraphUnitOpt() const
{
    return m_builder;
}

bool KcGiWorldGeometryImp::line(const KcGePoint2d&, const KcGePoint2d&)
{
    return false;
}

bool KcGiWorldGeometryImp::line(const KcGePoint3d&, const KcGePoint3d&)
{
    return true;
}

bool KcGiWorldGeometryImp::lines3d(const KcArray<KcGePoint3d>&)
{
    return false;
}

bool KcGiWorldGeometryImp::point(const KcDbPoint& point)
{
    if (!m_worldDraw)
        return false;
    return point.getKcDbPointImp()->worldDraw(*m_worldDraw, m_builder);
}

bool KcGiWorldGeometryImp::point(const KcGePoint3d&)
{
    return true;
}

double KcGiWorldGeometryImp::getSamplePointsApproxPrecision(double)
{
    return 0.0;
}

bool KcGiWorldGeometryImp::text(const KcGiTextData&, const KcGiTextStyle&)
{
    return false;
}

bool KcGiWorldGeometryImp::text(const KcGePoint3d&, const KcGeVector3d&, double, const char*, int32_t, bool,
                                const KcGiTextStyle&, int, int, double)
{
    return true;
}

bool KcGiWorldGeometryImp::text(const KcGePoint3d&, const KcGeVector3d&, double, double, double, double,
                                const char*, int, int, double)
{
    return false;
}

bool KcGiWorldGeometryImp::circle(const KcGePoint3d&, double, const KcGeVector3d&)
{
    return true;
}

bool KcGiWorldGeometryImp::Arc(const KcGePoint3d&, double, double, double)
{
    return true;
}

bool KcGiWorldGeometryImp::circularArc(const KcGePoint3d&, double, const KcGeVector3d&, const KcGeVector3d&, double)
{
    return true;
}

void KcGiWorldGeometryImp::Ellipse(const KcGePoint3d&, double, double, double, double, double) {}

bool KcGiWorldGeometryImp::pline(const KcDbPolyline&, uint32_t, uint32_t, bool)
{
    return false;
}

bool KcGiWorldGeometryImp::xline(const KcGePoint3d&, const KcGeVector3d&, int)
{
    return true;
}

bool KcGiWorldGeometryImp::polyline(uint32_t, const KcGePoint3d*, const KcGeVector3d*, int64_t)
{
    return false;
}

bool KcGiWorldGeometryImp::BlockReference()
{
    return false;
}

bool KcGiWorldGeometryImp::IsNewBrownerMode()
{
    return false;
}

bool KcGiWorldGeometryImp::Owner3D()
{
    return false;
}

double KcGiWorldGeometryImp::getCalcDisperseApproxEps(double)
{
    return 0.0;
}

bool KcGiWorldGeometryImp::lineXCLIPFRAME(const KcGePoint2d&, const KcGePoint2d&)
{
    return false;
}

bool KcGiWorldGeometryImp::Solid(const KcGePoint2d&, const KcGePoint2d&, const KcGePoint2d&, const KcGePoint2d&)
{
    return true;
}

bool KcGiWorldGeometryImp::ViewProt()
{
    return false;
}

double KcGiWorldGeometryImp::getScaleValue() const
{
    return 1.0;
}

KcGeMatrix3d KcGiWorldGeometryImp::getTransformMatrix() const
{
    return KcGeMatrix3d::kIdentity;
}

KcGiWorldGeometryImpWithEcs::KcGiWorldGeometryImpWithEcs(KcGiWorldGeometryImp& parent, const KcGeMatrix3d& matrix,
                                                         bool uniformScale, double scale)
    : KcGiWorldGeometryImp(parent.GetGraphUnitOpt()), m_matrix(matrix), m_uniformScale(uniformScale),
      m_scale(std::fabs(scale)), m_parent(&parent)
{
    SetWordDraw(parent.GetWordDraw());
    if (const KcGiWorldGeometryImpWithEcs* outer = KcGiWorldGeometryImpWithEcs::cast(&parent)) {
        m_matrix = outer->m_matrix * matrix;
        m_uniformScale = outer->m_uniformScale && uniformScale;
        m_scale *= outer->m_scale;
    }
}

KcGiWorldGeometryImpWithEcs::~KcGiWorldGeometryImpWithEcs() = default;

bool KcGiWorldGeometryImpWithEcs::text(const KcGePoint3d& position, const KcGeVector3d& normal, double rotation,
                                       const char* text, int32_t length, bool raw, const KcGiTextStyle& style,
                                       int horizontalMode, int verticalMode, double scaledHeight)
{
    return m_parent->text(position, normal, rotation, text, length, raw, style, horizontalMode, verticalMode,
                          scaledHeight);
}

double KcGiWorldGeometryImpWithEcs::getScaleValue() const
{
    return m_scale;
}

KcGeMatrix3d KcGiWorldGeometryImpWithEcs::getTransformMatrix() const
{
    return m_matrix;
}
