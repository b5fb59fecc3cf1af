#include "KyRecordingWorldDraw.h"

#include <cmath>
#include <sstream>

KyRecordedPrimitive& KyRecordedPrimitive::add(double value)
{
    args.push_back(value);
    return *this;
}

KyRecordedPrimitive& KyRecordedPrimitive::add(const KcGePoint2d& point)
{
    return add(point.x).add(point.y);
}

KyRecordedPrimitive& KyRecordedPrimitive::add(const KcGePoint3d& point)
{
    return add(point.x).add(point.y).add(point.z);
}

KyRecordedPrimitive& KyRecordedPrimitive::add(const KcGeVector3d& vector)
{
    return add(vector.x).add(vector.y).add(vector.z);
}

::testing::AssertionResult isPrimitive(const KyRecordedPrimitive& primitive, const std::string& name,
                                       const std::vector<double>& args, double tol)
{
    bool same = primitive.name == name && primitive.args.size() == args.size();
    for (size_t i = 0; same && i < args.size(); ++i)
        same = std::fabs(primitive.args[i] - args[i]) <= tol;
    if (same)
        return ::testing::AssertionSuccess();
    std::ostringstream text;
    text << primitive.name << "(";
    for (size_t i = 0; i < primitive.args.size(); ++i)
        text << (i ? ", " : "") << primitive.args[i];
    text << ")";
    return ::testing::AssertionFailure() << "recorded " << text.str();
}

KyRecordedPrimitive& KyRecordingWorldGeometry::record(const char* name)
{
    primitives.push_back(KyRecordedPrimitive{name, {}});
    return primitives.back();
}

std::vector<std::string> KyRecordingWorldGeometry::names() const
{
    std::vector<std::string> all;
    for (const KyRecordedPrimitive& primitive : primitives)
        all.push_back(primitive.name);
    return all;
}

bool KyRecordingWorldGeometry::line(const KcGePoint3d& start, const KcGePoint3d& end)
{
    record("line").add(start).add(end);
    return true;
}

bool KyRecordingWorldGeometry::circle(const KcGePoint3d& center, double radius, const KcGeVector3d& normal)
{
    record("circle").add(center).add(radius).add(normal);
    return true;
}

bool KyRecordingWorldGeometry::Arc(const KcGePoint3d& center, double radius, double startAngle, double endAngle)
{
    record("Arc").add(center).add(radius).add(startAngle).add(endAngle);
    return true;
}

bool KyRecordingWorldGeometry::circularArc(const KcGePoint3d& center, double radius, const KcGeVector3d& normal,
                                           const KcGeVector3d& startVector, double sweepAngle)
{
    record("circularArc").add(center).add(radius).add(normal).add(startVector).add(sweepAngle);
    return true;
}

void KyRecordingWorldGeometry::Ellipse(const KcGePoint3d& center, double majorRadius, double minorRadius,
                                       double rotation, double startAngle, double endAngle)
{
    record("Ellipse").add(center).add(majorRadius).add(minorRadius).add(rotation).add(startAngle).add(endAngle);
}

bool KyRecordingWorldGeometry::xline(const KcGePoint3d& point, const KcGeVector3d& direction, int kind)
{
    record("xline").add(point).add(direction).add(kind);
    return true;
}
