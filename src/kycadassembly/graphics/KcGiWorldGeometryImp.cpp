// The engine's world geometry (KcGiWorldGeometryImp): each primitive an
// entity draws (lines, circles, arcs, ellipses, polylines, texts, fills,
// images, hatches, splines, cached drawing records) becomes one or a few calls
// of the graphic-unit builder. ImpArc and ImpEllipseArc are shared with the
// geometry of entity coordinate systems (KcGiWorldGeometryImpWithEcs.cpp),
// which draws block contents through a matrix into this one's builder.
// Invariants: every drawing primitive first brings the traits' display
// parameters up to date and points the builder at them (prepareDisplayParam),
// since the traits may have changed between primitives; visibility is the
// builder's decision, not this file's. Primitives answer false without a
// builder, else true bar the cases the header names. Degenerate input draws
// a point-like line (a radius within 1e-10 of 0) or nothing (too few
// points). Under a matrix that does not scale uniformly, arcs and ellipses
// are drawn as sampled polylines. The builder, the world draw and the traits
// are not owned.
#include "KcGiWorldGeometryImp.h"

#include <algorithm>
#include <cmath>

#include "ArxData.h"
#include "GraphUnitOpt.h"
#include "KcDbHatchImp.h"
#include "KcDbPoint.h"
#include "KcDbPolylineImp.h"
#include "KcDbPointImp.h"
#include "KcDbSplineImp.h"
#include "KcGeCircArc2d.h"
#include "KcGeEllipArc2d.h"
#include "KcGeMatrix2d.h"
#include "KcGeMatrix3d.h"
#include "KcGeVector2d.h"
#include "KcGiSubEntityTraitsImp.h"
#include "KcGiTextStyle.h"
#include "KcGiWorldDrawImp.h"
#include "KcRxClass.h"
#include "KernelData.h"
#include "KyColorWord.h"
#include "KyDrawTextureManager.h"
#include "KyMathConstants.h"
#include "KyNumeric.h"
#include "KyTextMeasure.h"
#include "KyTmpGraphUnitCount.h"
#include "KyWorldGeometryFunctions.h"

// Registers KcGiWorldGeometryImp as a runtime class whose parent is named "KcGiWorldGeometry".
KCRX_DEFINE_MEMBERS(KcGiWorldGeometryImp, "KcGiWorldGeometry", nullptr, true)

namespace
{
// Radii within this of 0 draw their centre.
constexpr double kZeroRadius = 1e-10;

KcGePoint3d lifted(const KcGePoint2d& point)
{
    return KcGePoint3d(point.x, point.y, 0.0);
}

// The one loop of a fill through `points`, with its box.
GraphUnitOpt::stuLoop loopOf(const KcArray<KcGePoint2d>& points)
{
    // The loop's bounding box is computed from its own points by GetLinesExtents.
    GraphUnitOpt::stuLoop loop;
    loop.aryPoints = points;
    GraphUnitOpt::GetLinesExtents(points, loop.dMinX, loop.dMinY, loop.dMaxX, loop.dMaxY);
    return loop;
}

KcArray<KcGePoint2d> toArray(const std::vector<KcGePoint2d>& points)
{
    KcArray<KcGePoint2d> array(int32_t(points.size()));
    for (const KcGePoint2d& point : points)
        array.append(point);
    return array;
}
} // namespace

// The world-draw and traits links are filled in later by SetWordDraw, which the world draw's
// constructor calls.
KcGiWorldGeometryImp::KcGiWorldGeometryImp(GraphUnitOpt* builder) : m_builder(builder) {}

KcGiWorldGeometryImp::~KcGiWorldGeometryImp() = default;

void KcGiWorldGeometryImp::SetWordDraw(KcGiWorldDrawImp* worldDraw)
{
    m_worldDraw = worldDraw;
    // The traits always follow the world draw; a null world draw clears both links.
    m_traits = worldDraw ? worldDraw->subEntityTraitsImp() : nullptr;
}

