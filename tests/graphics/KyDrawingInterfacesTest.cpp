/*
 * Tests the drawing interfaces on the engine fixture. It covers text-style defaults and setters
 * with their guard on tiny x scales, and width measurement when no SHX font loads. It also covers
 * nested world-geometry wrappers that combine matrices and scales and pass text on to the world
 * draw. The remaining tests check the runtime registration of the interface classes across engine
 * restarts, casts along the class tree, and the overload that turns a text direction into a
 * rotation. Recording world draws capture primitives and box-noting builders capture boxes, so
 * drawn results can be compared.
 */
#include <gtest/gtest.h>

#include <memory>

#include "KyEngineFixture.h"
#include "KcDbDatabase.h"
#include "SpaceData.h"
#include "GraphUnitOpt.h"
#include "KyDisplay.h"
#include "KcGiCommonDraw.h"
#include "KcGiGeometry.h"
#include "KcGiTextStyle.h"
#include "KcGiWorldGeometryImpWithEcs.h"
#include "KcRxClass.h"
#include "KernelData.h"
#include "KyForeignWorldDraw.h"
#include "KyRecordingWorldDraw.h"
#include "KyShxFilesManage.h"
#include "KyStartedFonts.h"
#include "KyTextMeasure.h"

namespace
{
using DrawingInterfaces = EngineTest;

TEST_F(DrawingInterfaces, TextStylesKeepTheirValuesAndRefuseTinyXScales)
{
    // A default style takes the default SHX names from KyShxFilesManage and a size, x scale and
    // tracking of 1.
    const KcGiTextStyle defaults;
    EXPECT_STREQ(defaults.fileName(), KyShxFilesManage::GetDefTxtShx());
    EXPECT_STREQ(defaults.bigFontFileName(), KyShxFilesManage::GetDefBigTxtShx());
    EXPECT_EQ(defaults.textSize(), 1.0);
    EXPECT_EQ(defaults.xScale(), 1.0);
    EXPECT_EQ(defaults.trackingPercent(), 1.0);

    // An x scale of 0, a negative one, or 1e-8 is replaced by 1, while 2e-8 is kept.
    for (const double scale : {0.0, -2.0, 1e-8})
        EXPECT_EQ(KcGiTextStyle("a.shx", nullptr, 2, scale, 0, 1, false, false, false, false, false).xScale(), 1.0)
            << scale;
    KcGiTextStyle style("a.shx", nullptr, 2.5, 2e-8, 0.3, 1.5, true, false, true, false, true);
    EXPECT_EQ(style.xScale(), 2e-8);
    // A null big-font name reads back as an empty string rather than null.
    EXPECT_STREQ(style.bigFontFileName(), "");
    EXPECT_EQ(style.obliquingAngle(), 0.3);
    EXPECT_TRUE(style.isBackward());
    EXPECT_FALSE(style.isUpsideDown());
    EXPECT_TRUE(style.isVertical());
    EXPECT_TRUE(style.isUnderlined());

    EXPECT_EQ(style.setFont("Face", true, false, 134, 2), Kcad::eOk);
    const char* typeface = nullptr;
    bool bold = false;
    // italic starts true so the test can see font() overwrite it with false.
    bool italic = true;
    int charset = 0;
    int pitch = 0;
    EXPECT_EQ(style.font(typeface, bold, italic, charset, pitch), Kcad::eOk);
    EXPECT_STREQ(typeface, "Face");
    EXPECT_TRUE(bold);
    EXPECT_FALSE(italic);
    EXPECT_EQ(charset, 134);
    EXPECT_EQ(pitch, 2);
    // A null typeface reads back as an empty string.
    style.setFont(nullptr, false, false, 0, 0);
    style.font(typeface, bold, italic, charset, pitch);
    EXPECT_STREQ(typeface, "");

    for (const double scale : {0.0, -2.0, 1e-8}) {
        // Setting 3.0 first shows that a refused scale falls back to 1 rather than keeping the
        // earlier value.
        style.setXScale(3.0);
        style.setXScale(scale);
        EXPECT_EQ(style.xScale(), 1.0) << scale;
    }
    style.setXScale(2e-8);
    EXPECT_EQ(style.xScale(), 2e-8);
    // A null file name reads back as a non-null empty string.
    style.setFileName(nullptr);
    style.setBigFontFileName("big.shx");
    ASSERT_NE(style.fileName(), nullptr);
    EXPECT_STREQ(style.fileName(), "");
    EXPECT_EQ(style.getBigFontFileName(), "big.shx");
    style.setTextSize(4.0);
    style.setOverlined(true);
    EXPECT_EQ(style.textSize(), 4.0);
    EXPECT_TRUE(style.isOverlined());
}

// No SHX font is loaded: a space measures 5 over a height of 10, any other
// character as the question mark, 10 over 10, both times the text size and the
// x scale; the last character's advance beyond its drawn width (here all of
// it) is left out.
TEST_F(DrawingInterfaces, TextStyleExtentsMeasureOneLineInTheStylesFonts)
{
    KcGiTextStyle style("nosuch.shx", "nosuchbig.shx", 2.0, 3.0, 0.5, 2.0, false, false, false, false, false);
    const struct
    {
        const char* text;
        double width;
    } cases[] = {{"", 0.0}, {nullptr, 0.0}, {"ab", 6.0}, {"a b", 9.0}, {"a  b", 12.0}, {"a ", 6.0}, {"  ", 3.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "null");
        const KcGePoint2d size = style.extents(c.text);
        EXPECT_DOUBLE_EQ(size.x, c.width);
        EXPECT_EQ(size.y, 2.0);
    }
}

TEST_F(DrawingInterfaces, NestedCoordinateSystemsMultiplyTheirMatricesAndScales)
{
    KyRecordingWorldDraw draw;
    KcGiWorldGeometryImp& recorder = draw.recorder();
    EXPECT_EQ(recorder.GetWordDraw(), &draw);
    // A fresh recorder has scale 1 and the identity matrix.
    EXPECT_EQ(recorder.getScaleValue(), 1.0);
    EXPECT_EQ(recorder.getTransformMatrix(), KcGeMatrix3d::kIdentity);

    const KcGeMatrix3d turn = KcGeMatrix3d::rotation(0.5, KcGeVector3d::kZAxis, KcGePoint3d(1, 0, 0));
    const KcGeMatrix3d move = KcGeMatrix3d::translation(KcGeVector3d(0, 3, 0));
    // The outer scale of -2 reads back as 2, and the inner one multiplies it: 2 times 3 is 6. The
    // inner matrix is the parent's matrix times its own, turn * move.
    KcGiWorldGeometryImpWithEcs outer(recorder, turn, true, -2.0);
    KcGiWorldGeometryImpWithEcs inner(outer, move, false, 3.0);
    EXPECT_EQ(outer.getScaleValue(), 2.0);
    EXPECT_TRUE(outer.isUniformScale());
    EXPECT_EQ(inner.getScaleValue(), 6.0);
    EXPECT_FALSE(inner.isUniformScale());
    EXPECT_EQ(inner.getTransformMatrix(), turn * move);
    EXPECT_EQ(inner.GetWordDraw(), &draw);
    EXPECT_EQ(&inner.parent(), &outer);
    // The wrapper casts as a geometry implementation and as a world geometry, but not as a world
    // draw.
    EXPECT_NE(KcGiWorldGeometryImp::cast(&inner), nullptr);
    EXPECT_EQ(KcGiWorldGeometry::cast(&inner), &inner);
    EXPECT_EQ(KcGiWorldDraw::cast(&inner), nullptr);

    // Put in the world draw's place, a wrapper hands texts on to its parent,
    // with the style's values and its own placement.
    draw.SetGeometry(&outer);
    KcGiTextStyle style("", "", 2.5, 0.75, 0.25, 1.0, true, false, true, false, false);
    EXPECT_TRUE(draw.geometry().text(KcGePoint3d(1, 2, 0), KcGeVector3d::kZAxis, 0.25, "ab", -1, true, style, 1, 2,
                                     3.0));
    // The recorder goes back in place so later draws record through it directly.
    draw.SetGeometry(&recorder);
    ASSERT_EQ(draw.names(), std::vector<std::string>{"TextImp"});
    // The font value expected in the primitive is the id the SHX manager gives the style's empty
    // file name.
    const double font = double(Ky::ShxFilesManager().GetIdForShxFileName("", nullptr, false, true));
    EXPECT_TRUE(isPrimitive(draw.primitives()[0], "TextImp",
                            {1, 2, 0, 0.25, 2.5, 0.75, 0.25, 0, 1, 1, 1, 2, font, 0, 3.0}));
    // The primitive's transform is the outer wrapper's matrix alone, since the wrapper itself is
    // what sits in the draw's place.
    EXPECT_EQ(draw.primitives()[0].transform, turn);
    EXPECT_EQ(draw.primitives()[0].text, "ab");

    // Nested, the text is placed once, by the product of the matrices: its
    // unit is the unit one coordinate system of that product draws.
    const KyStartedFonts fonts;
    void* handle = KyDisplay::InitDisplay(nullptr);
    // A draw on a display handle whose builder notes the box of each drawn text.
    KyRecordingWorldDraw placed(nullptr, handle);
    KyBoxNotingBuilder& builder = placed.builder();
    // Draws the same text through a geometry and takes the last noted box. ReInitOptEnt(0) resets
    // the builder so each call starts from nothing.
    auto drawnBox = [&](KcGiWorldGeometryImp& geometry) {
        builder.boxes.clear();
        EXPECT_TRUE(geometry.text(KcGePoint3d(1, 2, 0), KcGeVector3d::kZAxis, 0.25, "ab", -1, true, style, 1, 2, 3.0));
        EXPECT_FALSE(builder.boxes.empty());
        std::vector<double> box;
        if (!builder.boxes.empty())
            box = builder.boxes.back();
        builder.ReInitOptEnt(0);
        return box;
    };
    KcGiWorldGeometryImpWithEcs placedOuter(placed.recorder(), turn, true, -2.0);
    KcGiWorldGeometryImpWithEcs placedInner(placedOuter, move, false, 3.0);
    // Below a wrapper, as the nested text is, so that both reach the builder.
    KcGiWorldGeometryImpWithEcs unmoved(placed.recorder(), KcGeMatrix3d::kIdentity, true, 1.0);
    // Built to match the nested chain's combined matrix and scale of 6, and one wrapper deep like
    // it. turnOnly drops the move, so its box differs.
    KcGiWorldGeometryImpWithEcs product(unmoved, turn * move, false, 6.0);
    KcGiWorldGeometryImpWithEcs turnOnly(unmoved, turn, false, 6.0);
    const std::vector<double> nested = drawnBox(placedInner);
    EXPECT_EQ(nested, drawnBox(product));
    EXPECT_NE(nested, drawnBox(turnOnly));
    KyDisplay::Release(handle);
}
} // namespace

