#pragma once

#include <cstdint>

#include "KcGiSubEntityTraitsImp.h"
#include "KcGiWorldDraw.h"
#include "KcGiWorldGeometry.h"

// A world geometry of the engine's interface that is not the engine's own:
// every primitive draws nothing and answers true (0 for the tolerances).
// Tests derive from it to keep what they look at.
class KyForeignWorldGeometry : public KcGiWorldGeometry
{
public:
    bool line(const KcGePoint2d&, const KcGePoint2d&) override { return true; }
    bool line(const KcGePoint3d&, const KcGePoint3d&) override { return true; }
    bool circle(const KcGePoint3d&, double, const KcGeVector3d&) override { return true; }
    bool Arc(const KcGePoint3d&, double, double, double) override { return true; }
    bool circularArc(const KcGePoint3d&, double, const KcGeVector3d&, const KcGeVector3d&, double) override
    {
        return true;
    }
    bool lines3d(const KcArray<KcGePoint3d>&) override { return true; }
    bool point(const KcDbPoint&) override { return true; }
    bool point(const KcGePoint3d&) override { return true; }
    // Zero precision means the geometry asks for no sampling tolerance of its own.
    double getSamplePointsApproxPrecision(double) override { return 0.0; }
    bool text(const KcGiTextData&, const KcGiTextStyle&) override { return true; }
    bool text(const KcGePoint3d&, const KcGeVector3d&, double, const char*, int32_t, bool, const KcGiTextStyle&,
              int, int, double) override
    {
        return true;
    }
    bool text(const KcGePoint3d&, const KcGeVector3d&, double, double, double, double, const char*, int, int,
              double) override
    {
        return true;
    }
    using KcGiWorldGeometry::text;
    // It has no return value, so an ellipse is simply ignored.
    void Ellipse(const KcGePoint3d&, double, double, double, double, double) override {}
    bool pline(const KcDbPolyline&, uint32_t, uint32_t, bool) override { return true; }
    bool xline(const KcGePoint3d&, const KcGeVector3d&, int) override { return true; }
    bool polyline(uint32_t, const KcGePoint3d*, const KcGeVector3d* = nullptr, int64_t = -1) override
    {
        return true;
    }
    bool BlockReference() override { return true; }
    bool IsNewBrownerMode() override { return true; }
    bool Owner3D() override { return true; }
    double getCalcDisperseApproxEps(double) override { return 0.0; }
    bool lineXCLIPFRAME(const KcGePoint2d&, const KcGePoint2d&) override { return true; }
    // A scale of 1 and an identity matrix keep these calls from changing any coordinates the
    // caller computes.
    double getScaleValue() const override { return 1.0; }
    KcGeMatrix3d getTransformMatrix() const override { return KcGeMatrix3d::kIdentity; }
};

// A world draw of the engine's interface that is not the engine's own, over a
// foreign geometry and traits without a database.
class KyForeignWorldDraw : public KcGiWorldDraw
{
public:
    // Both members are mutable so these const accessors can hand out non-const references, as the
    // interface requires.
    KcGiSubEntityTraits& subEntityTraits() const override { return m_traits; }
    // Always reports a regeneration for display.
    KcGiRegenType regenType() const override { return kKcGiRegenForDisplay; }
    KcGiWorldGeometry& geometry() const override { return m_geometry; }
    uint16_t flag() const override { return 0; }
    // Only x and y are stored, so z keeps its earlier value.
    void setCurrentPostion(double x, double y) override
    {
        m_position.x = x;
        m_position.y = y;
    }
    const KcGePoint3d& getCurrentPostion() const override { return m_position; }

private:
    mutable KyForeignWorldGeometry m_geometry;
    // Traits with null pointers for everything but the 1.0 value, so they are tied to no database.
    mutable KcGiSubEntityTraitsImp m_traits{nullptr, nullptr, 1.0, false, nullptr, nullptr};
    KcGePoint3d m_position;
};