KcGiWorldDrawImp* KcGiWorldGeometryImp::GetWordDraw() const
{
    return m_worldDraw;
}

GraphUnitOpt* KcGiWorldGeometryImp::GetGraphUnitOpt() const
{
    return m_builder;
}

void KcGiWorldGeometryImp::prepareDisplayParam()
{
    // Without traits the builder keeps whatever display parameters it last held.
    if (m_traits && m_builder)
        m_builder->SetDisplayParam(&m_traits->getDisplayParam()->m_displayParam);
}

bool KcGiWorldGeometryImp::line(const KcGePoint2d& start, const KcGePoint2d& end)
{
    if (!m_builder)
        return false;
    prepareDisplayParam();
    m_builder->Line(lifted(start), lifted(end));
    return true;
}

bool KcGiWorldGeometryImp::line(const KcGePoint3d& start, const KcGePoint3d& end)
{
    if (!m_builder)
        return false;
    prepareDisplayParam();
    m_builder->Line(start, end);
    return true;
}

// The normal is ignored; the circle goes to the builder with the centre as given.
bool KcGiWorldGeometryImp::circle(const KcGePoint3d& center, double radius, const KcGeVector3d&)
{
    if (!m_builder)
        return false;
    prepareDisplayParam();
    if (std::fabs(radius) <= kZeroRadius)
        m_builder->Line(center, center);
    else
        m_builder->circle(center, radius);
    return true;
}

bool KcGiWorldGeometryImp::Arc(const KcGePoint3d& center, double radius, double startAngle, double endAngle)
{
    if (!m_builder)
        return false;
    prepareDisplayParam();
    // z is dropped. With no matrix, ImpArc passes the arc straight to the builder; the uniform
    // flag and the scale matter only under a matrix.
    ImpArc(KcGePoint2d(center.x, center.y), radius, startAngle, endAngle, m_builder, nullptr, true, 1.0);
    return true;
}

std::vector<KcGePoint3d> KcGiWorldGeometryImp::sampleCircularArc(const KcGePoint3d& center, double radius,
                                                                 const KcGeVector3d& normal,
                                                                 const KcGeVector3d& startVector,
                                                                 double sweepAngle) const
{
    // The tolerance is computed for the radius as drawn and then divided back by the scale; the
    // 1e-300 floor avoids dividing by zero. Here getScaleValue() is 1.0, so it comes to the
    // builder's eps for |radius|. It uses m_builder unchecked and is reached only from
    // circularArc, after that method's check.
    const double tolerance = m_builder->ToolCalcDisperseApproxEps(std::fabs(radius) * getScaleValue()) /
                             std::max(getScaleValue(), 1e-300);
    return Ky::SampleCircularArc(center, radius, normal, startVector, sweepAngle, tolerance);
}

bool KcGiWorldGeometryImp::circularArc(const KcGePoint3d& center, double radius, const KcGeVector3d& normal,
                                       const KcGeVector3d& startVector, double sweepAngle)
{
    if (!m_builder)
        return false;
    prepareDisplayParam();
    KcArray<KcGePoint3d> points;
    for (const KcGePoint3d& point : sampleCircularArc(center, radius, normal, startVector, sweepAngle))
        points.append(point);
    // The pattern runs on along the arc.
    m_builder->Lines3d(points, false, true);
    return true;
}

bool KcGiWorldGeometryImp::lines3d(const KcArray<KcGePoint3d>& points)
{
    if (!m_builder)
        return false;
    prepareDisplayParam();
    m_builder->Lines3d(points, true, false);
    return true;
}

bool KcGiWorldGeometryImp::point(const KcDbPoint& point)
{
    // Needs only the world draw, not the builder, and leaves display preparation to the point's
    // own worldDraw.
    if (!m_worldDraw)
        return false;
    // The marker draws through the world draw's geometry: this one, for the
    // call, whatever geometry stands in the world draw.
    KcGiWorldGeometryImp* previous = m_worldDraw->GetGeometry();
    m_worldDraw->SetGeometry(this);
    const bool drawn = point.getKcDbPointImp()->worldDraw(*m_worldDraw, m_builder);
    // Restores the previous geometry so the world draw looks unchanged after the call.
    m_worldDraw->SetGeometry(previous);
    return drawn;
}