namespace
{
// A geometry of the engine's interface registered below KcGiWorldGeometry.
class KyTestGeometry : public KyForeignWorldGeometry
{
    KCRX_DECLARE_MEMBERS(KyTestGeometry);

public:
    using KcGiGeometry::text;
    // Records each argument and returns false, so a caller's result shows the value is passed
    // through unchanged.
    bool text(const KcGePoint3d& position, const KcGeVector3d&, double rotation, double height, double widthFactor,
              double obliquingAngle, const char* text, int horizontalMode, int verticalMode,
              double scaledHeight) override
    {
        // Fixed order: the x position, rotation, height, width factor, obliquing angle, both
        // modes, then the scaled height.
        received = {position.x, rotation, height, widthFactor, obliquingAngle, double(horizontalMode),
                    double(verticalMode), scaledHeight};
        receivedText = text;
        return false;
    }

    std::vector<double> received;
    std::string receivedText;
};
} // namespace

// Registers the test class with KcGiWorldGeometry as its parent name, so casts along the tree
// treat it as a world geometry.
KCRX_DEFINE_MEMBERS(KyTestGeometry, "KcGiWorldGeometry", nullptr, true)

namespace
{
// One interface class with the parent and file number it must register under, plus its desc and
// rxInit.
struct InterfaceClass
{
    const char* name;
    const char* parent;
    short number;
    KcRxClass* (*desc)();
    void (*rxInit)(const char*, short, const char*, bool, short);
};
const InterfaceClass kInterfaceClasses[] = {
    {"KcGiGeometry", "KcRxObject", 77, &KcGiGeometry::desc, &KcGiGeometry::rxInit},
    {"KcGiWorldGeometry", "KcGiGeometry", 78, &KcGiWorldGeometry::desc, &KcGiWorldGeometry::rxInit},
    {"KcGiCommonDraw", "KcRxObject", 81, &KcGiCommonDraw::desc, &KcGiCommonDraw::rxInit},
    {"KcGiWorldDraw", "KcGiCommonDraw", 82, &KcGiWorldDraw::desc, &KcGiWorldDraw::rxInit},
    {"KcGiSubEntityTraits", "KcRxObject", 84, &KcGiSubEntityTraits::desc, &KcGiSubEntityTraits::rxInit},
    {"KcGiTextStyle", "KcRxObject", 85, &KcGiTextStyle::desc, &KcGiTextStyle::rxInit},
};

TEST(DrawingInterfaceClasses, RegisterAtStartUpUnderTheirParentsAndAgainAfterARestart)
{
    for (const InterfaceClass& c : kInterfaceClasses)
        EXPECT_EQ(c.desc(), nullptr) << c.name << ": no engine yet";
    for (int start = 0; start < 2; ++start) {
        // Each of two starts registers the classes again, and desc returns that start's
        // registration. Shutdown and the destruction of both event managers come between starts.
        Ky::InitArx();
        for (const InterfaceClass& c : kInterfaceClasses) {
            SCOPED_TRACE(c.name);
            KcRxClass* registered = Ky::ClassDictionaryAt(KyStringA(c.name));
            ASSERT_NE(registered, nullptr);
            EXPECT_EQ(c.desc(), registered) << "the registration of this start";
            ASSERT_NE(registered->GetParent(), nullptr);
            EXPECT_STREQ(registered->GetParent()->name(), c.parent);
            EXPECT_EQ(registered->GetFileId(), c.number);
            // A second rxInit with another parent and number leaves the dictionary entry and its
            // file id as they were.
            c.rxInit("OTHER", 500, nullptr, false, 1);
            EXPECT_EQ(Ky::ClassDictionaryAt(KyStringA(c.name)), registered);
            EXPECT_EQ(registered->GetFileId(), c.number);
        }
        Ky::UnInitArx();
        KySystemEventManager::destroyInstance();
        KyDrawEventManager::destroyInstance();
    }
}

TEST_F(DrawingInterfaces, CastFollowsTheClassTree)
{
    // The class is registered before use so that casts to it can find its class object.
    KyTestGeometry::rxInit(nullptr, -2, nullptr, false, 1);
    KyTestGeometry geometry;
    KyRecordingWorldDraw other;
    EXPECT_EQ(KcGiWorldGeometry::cast(&geometry), &geometry);
    EXPECT_EQ(KcGiGeometry::cast(&geometry), &geometry);
    EXPECT_EQ(KcGiWorldDraw::cast(&geometry), nullptr);
    // The test class derives from the foreign geometry, not from KcGiWorldGeometryImp, so that
    // cast yields null.
    EXPECT_EQ(KcGiWorldGeometryImp::cast(&geometry), nullptr);
    EXPECT_EQ(KcGiWorldGeometry::cast(nullptr), nullptr);
    EXPECT_EQ(KyTestGeometry::cast(&geometry), &geometry);
    EXPECT_EQ(KyTestGeometry::cast(&other), nullptr);
    KyRecordingWorldDraw draw;
    EXPECT_EQ(KcGiCommonDraw::cast(&draw), &draw);
    EXPECT_EQ(KcGiGeometry::cast(&draw), nullptr);
    const KcGiTextStyle style;
    EXPECT_EQ(KcGiTextStyle::cast(&style), &style);
    EXPECT_STREQ(style.isA()->name(), "KcGiTextStyle");
}

// The text along a direction turns by the direction's angle from the X axis,
// counter-clockwise, and draws with width factor 1, modes 0 and 1.
TEST_F(DrawingInterfaces, TextAlongADirectionDrawsWithItsAngle)
{
    const double pi = 3.14159265358979323846;
    const struct
    {
        KcGeVector3d direction;
        double rotation;
    } cases[] = {{{1, 0, 0}, 0.0}, {{0, 2, 0}, pi / 2}, {{-1, 0, 0}, pi}, {{0, -1, 0}, 3 * pi / 2}, {{1, 1, 0}, pi / 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        KyTestGeometry geometry;
        KcGiGeometry& base = geometry;
        // The 99 argument is not among the received values. The width factor arrives as 1 and the
        // modes as 0 and 1.
        EXPECT_FALSE(base.text(KcGePoint3d(7, 0, 0), KcGeVector3d::kZAxis, c.direction, 2.5, 99.0, 0.25, "ab", 4.0));
        ASSERT_EQ(geometry.received.size(), 8u);
        EXPECT_EQ(geometry.received[0], 7.0);
        EXPECT_NEAR(geometry.received[1], c.rotation, 1e-12);
        EXPECT_EQ(std::vector<double>(geometry.received.begin() + 2, geometry.received.end()),
                  (std::vector<double>{2.5, 1.0, 0.25, 0, 1, 4.0}));
        EXPECT_EQ(geometry.receivedText, "ab");
    }
}
} // namespace
