#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KcGiSubEntityTraits.h"
#include "KcGiWorldDrawImp.h"
#include "KcGiWorldGeometryImp.h"

// One primitive a recording geometry was asked to draw: its name and its
// arguments in call order, points and vectors as three numbers each (2D
// points as two), whole numbers as doubles.
struct KyRecordedPrimitive
{
    std::string name;
    std::vector<double> args;

    KyRecordedPrimitive& add(double value);
    KyRecordedPrimitive& add(const KcGePoint2d& point);
    KyRecordedPrimitive& add(const KcGePoint3d& point);
    KyRecordedPrimitive& add(const KcGeVector3d& vector);
};

// Whether the primitive has that name and those arguments, each within `tol`.
::testing::AssertionResult isPrimitive(const KyRecordedPrimitive& primitive, const std::string& name,
                                       const std::vector<double>& args, double tol = 1e-9);

// A world geometry that keeps every primitive it is asked for and draws
// nothing. Primitives of later interfaces record through `record`.
class KyRecordingWorldGeometry : public KcGiWorldGeometryImp
{
public:
    bool line(const KcGePoint3d& start, const KcGePoint3d& end) override;
    bool circle(const KcGePoint3d& center, double radius, const KcGeVector3d& normal) override;
    bool Arc(const KcGePoint3d& center, double radius, double startAngle, double endAngle) override;
    bool circularArc(const KcGePoint3d& center, double radius, const KcGeVector3d& normal,
                     const KcGeVector3d& startVector, double sweepAngle) override;
    void Ellipse(const KcGePoint3d& center, double majorRadius, double minorRadius, double rotation,
                 double startAngle, double endAngle) override;
    bool xline(const KcGePoint3d& point, const KcGeVector3d& direction, int kind) override;

    // The names of the recorded primitives in order.
    std::vector<std::string> names() const;

    std::vector<KyRecordedPrimitive> primitives;

protected:
    // A new record of that name at the end of the list.
    KyRecordedPrimitive& record(const char* name);
};

// The geometry and traits a recording world draw hands out, made before the
// draw context that refers to them.
struct KyRecordingWorldDrawParts
{
    KyRecordingWorldGeometry recordedGeometry;
    KcGiSubEntityTraits recordedTraits;
};

// A world draw over a recording geometry, with the flags, regen type and
// current position a test gives it.
class KyRecordingWorldDraw : private KyRecordingWorldDrawParts, public KcGiWorldDrawImp
{
public:
    explicit KyRecordingWorldDraw(uint16_t flag = 0, KcGiRegenType regenType = kKcGiRegenForDisplay)
        : KcGiWorldDrawImp(recordedGeometry, recordedTraits, regenType, flag)
    {
    }

    KyRecordingWorldGeometry& recorder() { return recordedGeometry; }
    const std::vector<KyRecordedPrimitive>& primitives() const { return recordedGeometry.primitives; }
    std::vector<std::string> names() const { return recordedGeometry.names(); }
};