bool KcGiWorldGeometryImp::point(const KcGePoint3d& position)
{
    if (!m_builder)
        return false;
    prepareDisplayParam();
    m_builder->Point(position);
    return true;
}

double KcGiWorldGeometryImp::getSamplePointsApproxPrecision(double radius)
{
    return getCalcDisperseApproxEps(radius);
}

// Answers 0.0 without a builder; getSamplePointsApproxPrecision returns the same value.
double KcGiWorldGeometryImp::getCalcDisperseApproxEps(double radius)
{
    return m_builder ? m_builder->ToolCalcDisperseApproxEps(radius) : 0.0;
}

// Draws nothing and answers false.
bool KcGiWorldGeometryImp::text(const KcGiTextData&, const KcGiTextStyle&)
{
    return false;
}

// The length and raw arguments are ignored; the style supplies size, scale, flags and fonts, and
// no matrix is used.
bool KcGiWorldGeometryImp::text(const KcGePoint3d& position, const KcGeVector3d& normal, double rotation,
                                const char* text, int32_t, bool, const KcGiTextStyle& style, int horizontalMode,
                                int verticalMode, double scaledHeight)
{
    return TextUseStyleImp(position, normal, rotation, text, style, horizontalMode, verticalMode, nullptr, nullptr,
                           scaledHeight);
}

bool KcGiWorldGeometryImp::text(const KcGePoint3d& position, const KcGeVector3d& normal, double rotation,
                                double height, double widthFactor, double obliquingAngle, const char* text,
                                int horizontalMode, int verticalMode, double scaledHeight)
{
    // Passes font ids 0, a null typeface and false flags, so this text is drawn only from the
    // explicit height, width factor and angle.
    return TextImp(position, normal, rotation, height, widthFactor, obliquingAngle, text, false, false, false,
                   horizontalMode, verticalMode, 0, 0, nullptr, nullptr, false, false, 0, 0, scaledHeight);
}

bool KcGiWorldGeometryImp::MText(const KcGePoint3d& position, const KcGeVector3d& normal, double rotation,
                                 const char* text, int32_t, bool, const KcGiTextStyle& style, int horizontalMode,
                                 int verticalMode, const KcGeMatrix2d* matrix, double scaledHeight)
{
    return TextUseStyleImp(position, normal, rotation, text, style, horizontalMode, verticalMode, matrix, nullptr,
                           scaledHeight);
}

bool KcGiWorldGeometryImp::TextUseStyleImp(const KcGePoint3d& position, const KcGeVector3d& normal,
                                           double rotation, const char* text, const KcGiTextStyle& style,
                                           int horizontalMode, int verticalMode, const KcGeMatrix2d* matrix,
                                           KcGiWorldGeometryImp* target, double scaledHeight)
{
    // Fonts are resolved from the style on every call; a non-null `target` draws the text in that
    // geometry's builder instead of this one.
    const KyT::DrawnTextFonts fonts = KyT::TextStyleFonts(style);
    return (target ? target : this)
        ->TextImp(position, normal, rotation, style.textSize(), style.xScale(), style.obliquingAngle(), text,
                  style.isUpsideDown(), style.isBackward(), style.isVertical(), horizontalMode, verticalMode,
                  fonts.fontId, fonts.bigFontId, matrix, fonts.typeface, fonts.bold, fonts.italic, fonts.charset,
                  fonts.pitchAndFamily, scaledHeight);
}

