#pragma once

#include <cstdint>

#include "KcArray.h"
#include "KcCmColor.h"
#include "KcDbEntity.h"
#include "KcGeMatrix3d.h"
#include "KcGePoint2d.h"
#include "KyExport.h"

class KcDbHatchImp;
class KcGeCurve2d;

// A hatch: closed boundary loops in its own plane (polyline vertices with
// bulges, or edge curves it owns), pattern line definitions already rotated
// and scaled, the descriptive pattern values, a style that decides which
// loops take part, and the values of a gradient fill. The fields live in
// KcDbHatchImp. Every scalar but the pattern line angle is kept as a 32-bit
// float: a value read back is the nearest float to the one set.
//
// The plane is the entity normal with the elevation as its distance from the
// origin; a hatch whose normal is +Z is drawn and measured at z 0.
// Getters assert read access, setters write access. thread: its database's.
class KYCAD_API KcDbHatch : public KcDbEntity
{
    KCRX_DECLARE_MEMBERS(KcDbHatch);

public:
    enum HatchPatternType : uint8_t
    {
        kUserDefined = 0,
        kPreDefined = 1,
        kCustomDefined = 2,
    };
    // Which loops take part in drawing, extents and explode.
    enum HatchStyle : uint8_t
    {
        kNormal = 0,  // every loop
        kOuter = 1,   // loops with kLoopExternal or kLoopOutermost
        kIgnore = 2,  // loops with kLoopExternal
    };
    enum HatchObjectType : uint8_t
    {
        kHatchObject = 0,
        kGradientObject = 1,
    };
    enum GradientPatternType : uint8_t
    {
        kPreDefinedGradient = 0,
        kUserDefinedGradient = 1,
    };
    // Bits of a loop type.
    enum HatchLoopType : int32_t
    {
        kLoopDefault = 0,
        kLoopExternal = 0x01,   // the outer boundary
        kLoopPolyline = 0x02,   // held as vertices and bulges
        kLoopDetected = 0x04,   // made by boundary detection
        kLoopTextBox = 0x08,    // a text box: cuts its rectangle out of the pattern lines
        kLoopOutermost = 0x10,  // an outermost island
        kLoopUnfilled = 0x20,   // left out of solid and gradient fills
        kLoopExcluded = 0x80,   // left out of fills; an external one out of everything
    };
    // Edge types of an edge loop, each with the class of its curve.
    enum EdgeType : int32_t
    {
        kLine = 1,    // KcGeLineSeg2d
        kCirArc = 2,  // KcGeCircArc2d
        kEllArc = 3,  // KcGeEllipArc2d
        kSpline = 4,  // KcGeNurbCurve2d
    };

    // Pattern "SOLID" of type 1, scale and space 1, pixel size 2, style 0,
    // object type 0, no loops and no pattern lines.
    KcDbHatch();
    // Frees the loops with their edge curves.
    ~KcDbHatch() override;

    // lifetime: as long as the hatch.
    KcDbHatchImp* getKcDbHatchImp() const;

    // ---- loops ----
    // Appends an edge loop whose type is `loopType` without kLoopPolyline and
    // takes ownership of the curves. 3, taking nothing (the caller keeps its
    // curves), when there is no edge, the counts differ, or a curve is null,
    // of a type outside 1 to 4 or not of the class its type names.
    Kcad::ErrorStatus appendLoop(int32_t loopType, const KcArray<KcGeCurve2d*>& edges,
                                 const KcArray<int32_t>& edgeTypes);
    // Appends a polyline loop whose type is `loopType` plus kLoopPolyline.
    // Vertex i takes bulge i where there is one, else 0. 3 without a vertex.
    Kcad::ErrorStatus appendLoop(int32_t loopType, const KcArray<KcGePoint2d>& vertices,
                                 const KcArray<double>& bulges);
    // The input checks of appendLoop (3), then 2 for an index out of range;
    // else the loop at `index` (and its edge curves) is freed and replaced.
    Kcad::ErrorStatus setLoopAt(int index, int32_t loopType, const KcArray<KcGeCurve2d*>& edges,
                                const KcArray<int32_t>& edgeTypes);
    Kcad::ErrorStatus setLoopAt(int index, int32_t loopType, const KcArray<KcGePoint2d>& vertices,
                                const KcArray<double>& bulges);
    // Copies of the edge pointers and types of edge loop `index`; the curves
    // stay the hatch's (lifetime: until the loop is replaced or removed).
    // 2 for an index out of range or a polyline loop.
    Kcad::ErrorStatus getLoopAt(int index, int32_t& loopType, KcArray<KcGeCurve2d*>& edges,
                                KcArray<int32_t>& edgeTypes) const;
    // Copies of the vertices and bulges of polyline loop `index`; 2 for an
    // index out of range or an edge loop.
    Kcad::ErrorStatus getLoopAt(int index, int32_t& loopType, KcArray<KcGePoint2d>& vertices,
                                KcArray<double>& bulges) const;
    // 2 for an index out of range.
    Kcad::ErrorStatus removeLoopAt(int index);
    Kcad::ErrorStatus removeAllLoop();
    int numLoops() const;
    // 0 for an index out of range.
    int32_t loopTypeAt(int index) const;

