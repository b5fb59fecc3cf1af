#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GraphUnitOpt.h"
#include "KcGeMatrix3d.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KcGiSubEntityTraitsImp.h"
#include "KcGiTextStyle.h"
#include "KcGiWorldDrawImp.h"
#include "KcGiWorldGeometryImp.h"
#include "SpaceData.h"

class KcDbDatabase;

// The values of the text style a text primitive was drawn with.
struct KyRecordedTextStyle
{
    std::string fileName;
    std::string bigFontFileName;
    double textSize = 0.0;
    double xScale = 0.0;
    double obliquingAngle = 0.0;
    double trackingPercent = 0.0;
    bool backward = false;
    bool upsideDown = false;
    bool vertical = false;
    bool overlined = false;
    bool underlined = false;
    std::string typeface;
    bool bold = false;
    bool italic = false;
    int charset = 0;
    int pitchAndFamily = 0;
};

// One primitive a recording geometry was asked to draw: its name and its
// arguments in call order, points and vectors as three numbers each (2D
// points as two), whole numbers as doubles.
struct KyRecordedPrimitive
{
    std::string name;
    std::vector<double> args;
    // The transform of the geometry the world draw handed out when the
    // primitive arrived: the identity, or the coordinate system an entity
    // installed for its own plane.
    KcGeMatrix3d transform;
    // Texts only: the string and the style.
    std::string text;
    KyRecordedTextStyle style;

    KyRecordedPrimitive& add(double value);
    KyRecordedPrimitive& add(const KcGePoint2d& point);
    KyRecordedPrimitive& add(const KcGePoint3d& point);
    KyRecordedPrimitive& add(const KcGeVector3d& vector);
};

// Whether the primitive has that name and those arguments, each within `tol`.
::testing::AssertionResult isPrimitive(const KyRecordedPrimitive& primitive, const std::string& name,
                                       const std::vector<double>& args, double tol = 1e-9);

// A world geometry that keeps every primitive it is asked for and draws
// nothing. Primitives of later interfaces record through `record`. The point
// entity's primitive is the engine's: it runs the point's display routine,
// whose primitives are recorded.
class KyRecordingWorldGeometry : public KcGiWorldGeometryImp
{
public:
    explicit KyRecordingWorldGeometry(GraphUnitOpt* builder = nullptr) : KcGiWorldGeometryImp(builder) {}

    bool line(const KcGePoint3d& start, const KcGePoint3d& end) override;
    using KcGiWorldGeometryImp::point;
    bool point(const KcGePoint3d& position) override;
    // Arguments: position, normal, rotation, length, raw, the two modes and
    // the scaled height; the string and the style go to their own fields.
    bool text(const KcGePoint3d& position, const KcGeVector3d& normal, double rotation, const char* text,
              int32_t length, bool raw, const KcGiTextStyle& style, int horizontalMode, int verticalMode,
              double scaledHeight) override;
    // What the engine's text primitives hand on. Arguments: position,
    // rotation, height, width factor, obliquing angle, the three flags, the
    // two modes, the two font ids and the scaled height; the string and the
    // typeface go to `text` and `style.typeface`.
    bool TextImp(const KcGePoint3d& position, const KcGeVector3d& normal, double rotation, double height,
                 double widthFactor, double obliquingAngle, const char* text, bool upsideDown, bool backward,
                 bool vertical, int horizontalMode, int verticalMode, int64_t fontId, int64_t bigFontId,
                 const KcGeMatrix2d* matrix, const char* typeface, bool bold, bool italic, int charset,
                 int pitchAndFamily, double scaledHeight) override;
    // Arguments: the number of records, the mode and the size.
    bool drawExDrawingEntity(const std::vector<ODDRAWING::stuODDrawingEntityGLExchangeData*>& records, int mode,
                             double size) override;
    bool drawExDrawingEntity_SimplifyData2d(
        const std::vector<ODDRAWING::stuODDrawingEntityGLExchangeSimplifyData2d*>& records, int mode,
        double size) override;
    bool Solid(const KcGePoint2d& first, const KcGePoint2d& second, const KcGePoint2d& third,
               const KcGePoint2d& fourth) override;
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

// A plain builder that notes the box (x, y, width, height) of each unit it
// is handed, then frees the unit as a plain builder does.
class KyBoxNotingBuilder : public GraphUnitOpt
{
public:
    using GraphUnitOpt::GraphUnitOpt;
    std::vector<std::vector<double>> boxes;

protected:
    void OnAddGraphUnitData(SpaceData::stuGraphUnit* unit) override
    {
        boxes.push_back({unit->dX, unit->dY, double(unit->fWidth), double(unit->fHeight)});
        GraphUnitOpt::OnAddGraphUnitData(unit);
    }
};

// The builder, geometry and traits a recording world draw hands out, made
// before the draw context that refers to them. The traits read the drawing's
// settings from the database; the builder and the traits serve the display handle.
struct KyRecordingWorldDrawParts
{
    KyRecordingWorldDrawParts(KcDbDatabase* database, void* displayHandle)
        : recordedBuilder(displayHandle), recordedGeometry(&recordedBuilder),
          recordedTraits(database, displayHandle, 1.0, false, nullptr, &recordedBuilder)
    {
    }

    KyBoxNotingBuilder recordedBuilder;
    KyRecordingWorldGeometry recordedGeometry;
    KcGiSubEntityTraitsImp recordedTraits;
};

// A world draw over a recording geometry, with the flags, regen type and
// current position a test gives it, and the point settings of a database.
class KyRecordingWorldDraw : private KyRecordingWorldDrawParts, public KcGiWorldDrawImp
{
public:
    explicit KyRecordingWorldDraw(uint16_t flag = 0, KcGiRegenType regenType = kKcGiRegenForDisplay)
        : KyRecordingWorldDrawParts(nullptr, nullptr),
          KcGiWorldDrawImp(&recordedGeometry, &recordedTraits, nullptr, regenType, flag)
    {
    }
    // lifetime of `database` and `displayHandle` (both may be null): at least the draw's.
    KyRecordingWorldDraw(KcDbDatabase* database, void* displayHandle)
        : KyRecordingWorldDrawParts(database, displayHandle),
          KcGiWorldDrawImp(&recordedGeometry, &recordedTraits, nullptr, kKcGiRegenForDisplay, 0)
    {
    }

    KyRecordingWorldGeometry& recorder() { return recordedGeometry; }
    KyBoxNotingBuilder& builder() { return recordedBuilder; }
    const std::vector<KyRecordedPrimitive>& primitives() const { return recordedGeometry.primitives; }
    std::vector<std::string> names() const { return recordedGeometry.names(); }
};