// The normal and the italic flag are ignored; the text is placed at the position's x and y.
bool KcGiWorldGeometryImp::TextImp(const KcGePoint3d& position, const KcGeVector3d&, double rotation, double height,
                                   double widthFactor, double obliquingAngle, const char* text, bool upsideDown,
                                   bool backward, bool vertical, int horizontalMode, int verticalMode,
                                   int64_t fontId, int64_t bigFontId, const KcGeMatrix2d* matrix,
                                   const char* typeface, bool bold, bool, int charset, int pitchAndFamily,
                                   double scaledHeight)
{
    if (!m_builder)
        return false;
    prepareDisplayParam();
    // Without traits, text is drawn with code page 0.
    const int codePage = m_traits ? m_traits->codePage() : 0;
    const KcGePoint2d at(position.x, position.y);
    const KyStringA string(text);
    // The TrueType path needs both a typeface that KyT::DrawsTrueTypeText accepts and
    // KyTmpGraphUnitCount::IsInTrueTypeTextNum(); each text drawn this way bumps that count.
    // Otherwise the text goes to ShxText, even when its typeface is TrueType.
    if (KyT::DrawsTrueTypeText(typeface) && KyTmpGraphUnitCount::IsInTrueTypeTextNum()) {
        KyTmpGraphUnitCount::AddTrueTypeTextNum();
        m_builder->TrueTypeText(at, string, horizontalMode, verticalMode, KyStringA(typeface), bold, charset,
                                pitchAndFamily, obliquingAngle, height, rotation, widthFactor, upsideDown, backward,
                                vertical, matrix, false, scaledHeight, codePage);
        return true;
    }
    // scaledHeight reaches only the TrueType call; this call gets 0.0 in that position.
    m_builder->ShxText(at, string, horizontalMode, verticalMode, fontId, bigFontId, height, rotation, widthFactor,
                       obliquingAngle, upsideDown, backward, vertical, matrix, 0.0, codePage);
    return true;
}

void KcGiWorldGeometryImp::Ellipse(const KcGePoint3d& center, double majorRadius, double minorRadius,
                                   double rotation, double startAngle, double endAngle)
{
    if (!m_builder)
        return;
    prepareDisplayParam();
    // Runs after prepareDisplayParam, so the point-like line is drawn with the current traits as
    // well.
    if (drawDegenerateEllipse(center, majorRadius, minorRadius))
        return;
    Ky::EllipseDrawSpan(startAngle, endAngle);
    ImpEllipseArc(center, majorRadius, minorRadius, rotation, startAngle, endAngle, m_builder, nullptr, 1.0);
}

bool KcGiWorldGeometryImp::drawDegenerateEllipse(const KcGePoint3d& center, double majorRadius,
                                                 double minorRadius)
{
    // Both radii must be near zero. A flat ellipse such as major 2 and minor 0 goes on to
    // sampling.
    if (std::fabs(majorRadius) > kZeroRadius || std::fabs(minorRadius) > kZeroRadius)
        return false;
    m_builder->Line(center, center);
    return true;
}

bool KcGiWorldGeometryImp::pline(const KcDbPolyline& polyline, uint32_t, uint32_t, bool flag)
{
    if (!m_builder)
        return false;
    prepareDisplayParam();
    // The two counts are ignored; the polyline's own wide drawing runs with no matrix and scale 1.
    polyline.getKcDbPolylineImp()->worldDrawWide(m_worldDraw, m_builder, flag, nullptr, true, 1.0);
    return true;
}

bool KcGiWorldGeometryImp::xline(const KcGePoint3d& point, const KcGeVector3d& direction, int kind)
{
    if (!m_builder)
        return false;
    prepareDisplayParam();
    m_builder->xLine_VBO(point, direction, kind);
    return true;
}

// z, the normals and the last argument are dropped. A null `points` gives an empty list, which
// lines() answers with true and no drawing. The points carry no dashes, so the entity's own
// pattern applies.
bool KcGiWorldGeometryImp::polyline(uint32_t count, const KcGePoint3d* points, const KcGeVector3d*, int64_t)
{
    std::vector<KcGePoint2d> flat;
    if (points) {
        flat.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
            flat.emplace_back(points[i].x, points[i].y);
    }
    return lines(flat, nullptr);
}

