/*
 * Maps every primitive through a fixed transform before drawing it. It either forwards the
 * transformed coordinates to the KcGiWorldGeometryImp base or builds line work on the GraphUnitOpt
 * builder and passes the matrix along. The constructor fixes the state that all methods share:
 * m_matrix for 3D points, m_matrix2d derived from it for 2D points, m_uniformScale to decide
 * whether circles can stay circles, and m_scale for radii and sampling density. When the parent is
 * itself one of these wrappers, its matrix and scale are folded in, so nested transforms compose
 * into one. Builder-based methods return false when there is no builder, and they call
 * prepareDisplayParam before emitting anything.
 */
#include "KcGiWorldGeometryImpWithEcs.h"

#include <cmath>

#include "GraphUnitOpt.h"
#include "KcDbHatchImp.h"
#include "KcDbSplineImp.h"
#include "KcDbPolylineImp.h"
#include "KcGeVector2d.h"
#include "KcRxClass.h"
#include "KyWorldGeometryFunctions.h"

KCRX_DEFINE_MEMBERS(KcGiWorldGeometryImpWithEcs, "KcGiWorldGeometryImp", nullptr, true)

KcGiWorldGeometryImpWithEcs::KcGiWorldGeometryImpWithEcs(const KcGiWorldGeometryImp& parent,
                                                         const KcGeMatrix3d& matrix, bool uniformScale, double scale)
    : KcGiWorldGeometryImp(parent), m_matrix(matrix), m_uniformScale(uniformScale), m_scale(std::fabs(scale)),
      m_parent(const_cast<KcGiWorldGeometryImp*>(&parent))
{
    // The outer matrix is applied after this one, so a point goes through matrix first and then
    // outer->m_matrix. Uniform scale survives only if both levels have it, and the absolute scales
    // multiply: 2 inside an outer scale of -3 gives 6.
    if (const KcGiWorldGeometryImpWithEcs* outer = KcGiWorldGeometryImpWithEcs::cast(&parent)) {
        m_matrix = outer->m_matrix * matrix;
        m_uniformScale = outer->m_uniformScale && uniformScale;
        m_scale *= outer->m_scale;
    }
    // m_matrix2d is the planar form of m_matrix for the XY plane at elevation 0. The 2D lines,
    // solid, image, text and non-uniform circle paths use it.
    KcGeVector3d normal = KcGeVector3d::kZAxis;
    double elevation = 0.0;
    m_matrix2d = m_matrix.convertToLocal(normal, elevation);
}

KcGiWorldGeometryImpWithEcs::~KcGiWorldGeometryImpWithEcs() = default;

// The 2D endpoints are lifted to z = 0 and mapped with the full 3D matrix, not with m_matrix2d.
bool KcGiWorldGeometryImpWithEcs::line(const KcGePoint2d& start, const KcGePoint2d& end)
{
    return KcGiWorldGeometryImp::line(m_matrix * KcGePoint3d(start.x, start.y, 0.0),
                                      m_matrix * KcGePoint3d(end.x, end.y, 0.0));
}

bool KcGiWorldGeometryImpWithEcs::line(const KcGePoint3d& start, const KcGePoint3d& end)
{
    return KcGiWorldGeometryImp::line(m_matrix * start, m_matrix * end);
}

bool KcGiWorldGeometryImpWithEcs::circle(const KcGePoint3d& center, double radius, const KcGeVector3d& normal)
{
    // A uniform scale maps a circle to a circle, so the base can draw it with the centre mapped
    // and the radius scaled; radius 2 at scale 3 becomes radius 6. The normal is passed on
    // unchanged.
    if (m_uniformScale)
        return KcGiWorldGeometryImp::circle(m_matrix * center, radius * m_scale, normal);
    // Otherwise the circle is sampled in its own XY plane at the unscaled radius, using only the
    // centre's x and y. Each sample is then mapped with m_matrix2d, so a non-uniform scale
    // stretches it into an oval. The sample density comes from the scaled radius, which is the
    // size seen on screen.
    GraphUnitOpt* builder = GetGraphUnitOpt();
    if (!builder)
        return false;
    prepareDisplayParam();
    KcArray<KcGePoint2d> points;
    KcGePoint2d low;
    KcGePoint2d high;
    const int viewRadius = builder->CalcDisperseViewRadius(radius * m_scale);
    builder->ToolDisperseCircle(KcGePoint2d(center.x, center.y), radius, points, low, high, viewRadius);
    for (int32_t i = 0; i < points.length(); ++i)
        points[i].transformBy(m_matrix2d);
    builder->Lines(points, false, false);
    return true;
}

