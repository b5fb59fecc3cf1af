/*
 * Checks what each kind of curve draws by running its worldDraw into a recording world draw and
 * comparing the recorded primitives, by name and arguments, with an expected list. Each case makes
 * a new curve, gives the draw the case's flag and the current position (3, 4), and checks
 * worldDraw's answer, the number of primitives and then each one through isPrimitive. A second
 * test checks that the recording draw reads back its flag, regeneration type and current position,
 * and that its geometry is the recorder itself.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KcDbArc.h"
#include "KcDbCircle.h"
#include "KcDbEllipse.h"
#include "KcDbLine.h"
#include "KcDbRay.h"
#include "KcDbXline.h"
#include "KyEntityTestSupport.h"
#include "KyRecordingWorldDraw.h"

namespace
{
using CurveDrawing = EntityTest;

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

// One expected primitive: the name isPrimitive matches and its arguments, compared by index.
struct Expected
{
    std::string name;
    std::vector<double> args;
};

// A curve, the world-draw flags it is drawn with, what it answers and what it draws.
struct Case
{
    const char* what;
    std::function<KcDbCurve*()> make;
    // Handed to KyRecordingWorldDraw's constructor; the drag-line cases use 1 and expect an extra
    // line.
    uint16_t flag;
    // What worldDraw must return; the flat circles expect false, every other case true.
    bool result;
    std::vector<Expected> primitives;
};

// Base (1, 2, 0) pointing along +Y; its case expects those six numbers followed by 1, where the
// construction line's case ends in 0.
KcDbRay* ray()
{
    auto* made = new KcDbRay();
    made->setBasePoint(KcGePoint3d(1, 2, 0));
    made->setUnitDir(KcGeVector3d(0, 1, 0));
    return made;
}

// Only the base point is set; its case expects the direction (1, 0, 0).
KcDbXline* xline()
{
    auto* made = new KcDbXline();
    made->setBasePoint(KcGePoint3d(1, 2, 0));
    return made;
}

KcDbCurve* withNormal(KcDbCurve* curve, const KcGeVector3d& normal)
{
    curve->setNormal(normal);
    return curve;
}

// Centre (1, 1, 0), major axis (0, 2, 0) and ratio 0.5, so the expected Ellipse has radii 2 and 1
// and rotation pi/2; parameters 0.5 to 2.0 come out as given, or as 2pi - 2.0 to 2pi - 0.5 when
// the normal is flipped.
KcDbEllipse* ellipse(const KcGeVector3d& normal)
{
    return new KcDbEllipse(KcGePoint3d(1, 1, 0), normal, KcGeVector3d(0, 2, 0), 0.5, 0.5, 2.0);
}

TEST_F(CurveDrawing, EachCurveDrawsItsPrimitives)
{
    const Case cases[] = {
        {"line", [] { return new KcDbLine(KcGePoint3d(1, 2, 3), KcGePoint3d(4, 5, 6)); }, 0, true,
         {{"line", {1, 2, 3, 4, 5, 6}}}},
        {"ray", ray, 0, true, {{"xline", {1, 2, 0, 0, 1, 0, 1}}}},
        {"construction line", xline, 0, true, {{"xline", {1, 2, 0, 1, 0, 0, 0}}}},
        {"flat arc", [] { return new KcDbArc(KcGePoint3d(1, 1, 0), 2.0, 3 * kPi / 2, kPi / 2); }, 0, true,
         {{"Arc", {1, 1, 0, 2, 3 * kPi / 2, kPi / 2}}}},
        // The sweep runs counter-clockwise: end - start + 2pi when negative.
        {"tilted arc",
         [] { return withNormal(new KcDbArc(KcGePoint3d(1, 1, 0), 2.0, 3 * kPi / 2, kPi / 2), {1, 0, 0}); }, 0,
         true, {{"circularArc", {1, 1, 0, 2, 1, 0, 0, 0, 0, -1, kPi}}}},
        {"flat circle", [] { return new KcDbCircle(KcGePoint3d(1, 1, 0), KcGeVector3d::kZAxis, 2.0); }, 0, false,
         {{"circle", {1, 1, 0, 2, 0, 0, 1}}}},
        {"circle seen from below", [] { return new KcDbCircle(KcGePoint3d(1, 1, 0), {0, 0, -1}, 2.0); }, 0, false,
         {{"circle", {1, 1, 0, 2, 0, 0, 1}}}},
        {"tilted circle", [] { return new KcDbCircle(KcGePoint3d(1, 1, 0), {1, 0, 0}, 2.0); }, 0, true, {}},
        {"ellipse", [] { return ellipse(KcGeVector3d::kZAxis); }, 0, true,
         {{"Ellipse", {1, 1, 0, 2, 1, kPi / 2, 0.5, 2.0}}}},
        {"ellipse with the drag line", [] { return ellipse(KcGeVector3d::kZAxis); }, 1, true,
         {{"line", {3, 4, 0, 1, 1, 0}}, {"Ellipse", {1, 1, 0, 2, 1, kPi / 2, 0.5, 2.0}}}},
        {"flipped ellipse", [] { return ellipse({0, 0, -1}); }, 0, true,
         {{"Ellipse", {1, 1, 0, 2, 1, kPi / 2, kTwoPi - 2.0, kTwoPi - 0.5}}}},
        {"tilted ellipse", [] { return ellipse({0, 1, 0}); }, 0, true, {}},
        {"tilted ellipse with the drag line", [] { return ellipse({0, 1, 0}); }, 1, true,
         {{"line", {3, 4, 0, 1, 1, 0}}}},
    };
    // An ASSERT on the primitive count returns from the whole test, so a wrong count also skips
    // every later case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<KcDbCurve> curve(c.make());
        KyRecordingWorldDraw draw(c.flag);
        // The drag-line cases expect a line from this point, (3, 4, 0), to the ellipse's centre
        // (1, 1, 0).
        draw.setCurrentPostion(3, 4);
        EXPECT_EQ(curve->worldDraw(&draw), c.result);
        ASSERT_EQ(draw.primitives().size(), c.primitives.size());
        for (size_t i = 0; i < c.primitives.size(); ++i)
            EXPECT_TRUE(isPrimitive(draw.primitives()[i], c.primitives[i].name, c.primitives[i].args));
    }
}

TEST_F(CurveDrawing, TheRecordingDrawCarriesWhatTheTestGivesIt)
{
    // Flag 3 and a drag regeneration are given only so that they can be read back.
    KyRecordingWorldDraw draw(3, kKcGiRegenForDrag);
    EXPECT_EQ(draw.flag(), 3);
    EXPECT_EQ(draw.regenType(), kKcGiRegenForDrag);
    EXPECT_EQ(&draw.geometry(), &draw.recorder());
    EXPECT_EQ(draw.getCurrentPostion(), KcGePoint3d(0, 0, 0));
    draw.setCurrentPostion(3, 4);
    EXPECT_EQ(draw.getCurrentPostion(), KcGePoint3d(3, 4, 0));
    // Casting the geometry gives back the recorder; the draw is a world draw, but the recorder is
    // not.
    EXPECT_EQ(KcGiWorldGeometryImp::cast(&draw.geometry()), &draw.recorder());
    EXPECT_NE(KcGiWorldDraw::cast(&draw), nullptr);
    EXPECT_EQ(KcGiWorldDraw::cast(&draw.recorder()), nullptr);
}
} // namespace