// BlockReference, IsNewBrownerMode, Owner3D and ViewProt do nothing in this geometry and always
// answer true.
bool KcGiWorldGeometryImp::BlockReference()
{
    return true;
}

bool KcGiWorldGeometryImp::IsNewBrownerMode()
{
    return true;
}

bool KcGiWorldGeometryImp::Owner3D()
{
    return true;
}

bool KcGiWorldGeometryImp::ViewProt()
{
    return true;
}

// Hands the 2D points straight to the builder's 2D Line, while line() with 2D points lifts them to
// z = 0 first.
bool KcGiWorldGeometryImp::lineXCLIPFRAME(const KcGePoint2d& start, const KcGePoint2d& end)
{
    if (!m_builder)
        return false;
    prepareDisplayParam();
    m_builder->Line(start, end);
    return true;
}

// This geometry reports scale 1 and the identity transform; sampleCircularArc's tolerance depends
// on this scale.
double KcGiWorldGeometryImp::getScaleValue() const
{
    return 1.0;
}

KcGeMatrix3d KcGiWorldGeometryImp::getTransformMatrix() const
{
    return KcGeMatrix3d::kIdentity;
}

bool KcGiWorldGeometryImp::lines(const std::vector<KcGePoint2d>& points, const std::vector<double>* dashes)
{
    // Fewer than two points, or no builder, answers true with nothing drawn.
    if (points.size() < 2 || !m_builder)
        return true;
    prepareDisplayParam();
    const KcArray<KcGePoint2d> array = toArray(points);
    // With fewer than two dash entries, or without traits, the entity's own pattern is used.
    if (!dashes || dashes->size() < 2 || !m_traits) {
        m_builder->Lines(array, true, false);
        return true;
    }
    // The given pattern for this call only: a copy of the entity's display
    // parameters carries it, the complex elements stay the entity's.
    const Ky::stuDisplayParam* own = m_builder->GetDisplayParam();
    CDisplayParam dashed(*m_traits->getDisplayParam());
    dashed.m_displayParam.aryDash = *dashes;
    // The given dashes are used unscaled and without the minimum length that setDashArray would
    // apply; only the longest gap is derived from them.
    dashed.m_displayParam.dMaxSpace = Ky::LongestGapOfDashes(*dashes);
    m_builder->SetDisplayParam(&dashed.m_displayParam);
    m_builder->Lines(array, true, false);
    m_builder->SetDisplayParam(own);
    return true;
}

bool KcGiWorldGeometryImp::Hatch(const KcDbHatchImp* hatch)
{
    if (!m_builder)
        return false;
    prepareDisplayParam();
    // The hatch is drawn by its own routine, which gets the hatch pointer as passed, with no
    // matrix; its answer is returned.
    return KcDbHatchImp::drawToGraphUnits(hatch, m_worldDraw, m_builder, nullptr);
}

bool KcGiWorldGeometryImp::Spline(const KcDbSplineImp* spline)
{
    // A null spline answers false.
    if (!m_builder || !spline)
        return false;
    prepareDisplayParam();
    return spline->drawToGraphUnits(m_builder, nullptr);
}

bool KcGiWorldGeometryImp::Solid(const KcGePoint2d& first, const KcGePoint2d& second, const KcGePoint2d& third,
                                 const KcGePoint2d& fourth)
{
    if (!m_builder)
        return false;
    prepareDisplayParam();
    // The corners keep the order they are given in, and the fill's box comes from all four.
    KcArray<KcGePoint2d> corners(4);
    corners.append(first);
    corners.append(second);
    corners.append(third);
    corners.append(fourth);
    const std::vector<GraphUnitOpt::stuLoop> loops{loopOf(corners)};
    const GraphUnitOpt::stuLoop& loop = loops.front();
    m_builder->SolidFill(loops, loop.dMinX, loop.dMinY, loop.dMaxX, loop.dMaxY, false, 255, false, false);
    return true;
}