bool KcGiWorldGeometryImpWithEcs::Arc(const KcGePoint3d& center, double radius, double startAngle, double endAngle)
{
    GraphUnitOpt* builder = GetGraphUnitOpt();
    if (!builder)
        return false;
    prepareDisplayParam();
    // ImpArc receives the matrix, the uniform flag and the scale, and does the mapping itself.
    ImpArc(KcGePoint2d(center.x, center.y), radius, startAngle, endAngle, builder, &m_matrix, m_uniformScale,
           m_scale);
    return true;
}

bool KcGiWorldGeometryImpWithEcs::circularArc(const KcGePoint3d& center, double radius, const KcGeVector3d& normal,
                                              const KcGeVector3d& startVector, double sweepAngle)
{
    GraphUnitOpt* builder = GetGraphUnitOpt();
    if (!builder)
        return false;
    prepareDisplayParam();
    KcArray<KcGePoint3d> points;
    // sampleCircularArc takes samples in local space, and each one is mapped with the 3D matrix,
    // so the arc keeps its tilted plane before Lines3d draws it.
    for (const KcGePoint3d& point : sampleCircularArc(center, radius, normal, startVector, sweepAngle))
        points.append(m_matrix * point);
    builder->Lines3d(points, false, true);
    return true;
}

bool KcGiWorldGeometryImpWithEcs::lines3d(const KcArray<KcGePoint3d>& points)
{
    // The points are mapped into a new array, so the caller's array is not altered.
    KcArray<KcGePoint3d> mapped(points.length());
    for (int32_t i = 0; i < points.length(); ++i)
        mapped.append(m_matrix * points[i]);
    return KcGiWorldGeometryImp::lines3d(mapped);
}

bool KcGiWorldGeometryImpWithEcs::point(const KcDbPoint& point)
{
    // The marker's lines and circle come back through this geometry.
    return KcGiWorldGeometryImp::point(point);
}

bool KcGiWorldGeometryImpWithEcs::point(const KcGePoint3d& position)
{
    // The single position is mapped with the full 3D matrix.
    return KcGiWorldGeometryImp::point(m_matrix * position);
}

bool KcGiWorldGeometryImpWithEcs::text(const KcGePoint3d& position, const KcGeVector3d& normal, double rotation,
                                       const char* text, int32_t, bool, const KcGiTextStyle& style,
                                       int horizontalMode, int verticalMode, double scaledHeight)
{
    // The text is laid out from its style and placed with m_matrix2d, and it is drawn through
    // m_parent rather than through this object.
    return TextUseStyleImp(position, normal, rotation, text, style, horizontalMode, verticalMode, &m_matrix2d,
                           m_parent, scaledHeight);
}

bool KcGiWorldGeometryImpWithEcs::text(const KcGePoint3d& position, const KcGeVector3d& normal, double rotation,
                                       double height, double widthFactor, double obliquingAngle, const char* text,
                                       int horizontalMode, int verticalMode, double scaledHeight)
{
    return m_parent->TextImp(position, normal, rotation, height, widthFactor, obliquingAngle, text, false, false,
                             false, horizontalMode, verticalMode, 0, 0, &m_matrix2d, nullptr, false, false, 0, 0,
                             scaledHeight);
}

