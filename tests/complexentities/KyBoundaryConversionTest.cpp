/*
 * Tests conversion between drawing entities and kernel curves. XXXCDWGToGeo::ConvertEntity turns
 * arcs, polylines, ellipses and text into chains of KyQx curves. MakeNurbs builds a KyYtx from
 * degree, control points and knots. XXXCGeoToDWG::Convert writes a KyXlLj chain into a hatch as
 * either a polyline loop or an edge loop. The results are flattened into short strings, so each
 * case compares one line of status, curve kinds or loop types. A last test checks
 * Ky::intersectCircleAndSegment2d against hand-worked crossings.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "KcDbArc.h"
#include "KcDbEllipse.h"
#include "KcDbHatch.h"
#include "KcDbPolyline.h"
#include "KcDbText.h"
#include "KyEngineFixture.h"
#include "complexentities/KyBoundaryConversion.h"
#include "complexentities/KyCircleSegmentIntersection.h"
#include "curvekernel/KyTyQx.h"
#include "curvekernel/KyXlLj.h"
#include "curvekernel/KyYtx.h"
#include "curvekernel/KyZx.h"

namespace
{
// "status: kind/param span, ..." of the chains an entity converts to.
std::string convertedChains(const KcDbEntity& entity)
{
    // The status comes first. Then, for each chain, a colon and the kind of every curve, tagged
    // "(empty)" when its length is at most 1e-6.
    XXXCDWGToGeo converter;
    KyXlLjLb chains;
    std::string text = std::to_string(converter.ConvertEntity(entity, chains));
    for (int32_t c = 0; c < chains.count(); ++c) {
        const auto* chain = static_cast<const KyXlLj*>(chains.at(c));
        text += ":";
        for (int32_t i = 0; i < chain->count(); ++i) {
            const KyQx* curve = chain->curveAt(i);
            double length = 0.0;
            // The returned status is ignored; length stays 0.0 if nothing is written, which marks
            // the curve empty.
            curve->length(length);
            text += " " + std::to_string(curve->kind()) + (length > 1e-6 ? "" : "(empty)");
        }
    }
    return text;
}

std::unique_ptr<KcDbPolyline> polylineOf(std::initializer_list<KcGePoint2d> points, std::initializer_list<double> bulges,
                                         bool closed)
{
    auto polyline = std::make_unique<KcDbPolyline>();
    auto bulge = bulges.begin();
    for (const KcGePoint2d& point : points)
        polyline->addVertexAt(point, bulge != bulges.end() ? *bulge++ : 0.0);
    polyline->setClosed(closed);
    return polyline;
}

// "loop type form edge-types..." of every loop the hatch holds.
std::string hatchLoops(const KcDbHatch& hatch)
{
    std::string text;
    for (int i = 0; i < hatch.numLoops(); ++i) {
        int32_t type = 0;
        KcArray<KcGeCurve2d*> edges;
        KcArray<int32_t> types;
        KcArray<KcGePoint2d> vertices;
        KcArray<double> bulges;
        // The polyline form is tried first, then the edge form; a loop that reads as neither adds
        // no text.
        if (hatch.getLoopAt(i, type, vertices, bulges) == Kcad::eOk) {
            text += "polyline " + std::to_string(type) + " vertices " + std::to_string(vertices.length()) + ";";
        } else if (hatch.getLoopAt(i, type, edges, types) == Kcad::eOk) {
            text += "edges " + std::to_string(type);
            for (int32_t k = 0; k < types.length(); ++k)
                text += " " + std::to_string(types[k]);
            text += ";";
        }
    }
    return text;
}

// Converts the chain into a new hatch: "status | loops".
std::string chainToHatch(KyXlLj& chain, int32_t loopType)
{
    // update() is called on the chain before it is converted.
    chain.update();
    KcDbHatch hatch;
    const int status = XXXCGeoToDWG().Convert(chain, loopType, hatch);
    return std::to_string(status) + " | " + hatchLoops(hatch);
}

int makeNurbsStatus(int degree, int points, int knots)
{
    KcArray<KcGePoint3d> control;
    for (int i = 0; i < points; ++i)
        control.append(KcGePoint3d(i, i % 2, 0));
    KcArray<double> knotValues;
    for (int i = 0; i < knots; ++i)
        knotValues.append(i);
    KyYtx* spline = nullptr;
    const int status = XXXCDWGToGeo::MakeNurbs(degree, control, knotValues, KcArray<double>(), spline);
    // Deleted whether or not MakeNurbs set it; deleting nullptr does nothing.
    delete spline;
    return status;
}
} // namespace

using BoundaryConversion = EngineTest;

TEST_F(BoundaryConversion, EntitiesBecomeKernelChainsAndChainsBecomeHatchLoops)
{
    struct Case
    {
        const char* input;
        std::function<std::string()> convert;
        std::string expected;
    };
    // Expected results: the repeated vertex is dropped, so five vertices closed make four curves
    // of kind 0. The 1e-12 bulge still gives kind 0 next to kind 4 for the bulge of 1. One vertex
    // gives 2100, as do six points with six knots and degree 10. Text gives -1.
    const Case cases[] = {
        {"arc with start angle 6 and end angle 1",
         [] {
             // Centre (1, 2, 3), radius 5, start angle 6, end angle 1.
             KcDbArc arc(KcGePoint3d(1, 2, 3), 5, 6, 1);
             XXXCDWGToGeo converter;
             KyXlLjLb chains;
             const int status = converter.ConvertEntity(arc, chains);
             const KyQx* curve = static_cast<KyXlLj*>(chains.at(0))->curveAt(0);
             const double sweep = curve->endParam() - curve->startParam();
             // The end angle is below the start, so the sweep wraps past zero. The == comparison
             // demands exactly the arithmetic end + 6.2831853071796 − start.
             return std::to_string(status) + (sweep == 1 + 6.2831853071796 - 6 ? " exact sweep" : " other sweep");
         },
         "0 exact sweep"},
        {"closed polyline with a repeated vertex",
         [] { return convertedChains(*polylineOf({{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}, {}, true)); },
         "0: 0 0 0 0"},
        {"polyline segment whose bulge cannot form an arc",
         [] { return convertedChains(*polylineOf({{0, 0}, {10, 0}, {10, 10}}, {1e-12, 1.0}, false)); }, "0: 0 4"},
        {"polyline of one vertex", [] { return convertedChains(*polylineOf({{0, 0}}, {}, false)); }, "2100"},
        {"spline with as many control points as knots", [] { return std::to_string(makeNurbsStatus(3, 6, 6)); },
         "2100"},
        {"spline of degree 10", [] { return std::to_string(makeNurbsStatus(10, 12, 23)); }, "2100"},
        {"a text entity", [] { return convertedChains(KcDbText(KcGePoint3d(0, 0, 0), "A", KcDbObjectId::kNull, 1, 0)); },
         "-1"},
        {"chain of three segments and one arc, loop type 5",
         [] {
             KyXlLj chain;
             // Three KyZx pieces and one KyTyQx with bulge 0.5 close the square. Asked for loop
             // type 5, the chain comes back as a polyline loop whose type reads 7, with one vertex
             // per curve.
             chain.appendCurve(new KyZx(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0)), true);
             chain.appendCurve(new KyZx(KcGePoint3d(10, 0, 0), KcGePoint3d(10, 10, 0)), true);
             int status = 0;
             chain.appendCurve(new KyTyQx(KcGePoint3d(10, 10, 0), KcGePoint3d(0, 10, 0), 0.5, KcGeVector3d::kZAxis,
                                          status),
                               true);
             chain.appendCurve(new KyZx(KcGePoint3d(0, 10, 0), KcGePoint3d(0, 0, 0)), true);
             return chainToHatch(chain, 5);
         },
         "0 | polyline 7 vertices 4;"},
        {"chain with an elliptical arc",
         [] {
             KyXlLj chain;
             chain.appendCurve(new KyZx(KcGePoint3d(-10, 0, 0), KcGePoint3d(10, 0, 0)), true);
             // Centre at the origin, major axis 10 along x, minor axis 4 along y, from parameter 0
             // to π. Together with the line it gives an edge loop of type 4 with edge types 1 and
             // 3.
             chain.appendCurve(new KyTyQx(KcGePoint3d(0, 0, 0), KcGeVector3d(10, 0, 0), KcGeVector3d(0, 4, 0), 0,
                                          3.141592653589793),
                               true);
             return chainToHatch(chain, 4);
         },
         "0 | edges 4 1 3;"},
        {"ellipse with an axis of 1e-6",
         [] {
             KyXlLj chain;
             chain.appendCurve(new KyZx(KcGePoint3d(-10, 0, 0), KcGePoint3d(10, 0, 0)), true);
             // With a minor axis of 1e-6, the conversion fails with -1 and the hatch receives no
             // loops.
             chain.appendCurve(new KyTyQx(KcGePoint3d(0, 0, 0), KcGeVector3d(10, 0, 0), KcGeVector3d(0, 1e-6, 0), 0,
                                          3.141592653589793),
                               true);
             return chainToHatch(chain, 4);
         },
         "-1 | "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.convert(), c.expected) << c.input;
}

TEST_F(BoundaryConversion, EllipsesAndSplinesConvertBothWaysAlongTheirRange)
{
    // A half ellipse and a cubic spline closed by a line: an edge loop of a
    // line, an elliptical arc and a spline.
    KcDbEllipse ellipse(KcGePoint3d(0, 0, 7), KcGeVector3d::kZAxis, KcGeVector3d(10, 0, 0), 0.5, 0, 3.141592653589793);
    XXXCDWGToGeo converter;
    KyXlLjLb chains;
    ASSERT_EQ(converter.ConvertEntity(ellipse, chains), 0);
    const KyQx* arc = static_cast<KyXlLj*>(chains.at(0))->curveAt(0);
    KcGePoint3d end;
    ASSERT_EQ(arc->endPoint(end), 0);
    // Starting at +x and running counter-clockwise by π ends at -x. The z of 7 is not kept.
    EXPECT_NEAR(end.distanceTo(KcGePoint3d(-10, 0, 0)), 0.0, 1e-9) << "flat, counter-clockwise";

    KcArray<KcGePoint3d> control;
    for (const KcGePoint3d& p : {KcGePoint3d(-10, 0, 0), KcGePoint3d(-5, -8, 0), KcGePoint3d(5, -8, 0),
                                 KcGePoint3d(10, 0, 0)})
        control.append(p);
    KcArray<double> knots;
    // Four zeros and four ones clamp the cubic, so it ends at its last control point, (10, 0, 0).
    for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0})
        knots.append(k);
    KyYtx* spline = nullptr;
    ASSERT_EQ(XXXCDWGToGeo::MakeNurbs(3, control, knots, KcArray<double>(), spline), 0);
    KcGePoint3d splineEnd;
    ASSERT_EQ(spline->endPoint(splineEnd), 0);
    EXPECT_NEAR(splineEnd.distanceTo(KcGePoint3d(10, 0, 0)), 0.0, 1e-9) << "the clamped knots continue by period";

    KyXlLj loop;
    // The spline runs below the x axis from (-10, 0) to (10, 0), and the half ellipse returns over
    // the top from (10, 0) to (-10, 0), closing the loop.
    loop.appendCurve(spline, true);
    loop.appendCurve(arc->clone(), true);
    KcDbHatch hatch;
    ASSERT_EQ(chainToHatch(loop, 5), "0 | edges 5 4 3;");
}

TEST_F(BoundaryConversion, CircleAndSegmentMeetThroughTheKernel)
{
    struct Case
    {
        KcGePoint2d start, end;
        std::vector<KcGePoint2d> expected;
    };
    // Circle of radius 5 at the origin. y = 0 crosses at ±5; y = 7 misses; y = 5 touches once at
    // (0, 5); the segment from (0, 0) to (10, 0) reaches only the crossing at x = 5.
    const Case cases[] = {
        {{-10, 0}, {10, 0}, {{-5, 0}, {5, 0}}},
        {{-10, 7}, {10, 7}, {}},
        {{-10, 5}, {10, 5}, {{0, 5}}},
        {{0, 0}, {10, 0}, {{5, 0}}},
    };
    for (const Case& c : cases) {
        KcArray<KcGePoint2d> found;
        const bool met = Ky::intersectCircleAndSegment2d(c.start, c.end, KcGePoint2d(0, 0), 5, found);
        EXPECT_EQ(met, !c.expected.empty());
        ASSERT_EQ(found.length(), int32_t(c.expected.size())) << c.start.y;
        // The order of the found points is not fixed, so they are sorted by x before comparing.
        std::vector<KcGePoint2d> sorted(found.begin(), found.end());
        std::sort(sorted.begin(), sorted.end(), [](const KcGePoint2d& a, const KcGePoint2d& b) { return a.x < b.x; });
        for (size_t i = 0; i < sorted.size(); ++i)
            EXPECT_NEAR(sorted[i].distanceTo(c.expected[i]), 0.0, 1e-7) << c.start.y;
    }
}
