/*
 * Implements the recording side of the test world draw. Each geometry override turns its call into
 * a KyRecordedPrimitive through record, which appends an entry holding the name and the current
 * geometry transform. The add overloads then flatten the arguments into doubles in call order.
 * Nothing is drawn, and every bool-returning override reports success. isPrimitive checks one
 * record against an expected name and argument list for gtest assertions, and names lists the
 * recorded names in order.
 */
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
    // A 2D point contributes two numbers, x then y; 3D points and vectors contribute three each.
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
    // A name or count mismatch fails before any argument is compared; otherwise each argument must
    // lie within tol, so with tol 1e-9 an expected 1 matches a recorded 1.0000000005 but not
    // 1.00001.
    bool same = primitive.name == name && primitive.args.size() == args.size();
    for (size_t i = 0; same && i < args.size(); ++i)
        same = std::fabs(primitive.args[i] - args[i]) <= tol;
    if (same)
        return ::testing::AssertionSuccess();
    // The failure message shows only what was recorded, formatted like line(0, 0, 0, 1, 1, 1), for
    // gtest to print beside the failed assertion.
    std::ostringstream text;
    text << primitive.name << "(";
    for (size_t i = 0; i < primitive.args.size(); ++i)
        text << (i ? ", " : "") << primitive.args[i];
    text << ")";
    return ::testing::AssertionFailure() << "recorded " << text.str();
}

KyRecordedPrimitive& KyRecordingWorldGeometry::record(const char* name)
{
    KyRecordedPrimitive primitive;
    primitive.name = name;
    // Without an attached world draw, the record keeps its default-constructed transform.
    if (GetWordDraw())
        primitive.transform = GetWordDraw()->GetGeometry()->getTransformMatrix();
    primitives.push_back(primitive);
    // The returned reference is usable only until the next record call, since push_back may move
    // the vector's elements; every caller here finishes its add chain before that.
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
    // A line from (0, 0, 0) to (1, 1, 0) records the args {0, 0, 0, 1, 1, 0}.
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

bool KyRecordingWorldGeometry::point(const KcGePoint3d& position)
{
    record("point").add(position);
    return true;
}

bool KyRecordingWorldGeometry::text(const KcGePoint3d& position, const KcGeVector3d& normal, double rotation,
                                    const char* text, int32_t length, bool raw, const KcGiTextStyle& style,
                                    int horizontalMode, int verticalMode, double scaledHeight)
{
    KyRecordedPrimitive& primitive = record("text");
    // The int and bool arguments go in as doubles, with raw becoming 0 or 1, so the list is
    // position (3), normal (3), rotation, length, raw, the two modes and scaledHeight: twelve
    // numbers in all.
    primitive.add(position).add(normal).add(rotation).add(length).add(raw).add(horizontalMode).add(verticalMode);
    primitive.add(scaledHeight);
    primitive.text = text ? text : "";
    KyRecordedTextStyle& kept = primitive.style;
    kept.fileName = style.fileName();
    kept.bigFontFileName = style.bigFontFileName();
    kept.textSize = style.textSize();
    kept.xScale = style.xScale();
    kept.obliquingAngle = style.obliquingAngle();
    kept.trackingPercent = style.trackingPercent();
    kept.backward = style.isBackward();
    kept.upsideDown = style.isUpsideDown();
    kept.vertical = style.isVertical();
    kept.overlined = style.isOverlined();
    kept.underlined = style.isUnderlined();
    // font reports the typeface through an out pointer that can stay null, in which case the
    // typeface is kept as an empty string.
    const char* typeface = nullptr;
    style.font(typeface, kept.bold, kept.italic, kept.charset, kept.pitchAndFamily);
    kept.typeface = typeface ? typeface : "";
    return true;
}

bool KyRecordingWorldGeometry::TextImp(const KcGePoint3d& position, const KcGeVector3d&, double rotation,
                                       double height, double widthFactor, double obliquingAngle, const char* text,
                                       bool upsideDown, bool backward, bool vertical, int horizontalMode,
                                       int verticalMode, int64_t fontId, int64_t bigFontId, const KcGeMatrix2d*,
                                       const char* typeface, bool, bool, int, int, double scaledHeight)
{
    // The normal, the 2D matrix and the bold, italic, charset and pitch arguments are not
    // recorded; the two 64-bit font ids are stored as doubles.
    KyRecordedPrimitive& primitive = record("TextImp");
    primitive.add(position).add(rotation).add(height).add(widthFactor).add(obliquingAngle).add(upsideDown);
    primitive.add(backward).add(vertical).add(horizontalMode).add(verticalMode).add(double(fontId));
    primitive.add(double(bigFontId)).add(scaledHeight);
    primitive.text = text ? text : "";
    primitive.style.typeface = typeface ? typeface : "";
    return true;
}

bool KyRecordingWorldGeometry::drawExDrawingEntity(
    const std::vector<ODDRAWING::stuODDrawingEntityGLExchangeData*>& records, int mode, double size)
{
    // Only the number of exchange records is kept, not their contents, followed by the mode and
    // the size.
    record("drawExDrawingEntity").add(double(records.size())).add(mode).add(size);
    return true;
}

bool KyRecordingWorldGeometry::drawExDrawingEntity_SimplifyData2d(
    const std::vector<ODDRAWING::stuODDrawingEntityGLExchangeSimplifyData2d*>& records, int mode, double size)
{
    record("drawExDrawingEntity_SimplifyData2d").add(double(records.size())).add(mode).add(size);
    return true;
}

bool KyRecordingWorldGeometry::Solid(const KcGePoint2d& first, const KcGePoint2d& second, const KcGePoint2d& third,
                                     const KcGePoint2d& fourth)
{
    record("Solid").add(first).add(second).add(third).add(fourth);
    return true;
}