bool KcGiWorldGeometryImpWithEcs::MText(const KcGePoint3d& position, const KcGeVector3d& normal, double rotation,
                                        const char* text, int32_t, bool, const KcGiTextStyle& style,
                                        int horizontalMode, int verticalMode, const KcGeMatrix2d* matrix,
                                        double scaledHeight)
{
    // The caller's matrix, if given, is applied first and m_matrix2d after it; without one, only
    // m_matrix2d places the text.
    const KcGeMatrix2d placed = matrix ? m_matrix2d * *matrix : m_matrix2d;
    return TextUseStyleImp(position, normal, rotation, text, style, horizontalMode, verticalMode, &placed, m_parent,
                           scaledHeight);
}

void KcGiWorldGeometryImpWithEcs::Ellipse(const KcGePoint3d& center, double majorRadius, double minorRadius,
                                          double rotation, double startAngle, double endAngle)
{
    GraphUnitOpt* builder = GetGraphUnitOpt();
    if (!builder)
        return;
    prepareDisplayParam();
    // The degenerate test uses the mapped centre. A normal ellipse is sampled with m_matrix2d and
    // m_scale. There is no return value, so a missing builder goes unreported.
    if (drawDegenerateEllipse(m_matrix * center, majorRadius, minorRadius))
        return;
    Ky::EllipseDrawSpan(startAngle, endAngle);
    ImpEllipseArc(center, majorRadius, minorRadius, rotation, startAngle, endAngle, builder, &m_matrix2d, m_scale);
}

bool KcGiWorldGeometryImpWithEcs::pline(const KcDbPolyline& polyline, uint32_t, uint32_t, bool flag)
{
    GraphUnitOpt* builder = GetGraphUnitOpt();
    if (!builder)
        return false;
    prepareDisplayParam();
    polyline.getKcDbPolylineImp()->worldDrawWide(GetWordDraw(), builder, flag, &m_matrix, m_uniformScale, m_scale);
    return true;
}

bool KcGiWorldGeometryImpWithEcs::xline(const KcGePoint3d& point, const KcGeVector3d& direction, int kind)
{
    // The direction is mapped as the difference of two mapped points, so any translation in
    // m_matrix cancels. With a pure shift of (5,5,0), point (1,0,0) and direction (0,1,0) give
    // base (6,5,0) and direction (0,1,0).
    const KcGePoint3d base = m_matrix * point;
    return KcGiWorldGeometryImp::xline(base, (m_matrix * (point + direction)) - base, kind);
}

double KcGiWorldGeometryImpWithEcs::getScaleValue() const
{
    // This is the composed absolute scale, including any outer wrappers folded in by the
    // constructor.
    return m_scale;
}

KcGeMatrix3d KcGiWorldGeometryImpWithEcs::getTransformMatrix() const
{
    return m_matrix;
}

bool KcGiWorldGeometryImpWithEcs::lines(const std::vector<KcGePoint2d>& points, const std::vector<double>* dashes)
{
    // A copy is transformed, so the caller's vector is unchanged; the dash lengths are passed
    // through without scaling.
    std::vector<KcGePoint2d> mapped(points);
    for (KcGePoint2d& point : mapped)
        point.transformBy(m_matrix2d);
    return KcGiWorldGeometryImp::lines(mapped, dashes);
}

bool KcGiWorldGeometryImpWithEcs::Hatch(const KcDbHatchImp* hatch)
{
    GraphUnitOpt* builder = GetGraphUnitOpt();
    if (!builder)
        return false;
    prepareDisplayParam();
    return KcDbHatchImp::drawToGraphUnits(hatch, GetWordDraw(), builder, &m_matrix);
}

bool KcGiWorldGeometryImpWithEcs::Spline(const KcDbSplineImp* spline)
{
    GraphUnitOpt* builder = GetGraphUnitOpt();
    // A null spline also yields false, before prepareDisplayParam is called.
    if (!builder || !spline)
        return false;
    prepareDisplayParam();
    return spline->drawToGraphUnits(builder, &m_matrix);
}

