/*
 * Tests the MText entity: its defaults and setters, how its laid-out runs (fragments) travel
 * through each kind of filer, how transforms, grips and mirroring move the location and the runs,
 * when quick extents are given or refused, and how colour codes are stripped from contents. The
 * helpers filledMText, addTwoRuns and expectTwoRuns build an MText with filed values away from
 * their defaults, or with two runs, and check them after a round trip. Many tests first call
 * SetIsUpTextFragment(false) so that isStale is false, then check whether an operation sets it
 * again. The setter test shows that isStale reads back the value SetIsUpTextFragment stores.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "KyEngineFixture.h"
#include "KcDbDatabase.h"
#include "KcDbDwgFilerImplement.h"
#include "KcDbExtents.h"
#include "KcDbMText.h"
#include "KcDbMTextImp.h"
#include "KcGeMatrix3d.h"
#include "KyArxScopeGuards.h"
#include "KyMTextTestSupport.h"
#include "KyMemoryFileFiler.h"
#include "KyResbufUtils.h"

namespace
{
// Used for the quarter turn in the transform test, for the mirrored rotation and for the
// rotated-direction check.
constexpr double kMTextPi = 3.14159265358979323846;

// Returns a heap MText that the caller owns; the tests hold it in a unique_ptr. Height 0.1 and
// rotation 0.3 have no exact float form, so a round trip reads back double(0.1f) and double(0.3f).
// The direction (0,1,0) is only stored and comes back through storedDirection, not direction().
KcDbMText* filledMText()
{
    auto* text = new KcDbMText();
    text->setContents("\\Pline two");
    text->setLocation(KcGePoint3d(1, 2, 3));
    text->setWidth(12.5);
    text->setTextHeight(0.1);
    text->setRotation(0.3);
    text->setDirection(KcGeVector3d(0, 1, 0));
    text->setAttachment(KcDbMText::kBottomRight);
    text->setFlowDirection(KcDbMText::kBtoT);
    text->setLineSpacingFactor(1.25);
    text->setLineSpacingStyle(KcDb::kExactly);
    return text;
}

// Two runs that use every field a run files: an underlined bold one in its
// own SHX fonts and a true colour, an overlined italic one in a TrueType face
// with the two flags that only pass through files.
void addTwoRuns(KcDbMText& mtext)
{
    MTextRun first;
    first.text = "first";
    first.at = KcGePoint3d(1, 2, 0);
    first.height = 2.5;
    first.widthFactor = 0.75;
    first.oblique = 0.25f;
    first.fontFile = "romans.shx";
    first.bigFontFile = "gbcbig.shx";
    first.flags = KcDbMTextFragment::kUnderline | KcDbMTextFragment::kBold;
    first.color.setRGB(10, 20, 30);
    first.decoration = {KcGePoint3d(1, 1.5, 0), KcGePoint3d(6, 1.5, 0), KcGePoint3d(1, 5, 0), KcGePoint3d(6, 5, 0)};
    addMTextRun(mtext, first);
    MTextRun second;
    second.text = "second";
    second.at = KcGePoint3d(7, 2, 0);
    second.typeface = "DejaVu Sans";
    second.flags = KcDbMTextFragment::kOverline | KcDbMTextFragment::kItalic | 0x30;
    second.color.setColorIndex(3);
    second.decoration = {KcGePoint3d(7, 1, 0), KcGePoint3d(9, 1, 0), KcGePoint3d(7, 4, 0), KcGePoint3d(9, 4, 0)};
    addMTextRun(mtext, second);
}

// Asserts the run count before indexing, so a wrong count stops the check before runs[0] and
// runs[1] are read. A string a run never set, such as the first run's typeface or the second's
// font file, must read back as nullptr and not as an empty string. Heights and factors are
// compared with float literals because the fragment holds floats.
void expectTwoRuns(const KcDbMText& mtext)
{
    const std::vector<KcDbMTextFragment>& runs = mtext.getKcDbMTextImp()->fragments();
    ASSERT_EQ(runs.size(), 2u);
    const KcDbMTextFragment& first = runs[0];
    EXPECT_EQ(mtextRunText(first), "first");
    EXPECT_EQ(first.location, KcGePoint3d(1, 2, 0));
    EXPECT_EQ(first.height, 2.5f);
    EXPECT_EQ(first.widthFactor, 0.75f);
    EXPECT_EQ(first.obliqueAngle, 0.25f);
    EXPECT_STREQ(first.fontFile, "romans.shx");
    EXPECT_STREQ(first.bigFontFile, "gbcbig.shx");
    EXPECT_EQ(first.typeface, nullptr);
    EXPECT_EQ(first.flags, KcDbMTextFragment::kUnderline | KcDbMTextFragment::kBold);
    EXPECT_EQ(first.color.red(), 10);
    EXPECT_EQ(first.color.blue(), 30);
    ASSERT_NE(first.decorationPoints, nullptr);
    EXPECT_EQ(first.decorationPoints[1], KcGePoint3d(6, 1.5, 0));
    EXPECT_EQ(first.decorationPoints[3], KcGePoint3d(6, 5, 0));
    const KcDbMTextFragment& second = runs[1];
    EXPECT_EQ(mtextRunText(second), "second");
    EXPECT_STREQ(second.typeface, "DejaVu Sans");
    EXPECT_EQ(second.fontFile, nullptr);
    EXPECT_EQ(second.flags, KcDbMTextFragment::kOverline | KcDbMTextFragment::kItalic | 0x30);
    EXPECT_EQ(second.color.colorIndex(), 3);
    ASSERT_NE(second.decorationPoints, nullptr);
    EXPECT_EQ(second.decorationPoints[2], KcGePoint3d(7, 4, 0));
}

using MTextFields = EngineTest;

// Pins the defaults of a freshly built MText, which starts stale, so it is laid out at its first
// use.
TEST_F(MTextFields, ANewMTextHasItsDefaultsAndIsToBeLaidOut)
{
    KcDbMText mtext;
    EXPECT_EQ(mtext.textHeight(), 1.0);
    EXPECT_EQ(mtext.lineSpacingFactor(), 1.0);
    EXPECT_EQ(mtext.attachment(), KcDbMText::kTopLeft);
    EXPECT_EQ(mtext.flowDirection(), KcDbMText::kLtoR);
    EXPECT_EQ(mtext.lineSpacingStyle(), KcDb::kAtLeast);
    EXPECT_EQ(mtext.width(), 0.0);
    EXPECT_EQ(mtext.rotation(), 0.0);
    EXPECT_STREQ(mtext.contents(), "");
    EXPECT_TRUE(isStale(mtext));

    // setContents reports 1 on success. The loop first sets real text so that each empty input,
    // null and "", has something to clear, and the stored string must then really be empty and not
    // just read back as "".
    EXPECT_EQ(mtext.setContents("x"), 1);
    for (const char* empty : {static_cast<const char*>(nullptr), ""}) {
        mtext.setContents("was here");
        EXPECT_EQ(mtext.setContents(empty), 1);
        EXPECT_STREQ(mtext.contents(), "");
        EXPECT_TRUE(mtext.getKcDbMTextImp()->m_contents.isEmpty());
    }

    // The direction set is only stored: the rotation decides where the text runs.
    mtext.setDirection(KcGeVector3d(0, 1, 0));
    EXPECT_EQ(mtext.direction(), KcGeVector3d(1, 0, 0));
    EXPECT_EQ(mtext.rotation(), 0.0);
    // Round-trips through a file filer to show that the stored direction is kept even though
    // direction() ignores it.
    KcDbDwgFilerImplement filer(KcDb::kFileFiler, KcDb::kKyEntityFileVersionCurrent);
    ASSERT_EQ(mtext.dwgOut(&filer), Kcad::eOk);
    filer.seek(0, 0);
    KcDbMText read;
    ASSERT_EQ(read.dwgIn(&filer), Kcad::eOk);
    EXPECT_EQ(read.storedDirection(), KcGeVector3d(0, 1, 0));
}

// Each of the four filer kinds must carry every field filledMText sets.
TEST_F(MTextFields, EveryValueTravelsThroughEachFilerKind)
{
    for (const KcDb::FilerType type : {KcDb::kFileFiler, KcDb::kCopyFiler, KcDb::kUndoFiler, KcDb::kDeepCloneFiler}) {
        SCOPED_TRACE(int(type));
        std::unique_ptr<KcDbMText> source(filledMText());
        KcDbDwgFilerImplement filer(type, KcDb::kKyEntityFileVersionCurrent);
        ASSERT_EQ(source->dwgOut(&filer), Kcad::eOk);
        filer.seek(0, 0);
        KcDbMText target;
        ASSERT_EQ(target.dwgIn(&filer), Kcad::eOk);
        EXPECT_STREQ(target.contents(), "\\Pline two");
        EXPECT_EQ(target.location(), KcGePoint3d(1, 2, 3));
        EXPECT_EQ(target.width(), 12.5);
        // Height and rotation come back float-rounded. The width 12.5 and factor 1.25 are exact in
        // float, so these checks do not show at what precision they are filed.
        EXPECT_EQ(target.textHeight(), double(0.1f));
        EXPECT_EQ(target.rotation(), double(0.3f));
        EXPECT_EQ(target.storedDirection(), KcGeVector3d(0, 1, 0));
        EXPECT_EQ(target.attachment(), KcDbMText::kBottomRight);
        EXPECT_EQ(target.flowDirection(), KcDbMText::kBtoT);
        EXPECT_EQ(target.lineSpacingFactor(), 1.25);
        EXPECT_EQ(target.lineSpacingStyle(), KcDb::kExactly);
    }
}

// For each setter, a fresh MText with cleared runs must turn stale. While a CDisableAssertWrite
// guard lives, the same setter must leave the flag as it was, which is checked for both starting
// values.
TEST_F(MTextFields, EverySetterMarksTheRunsStaleUnlessWritesAreNotAsserted)
{
    const struct
    {
        const char* what;
        std::function<void(KcDbMText&)> set;
    } setters[] = {
        {"contents", [](KcDbMText& m) { m.setContents("x"); }},
        {"location", [](KcDbMText& m) { m.setLocation(KcGePoint3d(1, 2, 3)); }},
        {"width", [](KcDbMText& m) { m.setWidth(2); }},
        {"height", [](KcDbMText& m) { m.setTextHeight(2); }},
        {"rotation", [](KcDbMText& m) { m.setRotation(2); }},
        {"direction", [](KcDbMText& m) { m.setDirection(KcGeVector3d(0, 1, 0)); }},
        {"attachment", [](KcDbMText& m) { m.setAttachment(KcDbMText::kMiddleCenter); }},
        {"flow direction", [](KcDbMText& m) { m.setFlowDirection(KcDbMText::kTtoB); }},
        {"line spacing factor", [](KcDbMText& m) { m.setLineSpacingFactor(2); }},
        {"line spacing style", [](KcDbMText& m) { m.setLineSpacingStyle(KcDb::kExactly); }},
        {"normal", [](KcDbMText& m) { m.setNormal(KcGeVector3d(0, 0, -1)); }},
    };
    for (const auto& c : setters) {
        SCOPED_TRACE(c.what);
        KcDbMText mtext;
        // The flag is cleared first so that any staleness afterwards comes from the setter alone.
        mtext.getKcDbMTextImp()->SetIsUpTextFragment(false);
        c.set(mtext);
        EXPECT_TRUE(isStale(mtext));
        for (const bool before : {false, true}) {
            KcDbMText quiet;
            quiet.getKcDbMTextImp()->SetIsUpTextFragment(before);
            // The guard lives only for this iteration, so the next MText is set with asserted
            // writes again.
            const CDisableAssertWrite unasserted;
            c.set(quiet);
            EXPECT_EQ(isStale(quiet), before);
        }
    }
}

using MTextFiling = EngineTest;

// The file, copy and deep-clone filers carry runs and replace the reader's own; the undo filer
// carries none and leaves the reader's runs in place.
TEST_F(MTextFiling, RunsTravelWithTheFilersThatCarryThem)
{
    KcDbMText source;
    addTwoRuns(source);

    // The drawing-file filer, in the engine's own byte form.
    const std::string bytes = fileRecord(source, KyFileContext::kCurrentLevel);
    ASSERT_FALSE(bytes.empty());
    KcDbMText fromFile;
    ASSERT_EQ(readRecord(fromFile, bytes, KyFileContext::kCurrentLevel), Kcad::eOk);
    expectTwoRuns(fromFile);
    EXPECT_TRUE(isStale(fromFile)) << "a read MText is laid out again at its first use";

    // The record form of the copy and deep-clone filers.
    for (const KcDb::FilerType type : {KcDb::kCopyFiler, KcDb::kDeepCloneFiler, KcDb::FilerType(11)}) {
        SCOPED_TRACE(int(type));
        KcDbDwgFilerImplement filer(type, KcDb::kKyEntityFileVersionCurrent);
        ASSERT_EQ(source.dwgOut(&filer), Kcad::eOk);
        filer.seek(0, 0);
        KcDbMText target;
        // The target starts with one run of its own, so the exact count of two in expectTwoRuns
        // shows that reading replaces runs rather than appending to them.
        addMTextRun(target, MTextRun());
        ASSERT_EQ(target.dwgIn(&filer), Kcad::eOk);
        expectTwoRuns(target);
    }

    // The undo filer carries no runs: the object keeps those it has.
    KcDbDwgFilerImplement undo(KcDb::kUndoFiler, KcDb::kKyEntityFileVersionCurrent);
    ASSERT_EQ(source.dwgOut(&undo), Kcad::eOk);
    undo.seek(0, 0);
    KcDbMText undone;
    // Because the undo record has no runs, the two runs checked after reading are the ones added
    // here before the read.
    addTwoRuns(undone);
    ASSERT_EQ(undone.dwgIn(&undo), Kcad::eOk);
    expectTwoRuns(undone);
}

// Rewrites the run count in the copy filer's resbuf chain. A count of -1 fails with
// eMemoryFilerExhausted and leaves no runs, so even the target's own run is gone. A count of 2
// over a record holding none reads two runs from past the end, with null text and null points.
TEST_F(MTextFiling, ARunCountBelowZeroIsRefusedAndAShortListReadsEmptyRuns)
{
    const struct
    {
        int16_t count;
        Kcad::ErrorStatus status;
        size_t runs;
    } cases[] = {{-1, Kcad::eMemoryFilerExhausted, 0}, {2, Kcad::eOk, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        std::unique_ptr<KcDbMText> source(filledMText());
        KcDbDwgFilerImplement filer(KcDb::kCopyFiler, KcDb::kKyEntityFileVersionCurrent);
        ASSERT_EQ(source->dwgOut(&filer), Kcad::eOk);
        // ReleaseData takes the chain out of the filer, the last node holds the run count (0,
        // since filledMText has no runs), and SetData hands the edited chain back before
        // rewinding.
        resbuf* nodes = filer.ReleaseData();
        resbuf* count = Ky::GetLastResBuf(nodes);
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->value.shortValue, 0);
        count->value.shortValue = c.count;
        filer.SetData(nodes);
        filer.seek(0, 0);
        KcDbMText target;
        // A run added before reading shows that the refused read still leaves zero runs, not this
        // one.
        addMTextRun(target, MTextRun());
        EXPECT_EQ(target.dwgIn(&filer), c.status);
        const std::vector<KcDbMTextFragment>& runs = target.getKcDbMTextImp()->fragments();
        ASSERT_EQ(runs.size(), c.runs);
        // The in-memory filer answers zeros past its end.
        for (const KcDbMTextFragment& run : runs) {
            EXPECT_EQ(run.text, nullptr);
            EXPECT_EQ(run.decorationPoints, nullptr);
        }
    }
}

// Cutting starts two bytes before the length of a run-less record and steps by five, so cuts fall
// at the end of the fixed fields, in the count and inside each run. Every cut must give a non-OK
// status and leave at most the two runs the record holds.
TEST_F(MTextFiling, AFileCutInsideTheRunsEndsWithAStatus)
{
    KcDbMText bare;
    const size_t withoutRuns = fileRecord(bare, KyFileContext::kCurrentLevel).size();
    KcDbMText source;
    addTwoRuns(source);
    const std::string bytes = fileRecord(source, KyFileContext::kCurrentLevel);
    ASSERT_GT(bytes.size(), withoutRuns);
    for (size_t cut = withoutRuns - 2; cut < bytes.size(); cut += 5) {
        SCOPED_TRACE(cut);
        KcDbMText target;
        EXPECT_NE(readRecord(target, bytes.substr(0, cut), KyFileContext::kCurrentLevel), Kcad::eOk);
        EXPECT_LE(target.getKcDbMTextImp()->fragments().size(), 2u);
    }
}

// 32768 runs is one more than an int16_t count can hold, the type the count-tampering test writes
// into. Such an MText is filed and cloned as having no runs but keeps its contents. Because its
// runs are dropped, the copy must turn stale.
TEST_F(MTextFiling, MoreRunsThanTheCountCanSayAreWrittenAsNoneAndLaidOutAgain)
{
    KcDbMText crowded;
    crowded.setContents("many");
    for (int i = 0; i < 32768; ++i)
        addMTextRun(crowded, MTextRun());
    // Runs are marked current so that the staleness seen after reading and cloning comes from the
    // dropped runs.
    crowded.getKcDbMTextImp()->SetIsUpTextFragment(false);

    KcDbMText read;
    ASSERT_EQ(readRecord(read, fileRecord(crowded, KyFileContext::kCurrentLevel), KyFileContext::kCurrentLevel),
              Kcad::eOk);
    EXPECT_TRUE(read.getKcDbMTextImp()->fragments().empty());
    EXPECT_TRUE(isStale(read));
    EXPECT_STREQ(read.contents(), "many");

    std::unique_ptr<KcRxObject> copy(crowded.clone());
    auto* copied = KcDbMText::cast(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->getKcDbMTextImp()->fragments().empty());
    EXPECT_TRUE(isStale(*copied)) << "a copy without runs is laid out at its next use";

    // A copy that has the runs keeps them as laid out.
    KcDbMText few;
    addTwoRuns(few);
    std::unique_ptr<KcRxObject> fewCopy(few.clone());
    auto* fewCopied = KcDbMText::cast(fewCopy.get());
    ASSERT_NE(fewCopied, nullptr);
    expectTwoRuns(*fewCopied);
    EXPECT_FALSE(isStale(*fewCopied));
}

using MTextGeometry = EngineTest;

// Scaling by 2 doubles height (1.5 to 3), width (10 to 20) and the run's place ((3,1) to (6,2))
// and leaves the rotation alone. A quarter turn about Z then takes the run to (-2,6), and
// decoration point (5,0.5), already scaled to (10,1), to (-1,10). The rotation gains pi/2 and the
// stored direction turns from (1,0,0) to (0,1,0). Each transform must update the runs to match, so
// isStale stays false.
TEST_F(MTextGeometry, TransformsMoveScaleAndTurnTheRunsOnce)
{
    KcDbMText mtext;
    mtext.setTextHeight(1.5);
    mtext.setWidth(10);
    mtext.setRotation(0.25);
    MTextRun run;
    run.at = KcGePoint3d(3, 1, 0);
    run.height = 1.5;
    run.flags = KcDbMTextFragment::kUnderline;
    run.decoration = {KcGePoint3d(3, 0.5, 0), KcGePoint3d(5, 0.5, 0), KcGePoint3d(3, 2, 0), KcGePoint3d(5, 2, 0)};
    addMTextRun(mtext, run);

    ASSERT_EQ(mtext.transformBy(KcGeMatrix3d::scaling(2.0)), Kcad::eOk);
    EXPECT_EQ(mtext.textHeight(), 3.0);
    EXPECT_EQ(mtext.width(), 20.0);
    EXPECT_EQ(mtext.rotation(), double(0.25f));
    const KcDbMTextFragment& scaled = mtext.getKcDbMTextImp()->fragments()[0];
    EXPECT_EQ(scaled.height, 3.0f);
    EXPECT_EQ(scaled.location, KcGePoint3d(6, 2, 0));
    EXPECT_FALSE(isStale(mtext)) << "the runs match after a transform";

    ASSERT_EQ(mtext.transformBy(KcGeMatrix3d::rotation(kMTextPi / 2, KcGeVector3d::kZAxis)), Kcad::eOk);
    EXPECT_NEAR(mtext.rotation(), 0.25 + kMTextPi / 2, 1e-6);
    const KcDbMTextFragment& turned = mtext.getKcDbMTextImp()->fragments()[0];
    EXPECT_NEAR(turned.location.x, -2.0, 1e-9);
    EXPECT_NEAR(turned.location.y, 6.0, 1e-9);
    EXPECT_NEAR(turned.decorationPoints[1].x, -1.0, 1e-9);
    EXPECT_NEAR(turned.decorationPoints[1].y, 10.0, 1e-9);
    EXPECT_EQ(turned.direction[0], 0.0f) << "the runs' own directions stay";
    EXPECT_EQ(turned.direction[1], 0.0f);
    EXPECT_NEAR(mtext.storedDirection().x, 0.0, 1e-7);
    EXPECT_NEAR(mtext.storedDirection().y, 1.0, 1e-7);
    EXPECT_FALSE(isStale(mtext));

    // Without runs the flag the transform's write set stays.
    KcDbMText bare;
    // Runs are marked current on an MText that has none, to see the transform set the flag again.
    bare.getKcDbMTextImp()->SetIsUpTextFragment(false);
    bare.transformBy(KcGeMatrix3d::translation(KcGeVector3d(1, 0, 0)));
    EXPECT_TRUE(isStale(bare));
}

// getGripPoints gives the location as the only grip. moveGripPointsAt changes nothing for an empty
// list or for index 1. Index 0 moves the location by (3,4) to (4,6), and the default run, which
// started at the origin, moves by the same offset without turning stale. The insertion, endpoint
// and nearest snap modes all succeed but give no points.
TEST_F(MTextGeometry, TheLocationIsTheOneGripAndThereIsNoSnapPoint)
{
    KcDbMText mtext;
    mtext.setLocation(KcGePoint3d(1, 2, 0));
    addMTextRun(mtext, MTextRun());
    mtext.getKcDbMTextImp()->SetIsUpTextFragment(false);
    KcArray<KcGePoint3d> grips;
    KcArray<int> modes;
    KcArray<int> ids;
    ASSERT_EQ(mtext.getGripPoints(grips, modes, ids), Kcad::eOk);
    ASSERT_EQ(grips.length(), 1);
    EXPECT_EQ(grips[0], KcGePoint3d(1, 2, 0));

    const KcGeVector3d offset(3, 4, 0);
    KcArray<int> none;
    EXPECT_EQ(mtext.moveGripPointsAt(none, offset), Kcad::eOk);
    KcArray<int> other;
    other.append(1);
    EXPECT_EQ(mtext.moveGripPointsAt(other, offset), Kcad::eOk);
    EXPECT_EQ(mtext.location(), KcGePoint3d(1, 2, 0));
    KcArray<int> first;
    first.append(0);
    EXPECT_EQ(mtext.moveGripPointsAt(first, offset), Kcad::eOk);
    EXPECT_EQ(mtext.location(), KcGePoint3d(4, 6, 0));
    EXPECT_EQ(mtext.getKcDbMTextImp()->fragments()[0].location, KcGePoint3d(3, 4, 0));
    EXPECT_FALSE(isStale(mtext));

    KcArray<KcGePoint3d> snaps;
    for (const KcDb::OsnapMode mode : {KcDb::kOsModeIns, KcDb::kOsModeEnd, KcDb::kOsModeNear})
        EXPECT_EQ(mtext.getOsnapPoints(mode, 0, KcGePoint3d(1, 2, 0), KcGePoint3d(), KcGeMatrix3d(), snaps, ids),
                  Kcad::eOk);
    EXPECT_TRUE(snaps.isEmpty());
}

// Mirroring about x=5 takes (1,2) to (9,2) and swaps left with right; the order of the two points
// does not matter. Mirroring about the x axis takes (1,2) to (1,-2) and swaps top with bottom. The
// centre column and middle row stay put. Rotation and direction stay unturned in every case.
TEST_F(MTextGeometry, MirroringKeepsTheTextReadable)
{
    const struct
    {
        const char* what;
        KcGePoint3d first;
        KcGePoint3d second;
        KcDbMText::AttachmentPoint before;
        KcDbMText::AttachmentPoint after;
        KcGePoint3d location;
    } cases[] = {
        {"about a vertical line left and right swap", {5, 0, 0}, {5, 1, 0}, KcDbMText::kTopLeft,
         KcDbMText::kTopRight, {9, 2, 0}},
        {"the other way up", {5, 1, 0}, {5, 0, 0}, KcDbMText::kBottomRight, KcDbMText::kBottomLeft, {9, 2, 0}},
        {"the centre column stays", {5, 0, 0}, {5, 1, 0}, KcDbMText::kMiddleCenter, KcDbMText::kMiddleCenter,
         {9, 2, 0}},
        {"about a horizontal line top and bottom swap", {0, 0, 0}, {1, 0, 0}, KcDbMText::kTopLeft,
         KcDbMText::kBottomLeft, {1, -2, 0}},
        {"bottom becomes top", {0, 0, 0}, {1, 0, 0}, KcDbMText::kBottomCenter, KcDbMText::kTopCenter, {1, -2, 0}},
        {"the middle row stays", {0, 0, 0}, {1, 0, 0}, KcDbMText::kMiddleRight, KcDbMText::kMiddleRight, {1, -2, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KcDbMText mtext;
        mtext.setLocation(KcGePoint3d(1, 2, 0));
        mtext.setAttachment(c.before);
        EXPECT_EQ(mtext.Mirror(c.first, c.second), Kcad::eOk);
        EXPECT_EQ(mtext.attachment(), c.after);
        EXPECT_NEAR(mtext.location().distanceTo(c.location), 0.0, 1e-12);
        EXPECT_EQ(mtext.rotation(), 0.0);
        EXPECT_EQ(mtext.direction(), KcGeVector3d(1, 0, 0));
    }

    // A turned text mirrored about a horizontal line runs turned the other way.
    KcDbMText turned;
    // A rotation of pi/6 mirrored about the x axis reads back as 2*pi - pi/6, not as -pi/6.
    turned.setRotation(kMTextPi / 6);
    turned.Mirror(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0));
    EXPECT_NEAR(turned.rotation(), 2 * kMTextPi - kMTextPi / 6, 1e-6);

    KcDbMText same;
    same.setLocation(KcGePoint3d(3, 4, 0));
    same.getKcDbMTextImp()->SetIsUpTextFragment(false);
    // Two equal points give no mirror line: the call fails with eInvalidInput and changes neither
    // the location, the attachment nor the staleness flag.
    EXPECT_EQ(same.Mirror(KcGePoint3d(1, 1, 0), KcGePoint3d(1, 1, 0)), Kcad::eInvalidInput);
    EXPECT_EQ(same.location(), KcGePoint3d(3, 4, 0));
    EXPECT_EQ(same.attachment(), KcDbMText::kTopLeft);
    EXPECT_FALSE(isStale(same));
}

// A drawing whose current text style gives MTexts a style id.
using MTextQuickExtents = NewDrawingTest;

TEST_F(MTextQuickExtents, TheQuickBoxIsTheExactOneKeptTillTheMTextChanges)
{
    KcDbMText mtext;
    mtext.setContents("ab");
    mtext.setLocation(KcGePoint3d(10, 20, 5));
    mtext.setTextHeight(2.5);
    mtext.setTextStyle(database->textstyle());
    addMTextRun(mtext, MTextRun());
    // With the run marked current, both extents come from that run, not from a fresh layout.
    mtext.getKcDbMTextImp()->SetIsUpTextFragment(false);
    KcDbExtents quick, exact;
    ASSERT_EQ(mtext.getGeomExtents(quick, true), Kcad::eOk);
    ASSERT_EQ(mtext.getGeomExtents(exact, false), Kcad::eOk);
    EXPECT_EQ(quick.minPoint(), exact.minPoint());
    EXPECT_EQ(quick.maxPoint(), exact.maxPoint());
    // The run "ab" at the origin, not the text height about the location.
    EXPECT_LT(quick.minPoint().x, 1.0);
    EXPECT_LT(quick.maxPoint().y, 5.0);

    // A run added is a change: what was kept goes.
    MTextRun far;
    far.at = KcGePoint3d(40, 0, 0);
    addMTextRun(mtext, far);
    ASSERT_EQ(mtext.getGeomExtents(quick, true), Kcad::eOk);
    EXPECT_GT(quick.maxPoint().x, 40.0);

    // Drawn in the plane of another normal, the MText has a box there too.
    std::unique_ptr<KcRxObject> tilted(mtext.clone());
    KcDbMText::cast(tilted.get())->setNormal(KcGeVector3d(0, 1, 0));
    EXPECT_EQ(KcDbMText::cast(tilted.get())->getGeomExtents(quick, true), Kcad::eOk);

    // Each change is made on a clone of the laid-out MText, and each must make the quick box fail
    // with eNotApplicable. Contents of only spaces count the same as no contents.
    const struct
    {
        const char* what;
        std::function<void(KcDbMText&)> change;
    } refused[] = {
        {"blank contents", [](KcDbMText& m) { m.setContents("   "); }},
        {"no contents", [](KcDbMText& m) { m.setContents(nullptr); }},
        {"no text style", [](KcDbMText& m) { m.setTextStyle(KcDbObjectId::kNull); }},
        {"invisible", [](KcDbMText& m) { m.setVisibility(KcDb::kInvisible); }},
    };
    KcDbExtents box;
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<KcRxObject> copy(mtext.clone());
        auto* changed = KcDbMText::cast(copy.get());
        ASSERT_NE(changed, nullptr);
        c.change(*changed);
        EXPECT_EQ(changed->getGeomExtents(box, true), Kcad::eNotApplicable);
    }

    // Measured extents of empty contents: the location when asked for, else nothing.
    KcDbMText empty;
    empty.setLocation(KcGePoint3d(1, 2, 3));
    ASSERT_EQ(empty.getGeomExtents(box, false), Kcad::eOk);
    EXPECT_EQ(box.minPoint(), KcGePoint3d(1, 2, 3));
    EXPECT_EQ(box.maxPoint(), KcGePoint3d(1, 2, 3));
    // Called on the implementation directly with these arguments, empty contents give
    // eNotApplicable rather than the location box the public call returns.
    EXPECT_EQ(empty.getKcDbMTextImp()->getGeomExtents(box, database->textstyle(), -1, false, false),
              Kcad::eNotApplicable);
    // A null style id with these arguments gives eTextStyleUnusable for an MText that has
    // contents.
    EXPECT_EQ(mtext.getKcDbMTextImp()->getGeomExtents(box, KcDbObjectId::kNull, -1, true, false),
              Kcad::eTextStyleUnusable);
}

// getAllText replaces what the vector held ("old" is gone) with one entry per run in order,
// keeping an empty run as "".
TEST_F(MTextFields, TheRunTextsAreListedInLayoutOrder)
{
    KcDbMText mtext;
    addTwoRuns(mtext);
    MTextRun empty;
    empty.text.clear();
    addMTextRun(mtext, empty);
    std::vector<KyStringA> texts{KyStringA("old")};
    EXPECT_TRUE(mtext.getAllText(texts));
    EXPECT_EQ(texts, (std::vector<KyStringA>{KyStringA("first"), KyStringA("second"), KyStringA("")}));
}
} // namespace

namespace
{
using MTextFragments = EngineTest;

// AddTextFragment keeps copies: the caller's text and points are changed after adding, yet the
// kept fragment still has "ab" and (1,0,0). Strings the caller left unset stay null. With this one
// fragment getOCSPostion is the fragment's location; once the fragments are cleared it is the
// MText's location.
TEST_F(MTextFragments, KeptFragmentsOwnTheirPointsAndStrings)
{
    char text[] = "ab";
    char font[] = "txt.shx";
    KcGePoint3d band[4] = {KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0), KcGePoint3d(0, 1, 0), KcGePoint3d(1, 1, 0)};
    KcDbMTextFragment fragment;
    fragment.decorationPoints = band;
    fragment.location = KcGePoint3d(4, 5, 6);
    fragment.text = text;
    fragment.textLength = 2;
    fragment.fontFile = font;
    fragment.fontFileLength = 7;
    fragment.height = 2.5f;
    fragment.flags = KcDbMTextFragment::kUnderline | KcDbMTextFragment::kBold;

    KcDbMText mtext;
    KcDbMTextImp* imp = mtext.getKcDbMTextImp();
    imp->AddTextFragment(fragment);
    text[0] = 'x';
    band[1] = KcGePoint3d(9, 9, 9);
    ASSERT_EQ(imp->fragments().size(), 1u);
    const KcDbMTextFragment& kept = imp->fragments()[0];
    EXPECT_STREQ(kept.text, "ab");
    EXPECT_STREQ(kept.fontFile, "txt.shx");
    EXPECT_EQ(kept.bigFontFile, nullptr);
    EXPECT_EQ(kept.typeface, nullptr);
    ASSERT_NE(kept.decorationPoints, nullptr);
    EXPECT_EQ(kept.decorationPoints[1], KcGePoint3d(1, 0, 0));
    EXPECT_EQ(kept.location, KcGePoint3d(4, 5, 6));
    EXPECT_EQ(kept.height, 2.5f);
    EXPECT_EQ(kept.flags, fragment.flags);
    EXPECT_EQ(imp->getOCSPostion(), KcGePoint3d(4, 5, 6));

    // A copied implementation has copies of its own, the fields too.
    imp->m_textHeight = 4.0f;
    // The copy is made before the original's fragments are cleared and must still hold them, with
    // its own decoration array and the changed text height.
    KcDbMTextImp copy(*imp);
    imp->clearFragments();
    EXPECT_TRUE(imp->fragments().empty());
    EXPECT_EQ(imp->getOCSPostion(), mtext.location());
    ASSERT_EQ(copy.fragments().size(), 1u);
    EXPECT_STREQ(copy.fragments()[0].text, "ab");
    EXPECT_NE(copy.fragments()[0].decorationPoints, kept.decorationPoints);
    EXPECT_EQ(copy.m_textHeight, 4.0f);
}

// direction() is computed from the rotation as (cos, sin) of the float-rounded angle, whatever
// direction was set; the set vector stays only in storedDirection.
TEST_F(MTextFragments, DirectionFollowsTheRotation)
{
    KcDbMText mtext;
    mtext.setRotation(0.5);
    mtext.setDirection(KcGeVector3d(0, 1, 0));
    EXPECT_NEAR(mtext.direction().x, std::cos(double(0.5f)), 1e-12);
    EXPECT_NEAR(mtext.direction().y, std::sin(double(0.5f)), 1e-12);
    EXPECT_EQ(mtext.storedDirection(), KcGeVector3d(0, 1, 0));
}

// ModifyMtextColor removes \C and \c codes, either through their ';' or, without one, up to the
// next character that is not a digit, as "\\C3c" leaving "c" shows. Signs, a decimal point and an
// empty number inside a code go too. Braces and other codes such as \H and \P stay. It returns
// whether any code was removed and always overwrites the result, leaving it empty for null
// contents.
TEST(MTextColorCodes, RemovalKeepsEverythingButTheCodes)
{
    struct Case
    {
        const char* contents;
        const char* expected;
        bool removed;
    };
    const Case cases[] = {
        {"\\C1;red", "red", true},
        {"a\\c16711680;b\\C3c", "abc", true},
        {"\\C;x\\C12", "x", true},
        {"{\\C1;A}\\PB", "{A}\\PB", true},
        // An escaped backslash is text: the C after it is no code.
        {"\\\\C1;", "\\\\C1;", false},
        {"plain \\H2.5;text", "plain \\H2.5;text", false},
        {"", "", false},
        {"\\C1;abc", "abc", true},
        {"x\\c255;\\C3y", "xy", true},
        {"\\C1.5;x", "x", true},
        {"\\C-1;x\\C+2;y", "xy", true},
        {"plain", "plain", false},
        // A code cut off at the end is dropped and counts as none.
        {"ab\\C", "ab", false},
        {"ab\\c", "ab", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contents);
        KyStringA result("old");
        EXPECT_EQ(KcDbMTextImp::ModifyMtextColor(c.contents, result), c.removed);
        EXPECT_EQ(result, c.expected);
    }
    KyStringA result("old");
    EXPECT_FALSE(KcDbMTextImp::ModifyMtextColor(nullptr, result));
    EXPECT_EQ(result, "");
}
} // namespace
