/*
 * Tests how an MText draws, explodes and measures its laid-out runs, and when it lays its contents
 * out again. MTextPrimitiveRecorder overrides the MText primitive of a recording geometry, copying
 * each call's text, place, style fonts and trait colour into a list. MTextRecordingDraw wires that
 * recorder, a builder and traits into a world draw the MText can draw into. MTextDrawing starts
 * the text engine with a box SHX font, may install a TrueType face, and gives each test a fresh
 * database with an SHX style and a TrueType style. withRuns builds MTexts whose runs are set by
 * hand and marked as laid out, so draw and explode see exactly those runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../fonts/KyTextTestSupport.h"
#include "KyEngineFixture.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbExtents.h"
#include "KcDbMText.h"
#include "KcDbMTextImp.h"
#include "KcDbObjectPointer.h"
#include "KcDbText.h"
#include "KcGeMatrix3d.h"
#include "KyArxScopeGuards.h"
#include "KyForeignWorldDraw.h"
#include "KyMTextTestSupport.h"
#include "KyMemoryFileFiler.h"
#include "KyRecordingWorldDraw.h"
#include "KyTestFonts.h"
#include "KyTextMeasure.h"

// What one call of the MText primitive was given.
struct MTextPrimitiveCall
{
    std::string text;
    KcGePoint3d at;
    double rotation = 0.0;
    std::string fontFile;
    std::string bigFontFile;
    std::string typeface;
    double size = 0.0;
    double xScale = 0.0;
    bool bold = false;
    bool italic = false;
    int charset = 0;
    // A value of -1 marks modes that no call has set.
    int horizontalMode = -1;
    int verticalMode = -1;
    double scaledHeight = 0.0;
    KcCmColor color;
};

// A recording geometry that keeps the calls of the MText primitive as well as
// every other primitive.
class MTextPrimitiveRecorder : public KyRecordingWorldGeometry
{
public:
    explicit MTextPrimitiveRecorder(GraphUnitOpt* builder) : KyRecordingWorldGeometry(builder) {}

    bool MText(const KcGePoint3d& position, const KcGeVector3d&, double rotation, const char* text, int32_t, bool,
               const KcGiTextStyle& style, int horizontalMode, int verticalMode, const KcGeMatrix2d*,
               double scaledHeight) override
    {
        record("MText");
        MTextPrimitiveCall call;
        // A null text is stored as empty.
        call.text = text ? text : "";
        call.at = position;
        call.rotation = rotation;
        call.fontFile = style.fileName();
        call.bigFontFile = style.bigFontFileName();
        call.size = style.textSize();
        call.xScale = style.xScale();
        const char* typeface = nullptr;
        int pitch = 0;
        // font fills bold, italic and charset straight into the call; the pitch is read and
        // dropped.
        style.font(typeface, call.bold, call.italic, call.charset, pitch);
        call.typeface = typeface ? typeface : "";
        call.horizontalMode = horizontalMode;
        call.verticalMode = verticalMode;
        call.scaledHeight = scaledHeight;
        // The colour comes from the draw's current traits only when the geometry has a draw
        // attached; otherwise the call keeps a default colour.
        if (GetWordDraw())
            call.color = GetWordDraw()->subEntityTraits().trueColor();
        calls.push_back(call);
        return true;
    }

    std::vector<MTextPrimitiveCall> calls;
};

// As the first base of MTextRecordingDraw, these parts are built before KcGiWorldDrawImp, whose
// constructor takes the addresses of the recorder and traits.
struct MTextRecordingParts
{
    // The builder is declared first, so it is constructed before the recorder and traits that are
    // given its address.
    MTextRecordingParts()
        : builder(nullptr), recorder(&builder), traits(nullptr, nullptr, 1.0, false, nullptr, &builder)
    {
    }
    GraphUnitOpt builder;
    MTextPrimitiveRecorder recorder;
    KcGiSubEntityTraitsImp traits;
};

class MTextRecordingDraw : private MTextRecordingParts, public KcGiWorldDrawImp
{
public:
    MTextRecordingDraw() : KcGiWorldDrawImp(&recorder, &traits, nullptr, kKcGiRegenForDisplay, 0) {}
    const std::vector<MTextPrimitiveCall>& calls() const { return recorder.calls; }
    const std::vector<KyRecordedPrimitive>& primitives() const { return recorder.primitives; }
    std::vector<std::string> names() const { return recorder.names(); }
    // The recorder's scale, against which a call's scaledHeight is checked.
    double scaleValue() const { return recorder.getScaleValue(); }
};

// The started text engine with the box font and DejaVu Sans (as the face
// "DejaVu Sans"), and a drawing with an SHX style "Box" and a TrueType style
// "True".
class MTextDrawing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine.add("box.shx", boxShxFont());
        Ky::InitArx();
        engine.start();
        // The box font must load; hasDejaVu is true only when the engine has the face and
        // installing it under the alias "DejaVu Sans" gave a non-empty result, and tests needing
        // it skip otherwise.
        ASSERT_NE(engine.load("box.shx"), 0);
        hasDejaVu = engine.hasDejaVu() && !installAliasedTestFont(Ky::TTFFilesManage(), engine.fontFolder(),
                                                                   TestFont::DejaVuSans, "DejaVu Sans")
                                                 .empty();
        database.reset(new KcDbDatabase());
        shxStyle = addStyle("Box", "box.shx", "");
        trueTypeStyle = addStyle("True", "", "DejaVu Sans");
    }
    void TearDown() override
    {
        // The database goes first, while the engine is still initialised, and the event manager
        // singletons are destroyed last so each test builds them anew.
        database.reset();
        Ky::UnInitArx();
        KySystemEventManager::destroyInstance();
        KyDrawEventManager::destroyInstance();
    }

    KcDbObjectId addStyle(const char* name, const char* fileName, const char* typeface)
    {
        // The charset 134 given here is what every drawn run reports as its charset.
        return addFontStyle(*database, name, fileName, typeface, 134, 2);
    }

    // An MText of `style` whose runs are the given ones, laid out as they are.
    std::unique_ptr<KcDbMText> withRuns(const KcDbObjectId& style, const std::vector<MTextRun>& runs)
    {
        auto mtext = std::make_unique<KcDbMText>();
        mtext->setContents("runs");
        mtext->setTextStyle(style);
        for (const MTextRun& run : runs)
            addMTextRun(*mtext, run);
        // Marks the hand-added runs as laid out, so draw and explode use them instead of laying
        // out the contents "runs" again.
        mtext->getKcDbMTextImp()->SetIsUpTextFragment(false);
        return mtext;
    }

    TextEngine engine;
    bool hasDejaVu = false;
    std::unique_ptr<KcDbDatabase> database;
    KcDbObjectId shxStyle;
    KcDbObjectId trueTypeStyle;
};

namespace
{
constexpr double kMTextDrawPi = 3.14159265358979323846;

MTextRun runOf(const char* text, KcGePoint3d at, const char* fontFile = "", const char* bigFontFile = "",
               const char* typeface = "")
{
    MTextRun run;
    run.text = text;
    run.at = at;
    // Height 2.0 and width factor 0.5 are what the font cases expect as size and xScale unless a
    // font changes them.
    run.height = 2.0;
    run.widthFactor = 0.5;
    run.fontFile = fontFile;
    run.bigFontFile = bigFontFile;
    run.typeface = typeface;
    return run;
}
} // namespace

TEST_F(MTextDrawing, EachRunIsDrawnInTheFontsItAndTheStyleResolveTo)
{
    const struct
    {
        const char* what;
        bool trueTypeStyle;
        MTextRun run;
        const char* fontFile;
        const char* bigFontFile;
        const char* typeface;
        double size;
        double xScale;
    } cases[] = {
        {"the bigfont big font is drawn with gbcbig, larger", false, runOf("a", {}, "", "BIGFONT.SHX"), "box.shx",
         "gbcbig.shx", "", 2.4, 0.5},
        {"the ISO font with intecad is wider", false, runOf("a", {}, "ISOCP.shx", "intecad"), "ISOCP.shx",
         "intecad", "", 2.0, 0.55},
        {"an SHX file named as the face is SHX", false, runOf("a", {}, "romans.shx", "", "ROMANS.SHX"),
         "romans.shx", "", "", 2.0, 0.5},
        {"a run with its own big font keeps no face", true, runOf("a", {}, "", "hztxt.shx"), "", "hztxt.shx", "",
         2.0, 0.5},
        {"a plain run takes the style's face", true, runOf("a", {}), "", "", "DejaVu Sans", 2.0, 0.5},
        {"a run face stays", false, runOf("a", {}, "", "", "Face"), "box.shx", "", "Face", 2.0, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto mtext = withRuns(c.trueTypeStyle ? trueTypeStyle : shxStyle, {c.run});
        MTextRecordingDraw draw;
        ASSERT_TRUE(mtext->worldDraw(&draw));
        ASSERT_EQ(draw.calls().size(), 1u);
        const MTextPrimitiveCall& call = draw.calls()[0];
        EXPECT_EQ(call.fontFile, c.fontFile);
        EXPECT_EQ(call.bigFontFile, c.bigFontFile);
        EXPECT_EQ(call.typeface, c.typeface);
        EXPECT_NEAR(call.size, c.size, 1e-6);
        EXPECT_NEAR(call.xScale, c.xScale, 1e-6);
        EXPECT_EQ(call.charset, 134) << "the style's charset";
        // Every run is drawn with horizontal mode 0 and vertical mode 1, whatever its fonts.
        EXPECT_EQ(call.horizontalMode, 0);
        EXPECT_EQ(call.verticalMode, 1);
    }
}

TEST_F(MTextDrawing, RunsCarryTheirColourPlaceAndLines)
{
    MTextRun underlined = runOf("ab", KcGePoint3d(1, 2, 7));
    underlined.flags = KcDbMTextFragment::kUnderline | KcDbMTextFragment::kBold;
    underlined.color.setColorIndex(1);
    // The decoration holds the underline's end points and then the overline's; each run's flag
    // picks which pair is drawn, and the z of 7 is dropped.
    underlined.decoration = {KcGePoint3d(1, 1.5, 7), KcGePoint3d(3, 1.5, 7), KcGePoint3d(1, 4, 7),
                             KcGePoint3d(3, 4, 7)};
    MTextRun overlined = runOf("cd", KcGePoint3d(4, 2, 0));
    overlined.flags = KcDbMTextFragment::kOverline | KcDbMTextFragment::kItalic;
    overlined.color.setRGB(1, 2, 3);
    overlined.decoration = {KcGePoint3d(4, 1, 0), KcGePoint3d(6, 1, 0), KcGePoint3d(4, 4, 0), KcGePoint3d(6, 4, 0)};
    auto mtext = withRuns(shxStyle, {underlined, overlined});
    mtext->setTextHeight(2.0);
    mtext->setRotation(0.5);
    mtext->getKcDbMTextImp()->SetIsUpTextFragment(false);

    MTextRecordingDraw draw;
    ASSERT_TRUE(mtext->worldDraw(&draw));
    // Each run draws its text and then exactly one line, since each sets only one of underline and
    // overline.
    ASSERT_EQ(draw.names(), (std::vector<std::string>{"MText", "line", "MText", "line"}));
    const MTextPrimitiveCall& first = draw.calls()[0];
    EXPECT_EQ(first.text, "ab");
    EXPECT_EQ(first.at, KcGePoint3d(1, 2, 0)) << "runs are drawn at z 0";
    EXPECT_NEAR(first.rotation, 0.5, 1e-7);
    EXPECT_TRUE(first.bold);
    EXPECT_FALSE(first.italic);
    EXPECT_EQ(first.color.colorIndex(), 1);
    // The scaled height follows the MText's height of 2.0, multiplied by the draw's scale.
    EXPECT_NEAR(first.scaledHeight, draw.scaleValue() * 2.0, 1e-12) << "the MText's height";
    EXPECT_TRUE(isPrimitive(draw.primitives()[1], "line", {1, 1.5, 0, 3, 1.5, 0}));
    const MTextPrimitiveCall& second = draw.calls()[1];
    EXPECT_TRUE(second.italic);
    EXPECT_EQ(second.color.red(), 1);
    EXPECT_EQ(second.color.blue(), 3);
    EXPECT_TRUE(isPrimitive(draw.primitives()[3], "line", {4, 4, 0, 6, 4, 0}));
}

TEST_F(MTextDrawing, DrawingNeedsAStyleTheEnginesGeometryAndADraw)
{
    auto mtext = withRuns(shxStyle, {runOf("ab", {})});
    // Both a null draw and a draw not built on the engine's geometry make worldDraw fail.
    EXPECT_FALSE(mtext->worldDraw(nullptr));
    KyForeignWorldDraw foreign;
    EXPECT_FALSE(mtext->worldDraw(&foreign));

    const struct
    {
        const char* what;
        KcDbObjectId style;
    } unusable[] = {{"no style", KcDbObjectId::kNull}, {"not a text style", database->modelSpace()}};
    for (const auto& c : unusable) {
        SCOPED_TRACE(c.what);
        mtext->setTextStyle(c.style);
        MTextRecordingDraw draw;
        EXPECT_FALSE(mtext->worldDraw(&draw));
        EXPECT_TRUE(draw.primitives().empty());
    }

    // Contents that give no run draw nothing, and that is success.
    KcDbMText empty;
    empty.setTextStyle(shxStyle);
    MTextRecordingDraw draw;
    EXPECT_TRUE(empty.worldDraw(&draw));
    EXPECT_TRUE(draw.primitives().empty());
    // The empty MText counts as laid out after its draw.
    EXPECT_FALSE(isStale(empty));
}

TEST_F(MTextDrawing, ATurnedMTextDrawsAndExplodesItsRunsTurnedOnce)
{
    auto mtext = withRuns(shxStyle, {runOf("ab", KcGePoint3d(2, 0, 0)), runOf("cd", KcGePoint3d(6, 0, 0))});
    // A quarter turn about Z moves the runs at x 2 and x 6 to y 2 and y 6, so the second run lands
    // at (0, 6); the transform does not make the MText stale, so the hand-set runs stay.
    ASSERT_EQ(mtext->transformBy(KcGeMatrix3d::rotation(kMTextDrawPi / 2, KcGeVector3d::kZAxis)), Kcad::eOk);
    EXPECT_FALSE(isStale(*mtext));

    MTextRecordingDraw draw;
    ASSERT_TRUE(mtext->worldDraw(&draw));
    ASSERT_EQ(draw.calls().size(), 2u);
    // The rotation is applied once, so each run is at pi/2 and not pi.
    for (const MTextPrimitiveCall& call : draw.calls())
        EXPECT_NEAR(call.rotation, kMTextDrawPi / 2, 1e-6);
    EXPECT_NEAR(draw.calls()[1].at.x, 0.0, 1e-9);
    EXPECT_NEAR(draw.calls()[1].at.y, 6.0, 1e-9);

    KcArray<void*> pieces;
    ASSERT_EQ(mtext->explode(pieces), Kcad::eOk);
    ASSERT_EQ(pieces.length(), 2);
    for (void* piece : pieces) {
        // explode hands back KcDbText objects that the caller must delete, so each is wrapped.
        std::unique_ptr<KcDbText> text(static_cast<KcDbText*>(piece));
        EXPECT_NEAR(text->rotation(), kMTextDrawPi / 2, 1e-6);
    }
    EXPECT_EQ(mtext->getKcDbMTextImp()->fragments().size(), 2u) << "explode does not lay a fresh text out";
}

TEST_F(MTextDrawing, ExplodeGivesOneLeftBottomTextPerRun)
{
    MTextRun first = runOf("ab", KcGePoint3d(1, 2, 0));
    first.color.setColorIndex(3);
    MTextRun second = runOf("cd", KcGePoint3d(5, 2, 0));
    second.height = 1.5;
    second.widthFactor = 0.8;
    second.color.setRGB(9, 8, 7);
    auto mtext = withRuns(shxStyle, {first, second});
    mtext->setTextHeight(2.0);
    mtext->setRotation(0.3);
    mtext->getKcDbMTextImp()->SetIsUpTextFragment(false);

    KcArray<void*> pieces;
    ASSERT_EQ(mtext->explode(pieces), Kcad::eOk);
    ASSERT_EQ(pieces.length(), 2);
    std::unique_ptr<KcDbText> a(static_cast<KcDbText*>(pieces[0]));
    std::unique_ptr<KcDbText> b(static_cast<KcDbText*>(pieces[1]));
    // The expected rotation is 0.3 rounded to float precision.
    const double r = double(0.3f);
    // 0.2 of the MText's height along its rotation.
    const KcGeVector3d shift(0.4 * std::cos(r), 0.4 * std::sin(r), 0);
    // The shift is 0.2 x 2.0 = 0.4 along the rotation: about (0.382, 0.118) for 0.3 radians.
    EXPECT_NEAR(a->position().distanceTo(KcGePoint3d(1, 2, 0) + shift), 0.0, 1e-9);
    EXPECT_EQ(a->alignmentPoint(), a->position());
    EXPECT_NEAR(b->position().distanceTo(KcGePoint3d(5, 2, 0) + shift), 0.0, 1e-9);
    EXPECT_STREQ(a->textStringConst(), "ab");
    EXPECT_STREQ(b->textStringConst(), "cd");
    EXPECT_NEAR(a->rotation(), r, 1e-7);
    // Width factors are scaled by 0.975: 0.5 gives 0.4875 and 0.8 gives 0.78.
    EXPECT_NEAR(a->widthFactor(), 0.5 * 0.975, 1e-7);
    EXPECT_NEAR(b->widthFactor(), 0.8 * 0.975, 1e-7);
    // Each text keeps its run's height, so b has 1.5, not the MText's 2.0.
    EXPECT_EQ(a->height(), 2.0);
    EXPECT_EQ(b->height(), 1.5);
    EXPECT_EQ(a->color().colorIndex(), 3);
    EXPECT_EQ(b->color().red(), 9);
    EXPECT_EQ(a->textStyle(), shxStyle);
    EXPECT_EQ(a->horizontalMode(), KcDb::kTextLeft);
    EXPECT_EQ(a->verticalMode(), KcDb::kTextBottom);

    // A stale MText is laid out first; one whose contents give no run has nothing.
    KcDbMText blank;
    blank.setTextStyle(shxStyle);
    // blank has a hand-added run but is still stale with empty contents, so explode lays it out
    // first, finds no run, and returns eInvalidInput without adding any piece.
    addMTextRun(blank, first);
    KcArray<void*> none;
    EXPECT_EQ(blank.explode(none), Kcad::eInvalidInput);
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(MTextDrawing, MeasuredExtentsCoverEveryRunInItsFonts)
{
    if (!hasDejaVu)
        GTEST_SKIP() << "DejaVu Sans (fonts-dejavu-core) is not installed";
    MTextRun shx = runOf("ab", KcGePoint3d(0, 0, 0));
    shx.height = 1.0;
    shx.widthFactor = 1.0;
    MTextRun trueType = runOf("Hg", KcGePoint3d(10, 0, 0), "", "", "DejaVu Sans");
    trueType.widthFactor = 1.0;
    auto mtext = withRuns(shxStyle, {shx, trueType});
    KcDbExtents box;
    // Each run is measured in its own font: the SHX run at the origin with height 1, and the
    // TrueType run at x 10 with height 2. So the box reaches x 10 plus the measured width of "Hg"
    // at height 2, and y 2.0.
    ASSERT_EQ(mtext->getKcDbMTextImp()->getGeomExtents(box, shxStyle, -1, true, false), Kcad::eOk);
    KyExtents face;
    KyT::CalceTrueTypeFontSize("Hg", 2.0, 1.0, "DejaVu Sans", face, nullptr);
    EXPECT_NEAR(box.minPoint().x, 0.0, 1e-9);
    EXPECT_NEAR(box.minPoint().y, 0.0, 1e-9);
    EXPECT_NEAR(box.maxPoint().x, 10.0 + face.maxPoint().x, 1e-9);
    EXPECT_NEAR(box.maxPoint().y, 2.0, 1e-9);
    EXPECT_EQ(box.minPoint().z, 0.0);

    // The MText's extents hold the measured runs and what they draw past
    // them: the g's descender.
    KcDbExtents drawn;
    // The entity's extents take the drawn geometry, which may pass the measured box.
    ASSERT_EQ(mtext->getGeomExtents(drawn, false), Kcad::eOk);
    EXPECT_LT(drawn.minPoint().y, -0.1);
    EXPECT_LE(drawn.minPoint().x, box.minPoint().x);
    EXPECT_GE(drawn.maxPoint().x, box.maxPoint().x);
    EXPECT_GE(drawn.maxPoint().y, box.maxPoint().y);

    // Without a run there is nothing to measure.
    auto bare = withRuns(shxStyle, {});
    // With no runs there is nothing to measure (eNotApplicable); a style id that is no text style
    // gives eTextStyleUnusable.
    EXPECT_EQ(bare->getGeomExtents(box, false), Kcad::eNotApplicable);
    mtext->setTextStyle(database->modelSpace());
    EXPECT_EQ(mtext->getGeomExtents(box, false), Kcad::eTextStyleUnusable);
}

TEST_F(MTextDrawing, AnMTextReadByTheDrawingReaderIsLaidOutAgainAtItsFirstDraw)
{
    auto source = withRuns(shxStyle, {runOf("old", {})});
    // The stored run says "old" while the contents say "zz"; setContents is followed by marking
    // the runs laid out again, so the record keeps the "old" run.
    source->setContents("zz");
    source->getKcDbMTextImp()->SetIsUpTextFragment(false);
    KcDbMText read;
    // The MText is written to a file record and read back, keeping the one stored run.
    ASSERT_EQ(readRecord(read, fileRecord(*source, KyFileContext::kCurrentLevel), KyFileContext::kCurrentLevel),
              Kcad::eOk);
    ASSERT_EQ(read.getKcDbMTextImp()->fragments().size(), 1u);
    {
        const CDisableAssertWrite quiet;
        read.setTextStyle(shxStyle);
    }
    // A read MText is stale, so its first draw lays out "zz" and replaces the stored "old" run.
    EXPECT_TRUE(isStale(read));
    MTextRecordingDraw draw;
    ASSERT_TRUE(read.worldDraw(&draw));
    ASSERT_EQ(draw.calls().size(), 1u);
    EXPECT_EQ(draw.calls()[0].text, "zz");
    EXPECT_EQ(mtextRunText(read.getKcDbMTextImp()->fragments()[0]), "zz");
}

TEST_F(MTextDrawing, AnMTextClosedDuringAPluginReadKeepsTheRunsTheReaderStored)
{
    // With a plugin-read scope alive at close, the hand-added "old" run survives; without one, the
    // MText is laid out again from "zz".
    for (const bool pluginRead : {true, false}) {
        SCOPED_TRACE(pluginRead);
        KcDbObjectId id;
        {
            auto* mtext = new KcDbMText();
            mtext->setContents("zz");
            mtext->setTextStyle(shxStyle);
            KcDbObjectPointer<KcDbBlockTableRecord> space(database->modelSpace(), KcDb::kForWrite);
            ASSERT_EQ(space.m_pObject->appendAcDbEntity(id, mtext), Kcad::eOk);
            addMTextRun(*mtext, runOf("old", {}));
            // The scope object lives until the end of the block, so it still exists when close
            // runs.
            std::unique_ptr<KySetCallReadOpt> reading(pluginRead ? new KySetCallReadOpt() : nullptr);
            mtext->close();
        }
        KcDbObjectPointer<KcDbMText> opened(id, KcDb::kForRead);
        ASSERT_EQ(opened.m_openStatus, Kcad::eOk);
        MTextRecordingDraw draw;
        ASSERT_TRUE(opened.m_pObject->worldDraw(&draw));
        ASSERT_EQ(draw.calls().size(), 1u);
        EXPECT_EQ(draw.calls()[0].text, pluginRead ? "old" : "zz");
    }
}

TEST_F(MTextDrawing, TextsLaidOutAlikeInOtherFontsAreNotDifferent)
{
    const auto laidOut = [&](const char* contents) {
        auto mtext = std::make_unique<KcDbMText>();
        mtext->setContents(contents);
        mtext->setTextStyle(shxStyle);
        // Each text is laid out now, so compareContent sees fresh runs.
        EXPECT_EQ(KcDbMTextImp::RecomputeMText(mtext.get(), 39), 0);
        return mtext;
    };
    auto plain = laidOut("ab cd");
    auto styled = laidOut("{\\fDejaVu Sans|b1;ab} {\\C1;cd}");
    auto other = laidOut("ab ce");
    // compareContent returns true when the texts differ: font and colour alone do not count, a
    // changed letter does, and a null side always does.
    EXPECT_FALSE(plain->getKcDbMTextImp()->compareContent(styled->getKcDbMTextImp()));
    EXPECT_TRUE(plain->getKcDbMTextImp()->compareContent(other->getKcDbMTextImp()));
    EXPECT_TRUE(plain->getKcDbMTextImp()->compareContent(nullptr));

    // A side whose runs are stale is laid out first.
    auto stale = withRuns(shxStyle, {runOf("zz", {})});
    stale->setContents("ab cd");
    // The stale side is laid out from "ab cd" before comparing, so its "zz" run does not make it
    // differ.
    EXPECT_FALSE(plain->getKcDbMTextImp()->compareContent(stale->getKcDbMTextImp()));
}
