#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "GraphUnitOpt.h"
#include "KcArray.h"
#include "KcCmColor.h"
#include "KcDbEntityImpExtentsCache.h"
#include "KcDbEntityImpODDrawing.h"
#include "KcGeMatrix3d.h"
#include "KcGePoint2d.h"
#include "KcadErrorStatus.h"
#include "KyDashedLine.h"
#include "KyExport.h"
#include "KyStringVariable.h"

class KcDbDwgFiler;
class KcDbHatch;
class KcDbPolyline;
class KcGeCurve2d;
class KcGeMatrix2d;
class KcGiWorldDrawImp;

// The fields of a hatch and what is computed from them: the loops' box, the
// transform, the filing, and the reduction of the loops to closed point
// loops that the fill, the pattern generator and explode work from.
//
// Loops are records owned through a list in insertion order. A polyline loop
// holds vertices and one bulge per vertex; an edge loop holds edge curves of
// types 1 to 4 (KcDbHatch::EdgeType), owned by the loop, and their types.
// Pattern lines are stored rotated and scaled; only they decide the pattern.
// The pattern-double and gradient one-colour flags take bits 0x2000 and
// 0x4000 of the object's flag word, which no base class uses.
class KYCAD_API KcDbHatchImp : public KcDbEntityImpODDrawing, public KcDbEntityImpExtentsCache
{
public:
    static constexpr uint16_t kPatternDouble = 0x2000;
    static constexpr uint16_t kGradientOneColorMode = 0x4000;
    // Status of a loop index out of range or a loop of the other form.
    static constexpr Kcad::ErrorStatus kLoopNotThere = Kcad::ErrorStatus(2);
    // Status of the gradient operations that are declared only.
    static constexpr Kcad::ErrorStatus kNotAvailable = Kcad::ErrorStatus(20050);
    // The most a record can count: signed 16-bit pattern lines, signed
    // 8-bit gradient colours and values.
    static constexpr int kMaxFiledPatternLines = 32767;
    static constexpr int kMaxFiledGradientEntries = 127;
    // Cached render data of an outside drawing is filed from this entity
    // file version on.
    static constexpr int kRenderDataFileVersion = 4;

    enum LoopForm : uint8_t
    {
        kPolylineForm = 1,
        kEdgeForm = 2,
    };

    struct stuHatchLoop
    {
        uint8_t form = kPolylineForm;
        uint8_t loopType = 0;
        KcArray<KcGePoint2d> vertices;
        KcArray<double> bulges;
        KcArray<KcGeCurve2d*> edges;
        KcArray<int32_t> edgeTypes;

        stuHatchLoop() = default;
        stuHatchLoop(const stuHatchLoop&) = delete;
        stuHatchLoop& operator=(const stuHatchLoop&) = delete;
        // Deletes the edge curves of types 1 to 4.
        ~stuHatchLoop();
    };

    // One family of parallel pattern lines: direction `angle` (radians),
    // line 0 through the base point, line i displaced by i x offset.
    struct stuPatternLine
    {
        double angle = 0.0;
        float baseX = 0.0f;
        float baseY = 0.0f;
        float offsetX = 0.0f;
        float offsetY = 0.0f;
        KcArray<float> dashes;
    };

    // What one collection of the loops gives: the ordered point loops (P)
    // with their inner flags in uiLoopKind (1 inner, 0 not), the running box
    // of all of them, the boundary pieces that clip pattern lines and the
    // outlines of text-box loops.
    struct stuCollectedLoops
    {
        std::vector<GraphUnitOpt::stuLoop> loops;
        double minX = 0.0;
        double minY = 0.0;
        double maxX = 0.0;
        double maxY = 0.0;
        bool first = true;
        std::vector<KcArray<KcGePoint2d>> edgeLists;
        std::vector<KcArray<KcGePoint2d>> textBoxLists;
    };

    explicit KcDbHatchImp(KcDbHatch* hatch);
    KcDbHatchImp(const KcDbHatchImp&) = delete;
    KcDbHatchImp& operator=(const KcDbHatchImp&) = delete;
    ~KcDbHatchImp() override;

    // ---- loops ----
    // The input checks of the public appendLoop forms: 0 when the loop may be made.
    static Kcad::ErrorStatus checkEdgeLoop(const KcArray<KcGeCurve2d*>& edges, const KcArray<int32_t>& edgeTypes);
    // A new loop record; the edge form takes the curves.
    static stuHatchLoop* newEdgeLoop(int32_t loopType, const KcArray<KcGeCurve2d*>& edges,
                                     const KcArray<int32_t>& edgeTypes);
    static stuHatchLoop* newPolylineLoop(int32_t loopType, const KcArray<KcGePoint2d>& vertices,
                                         const KcArray<double>& bulges);
    // Null for an index out of range.
    stuHatchLoop* loopAt(int index) const;
    // Puts `loop` in place of loop `index` (which must exist) and frees the old one.
    void replaceLoop(int index, stuHatchLoop* loop);
    void removeLoop(int index);
    void removeAllLoops();
    const std::list<stuHatchLoop*>& loops() const { return m_loops; }
    void appendLoopRecord(stuHatchLoop* loop) { m_loops.push_back(loop); }