bool KcGiWorldGeometryImp::Wiepout(const KcArray<KcGePoint3d>& points, bool frame)
{
    // Fewer than three points answers true with nothing drawn; z is dropped from each point.
    if (points.length() < 3 || !m_builder)
        return true;
    prepareDisplayParam();
    KcArray<KcGePoint2d> flat(points.length());
    for (int32_t i = 0; i < points.length(); ++i)
        flat.append(KcGePoint2d(points[i].x, points[i].y));
    const GraphUnitOpt::stuLoop loop = loopOf(flat);
    // The fill takes the traits' background contrast colour; without traits the colour word stays
    // 0.
    uint32_t color = 0;
    if (m_traits) {
        const KcCmColor& contrast = m_traits->backgroundContrastColor();
        color = Ky::MakeDisplayColorWord(contrast.red(), contrast.green(), contrast.blue(), 255);
    }
    m_builder->WiepoutFill(loop, loop.dMinX, loop.dMinY, loop.dMaxX, loop.dMaxY, color, frame);
    return true;
}

// Draws nothing and answers true.
bool KcGiWorldGeometryImp::PermanentGrid(const KcGePoint3d&, uint32_t, int)
{
    return true;
}

uint32_t KcGiWorldGeometryImp::textureHandle(const KyStringA& fileName) const
{
    // Without traits or a texture manager the handle is 0.
    KyDrawTextureManager* textures = m_traits ? m_traits->textureManager() : nullptr;
    return textures ? textures->getTextureHandle(fileName.c_str(), true) : 0;
}

bool KcGiWorldGeometryImp::DrawImage(const KcGePoint2d& position, double width, double height, double rotation,
                                     const KyStringA& fileName)
{
    if (!m_builder)
        return false;
    prepareDisplayParam();
    m_builder->Image(position, width, height, rotation, textureHandle(fileName));
    return true;
}

bool KcGiWorldGeometryImp::DrawImageEx(const KcGePoint3d& position, const KcGeVector3d& u, const KcGeVector3d& v,
                                       const KyStringA& fileName)
{
    // The rotation is the angle of u's x and y parts; the width and height are the full 3D lengths
    // of u and v. For example, u = (0, 2, 0) and v = (-3, 0, 0) give a width of 2 and a height of
    // 3. The qualified call keeps this class's own DrawImage.
    const double rotation = KcGeVector2d(u.x, u.y).angle();
    return KcGiWorldGeometryImp::DrawImage(KcGePoint2d(position.x, position.y), u.length(), v.length(), rotation,
                                           fileName);
}

int KcGiWorldGeometryImp::exDrawingMode(int mode) const
{
    // When the traits carry a colour callback, the mode given to the builder is forced to 0.
    return m_traits && m_traits->colorCallback() ? 0 : mode;
}

bool KcGiWorldGeometryImp::drawExDrawingEntity(
    const std::vector<ODDRAWING::stuODDrawingEntityGLExchangeData*>& records, int mode, double size)
{
    if (!m_builder)
        return false;
    prepareDisplayParam();
    m_builder->drawExDrawingEntity(records, nullptr, exDrawingMode(mode), size);
    return true;
}

bool KcGiWorldGeometryImp::drawExDrawingEntity_SimplifyData2d(
    const std::vector<ODDRAWING::stuODDrawingEntityGLExchangeSimplifyData2d*>& records, int mode, double size)
{
    if (!m_builder)
        return false;
    prepareDisplayParam();
    m_builder->drawExDrawingEntity_SimplifyData2d(records, nullptr, exDrawingMode(mode), size);
    return true;
}

bool KcGiWorldGeometryImp::SelectLine(KcGePoint3d start, KcGePoint3d end)
{
    if (!m_builder)
        return false;
    prepareDisplayParam();
    m_builder->SelectLine(start, end);
    return true;
}

