/*
 * Tests that the base curve class, and a ray, answer every curve query with a fixed status and
 * write to none of its outputs, and that concrete curves split, measure, copy and read as
 * expected. `everyQuery` binds each query to one shared `Outputs` and pairs it with the status the
 * base gives. `expectNoQueryAnswered` runs that table on a curve and then compares the outputs
 * with a fresh `Outputs`, so a query that writes anything is caught even when its status is right.
 * The filer test pairs a factory with a field comparator for each class, looks up that class by
 * name, makes a blank object of it and copies into it through a filer.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KcDbArc.h"
#include "KcDbCircle.h"
#include "KcDbCurve.h"
#include "KcDbDwgFilerImplement.h"
#include "KcDbEllipse.h"
#include "KcDbLine.h"
#include "KcDbRay.h"
#include "KcDbXline.h"
#include "KcGeMatrix3d.h"
#include "KcRxClass.h"
#include "KyEntityTestSupport.h"

namespace
{
using Curve = EntityTest;

// Every curve query of the base, with what the base answers.
struct Query
{
    // Printed after the curve's class name when the status differs, so a failure names both the
    // class and the query.
    const char* name;
    // Runs one query on the curve it is given, writing into the `Outputs` that was bound when the
    // table was built.
    std::function<Kcad::ErrorStatus(const KcDbCurve&)> call;
    Kcad::ErrorStatus expected;
};

// The outputs the queries write to; each starts with a value no query makes.
struct Outputs
{
    double value = 42.5;
    KcGePoint3d point{7, 8, 9};
    KcGeVector3d vector{1, 2, 3};
    KcArray<void*> curves;
    KcArray<KcGePoint3d> points;
    KcArray<double> params;
};

// `out` is taken by reference and every entry writes into it, so the caller must keep `out` alive
// for as long as it runs the returned calls.
std::vector<Query> everyQuery(Outputs& out)
{
    // Serves as the point argument of the point queries and as the side point of
    // `getOffsetCurvesEx`.
    const KcGePoint3d at(1, 1, 0);
    KcArray<KcGePoint3d> cutPoints;
    cutPoints.append(at);
    KcArray<double> cutParams;
    cutParams.append(0.5);
    // The queries run after this returns: they keep copies of the arguments.
    return {
        {"getStartParam", [=, &out](const KcDbCurve& c) { return c.getStartParam(out.value); }, Kcad::eNotApplicable},
        {"getEndParam", [=, &out](const KcDbCurve& c) { return c.getEndParam(out.value); }, Kcad::eNotApplicable},
        {"getStartPoint", [=, &out](const KcDbCurve& c) { return c.getStartPoint(out.point); }, Kcad::eNotApplicable},
        {"getEndPoint", [=, &out](const KcDbCurve& c) { return c.getEndPoint(out.point); }, Kcad::eNotApplicable},
        {"getPointAtParam", [=, &out](const KcDbCurve& c) { return c.getPointAtParam(0.5, out.point); },
         Kcad::eNotApplicable},
        {"getParamAtPoint", [=, &out](const KcDbCurve& c) { return c.getParamAtPoint(at, out.value); },
         Kcad::eNotApplicable},
        {"getDistAtParam", [=, &out](const KcDbCurve& c) { return c.getDistAtParam(0.5, out.value); },
         Kcad::eNotApplicable},
        {"getParamAtDist", [=, &out](const KcDbCurve& c) { return c.getParamAtDist(0.5, out.value); },
         Kcad::eNotApplicable},
        {"getDistAtPoint", [=, &out](const KcDbCurve& c) { return c.getDistAtPoint(at, out.value); },
         Kcad::eNotApplicable},
        {"getPointAtDist", [=, &out](const KcDbCurve& c) { return c.getPointAtDist(0.5, out.point); },
         Kcad::eNotApplicable},
        {"getFirstDeriv at a point", [=, &out](const KcDbCurve& c) { return c.getFirstDeriv(at, out.vector); },
         Kcad::eNotApplicable},
        {"getFirstDeriv at a parameter", [=, &out](const KcDbCurve& c) { return c.getFirstDeriv(0.5, out.vector); },
         Kcad::eNotApplicable},
        {"getClosestPointTo along a normal",
         [=, &out](const KcDbCurve& c) { return c.getClosestPointTo(at, KcGeVector3d::kZAxis, out.point, true); },
         Kcad::eNotApplicable},
        {"getClosestPointTo", [=, &out](const KcDbCurve& c) { return c.getClosestPointTo(at, out.point, true); },
         Kcad::eNotApplicable},
        {"getOffsetCurves", [=, &out](const KcDbCurve& c) { return c.getOffsetCurves(1.0, out.curves); },
         Kcad::eInvalidInput},
        {"getOffsetCurvesEx", [=, &out](const KcDbCurve& c) { return c.getOffsetCurvesEx(1.0, out.curves, at); },
         Kcad::eInvalidInput},
        {"getSplitCurves at points", [&, cutPoints](const KcDbCurve& c) { return c.getSplitCurves(cutPoints, out.curves); },
         Kcad::eInvalidInput},
        {"getSplitCurves at parameters",
         [&, cutParams](const KcDbCurve& c) { return c.getSplitCurves(cutParams, out.curves); }, Kcad::eInvalidInput},
        {"getArea", [=, &out](const KcDbCurve& c) { return c.getArea(out.value); }, Kcad::eNotApplicable},
        {"getSamplePoints", [=, &out](const KcDbCurve& c) { return c.getSamplePoints(0.1, out.points, out.params); },
         Kcad::eNotApplicable},
    };
}

// Every query shares one `Outputs`, so the final comparison with a default `Outputs` proves that
// no query in the whole table wrote anything.
void expectNoQueryAnswered(const KcDbCurve& curve)
{
    Outputs out;
    for (const Query& query : everyQuery(out))
        EXPECT_EQ(query.call(curve), query.expected) << curve.isA()->name() << " " << query.name;
    Outputs untouched;
    EXPECT_EQ(out.value, untouched.value);
    EXPECT_EQ(out.point, untouched.point);
    // The z coordinate is also checked on its own, apart from the point comparison.
    EXPECT_EQ(out.point.z, untouched.point.z);
    EXPECT_EQ(out.vector, untouched.vector);
    // Offset and split queries would append entity pointers here, so an empty array means they
    // made no curves.
    EXPECT_TRUE(out.curves.isEmpty());
    EXPECT_TRUE(out.points.isEmpty());
    EXPECT_TRUE(out.params.isEmpty());
}

TEST_F(Curve, ACurveMadeByItsClassAnswersNoQueryAndWritesNothing)
{
    // `create` needs the class descriptor to be registered, and the assert stops the test before
    // it would dereference null.
    ASSERT_NE(KcDbCurve::desc(), nullptr);
    KcRxObject* made = KcDbCurve::desc()->create();
    // `cast` gives null when the made object is not a curve, and the next assert catches that.
    KcDbCurve* curve = KcDbCurve::cast(made);
    ASSERT_NE(curve, nullptr);
    EXPECT_STREQ(curve->isA()->name(), "KcDbCurve");
    // The class hierarchy puts the curve class directly under `KcDbEntity`.
    EXPECT_STREQ(curve->isA()->GetParent()->name(), "KcDbEntity");
    expectNoQueryAnswered(*curve);
    // The made object is owned through this raw pointer and is deleted through its `KcRxObject`
    // pointer.
    delete made;
}

TEST_F(Curve, ARayAnswersNoQueryAndRefusesToBeTransformed)
{
    KcDbRay ray;
    ray.setBasePoint(KcGePoint3d(1, 2, 3));
    ray.setUnitDir(KcGeVector3d(0, 1, 0));
    expectNoQueryAnswered(ray);

    // Translation, mirroring and object snaps all return `eInvalidInput`, and the two checks below
    // confirm that none of them moved the ray.
    EXPECT_EQ(ray.transformBy(KcGeMatrix3d::translation(KcGeVector3d(5, 5, 5))), Kcad::eInvalidInput);
    EXPECT_EQ(ray.Mirror(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0)), Kcad::eInvalidInput);
    KcArray<KcGePoint3d> snaps;
    KcArray<int> ids;
    EXPECT_EQ(ray.getOsnapPoints(KcDb::kOsModeEnd, 0, KcGePoint3d(), KcGePoint3d(), KcGeMatrix3d(), snaps, ids),
              Kcad::eInvalidInput);
    EXPECT_EQ(ray.basePoint(), KcGePoint3d(1, 2, 3));
    EXPECT_EQ(ray.unitDir(), KcGeVector3d(0, 1, 0));

    KcArray<KcGePoint3d> grips;
    // The same `ids` array receives both index outputs.
    ray.getGripPoints(grips, ids, ids);
    // A ray offers a single grip, at its base point.
    ASSERT_EQ(grips.length(), 1);
    EXPECT_EQ(grips[0], KcGePoint3d(1, 2, 3));
    KcArray<int> moved;
    moved.append(1);
    // Index 1 is past the only grip, so this move leaves the base point where it was.
    ray.moveGripPointsAt(moved, KcGeVector3d(1, 0, 0));
    EXPECT_EQ(ray.basePoint(), KcGePoint3d(1, 2, 3));
    moved[0] = 0;
    // Index 0 is the base grip, so the base point becomes (1,2,3) + (1,0,0) = (2,2,3).
    ray.moveGripPointsAt(moved, KcGeVector3d(1, 0, 0));
    EXPECT_EQ(ray.basePoint(), KcGePoint3d(2, 2, 3));
    // A default ray has the zero vector as its direction.
    EXPECT_EQ(KcDbRay().unitDir(), KcGeVector3d(0, 0, 0));
}

TEST_F(Curve, SplittingAppendsBehindTheCurvesTheArrayHolds)
{
    KcDbLine earlier;
    KcArray<void*> curves;
    // Stored as a `KcDbEntity*` cast to `void*`, the same form the split pieces are deleted
    // through below.
    curves.append(static_cast<KcDbEntity*>(&earlier));
    KcDbLine line(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0));
    KcArray<double> params;
    params.append(0.5);
    // A cut at parameter 0.5 makes two pieces, which land after the one earlier entry, giving 3 in
    // all.
    ASSERT_EQ(line.getSplitCurves(params, curves), Kcad::eOk);
    ASSERT_EQ(curves.length(), 3);
    EXPECT_EQ(curves[0], static_cast<KcDbEntity*>(&earlier));
    // The loop starts at 1 because `earlier` lives on the stack; only the pieces the split made
    // are deleted.
    for (int32_t i = 1; i < curves.length(); ++i)
        delete static_cast<KcDbEntity*>(curves[i]);
}

TEST_F(Curve, APointNearestToAnEndIsAsFarAlongAsThatEnd)
{
    // The quarter of the ellipse with radii 2 and 1.
    constexpr double kQuarterLength = 2.422112055136947;
    const KcDbLine line(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0));
    // The major axis (2,0,0) with ratio 0.5 gives radii 2 and 1, and the angles 0 to pi/2 give the
    // first quarter.
    const KcDbEllipse quarter(KcGePoint3d(0, 0, 0), KcGeVector3d::kZAxis, KcGeVector3d(2, 0, 0), 0.5, 0.0,
                              1.5707963267948966);
    struct Case
    {
        const char* what;
        const KcDbCurve* curve;
        KcGePoint3d point;
        double dist;
    } cases[] = {
        {"line, past its end", &line, {15, 3, 0}, 10.0},
        {"line, before its start", &line, {-5, 3, 0}, 0.0},
        {"line, beside it", &line, {4, 3, 0}, 4.0},
        {"elliptical arc, past its start", &quarter, {3, -1, 0}, 0.0},
        {"elliptical arc, past its end", &quarter, {-5, 0.5, 0}, kQuarterLength},
    };
    for (const Case& c : cases) {
        // Preset away from every expected value, so a call that returns `eOk` without writing
        // fails the near check.
        double dist = 42.0;
        EXPECT_EQ(c.curve->getDistAtPoint(c.point, dist), Kcad::eOk) << c.what;
        EXPECT_NEAR(dist, c.dist, 1e-6) << c.what;
    }
}

// A curve of each class with fields away from their defaults, and how to
// tell two of them apart.
struct FiledCurve
{
    const char* className;
    // Returns a new curve that the caller owns.
    std::function<KcDbCurve*()> make;
    // Casts both curves to the entry's class and compares each field that `make` set.
    std::function<void(const KcDbCurve&, const KcDbCurve&)> expectSame;
};

TEST_F(Curve, EachCurveClassKeepsItsFieldsThroughACopyFiler)
{
    // Each `make` sets fields away from their defaults, so a copy that dropped a field would show
    // up in `expectSame`.
    const FiledCurve curves[] = {
        {"KcDbLine", [] { return new KcDbLine(KcGePoint3d(1, 2, 3), KcGePoint3d(4, 5, 6)); },
         [](const KcDbCurve& a, const KcDbCurve& b) {
             const auto& x = static_cast<const KcDbLine&>(a);
             const auto& y = static_cast<const KcDbLine&>(b);
             EXPECT_EQ(x.startPoint(), y.startPoint());
             EXPECT_EQ(x.startPoint().z, y.startPoint().z);
             EXPECT_EQ(x.endPoint(), y.endPoint());
         }},
        {"KcDbRay",
         [] {
             auto* ray = new KcDbRay();
             ray->setBasePoint(KcGePoint3d(1, 2, 3));
             // A unit vector, since 0.36 + 0.64 = 1.
             ray->setUnitDir(KcGeVector3d(0, 0.6, 0.8));
             return ray;
         },
         [](const KcDbCurve& a, const KcDbCurve& b) {
             EXPECT_EQ(static_cast<const KcDbRay&>(a).basePoint(), static_cast<const KcDbRay&>(b).basePoint());
             EXPECT_EQ(static_cast<const KcDbRay&>(a).unitDir(), static_cast<const KcDbRay&>(b).unitDir());
         }},
        {"KcDbXline",
         [] {
             auto* xline = new KcDbXline();
             xline->setBasePoint(KcGePoint3d(-1, 2, 0));
             xline->setUnitDir(KcGeVector3d(0, 1, 0));
             return xline;
         },
         [](const KcDbCurve& a, const KcDbCurve& b) {
             EXPECT_EQ(static_cast<const KcDbXline&>(a).basePoint(), static_cast<const KcDbXline&>(b).basePoint());
             EXPECT_EQ(static_cast<const KcDbXline&>(a).unitDir(), static_cast<const KcDbXline&>(b).unitDir());
         }},
        {"KcDbArc", [] { return new KcDbArc(KcGePoint3d(1, 2, 3), 4.5, 1.0, 2.0); },
         [](const KcDbCurve& a, const KcDbCurve& b) {
             const auto& x = static_cast<const KcDbArc&>(a);
             const auto& y = static_cast<const KcDbArc&>(b);
             EXPECT_EQ(x.center(), y.center());
             EXPECT_EQ(x.radius(), y.radius());
             EXPECT_EQ(x.startAngle(), y.startAngle());
             EXPECT_EQ(x.endAngle(), y.endAngle());
         }},
        {"KcDbCircle", [] { return new KcDbCircle(KcGePoint3d(1, 2, 3), KcGeVector3d(0, 1, 0), 4.5); },
         [](const KcDbCurve& a, const KcDbCurve& b) {
             const auto& x = static_cast<const KcDbCircle&>(a);
             const auto& y = static_cast<const KcDbCircle&>(b);
             EXPECT_EQ(x.center(), y.center());
             EXPECT_EQ(x.radius(), y.radius());
             EXPECT_EQ(x.normal(), y.normal());
         }},
        {"KcDbEllipse",
         [] { return new KcDbEllipse(KcGePoint3d(1, 2, 3), KcGeVector3d(0, 0, -1), KcGeVector3d(0, 3, 0), 0.5, 0.25, 2.5); },
         [](const KcDbCurve& a, const KcDbCurve& b) {
             const auto& x = static_cast<const KcDbEllipse&>(a);
             const auto& y = static_cast<const KcDbEllipse&>(b);
             EXPECT_EQ(x.center(), y.center());
             EXPECT_EQ(x.majorAxis(), y.majorAxis());
             EXPECT_EQ(x.radiusRatio(), y.radiusRatio());
             EXPECT_EQ(x.startAngle(), y.startAngle());
             EXPECT_EQ(x.endAngle(), y.endAngle());
             EXPECT_EQ(x.normal(), y.normal());
         }},
    };
    for (const FiledCurve& c : curves) {
        SCOPED_TRACE(c.className);
        std::unique_ptr<KcDbCurve> source(c.make());
        // Looking the class up by name and checking it against `source->isA()` makes sure the
        // blank target below is of the same class as the source.
        KcRxClass* cls = Ky::ClassDictionaryAt(KyStringA(c.className));
        ASSERT_NE(cls, nullptr);
        EXPECT_EQ(source->isA(), cls);
        std::unique_ptr<KcRxObject> made(cls->create());
        KcDbCurve* copy = KcDbCurve::cast(made.get());
        ASSERT_NE(copy, nullptr);
        // Writes the source's fields through a filer and reads them back into the blank object.
        ASSERT_EQ(copyThroughFiler(*source, *copy), Kcad::eOk);
        c.expectSame(*source, *copy);
    }
}

TEST_F(Curve, ArcAnglesReadFromAFilerAreKeptAsRead)
{
    KcDbDwgFilerImplement filer(KcDb::kCopyFiler, KcDb::kKyEntityFileVersionCurrent);
    // A default base curve writes the common fields first; after them come radius, centre, start
    // angle and end angle, in the order the arc reads them, as the checks below show.
    KcDbCurve().dwgOutFields(&filer);
    filer.writeReal(2.0);
    filer.writePoint3d(KcGePoint3d(1, 1, 0));
    filer.writeReal(-1.0);
    filer.writeReal(7.0);
    // Rewinds to the start so that `dwgIn` reads from the first byte written.
    filer.seek(0, 0);
    KcDbArc arc;
    ASSERT_EQ(arc.dwgIn(&filer), Kcad::eOk);
    EXPECT_EQ(arc.radius(), 2.0);
    // The angles -1 and 7 lie outside 0 to 2pi and are still kept exactly as written.
    EXPECT_EQ(arc.startAngle(), -1.0);
    EXPECT_EQ(arc.endAngle(), 7.0);
}
} // namespace