    // ---- descriptive tests ----
    // The first five characters of the pattern name are "SOLID" in any case.
    bool isSolid() const;
    // The whole pattern name is "SOLID" in any case.
    bool isSolidName() const;
    // Object type 1, or a solid pattern: loops flagged unfilled or excluded
    // leave extents and explode.
    bool isFilledForExtents() const { return m_hatchObjectType == 1 || isSolid(); }
    // Object type 1 or 2, or a solid pattern.
    bool isFilledForDrawing() const { return m_hatchObjectType == 1 || m_hatchObjectType == 2 || isSolid(); }
    // Whether the style lets loop type `loopType` take part.
    bool passesStyle(uint8_t loopType) const;

    // ---- geometry ----
    // The matrix of KcDbHatch::getEcs2Wcs.
    KcGeMatrix3d ecsToWcs(bool& isIdentity) const;
    // The same matrix; true only when the normal is not
    // +Z (a hatch on +Z is drawn and measured at z 0).
    bool planeToWorldMatrix(KcGeMatrix3d& matrix) const;
    // The box of the loops that take part, in the hatch plane. 291 when
    // nothing was added or the box is zero wide or high within 1e-6.
    Kcad::ErrorStatus loopExtents(double& minX, double& minY, double& maxX, double& maxY) const;
    // The XY part of `transform` on vertices, edges and pattern lines.
    void transformBy(const KcGeMatrix3d& transform);
    // Base point as a point, offset as a vector, the angle turned and the
    // dashes scaled by the image of the line's unit direction.
    void transformPatternLines(const KcGeMatrix2d& matrix);
    void scalePattern(double factor);

    // ---- filing ----
    // The record can count the pattern lines and the lists of every spline edge.
    bool fitsRecord() const;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const;
    // Stops at the first read that fails and answers its status; a count
    // below 0, a loop form other than 1 and 2, or a spline edge the curve
    // definition refuses answers 3.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer);

    // ---- display ----
    // The fill or the pattern lines of `hatch` into `builder`, with the
    // display parameters the caller has set; `matrix` (may be null) maps the
    // hatch plane into drawing coordinates. True.
    static bool drawToGraphUnits(const KcDbHatchImp* hatch, KcGiWorldDrawImp* worldDraw, GraphUnitOpt* builder,
                                 const KcGeMatrix3d* matrix);
    // Collects the loops: the style filter, the loop bits (fill bits only
    // when `fill`), the conversion to point loops through `builder` (through
    // `matrix` when given), with the island test of plain polyline loops
    // when `islandTest`, and the ordering. Loops whose conversion fails are
    // left out.
    void collectLoops(GraphUnitOpt* builder, const KcGeMatrix3d* matrix, bool fill, bool islandTest,
                      stuCollectedLoops& out) const;
    // A closed KcDbPolyline per collected loop; needs the active document's
    // display handle. True when one was made. The polylines belong to the caller.
    bool boundaryPolylines(std::vector<KcDbPolyline*>& polylines) const;
    // The pattern segments in the hatch plane (through `matrix` when given)
    // of a hatch that is not a fill; needs the active document's display
    // handle. True when generation gave at least one segment.
    bool patternSegments(KcArray<Ky::stuLineSeg>& segments, const KcGeMatrix3d* matrix) const;
    // The pattern of a non-solid name over the collected loops; 0, or 291
    // when generation failed.
    Kcad::ErrorStatus generatePatternLines(const stuCollectedLoops& collected, KcArray<Ky::stuLineSeg>& segments,
                                           const KcGeMatrix3d* matrix, double z) const;
    // Reduce one loop to a closed point loop; true for more than 2 points.
    bool polylineLoopToPoints(const stuHatchLoop& loop, const KcGeMatrix3d* matrix, GraphUnitOpt* builder,
                              stuCollectedLoops& collected, GraphUnitOpt::stuLoop& out) const;
    bool edgeLoopToPoints(const stuHatchLoop& loop, const KcGeMatrix3d* matrix, GraphUnitOpt* builder,
                          stuCollectedLoops& collected, GraphUnitOpt::stuLoop& out) const;
    // The entities of KcDbHatch::explode; `pieces` takes them.
    void explodeToEntities(KcArray<void*>& pieces) const;

    std::vector<stuPatternLine> m_patternLines;
    KcArray<KcCmColor> m_gradientColors{0, 8};
    KcArray<float> m_gradientValues{0, 8};
    float m_patternAngle = 0.0f;
    float m_patternScale = 1.0f;
    float m_patternSpace = 1.0f;
    float m_shadeTintValue = 0.0f;
    float m_gradientShift = 0.0f;
    float m_gradientAngle = 0.0f;
    float m_pixelSize = 2.0f;
    float m_elevation = 0.0f;
    KyStringVariable m_patternName;
    KyStringVariable m_gradientName;
    KyStringVariable m_materialFile;
    uint8_t m_patternType = 1;
    uint8_t m_hatchStyle = 0;
    uint8_t m_hatchObjectType = 0;
    uint8_t m_gradientType = 0;

private:
    std::list<stuHatchLoop*> m_loops;
};
