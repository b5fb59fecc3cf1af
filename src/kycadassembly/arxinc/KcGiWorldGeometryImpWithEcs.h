#pragma once

#include "KcGeMatrix2d.h"
#include "KcGeMatrix3d.h"
#include "KcGiWorldGeometryImp.h"
#include "KyExport.h"

// A world geometry that stands for another one (its parent) while entities
// draw in their own coordinate system: the contents of a block reference, or
// an entity drawn in its own plane. Points go through the matrix (and its XY
// form, the 2D matrix) from those coordinates to the parent's; radii and
// dispersion sizes are multiplied by the scale, the larger absolute scale
// factor of the matrix. With a uniform scale circles and arcs stay circles
// and arcs; otherwise they are drawn dispersed through the 2D matrix. Wrapped
// in another such geometry the matrices multiply (outer times inner), the
// uniform flags are and-ed and the scales multiply. Draws into the parent's
// builder with the parent's world draw and traits; texts are handed to the
// parent. Never changes the caller's point lists. thread: the drawing pass's.
class KYCAD_API KcGiWorldGeometryImpWithEcs : public KcGiWorldGeometryImp
{
    KCRX_DECLARE_MEMBERS(KcGiWorldGeometryImpWithEcs);

public:
    // The scale is kept as its absolute value.
    // lifetime of `parent`: at least this geometry's.
    KcGiWorldGeometryImpWithEcs(const KcGiWorldGeometryImp& parent, const KcGeMatrix3d& matrix, bool uniformScale,
                                double scale);
    KcGiWorldGeometryImpWithEcs(const KcGiWorldGeometryImpWithEcs&) = default;
    KcGiWorldGeometryImpWithEcs& operator=(const KcGiWorldGeometryImpWithEcs&) = default;
    ~KcGiWorldGeometryImpWithEcs() override;

    bool line(const KcGePoint2d& start, const KcGePoint2d& end) override;
    bool line(const KcGePoint3d& start, const KcGePoint3d& end) override;
    bool circle(const KcGePoint3d& center, double radius, const KcGeVector3d& normal) override;
    bool Arc(const KcGePoint3d& center, double radius, double startAngle, double endAngle) override;
    bool circularArc(const KcGePoint3d& center, double radius, const KcGeVector3d& normal,
                     const KcGeVector3d& startVector, double sweepAngle) override;
    bool lines3d(const KcArray<KcGePoint3d>& points) override;
    bool point(const KcDbPoint& point) override;
    bool point(const KcGePoint3d& position) override;
    bool text(const KcGePoint3d& position, const KcGeVector3d& normal, double rotation, const char* text,
              int32_t length, bool raw, const KcGiTextStyle& style, int horizontalMode, int verticalMode,
              double scaledHeight) override;
    bool text(const KcGePoint3d& position, const KcGeVector3d& normal, double rotation, double height,
              double widthFactor, double obliquingAngle, const char* text, int horizontalMode, int verticalMode,
              double scaledHeight) override;
    using KcGiWorldGeometryImp::text;
    void Ellipse(const KcGePoint3d& center, double majorRadius, double minorRadius, double rotation,
                 double startAngle, double endAngle) override;
    // The polyline's own drawing through the matrix, its uniform flag and scale.
    bool pline(const KcDbPolyline& polyline, uint32_t fromIndex, uint32_t segmentCount, bool flag) override;
    // The direction becomes the image of point + direction minus the image of
    // the point, so a translation leaves it alone.
    bool xline(const KcGePoint3d& point, const KcGeVector3d& direction, int kind) override;
    // The scale.
    double getScaleValue() const override;
    // The matrix.
    KcGeMatrix3d getTransformMatrix() const override;
    bool lines(const std::vector<KcGePoint2d>& points, const std::vector<double>* dashes) override;
    // The hatch's drawing with the matrix mapping its plane.
    bool Hatch(const KcDbHatchImp* hatch) override;
    // The spline's drawing with the matrix mapping its points.
    bool Spline(const KcDbSplineImp* spline) override;
    bool Solid(const KcGePoint2d& first, const KcGePoint2d& second, const KcGePoint2d& third,
               const KcGePoint2d& fourth) override;
    bool Wiepout(const KcArray<KcGePoint3d>& points, bool frame) override;
    // The 2D matrix, or the 2D matrix times `matrix`.
    bool MText(const KcGePoint3d& position, const KcGeVector3d& normal, double rotation, const char* text,
               int32_t length, bool raw, const KcGiTextStyle& style, int horizontalMode, int verticalMode,
               const KcGeMatrix2d* matrix, double scaledHeight) override;
    bool PermanentGrid(const KcGePoint3d& point, uint32_t value, int grid) override;
    bool DrawImage(const KcGePoint2d& position, double width, double height, double rotation,
                   const KyStringA& fileName) override;
    bool DrawImageEx(const KcGePoint3d& position, const KcGeVector3d& u, const KcGeVector3d& v,
                     const KyStringA& fileName) override;
    bool drawExDrawingEntity(const std::vector<ODDRAWING::stuODDrawingEntityGLExchangeData*>& records, int mode,
                             double size) override;
    bool drawExDrawingEntity_SimplifyData2d(
        const std::vector<ODDRAWING::stuODDrawingEntityGLExchangeSimplifyData2d*>& records, int mode,
        double size) override;
    bool SelectLine(KcGePoint3d start, KcGePoint3d end) override;

    bool isUniformScale() const { return m_uniformScale; }
    const KcGeMatrix2d& matrix2d() const { return m_matrix2d; }
    KcGiWorldGeometryImp& parent() const { return *m_parent; }

private:
    KcGeMatrix3d m_matrix;
    KcGeMatrix2d m_matrix2d;
    bool m_uniformScale;
    double m_scale;
    KcGiWorldGeometryImp* m_parent;
};
