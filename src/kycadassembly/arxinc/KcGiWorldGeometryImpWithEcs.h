#pragma once

#include "KcGeMatrix3d.h"
#include "KcGiWorldGeometryImp.h"
#include "KyExport.h"

// The least entity-coordinate-system geometry the text's plane guard needs: a
// geometry that stands for another one (its parent) while an entity draws in
// its own coordinates, with the matrix from those coordinates to the parent's
// and the scale that goes with it. Wrapped in another such geometry, the
// matrices multiply (outer times inner), the uniform flags are and-ed and the
// scales multiply. Texts go to the parent unchanged; the other primitives
// draw nothing, as the engine geometry's do. thread: the drawing pass's.
class KYCAD_API KcGiWorldGeometryImpWithEcs : public KcGiWorldGeometryImp
{
    KCRX_DECLARE_MEMBERS(KcGiWorldGeometryImpWithEcs);

public:
    // Takes the parent's world draw and builder. The scale is kept as its
    // absolute value. lifetime of `parent`: at least this geometry's.
    KcGiWorldGeometryImpWithEcs(KcGiWorldGeometryImp& parent, const KcGeMatrix3d& matrix, bool uniformScale,
                                double scale);
    ~KcGiWorldGeometryImpWithEcs() override;

    bool text(const KcGePoint3d& position, const KcGeVector3d& normal, double rotation, const char* text,
              int32_t length, bool raw, const KcGiTextStyle& style, int horizontalMode, int verticalMode,
              double scaledHeight) override;
    double getScaleValue() const override;
    KcGeMatrix3d getTransformMatrix() const override;
    bool isUniformScale() const { return m_uniformScale; }
    KcGiWorldGeometryImp& parent() const { return *m_parent; }

private:
    KcGeMatrix3d m_matrix;
    bool m_uniformScale;
    double m_scale;
    KcGiWorldGeometryImp* m_parent;
};