    // ---- pattern ----
    // A null name gives an empty one; 0.
    Kcad::ErrorStatus setPattern(HatchPatternType patternType, const char* patternName);
    HatchPatternType patternType() const;
    // "" when empty. lifetime: until the name changes.
    const char* patternName() const;
    Kcad::ErrorStatus setPatternAngle(double angle);
    Kcad::ErrorStatus setPatternScale(double scale);
    Kcad::ErrorStatus setPatternSpace(double space);
    double patternAngle() const;
    double patternScale() const;
    double patternSpace() const;
    Kcad::ErrorStatus setPatternDouble(bool isDouble);
    bool patternDouble() const;
    // Appends a pattern line: direction `angle` (radians), a point of line 0,
    // the step from one line to the next, and dashes (positive drawn,
    // negative gap, 0 a dot; none for a continuous line). 0.
    Kcad::ErrorStatus addPatternDefinition(double angle, double baseX, double baseY, double offsetX, double offsetY,
                                           const KcArray<double>& dashes);
    // The values of line `index`, its dashes appended to `dashes`; 3 for an
    // index out of range.
    Kcad::ErrorStatus getPatternDefinitionAt(int index, double& angle, double& baseX, double& baseY,
                                             double& offsetX, double& offsetY, KcArray<double>& dashes) const;
    int numPatternDefinitions() const;
    Kcad::ErrorStatus clearPatternDefinition();
    // Multiplies the base point, offset and dashes of every pattern line by
    // `factor`; the pattern scale stays.
    void ScalePattern(double factor);
    // The pattern name starts with "SOLID" in any case.
    bool isSolid() const;

    // ---- style, object type, gradient ----
    Kcad::ErrorStatus setHatchStyle(HatchStyle style);
    HatchStyle hatchStyle() const;
    Kcad::ErrorStatus setHatchObjectType(HatchObjectType type);
    HatchObjectType hatchObjectType() const;
    bool isHatch() const;
    bool isGradient() const;
    // A null name gives an empty one; 0.
    Kcad::ErrorStatus setGradient(GradientPatternType gradientType, const char* gradientName);
    GradientPatternType gradientType() const;
    // "" when empty. lifetime: until the name changes.
    const char* gradientName() const;
    Kcad::ErrorStatus setGradientAngle(double angle);
    double gradientAngle() const;
    Kcad::ErrorStatus setGradientShift(double shift);
    double gradientShift() const;
    Kcad::ErrorStatus setShadeTintValue(double value);
    double getShadeTintValue() const;
    Kcad::ErrorStatus setGradientOneColorMode(bool oneColorMode);
    bool getGradientOneColorMode() const;
    // The colours replace the stored ones, the values (narrowed to float)
    // the stored values; the counts are not compared. The first colour is
    // the fill colour. 0.
    Kcad::ErrorStatus setGradientColors(const KcArray<KcCmColor>& colors, const KcArray<double>& values);
    // Copies of the stored colours and values; 0.
    Kcad::ErrorStatus getGradientColors(KcArray<KcCmColor>& colors, KcArray<double>& values) const;
    // Not available: 20050, nothing changed.
    Kcad::ErrorStatus setGradientColors(uint32_t count, const KcCmColor* colors, const float* values);
    Kcad::ErrorStatus getGradientColors(uint32_t& count, KcCmColor*& colors, float*& values) const;
    Kcad::ErrorStatus evaluateGradientColorAt(double value, KcCmColor& color) const;

    void setPixelSize(double size);
    double pixelSize() const;
    void setElevation(double elevation);
    double elevation() const;
    // A null name gives an empty one.
    void setMaterialFile(const char* fileName);
    const char* materialFile() const;

    // The plane-to-world matrix: the elevation along +Z (when |e| > 1e-10)
    // and, for a normal other than +Z, planeToWorld of the normal before it.
    // `isIdentity` tells whether the result is the identity.
    KcGeMatrix3d getEcs2Wcs(bool& isIdentity) const;

    // ---- entity ----
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    // 3, writing nothing, for more than 32767 pattern lines or a spline edge
    // with a list longer than that, which the record cannot count.
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
    // Nothing with FILLMODE 0; else the cached render data of an outside
    // drawing when there is any, else the fill or the pattern lines.
    bool worldDraw(KcGiWorldDraw* worldDraw) override;
    // One grip, the centre of the loops' box in the hatch plane; 3 when the
    // loops give no box.
    Kcad::ErrorStatus getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>& osnapModes,
                                    KcArray<int>& geomIds) const override;
    // Grip 0 moves the hatch by `offset` as transformBy does; 0.
    Kcad::ErrorStatus moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset) override;
    // The box of the loops that take part; 291 when they give none.
    Kcad::ErrorStatus getGeomExtents(KcDbExtents& extents, bool useCache) const override;
    // The XY part of `transform` applied to the loops and the pattern lines;
    // bulges, normal, elevation and the descriptive values stay. 0.
    Kcad::ErrorStatus transformBy(const KcGeMatrix3d& transform) override;
    // New entities owned by the caller, in the hatch plane: a KcDbLine per
    // pattern segment, or a closed KcDbPolyline per loop of a solid or
    // gradient hatch. 0, also when nothing could be made.
    Kcad::ErrorStatus explode(KcArray<void*>& pieces) const override;

private:
    // Asserts write access and forgets the cached extents.
    KcDbHatchImp* changingImp();
};
