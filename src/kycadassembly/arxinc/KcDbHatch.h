#pragma once

#include <memory>
#include <vector>

#include "KcArray.h"
#include "KcDbEntity.h"
#include "KcGePoint2d.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcGeCurve2d;

// A hatch: loops of edges or of polyline vertices in its plane, filled with
// a pattern. The least the drawing comparison needs: loops given by code and
// read back in both forms, the pattern's values, and the box of the loops as
// extents; the pattern lines, the drawing, the filing and the creation from
// files come with the hatch entity itself. thread: its database's.
class KYCAD_API KcDbHatch : public KcDbEntity
{
    KCRX_DECLARE_MEMBERS(KcDbHatch);

public:
    // Edge types of an edge loop.
    enum EdgeType
    {
        kLine = 1,
        kCirArc = 2,
        kEllArc = 3,
        kSpline = 4,
    };

    KcDbHatch();
    ~KcDbHatch() override;

    // Appends a loop of edges; the hatch takes copies of the curves, which
    // must be of the class their type names (KcGeLineSeg2d, KcGeCircArc2d,
    // KcGeEllipArc2d, KcGeNurbCurve2d). 3 when the counts differ or a curve
    // is null or of another class. Asserts write access.
    Kcad::ErrorStatus appendLoop(int32_t loopType, const KcArray<KcGeCurve2d*>& edges,
                                 const KcArray<int32_t>& edgeTypes);
    // Appends a polyline loop (a bulge for each vertex, or none).
    Kcad::ErrorStatus appendLoop(int32_t loopType, const KcArray<KcGePoint2d>& vertices,
                                 const KcArray<double>& bulges);

    int numLoops() const;
    // The edges of loop `index`; the pointers stay the hatch's and live as
    // long as the loop. 3 for an index out of range or a polyline loop.
    Kcad::ErrorStatus getLoopAt(int index, int32_t& loopType, KcArray<KcGeCurve2d*>& edges,
                                KcArray<int32_t>& edgeTypes) const;
    // The vertices and bulges of polyline loop `index`; 3 for an index out of
    // range or an edge loop.
    Kcad::ErrorStatus getLoopAt(int index, int32_t& loopType, KcArray<KcGePoint2d>& vertices,
                                KcArray<double>& bulges) const;

    // Getters assert read access, the setter write access.
    void setPattern(int32_t patternType, const char* patternName, double angle, double scale,
                    int32_t definitions);
    int32_t patternType() const;
    const char* patternName() const;
    double patternAngle() const;
    double patternScale() const;
    int numPatternDefinitions() const;
    int32_t hatchObjectType() const;
    int32_t gradientType() const;

    // The box of the loops (bulges and arcs included, curves sampled); 3
    // without loops.
    Kcad::ErrorStatus getGeomExtents(KcDbExtents& extents, bool useCache) const override;

private:
    struct Loop;
    std::vector<std::shared_ptr<const Loop>> m_loops;
    int32_t m_patternType = 1;
    KyStringA m_patternName = "SOLID";
    double m_patternAngle = 0.0;
    double m_patternScale = 1.0;
    int32_t m_definitions = 0;
    int32_t m_objectType = 0;
    int32_t m_gradientType = 0;
};