bool KcGiWorldGeometryImpWithEcs::Solid(const KcGePoint2d& first, const KcGePoint2d& second,
                                        const KcGePoint2d& third, const KcGePoint2d& fourth)
{
    // Each of the four corners is mapped with the planar matrix.
    return KcGiWorldGeometryImp::Solid(m_matrix2d * first, m_matrix2d * second, m_matrix2d * third,
                                       m_matrix2d * fourth);
}

bool KcGiWorldGeometryImpWithEcs::Wiepout(const KcArray<KcGePoint3d>& points, bool frame)
{
    KcArray<KcGePoint3d> mapped(points.length());
    for (int32_t i = 0; i < points.length(); ++i)
        mapped.append(m_matrix * points[i]);
    return KcGiWorldGeometryImp::Wiepout(mapped, frame);
}

bool KcGiWorldGeometryImpWithEcs::PermanentGrid(const KcGePoint3d&, uint32_t, int)
{
    // Draws nothing and reports success.
    return true;
}

bool KcGiWorldGeometryImpWithEcs::DrawImage(const KcGePoint2d& position, double width, double height,
                                            double rotation, const KyStringA& fileName)
{
    // The image frame is rebuilt as two edge vectors from the rotation, and these are mapped.
    // Their mapped lengths become the width and height, and the mapped width edge gives the
    // rotation. With width 2, rotation 0 and an x-scale of 3, the edge is (6,0), so the width is 6
    // and the angle is 0.
    const KcGeVector2d u = KcGeVector2d(1.0, 0.0).rotateBy(rotation) * width;
    const KcGeVector2d v = KcGeVector2d(0.0, 1.0).rotateBy(rotation) * height;
    const KcGeVector2d mappedU = m_matrix2d * u;
    const KcGeVector2d mappedV = m_matrix2d * v;
    return KcGiWorldGeometryImp::DrawImage(m_matrix2d * position, mappedU.length(), mappedV.length(),
                                           mappedU.angle(), fileName);
}

bool KcGiWorldGeometryImpWithEcs::DrawImageEx(const KcGePoint3d& position, const KcGeVector3d& u,
                                              const KcGeVector3d& v, const KyStringA& fileName)
{
    // The edges are mapped as differences of mapped points, so translation cancels. The result is
    // projected onto XY: z is dropped, and the angle comes from the width edge's x and y.
    const KcGePoint3d p0 = m_matrix * position;
    const KcGeVector3d width = m_matrix * (position + u) - p0;
    const KcGeVector3d height = m_matrix * (position + v) - p0;
    return KcGiWorldGeometryImp::DrawImage(KcGePoint2d(p0.x, p0.y), width.length(), height.length(),
                                           KcGeVector2d(width.x, width.y).angle(), fileName);
}

bool KcGiWorldGeometryImpWithEcs::drawExDrawingEntity(
    const std::vector<ODDRAWING::stuODDrawingEntityGLExchangeData*>& records, int mode, double size)
{
    GraphUnitOpt* builder = GetGraphUnitOpt();
    if (!builder)
        return false;
    prepareDisplayParam();
    // The records are handed over with the full matrix, and the integer mode is first converted by
    // exDrawingMode.
    builder->drawExDrawingEntity(records, &m_matrix, exDrawingMode(mode), size);
    return true;
}

bool KcGiWorldGeometryImpWithEcs::drawExDrawingEntity_SimplifyData2d(
    const std::vector<ODDRAWING::stuODDrawingEntityGLExchangeSimplifyData2d*>& records, int mode, double size)
{
    GraphUnitOpt* builder = GetGraphUnitOpt();
    if (!builder)
        return false;
    prepareDisplayParam();
    // Works like drawExDrawingEntity, but for the simplified 2D records.
    builder->drawExDrawingEntity_SimplifyData2d(records, &m_matrix, exDrawingMode(mode), size);
    return true;
}

bool KcGiWorldGeometryImpWithEcs::SelectLine(KcGePoint3d start, KcGePoint3d end)
{
    // Selection lines are mapped with the same matrix as drawn lines, so both use the same
    // coordinates.
    return KcGiWorldGeometryImp::SelectLine(m_matrix * start, m_matrix * end);
}