void KcGiWorldGeometryImp::ImpArc(const KcGePoint2d& center, double radius, double startAngle, double endAngle,
                                  GraphUnitOpt* builder, const KcGeMatrix3d* matrix, bool uniform, double scale)
{
    // Under a matrix the zero test uses the radius as drawn. For example, a radius of 1e-6 at
    // scale 1e-5 gives 1e-11, which is at most 1e-10, so only the transformed centre is drawn.
    // Without a matrix the scale is ignored.
    const double testRadius = matrix ? radius * scale : radius;
    if (std::fabs(testRadius) <= kZeroRadius) {
        KcGePoint3d point = lifted(center);
        if (matrix)
            point.transformBy(*matrix);
        builder->Line(point, point);
        return;
    }
    if (!matrix) {
        builder->Arc(lifted(center), radius, startAngle, endAngle);
        return;
    }
    KcGeVector3d normal = KcGeVector3d::kZAxis;
    double elevation = 0.0;
    // Gives the 2D matrix in the plane of `normal`; the elevation it returns is not used.
    const KcGeMatrix2d flat = matrix->convertToLocal(normal, elevation);
    KcGeCircArc2d arc(center, radius, startAngle, endAngle, KcGeVector2d(1.0, 0.0), false);
    // Under a uniform matrix the arc is transformed as a whole and its angles are read back from
    // it, so the builder still receives a true arc.
    if (uniform) {
        arc.transformBy(flat);
        double start = 0.0;
        double end = 0.0;
        Ky::TransformedArcAngles(arc, start, end);
        builder->Arc(lifted(arc.center()), arc.radius(), start, end);
        return;
    }
    KcArray<KcGePoint2d> points;
    KcGePoint2d low;
    KcGePoint2d high;
    // Otherwise the arc is sampled in its own coordinates, with the scale guiding the density. If
    // sampling fails, nothing is drawn; otherwise each sample is mapped through the matrix.
    if (!builder->ToolDisperseArc(arc, points, low, high, scale, -1.0))
        return;
    for (int32_t i = 0; i < points.length(); ++i)
        points[i].transformBy(flat);
    builder->Lines(points, false, false);
}

void KcGiWorldGeometryImp::ImpEllipseArc(const KcGePoint3d& center, double majorRadius, double minorRadius,
                                         double rotation, double startAngle, double endAngle, GraphUnitOpt* builder,
                                         const KcGeMatrix2d* matrix, double scale)
{
    // The minor axis is the major axis turned a further quarter turn.
    const KcGeVector2d majorAxis = KcGeVector2d(1.0, 0.0).rotateBy(rotation);
    const KcGeVector2d minorAxis = KcGeVector2d(1.0, 0.0).rotateBy(rotation + KyMath::kPi / 2.0);
    double start = 0.0;
    double end = 0.0;
    // Both given angles are converted using the two radii and then normalised together before they
    // bound the arc.
    KyT::ComputerEllipseArcAng(startAngle, start, majorRadius, minorRadius, 0);
    KyT::ComputerEllipseArcAng(endAngle, end, majorRadius, minorRadius, 0);
    KyT::NormalizerAng(&start, &end);
    const KcGeEllipArc2d arc(KcGePoint2d(center.x, center.y), majorAxis, minorAxis, majorRadius, minorRadius, start,
                             end);
    std::vector<KcGePoint2d> sampled;
    // Sampling density follows the larger radius, scaled when a matrix applies. For example, radii
    // 4 and 1 at scale 0.5 give a size of 2.
    double size = std::max(majorRadius, minorRadius);
    if (matrix)
        size *= scale;
    builder->ToolDisperseEllipArc2(arc, sampled, size);
    KcArray<KcGePoint2d> points = toArray(sampled);
    // Samples are taken in the ellipse's own coordinates and only then mapped; this matrix is 2D,
    // unlike ImpArc's 3D one.
    if (matrix)
        for (int32_t i = 0; i < points.length(); ++i)
            points[i].transformBy(*matrix);
    builder->Lines(points, false, true);
}
