/*
 * Tests KcDbText's defaults, setters, filing, grips, transforms, extents, placement and drawing.
 * The TextTest fixture supplies the database, the Standard style and addStyle. Many tests write
 * KcDbTextImp fields directly, so state changes bypass the setters and their change mark. That
 * mark is what makes adjustAlignment place the text when it is closed. Measurements rest on the
 * Standard SHX style drawing "ab" 10 wide and 2 high at height 2.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ArxData.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDwgFilerImplement.h"
#include "KcDbText.h"
#include "KcDbTextImp.h"
#include "KcGiWorldGeometryImpWithEcs.h"
#include "KernelData.h"
#include "KyArxScopeGuards.h"
#include "KyRecordingWorldDraw.h"
#include "KyResbufList.h"
#include "KyShxFilesManage.h"
#include "KyTestSupport.h"
#include "KyTextTestSupport.h"

namespace
{
constexpr double kPi = 3.141592653589793;

// Heap-allocates a text at the origin, 1 high with no rotation. The caller owns it.
KcDbText* text(const char* string, KcDbObjectId style)
{
    return new KcDbText(KcGePoint3d(0, 0, 0), string, style, 1.0, 0.0);
}

// Reads the change mark that the setters set and that adjustAlignment and closing clear.
bool changed(const KcDbText& text)
{
    return text.getKcDbTextImp()->isChanged();
}

TEST_F(TextTest, NewTextsHaveTheirDefaults)
{
    const KcDbText blank;
    EXPECT_EQ(blank.height(), 1.0);
    EXPECT_EQ(blank.widthFactor(), 1.0);
    EXPECT_EQ(blank.horizontalMode(), KcDb::kTextLeft);
    EXPECT_EQ(blank.verticalMode(), KcDb::kTextBottom);
    EXPECT_FALSE(changed(blank));
    EXPECT_EQ(blank.textStyle(), KcDbObjectId::kNull);

    const KcDbText full(KcGePoint3d(1, 2, 3), "ab", standard, 2.5, 0.1);
    EXPECT_EQ(full.position(), KcGePoint3d(1, 2, 0));
    EXPECT_EQ(full.getKcDbTextImp()->m_position, KcGePoint3d(1, 2, 0)) << "the full constructor drops Z";
    EXPECT_EQ(full.alignmentPoint(), full.position());
    EXPECT_STREQ(full.textStringConst(), "ab");
    EXPECT_EQ(full.height(), 2.5);
    // The constructor stores the rotation as a float.
    EXPECT_EQ(full.rotation(), double(0.1f));
    EXPECT_EQ(full.textStyle(), standard);
    // The full constructor sets the change mark.
    EXPECT_TRUE(changed(full)) << "a text made whole is placed when it is closed";
}

// Every setter except setOblique sets the change mark. setOblique leaves an existing mark alone.
TEST_F(TextTest, SettersMarkTheTextChangedExceptOblique)
{
    const struct
    {
        const char* what;
        std::function<void(KcDbText&)> set;
        bool marks;
    } setters[] = {
        {"position", [](KcDbText& t) { t.setPosition(KcGePoint3d(1, 2, 3)); }, true},
        {"alignment point", [](KcDbText& t) { t.setAlignmentPoint(KcGePoint3d(1, 2, 3)); }, true},
        {"height", [](KcDbText& t) { t.setHeight(2); }, true},
        {"rotation", [](KcDbText& t) { t.setRotation(2); }, true},
        {"width factor", [](KcDbText& t) { t.setWidthFactor(2); }, true},
        {"horizontal mode", [](KcDbText& t) { t.setHorizontalMode(KcDb::kTextRight); }, true},
        {"vertical mode", [](KcDbText& t) { t.setVerticalMode(KcDb::kTextTop); }, true},
        {"mirror in X", [](KcDbText& t) { t.mirrorInX(true); }, true},
        {"mirror in Y", [](KcDbText& t) { t.mirrorInY(true); }, true},
        {"string", [](KcDbText& t) { t.setTextString("x"); }, true},
        {"oblique", [](KcDbText& t) { t.setOblique(0.2); }, false},
    };
    for (const auto& c : setters) {
        SCOPED_TRACE(c.what);
        for (const bool before : {false, true}) {
            KcDbText text;
            // Seeds the mark both ways, so a setter that clears it would also fail.
            text.recordGraphicsModified(before);
            c.set(text);
            EXPECT_EQ(changed(text), c.marks || before);
        }
    }

    KcDbText text;
    text.setPosition(KcGePoint3d(1, 2, 3));
    // Height and oblique are stored as floats and read back as 0.1f and 0.3f.
    text.setHeight(0.1);
    text.setOblique(0.3);
    text.mirrorInY(true);
    EXPECT_EQ(text.position(), KcGePoint3d(1, 2, 0));
    EXPECT_EQ(text.getKcDbTextImp()->m_position.z, 0.0) << "setters store X and Y only";
    EXPECT_EQ(text.height(), double(0.1f));
    EXPECT_EQ(text.oblique(), double(0.3f));
    EXPECT_TRUE(text.isMirroredInY());
    EXPECT_FALSE(text.isMirroredInX());
    text.mirrorInY(false);
    EXPECT_FALSE(text.isMirroredInY());
}

// setTextString copies its argument. Null and "" both leave no buffer, yet textString still
// returns a heap copy that must be freed with Ky::kcutDelString.
TEST_F(TextTest, StringsAreCopiesAndEmptyStringsHoldNoBuffer)
{
    KcDbText text;
    for (const char* empty : {static_cast<const char*>(nullptr), ""}) {
        text.setTextString("was here");
        text.setTextString(empty);
        EXPECT_TRUE(text.getKcDbTextImp()->m_textString.isEmpty());
        EXPECT_STREQ(text.textStringConst(), "");
        char* copy = text.textString();
        ASSERT_NE(copy, nullptr) << "an empty text still gives a heap copy";
        EXPECT_STREQ(copy, "");
        Ky::kcutDelString(copy);
    }
    std::string source = "abc";
    text.setTextString(source.c_str());
    // Changing the caller's buffer after the call must not reach the stored string.
    source[0] = 'x';
    char* copy = text.textString();
    EXPECT_STREQ(copy, "abc");
    // textString gives a new copy, not the stored buffer that textStringConst returns.
    EXPECT_NE(copy, text.textStringConst());
    Ky::kcutDelString(copy);
}

// Reads a hand-written record and writes it back. The points are filed with z 5, the reals go in
// the order oblique, rotation, height and width factor, and two mode bytes end the record.
TEST_F(TextTest, FilesKeepTheStoredZAndPackTheModesInOneByte)
{
    KcDbDwgFilerImplement written(KcDb::kCopyFiler, KcDb::kKyEntityFileVersionCurrent);
    KcDbEntity().dwgOutFields(&written);
    written.writePoint3d(KcGePoint3d(1, 2, 5));
    written.writePoint3d(KcGePoint3d(3, 4, 5));
    for (const double real : {0.1, 0.2, 3.0, 0.5})
        written.writeReal(real);
    KyStringVariable string;
    string.assign("ab");
    written.writeStringVar(string);
    written.writeInt8(0x21);
    written.writeInt8(0x05);
    // Rewinds so dwgIn reads from the start of what was just written.
    written.seek(0, 0);

    KcDbText text;
    ASSERT_EQ(text.dwgIn(&written), Kcad::eOk);
    // The getters report z 0, though the stored z 5 is written out again below.
    EXPECT_EQ(text.position(), KcGePoint3d(1, 2, 0));
    EXPECT_EQ(text.alignmentPoint(), KcGePoint3d(3, 4, 0));
    EXPECT_EQ(text.oblique(), double(0.1f));
    EXPECT_EQ(text.rotation(), double(0.2f));
    EXPECT_EQ(text.height(), 3.0);
    EXPECT_EQ(text.widthFactor(), 0.5);
    EXPECT_STREQ(text.textStringConst(), "ab");
    // Between them, the bytes 0x21 and 0x05 give these modes, the X mirror and the change mark.
    EXPECT_EQ(text.verticalMode(), KcDb::kTextVertMid);
    EXPECT_EQ(text.horizontalMode(), KcDb::kTextCenter);
    EXPECT_TRUE(text.isMirroredInX());
    EXPECT_TRUE(changed(text)) << "the flags byte is kept as read";

    KcDbDwgFilerImplement rewritten(KcDb::kCopyFiler, KcDb::kKyEntityFileVersionCurrent);
    ASSERT_EQ(text.dwgOut(&rewritten), Kcad::eOk);
    rewritten.seek(0, 0);
    // Skips the entity part so the next reads land on the text's own fields.
    KcDbEntity().dwgInFields(&rewritten);
    KcGePoint3d position;
    KcGePoint3d alignment;
    rewritten.readPoint3d(&position);
    rewritten.readPoint3d(&alignment);
    EXPECT_EQ(position.z, 5.0);
    EXPECT_EQ(alignment.z, 5.0);
    // Skips the four reals to reach the string and the mode byte.
    for (int i = 0; i < 4; ++i) {
        double real = 0;
        rewritten.readReal(&real);
    }
    rewritten.readStringVar(string);
    int8_t modes = 0;
    rewritten.readInt8(&modes);
    // The modes byte is written back exactly as read.
    EXPECT_EQ(modes, 0x21);
}

// The grips depend on the two modes. Left baseline offers only P, several modes offer only A, mode
// 5 offers A then P, and mode 6 offers none.
TEST_F(TextTest, GripsFollowTheModesAndMoveTheirPoints)
{
    const KcGePoint3d p(1, 1, 2);
    const KcGePoint3d a(5, 1, 2);
    const struct
    {
        int horizontal;
        int vertical;
        std::vector<KcGePoint3d> grips;
    } cases[] = {
        {0, 0, {p}},    {1, 0, {a}}, {3, 0, {a}},    {4, 0, {a}}, {5, 0, {a, p}},
        {6, 0, {}},     {0, 2, {a}}, {5, 3, {a}},
    };
    for (const auto& c : cases) {
        KcDbText text;
        text.getKcDbTextImp()->m_position = p;
        text.getKcDbTextImp()->m_alignmentPoint = a;
        text.getKcDbTextImp()->m_horizontalMode = int8_t(c.horizontal);
        text.getKcDbTextImp()->m_verticalMode = int8_t(c.vertical);
        KcArray<KcGePoint3d> grips;
        KcArray<int> modes;
        KcArray<int> ids;
        EXPECT_EQ(text.getGripPoints(grips, modes, ids), Kcad::eOk);
        ASSERT_EQ(size_t(grips.length()), c.grips.size()) << c.horizontal << " " << c.vertical;
        for (size_t i = 0; i < c.grips.size(); ++i)
            EXPECT_EQ(grips[int(i)], c.grips[i]) << c.horizontal << " " << c.vertical << " grip " << i;
    }

    // Each case moves one grip by (1,2,0) and lists where P and A end up.
    const struct
    {
        int horizontal;
        int vertical;
        int grip;
        KcGePoint3d position;
        KcGePoint3d alignment;
    } moves[] = {
        {0, 2, 0, {2, 3, 2}, {6, 3, 2}}, // off the baseline grip 0 moves both
        {0, 2, 1, p, a},
        {5, 0, 0, p, {6, 3, 2}},
        {5, 0, 1, {2, 3, 2}, a},
        {0, 0, 0, {2, 3, 2}, a},
        {2, 0, 0, p, {6, 3, 2}},
        {7, 0, 0, p, a},
    };
    for (const auto& c : moves) {
        KcDbText text;
        text.getKcDbTextImp()->m_position = p;
        text.getKcDbTextImp()->m_alignmentPoint = a;
        text.getKcDbTextImp()->m_horizontalMode = int8_t(c.horizontal);
        text.getKcDbTextImp()->m_verticalMode = int8_t(c.vertical);
        KcArray<int> which;
        which.append(c.grip);
        EXPECT_EQ(text.moveGripPointsAt(which, KcGeVector3d(1, 2, 0)), Kcad::eOk);
        EXPECT_EQ(text.getKcDbTextImp()->m_position, c.position) << c.horizontal << " " << c.vertical << " " << c.grip;
        EXPECT_EQ(text.getKcDbTextImp()->m_alignmentPoint, c.alignment);
        EXPECT_TRUE(changed(text)) << "moving a grip always marks the text";
    }
}

// A transform moves P and A in x and y, scales the height and adds the turn to the rotation. The
// stored z is not transformed.
TEST_F(TextTest, TransformsMoveThePointsAndCarryHeightAndRotation)
{
    KcDbText text(KcGePoint3d(1, 2, 0), "ab", standard, 1.5, 0.25);
    text.getKcDbTextImp()->m_position.z = 5;
    text.setAlignmentPoint(KcGePoint3d(3, 2, 0));
    // Scaling by 2 takes (1,2) to (2,4) and (3,2) to (6,4), and the height 1.5 becomes 3.
    EXPECT_EQ(text.transformBy(KcGeMatrix3d::scaling(2.0)), Kcad::eOk);
    EXPECT_EQ(text.position(), KcGePoint3d(2, 4, 0));
    EXPECT_EQ(text.getKcDbTextImp()->m_position.z, 5.0) << "Z is not transformed";
    EXPECT_EQ(text.alignmentPoint(), KcGePoint3d(6, 4, 0));
    EXPECT_EQ(text.height(), 3.0);
    EXPECT_EQ(text.rotation(), double(0.25f));

    // A quarter turn about Z takes (2,4) to (-4,2) and adds π/2 to the rotation. The height stays
    // 3.
    EXPECT_EQ(text.transformBy(KcGeMatrix3d::rotation(kPi / 2, KcGeVector3d::kZAxis)), Kcad::eOk);
    EXPECT_NEAR(text.position().x, -4, 1e-6);
    EXPECT_NEAR(text.position().y, 2, 1e-6);
    EXPECT_NEAR(text.rotation(), 0.25 + kPi / 2, 1e-6);
    EXPECT_NEAR(text.height(), 3.0, 1e-6);
}

// Only the insertion snap yields a point, at P with z 0 even though the stored z is 4. The quick
// extents reuse the last measured box.
TEST_F(TextTest, SnapsUseThePositionAndQuickExtentsAreTheDrawnBoxKept)
{
    KcDbText text(KcGePoint3d(1, 2, 0), "ab", standard, 2.0, 0);
    text.getKcDbTextImp()->m_position.z = 4;
    text.setAlignmentPoint(KcGePoint3d(9, 2, 0));
    for (int mode = 1; mode <= 10; ++mode) {
        KcArray<KcGePoint3d> snaps;
        KcArray<int> ids;
        text.getOsnapPoints(KcDb::OsnapMode(mode), 0, KcGePoint3d(), KcGePoint3d(), KcGeMatrix3d(), snaps, ids);
        // Modes 1 to 10 are tried; every mode but kOsModeIns gives no point.
        EXPECT_EQ(snaps.length(), mode == KcDb::kOsModeIns ? 1 : 0) << mode;
        if (mode == KcDb::kOsModeIns) {
            EXPECT_EQ(snaps[0], KcGePoint3d(1, 2, 0));
        }
    }

    // "ab" draws 10 wide and 2 high from where its modes put it: the quick
    // box is the exact one, whatever the text's length.
    const auto expectBox = [](const KcDbExtents& box, double x0, double x1) {
        EXPECT_NEAR(box.minPoint().x, x0, 1e-6);
        EXPECT_NEAR(box.minPoint().y, 2, 1e-6);
        EXPECT_NEAR(box.maxPoint().x, x1, 1e-6);
        EXPECT_NEAR(box.maxPoint().y, 4, 1e-6);
        EXPECT_EQ(box.minPoint().z, 0.0);
    };
    const struct
    {
        int horizontal;
        int vertical;
        double x0, x1;
    } placed[] = {{0, 0, 1, 11}, {5, 0, 0, 10}, {2, 0, -1, 9}, {0, 1, 9, 19}};
    for (const auto& c : placed) {
        SCOPED_TRACE(testing::Message() << c.horizontal << "/" << c.vertical);
        text.setHorizontalMode(KcDb::TextHorzMode(c.horizontal));
        text.setVerticalMode(KcDb::TextVertMode(c.vertical));
        KcDbExtents quick, exact;
        EXPECT_EQ(text.getGeomExtents(quick, true), Kcad::eOk);
        expectBox(quick, c.x0, c.x1);
        EXPECT_EQ(text.getGeomExtents(exact, false), Kcad::eOk);
        expectBox(exact, c.x0, c.x1);
    }

    // Measured once and kept: a change behind the text's back (no change
    // notice) is not seen by the quick form until the exact form measures
    // again; a change through the text is.
    text.setHorizontalMode(KcDb::kTextLeft);
    text.setVerticalMode(KcDb::kTextBase);
    KcDbExtents box;
    text.getGeomExtents(box, true);
    // Moves P behind the text's back, with no change mark, so the cached box is stale.
    text.getKcDbTextImp()->m_position.x = 21;
    text.getGeomExtents(box, true);
    expectBox(box, 1, 11);
    // The exact form measures again and refreshes the box that the quick form then returns.
    text.getGeomExtents(box, false);
    text.getGeomExtents(box, true);
    expectBox(box, 21, 31);
    // A change through a setter is seen by the quick form at once.
    text.setPosition(KcGePoint3d(31, 2, 0));
    text.getGeomExtents(box, true);
    expectBox(box, 31, 41);

    text.setTextString("   ");
    // Blanks only, or no style, give eNotApplicable.
    EXPECT_EQ(text.getGeomExtents(box, true), Kcad::eNotApplicable);
    text.setTextString("ab");
    text.setTextStyle(KcDbObjectId::kNull);
    EXPECT_EQ(text.getGeomExtents(box, true), Kcad::eNotApplicable);
}

// getTextExtents measures at P with the style given rather than the text's own. The last two
// arguments choose the default box and override the trim.
TEST_F(TextTest, TextBoxMeasuresTheLaidOutString)
{
    // A style with flags 0x02 and 0x04, used below where the style's mirror flags count.
    const KcDbObjectId flipped = addStyle("Flipped", "", 0x02 | 0x04);
    KcDbText text(KcGePoint3d(1, 2, 0), "ab", standard, 2.0, 0.0);
    text.getKcDbTextImp()->m_position.z = 7;
    text.setAlignmentPoint(KcGePoint3d(9, 3, 0));
    text.setVerticalMode(KcDb::kTextBase);
    KcDbTextImp& imp = *text.getKcDbTextImp();
    KcDbExtents box;
    // The rotation is stored in single precision.
    const auto expectBox = [&](double x0, double y0, double x1, double y1, double tolerance = 1e-9) {
        EXPECT_NEAR(box.minPoint().x, x0, tolerance);
        EXPECT_NEAR(box.minPoint().y, y0, tolerance);
        EXPECT_NEAR(box.maxPoint().x, x1, tolerance);
        EXPECT_NEAR(box.maxPoint().y, y1, tolerance);
        EXPECT_EQ(box.minPoint().z, 0.0);
    };

    EXPECT_EQ(imp.getTextExtents(box, standard, false, -1), Kcad::eOk);
    SCOPED_TRACE("left baseline: measured at P");
    expectBox(1, 2, 11, 4);
    text.setRotation(kPi / 2);
    imp.getTextExtents(box, standard, false, -1);
    // Turned a quarter, the 10×2 box stands up from P: x -1..1 and y 2..12. The tolerance covers
    // the float rotation.
    expectBox(-1, 2, 1, 12, 1e-6);
    text.setRotation(0);

    // 'z' draws half its advance: a trimmed box stops at its ink.
    text.setTextString("az");
    const struct
    {
        bool defaultBox;
        int override;
        double right;
    } trims[] = {{false, -1, 8.5}, {false, 0, 11}, {true, -1, 11}, {true, 1, 8.5}};
    for (const auto& t : trims) {
        SCOPED_TRACE(testing::Message() << t.defaultBox << "/" << t.override);
        imp.getTextExtents(box, standard, t.defaultBox, t.override);
        expectBox(1, 2, t.right, 4);
    }
    text.setTextString("ab");

    // On the baseline the style's mirror flags count, reflecting the box
    // about P; off it only the text's.
    imp.getTextExtents(box, flipped, false, -1);
    // On the baseline the flipped style reflects the box about P (1,2): x 1..11 becomes -9..1 and
    // y 2..4 becomes 0..2.
    expectBox(-9, 0, 1, 2);
    text.setHorizontalMode(KcDb::kTextMid);
    text.setVerticalMode(KcDb::kTextTop);
    imp.getTextExtents(box, flipped, false, -1);
    // Middle-top hangs the box from A (9,3): centred, 4..14, and reaching down to y 1. The style's
    // mirror flags no longer apply.
    expectBox(4, 1, 14, 3);

    // A real object id that is not a text style.
    const KcDbObjectId notAStyle = database->zeroLayerId();
    const struct
    {
        const char* what;
        std::function<void(KcDbText&)> change;
        KcDbObjectId style;
        bool defaultBox;
        Kcad::ErrorStatus status;
        // Cases marked pointBox must shrink result to P..P.
        bool pointBox; // the box P..P
    } cases[] = {
        {"zero height", [](KcDbText& t) { t.setHeight(1e-9); }, standard, true, Kcad::eNotApplicable, false},
        {"blanks", [](KcDbText& t) { t.setTextString("  "); }, standard, false, Kcad::eNotApplicable, false},
        {"blanks, default box", [](KcDbText& t) { t.setTextString("  "); }, standard, true, Kcad::eOk, true},
        {"empty, default box", [](KcDbText& t) { t.setTextString(""); }, standard, true, Kcad::eOk, true},
        {"null style", [](KcDbText&) {}, KcDbObjectId::kNull, true, Kcad::eNotApplicable, false},
        {"style that is no text style", [](KcDbText&) {}, notAStyle, true, Kcad::eNotApplicable, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KcDbText probe(KcGePoint3d(1, 2, 0), "ab", standard, 2.0, 0);
        c.change(probe);
        // Preset to a box no case could produce, so a result that changed nothing is caught.
        KcDbExtents result(KcGePoint3d(-9, -9, -9), KcGePoint3d(-8, -8, -8));
        EXPECT_EQ(probe.getKcDbTextImp()->getTextExtents(result, c.style, c.defaultBox, -1), c.status);
        if (c.pointBox) {
            EXPECT_EQ(result.minPoint(), KcGePoint3d(1, 2, 0));
            EXPECT_EQ(result.maxPoint(), KcGePoint3d(1, 2, 0));
        }
    }
}

// Texts of "ab" 2 high in the Standard (SHX) style unless a case says
// otherwise, measured 10 wide and 2 high.
struct AlignmentCase
{
    const char* what;
    std::function<void(KcDbText&)> setUp;
    std::function<void(const KcDbText&)> expect;
};

// adjustAlignment works P back from A using the measured box, or rescales for aligned and fit
// modes. Every case must return eOk and clear the change mark.
TEST_F(TextTest, AdjustmentPlacesTheTextFromTheMeasuredBox)
{
    const KcDbObjectId trueType = addStyle("TrueType", "Face");
    const KcDbObjectId vertical = addStyle("Vertical", "", 0, true);
    double above = 0;
    double below = 0;
    double spaceWidth = 0;
    {
        // The metrics of the standard style's big font.
        KcDbObjectPointer<KcDbTextStyleTableRecord> style(standard, KcDb::kForRead);
        const char* bigFont = nullptr;
        style.m_pObject->bigFontFileName(bigFont);
        KyShxFilesManage& fonts = Ky::ShxFilesManager();
        fonts.GetShxFileParam(fonts.GetIdForShxFileName(KyStringA(bigFont), nullptr, true, false), above, below,
                              spaceWidth);
    }

    const auto modes = [](KcDbText& t, KcDb::TextHorzMode h, KcDb::TextVertMode v) {
        t.setHorizontalMode(h);
        t.setVerticalMode(v);
    };
    const auto at = [](const KcGePoint3d& point, double x, double y) {
        EXPECT_NEAR(point.x, x, 1e-5);
        EXPECT_NEAR(point.y, y, 1e-5);
    };
    const AlignmentCase cases[] = {
        {"right", [&](KcDbText& t) { modes(t, KcDb::kTextRight, KcDb::kTextBase); t.setAlignmentPoint({20, 0, 0}); },
         [&](const KcDbText& t) { at(t.position(), 10, 0); }},
        {"centre",
         [&](KcDbText& t) {
             modes(t, KcDb::kTextCenter, KcDb::kTextBase);
             t.setAlignmentPoint({20, 0, 0});
             t.getKcDbTextImp()->m_alignmentPoint.z = 4;
         },
         [&](const KcDbText& t) {
             // Centred on A, P is half the width of 5 back, at x 15.
             at(t.position(), 15, 0);
             EXPECT_EQ(t.getKcDbTextImp()->m_position.z, 4.0) << "P takes the Z of A";
         }},
        {"right, mirrored in X",
         [&](KcDbText& t) {
             modes(t, KcDb::kTextRight, KcDb::kTextBase);
             t.setAlignmentPoint({20, 0, 0});
             t.mirrorInX(true);
         },
         [&](const KcDbText& t) { at(t.position(), 20, 0); }},
        {"right, turned a quarter",
         [&](KcDbText& t) {
             modes(t, KcDb::kTextRight, KcDb::kTextBase);
             t.setAlignmentPoint({20, 0, 0});
             t.setRotation(kPi / 2);
         },
         [&](const KcDbText& t) { at(t.position(), 20, -10); }},
        {"middle", [&](KcDbText& t) { modes(t, KcDb::kTextMid, KcDb::kTextBase); t.setAlignmentPoint({20, 4, 0}); },
         [&](const KcDbText& t) { at(t.position(), 15, 3); }},
        {"middle, mirrored in Y",
         [&](KcDbText& t) {
             modes(t, KcDb::kTextMid, KcDb::kTextBase);
             t.setAlignmentPoint({20, 4, 0});
             t.mirrorInY(true);
         },
         [&](const KcDbText& t) { at(t.position(), 15, 3); }},
        {"aligned scales the height by the length over the width",
         [&](KcDbText& t) {
             modes(t, KcDb::kTextAlign, KcDb::kTextBase);
             t.setAlignmentPoint({20, 0, 0});
             t.setRotation(0.3);
         },
         [&](const KcDbText& t) {
             // P to A is 20 long over a width of 10, so the height 2 doubles to 4. The rotation
             // becomes the P→A direction, 0, replacing 0.3.
             EXPECT_NEAR(t.height(), 4.0, 1e-6);
             EXPECT_NEAR(t.rotation(), 0.0, 1e-7);
             at(t.position(), 0, 0);
         }},
        {"aligned on one point keeps everything",
         [&](KcDbText& t) {
             modes(t, KcDb::kTextAlign, KcDb::kTextBase);
             t.setRotation(0.3);
             t.setHeight(1e-13);
         },
         [&](const KcDbText& t) {
             // P and A coincide at the origin, so nothing is rescaled, and the float values set
             // above remain.
             EXPECT_EQ(t.height(), double(1e-13f));
             EXPECT_EQ(t.rotation(), double(0.3f));
         }},
        {"fit halves the width factor",
         [&](KcDbText& t) {
             modes(t, KcDb::kTextFit, KcDb::kTextBase);
             t.setAlignmentPoint({3, 4, 0});
             t.getKcDbTextImp()->m_position.z = 2;
         },
         [&](const KcDbText& t) {
             EXPECT_EQ(t.getKcDbTextImp()->m_alignmentPoint.z, 2.0) << "A takes the Z of P";
             // P to A is 5 long over a width of 10, so the width factor halves and the height
             // stays 2. The rotation is the direction of (3,4).
             EXPECT_NEAR(t.widthFactor(), 0.5, 1e-6);
             EXPECT_NEAR(t.height(), 2.0, 1e-6);
             EXPECT_NEAR(t.rotation(), std::atan2(4, 3), 1e-6);
         }},
        {"blanks widen the text",
         [&](KcDbText& t) {
             modes(t, KcDb::kTextRight, KcDb::kTextBase);
             t.setTextString("  ab ");
             t.setWidthFactor(2);
             t.setHeight(1.5);
             t.setAlignmentPoint({20, 0, 0});
         },
         // The font draws a letter 2.5 and a blank 0.5 heights wide; each outer
         // blank is added again at the style's space factor (1).
         [&](const KcDbText& t) { at(t.position(), 20 - ((2 * 2.5 + 3 * 0.5) * 1.5 * 2 + 3 * 2 * 1.5), 0); }},
        {"a double-byte SHX text has narrower blanks",
         [&](KcDbText& t) {
             modes(t, KcDb::kTextRight, KcDb::kTextBase);
             t.setTextString(" \xE4\xB8\xAD");
             t.setAlignmentPoint({20, 0, 0});
         },
         [&](const KcDbText& t) {
             KcDbExtents measured;
             t.getKcDbTextImp()->getTextExtents(measured, standard, true, -1);
             const double width = measured.maxPoint().x - measured.minPoint().x;
             // The leading blank adds the big font's space width × 1.2 × the height 2 to the
             // measured width.
             at(t.position(), 20 - (width + spaceWidth * 1.2 * 2), 0);
         }},
        {"left baseline moves the alignment point to the origin",
         [&](KcDbText& t) {
             t.setPosition({3, 4, 0});
             t.getKcDbTextImp()->m_position.z = 6;
             t.setAlignmentPoint({20, 0, 0});
             modes(t, KcDb::kTextLeft, KcDb::kTextBase);
         },
         [&](const KcDbText& t) {
             at(t.position(), 3, 4);
             // For left baseline A is reset to the origin with P's z of 6.
             EXPECT_EQ(t.getKcDbTextImp()->m_alignmentPoint, KcGePoint3d(0, 0, 6));
         }},
        {"top", [&](KcDbText& t) { modes(t, KcDb::kTextLeft, KcDb::kTextTop); t.setHeight(2); t.setAlignmentPoint({5, 5, 0}); },
         [&](const KcDbText& t) { at(t.position(), 5, 3); }},
        {"top, mirrored in Y, hangs the other way",
         [&](KcDbText& t) {
             modes(t, KcDb::kTextLeft, KcDb::kTextTop);
             t.setHeight(2);
             t.setAlignmentPoint({5, 5, 0});
             t.mirrorInY(true);
         },
         [&](const KcDbText& t) { at(t.position(), 5, 7); }},
        {"middle left", [&](KcDbText& t) { modes(t, KcDb::kTextLeft, KcDb::kTextVertMid); t.setHeight(2); t.setAlignmentPoint({5, 5, 0}); },
         [&](const KcDbText& t) { at(t.position(), 5, 4); }},
        {"bottom of an SHX style stands on its descent",
         [&](KcDbText& t) { modes(t, KcDb::kTextLeft, KcDb::kTextBottom); t.setHeight(2); t.setAlignmentPoint({5, 5, 0}); },
         [&](const KcDbText& t) { at(t.position(), 5, 5 + below * 2 / above); }},
        {"bottom of a TrueType style has no descent",
         [&](KcDbText& t) {
             modes(t, KcDb::kTextLeft, KcDb::kTextBottom);
             t.setTextStyle(trueType);
             t.setAlignmentPoint({5, 5, 0});
         },
         [&](const KcDbText& t) { at(t.position(), 5, 5); }},
        {"a right-aligned vertical text ends its column at A",
         [&](KcDbText& t) {
             modes(t, KcDb::kTextRight, KcDb::kTextBase);
             t.setTextStyle(vertical);
             t.setAlignmentPoint({5, 5, 0});
         },
         [&](const KcDbText& t) { at(t.position(), 5, 7); }},
        {"a centred vertical text mirrored both ways",
         [&](KcDbText& t) {
             modes(t, KcDb::kTextCenter, KcDb::kTextBase);
             t.setTextStyle(vertical);
             t.setAlignmentPoint({5, 5, 0});
             t.mirrorInX(true);
             t.mirrorInY(true);
         },
         [&](const KcDbText& t) { at(t.position(), -5, 4); }},
        {"an aligned vertical text fills the line with its column",
         [&](KcDbText& t) {
             modes(t, KcDb::kTextAlign, KcDb::kTextBase);
             t.setTextStyle(vertical);
             t.setAlignmentPoint({20, 0, 0});
         },
         [&](const KcDbText& t) {
             // Height 2 × length 20 / measured height 2 = 20.
             EXPECT_NEAR(t.height(), 20.0, 1e-5) << "2 high, 20 long over a measured height of 2";
             EXPECT_NEAR(t.rotation(), kPi / 2, 1e-6);
             at(t.position(), 0, 0);
         }},
        {"without a usable style blanks are half wide and nothing is measured",
         [&](KcDbText& t) {
             modes(t, KcDb::kTextRight, KcDb::kTextBase);
             // The zero layer's id stands as a style that is no text style.
             t.setTextStyle(database->zeroLayerId());
             t.setTextString(" ab");
             t.setAlignmentPoint({20, 0, 0});
         },
         [&](const KcDbText& t) { at(t.position(), 19, 0); }}, // one blank of half the height 2
        {"a height of 0 is stored as 1",
         [&](KcDbText& t) {
             modes(t, KcDb::kTextRight, KcDb::kTextBase);
             t.setHeight(0);
             t.setAlignmentPoint({20, 0, 0});
         },
         [&](const KcDbText& t) {
             EXPECT_EQ(t.height(), 1.0);
             // A height of 0 is stored as 1.
             at(t.position(), 20, 0); // a text without height has no box
         }},
        {"an empty text is not placed",
         [&](KcDbText& t) {
             modes(t, KcDb::kTextRight, KcDb::kTextBase);
             t.setTextString("");
             t.setAlignmentPoint({20, 0, 0});
         },
         [&](const KcDbText& t) { at(t.position(), 0, 0); }},
    };
    for (const AlignmentCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<KcDbText> t(text("ab", standard));
        t->setHeight(2);
        c.setUp(*t);
        EXPECT_EQ(t->adjustAlignment(database.get()), Kcad::eOk);
        EXPECT_FALSE(changed(*t));
        c.expect(*t);
    }
}

// A changed text is placed when it is closed, unless KyTempForbiddenAutoKcDbTextAdjustAlignment is
// alive for that close.
TEST_F(TextTest, ClosingAChangedTextPlacesItWhileAutomaticAlignmentIsOn)
{
    // A right-aligned text without a style of its own takes the drawing's.
    auto* made = text("ab", KcDbObjectId::kNull);
    made->setHorizontalMode(KcDb::kTextRight);
    made->setVerticalMode(KcDb::kTextBase);
    made->setAlignmentPoint(KcGePoint3d(20, 0, 0));
    KcDbObjectId id;
    {
        KcDbObjectPointer<KcDbBlockTableRecord> space(database->modelSpace(), KcDb::kForWrite);
        // The text becomes database-resident; from here it is reached through its id.
        ASSERT_EQ(space.m_pObject->appendAcDbEntity(id, made), Kcad::eOk);
        made->setTextStyle(KcDbObjectId::kNull);
        // The guard lives only until the closing brace, so only this close skips placement.
        KyTempForbiddenAutoKcDbTextAdjustAlignment off;
        made->close();
    }
    {
        KcDbObjectPointer<KcDbText> text(id, KcDb::kForRead);
        EXPECT_EQ(text.m_pObject->position(), KcGePoint3d(0, 0, 0)) << "not placed";
        EXPECT_FALSE(changed(*text.m_pObject)) << "but the mark is cleared";
    }
    {
        KcDbObjectPointer<KcDbText> text(id, KcDb::kForWrite);
        // setHeight marks the text, so closing at the end of this scope places it.
        text.m_pObject->setHeight(2.0);
    }
    KcDbObjectPointer<KcDbText> text(id, KcDb::kForRead);
    // Right-aligned at (20,0) with the drawing's style, the 10-wide text starts at x 10.
    EXPECT_EQ(text.m_pObject->position(), KcGePoint3d(10, 0, 0)) << "measured 10 wide";
    EXPECT_FALSE(changed(*text.m_pObject));
}

// With no style of its own and no database, adjustAlignment fails. The change mark is still clear
// afterwards.
TEST_F(TextTest, AdjustingWithoutAnyStyleFails)
{
    KcDbText text(KcGePoint3d(0, 0, 0), "ab", KcDbObjectId::kNull, 1.0, 0);
    EXPECT_EQ(text.adjustAlignment(nullptr), Kcad::eInvalidInput);
    EXPECT_FALSE(changed(text));
    text.setTextStyle(standard);
    EXPECT_EQ(text.adjustAlignment(nullptr), Kcad::eOk);
}

// Drawing hands over one "text" primitive: an anchor, the fixed arguments, graphic modes mapped
// from the text's modes, and the height. The primitive carries the style's fonts and flags.
TEST_F(TextTest, DrawingHandsOneTextPrimitiveWithTheStyleFonts)
{
    const KcDbObjectId styled = addStyle("Styled", "Face", 0x02);
    const struct
    {
        int horizontal;
        int vertical;
        std::vector<double> anchor;
        int graphicHorizontal;
        int graphicVertical;
    } cases[] = {
        {0, 0, {1, 2, 0}, 0, 1}, {1, 0, {9, 4, 0}, 1, 1}, {2, 0, {9, 4, 0}, 2, 1}, {3, 0, {9, 4, 0}, 2, 1},
        {4, 0, {9, 4, 0}, 1, 2}, {5, 0, {5, 3, 0}, 1, 1}, {7, 0, {9, 4, 0}, 7, 0}, {0, 2, {9, 4, 0}, 0, 2},
        {2, 3, {9, 4, 0}, 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.horizontal) + " " + std::to_string(c.vertical));
        KcDbText text(KcGePoint3d(1, 2, 0), "ab", styled, 2.0, 0.5);
        text.getKcDbTextImp()->m_position.z = 3;
        text.setAlignmentPoint(KcGePoint3d(9, 4, 0));
        text.getKcDbTextImp()->m_alignmentPoint.z = 3;
        text.setHorizontalMode(KcDb::TextHorzMode(c.horizontal));
        text.setVerticalMode(KcDb::TextVertMode(c.vertical));
        text.setWidthFactor(0.75);
        text.setOblique(0.25);
        // The Y mirror shows up as upsideDown on the drawn style.
        text.mirrorInY(true);
        KyRecordingWorldDraw draw;
        EXPECT_TRUE(text.worldDraw(&draw));
        ASSERT_EQ(draw.names(), std::vector<std::string>{"text"});
        const KyRecordedPrimitive& drawn = draw.primitives()[0];
        std::vector<double> args = c.anchor;
        args.insert(args.end(), {0, 0, 1, 0.5, -1, 1, double(c.graphicHorizontal), double(c.graphicVertical), 2.0});
        EXPECT_TRUE(isPrimitive(drawn, "text", args, 1e-7));
        EXPECT_EQ(drawn.text, "ab");
        // With the default normal no plane transform is applied.
        EXPECT_EQ(drawn.transform, KcGeMatrix3d::kIdentity);
        EXPECT_EQ(drawn.style.fileName, "txt.shx");
        EXPECT_EQ(drawn.style.bigFontFileName, "hztxt.shx");
        EXPECT_EQ(drawn.style.textSize, 2.0);
        EXPECT_EQ(drawn.style.xScale, 0.75);
        EXPECT_EQ(drawn.style.obliquingAngle, 0.25);
        EXPECT_EQ(drawn.style.trackingPercent, 1.0);
        EXPECT_TRUE(drawn.style.backward) << "the style's flag 0x02";
        EXPECT_TRUE(drawn.style.upsideDown) << "the text's own flag";
        EXPECT_FALSE(drawn.style.overlined);
        EXPECT_EQ(drawn.style.typeface, "Face");
        EXPECT_TRUE(drawn.style.bold);
        EXPECT_EQ(drawn.style.charset, 134);
        EXPECT_EQ(drawn.style.pitchAndFamily, 2);
    }
}

// A centred bottom text whose A lies close to the line through P along the rotation is drawn on
// that line. A farther A is drawn where it is.
TEST_F(TextTest, CentredBottomTextsNearTheirLineAreDrawnOnIt)
{
    const struct
    {
        KcGePoint3d alignment;
        double rotation;
        KcGePoint3d anchor;
    } cases[] = {
        {{5, 0.5, 0}, 0, {5, 0, 0}},
        {{5, 3, 0}, 0, {5, 3, 0}},
        {{-0.5, 5, 0}, kPi / 2, {0, 5, 0}}, // measured across the turned line
    };
    for (const auto& c : cases) {
        KcDbText text(KcGePoint3d(0, 0, 0), "ab", standard, 1.0, c.rotation);
        text.setAlignmentPoint(c.alignment);
        text.setHorizontalMode(KcDb::kTextCenter);
        KyRecordingWorldDraw draw;
        ASSERT_TRUE(text.worldDraw(&draw));
        // The rotation is a float.
        EXPECT_NEAR(draw.primitives()[0].args[0], c.anchor.x, 1e-6);
        EXPECT_NEAR(draw.primitives()[0].args[1], c.anchor.y, 1e-6);
    }
}

// Without a usable text style worldDraw returns false and draws nothing. An empty string returns
// true with no primitive.
TEST_F(TextTest, DrawingWithoutAUsableStyleDrawsNothing)
{
    KcDbText text(KcGePoint3d(1, 2, 0), "ab", KcDbObjectId::kNull, 1.0, 0);
    KyRecordingWorldDraw draw;
    {
        CapturedDebugOutput debug;
        EXPECT_FALSE(text.worldDraw(&draw));
        ASSERT_EQ(debug.lines().size(), 1u);
        // A null style also logs exactly this one debug line.
        EXPECT_EQ(debug.lines()[0], "Ky: KcDbText::worldDraw text style is null");
    }
    text.setTextStyle(database->zeroLayerId());
    EXPECT_FALSE(text.worldDraw(&draw)) << "a style id that is no text style";
    text.setTextStyle(standard);
    text.setTextString("");
    EXPECT_TRUE(text.worldDraw(&draw)) << "nothing to draw";
    EXPECT_TRUE(draw.primitives().empty());
}

// The height is scaled into the geometry's units, and a non-default normal is drawn through a
// plane transform about the anchor.
TEST_F(TextTest, DrawingScalesTheHeightAndTurnsIntoTheEntityPlane)
{
    KcDbText text(KcGePoint3d(1, 2, 0), "ab", standard, 1.5, 0);
    KyRecordingWorldDraw draw;
    // A geometry with scale 4 turns the height 1.5 into 6.
    KcGiWorldGeometryImpWithEcs scaled(draw.recorder(), KcGeMatrix3d::kIdentity, true, 4.0);
    draw.SetGeometry(&scaled);
    ASSERT_TRUE(text.worldDraw(&draw));
    EXPECT_EQ(draw.primitives()[0].args.back(), 6.0) << "height in the geometry's units";
    // Restores the recorder as the geometry, since scaled goes out of scope before draw does.
    draw.SetGeometry(&draw.recorder());

    text.setNormal(KcGeVector3d(0, 0, -1));
    KyRecordingWorldDraw flipped;
    ASSERT_TRUE(text.worldDraw(&flipped));
    const KcGeVector3d anchor(1, 2, 0);
    EXPECT_EQ(flipped.primitives()[0].transform, KcGeMatrix3d::translation(anchor) *
                                                     KcGeMatrix3d::planeToWorld(KcGeVector3d(0, 0, -1)) *
                                                     KcGeMatrix3d::translation(-anchor))
        << "drawn inside the plane's coordinate system";
    EXPECT_EQ(flipped.GetGeometry(), &flipped.recorder()) << "and the geometry is put back";

    text.setNormal(KcGeVector3d(0, 0, 1 + 5e-7));
    KyRecordingWorldDraw nearlyFlat;
    text.worldDraw(&nearlyFlat);
    // A normal within 5e-7 of +Z counts as flat, so no transform is applied.
    EXPECT_EQ(nearlyFlat.primitives()[0].transform, KcGeMatrix3d::kIdentity);
}

// Mirroring moves P so the text still reads forwards, leaving the rotation 0 and both mirror flags
// off.
TEST_F(TextTest, MirrorKeepsTheTextReadable)
{
    const struct
    {
        const char* what;
        KcGePoint3d first;
        KcGePoint3d second;
        KcGePoint3d position;
    } cases[] = {
        {"about the Y axis the text starts its width further left", {0, 0, 0}, {0, 1, 0}, {-10, 0, 0}},
        {"about the X axis the text moves down by its height", {0, 0, 0}, {1, 0, 0}, {0, -2, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KcDbText text(KcGePoint3d(0, 0, 0), "ab", standard, 2.0, 0);
        EXPECT_EQ(text.Mirror(c.first, c.second), Kcad::eOk);
        EXPECT_NEAR(text.position().x, c.position.x, 1e-9);
        EXPECT_NEAR(text.position().y, c.position.y, 1e-9);
        EXPECT_EQ(text.rotation(), 0.0) << "a whole turn is no turn";
        EXPECT_FALSE(text.isMirroredInX());
        EXPECT_FALSE(text.isMirroredInY());
    }
    KcDbText text(KcGePoint3d(3, 4, 0), "ab", standard, 2.0, 0);
    // Coincident points give no line and are refused, and P stays where it was.
    EXPECT_EQ(text.Mirror(KcGePoint3d(1, 1, 0), KcGePoint3d(1, 1, 0)), Kcad::eInvalidInput);
    EXPECT_EQ(text.position(), KcGePoint3d(3, 4, 0));

    // A text that cannot be measured is left as it is, and Mirror still answers 0.
    text.setHeight(0);
    // With height 0 the text cannot be measured, so nothing moves.
    EXPECT_EQ(text.Mirror(KcGePoint3d(0, 0, 0), KcGePoint3d(0, 1, 0)), Kcad::eOk);
    EXPECT_EQ(text.position(), KcGePoint3d(3, 4, 0));
}
} // namespace
