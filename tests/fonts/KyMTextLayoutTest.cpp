#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "KyEngineFixture.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbMText.h"
#include "KcDbMTextImp.h"
#include "KcDbTextStyleTable.h"
#include "KcDbTextStyleTableRecord.h"
#include "KyDrawingContentFunctions.h"
#include "KyNewText.h"
#include "KyRecordingWorldDraw.h"
#include "KyShxFontTestSupport.h"
#include "KyTextMeasure.h"
#include "KyTextTestSupport.h"
#include "fonts/KyMTextLayout.h"

namespace
{
constexpr double kPi = 3.14159265358979323846;

// What one fragment shows, read from the kept record.
struct Piece
{
    std::string text;
    KcGePoint3d at;
    // Underline length, when the fragment is underlined.
    double band = -1.0;
    const KcDbMTextFragment* record = nullptr;
};

std::vector<Piece> piecesOf(const KcDbMText& mtext)
{
    std::vector<Piece> pieces;
    for (const KcDbMTextFragment& fragment : mtext.getKcDbMTextImp()->fragments()) {
        Piece piece;
        piece.text.assign(fragment.text ? fragment.text : "", size_t(fragment.textLength));
        piece.at = fragment.location;
        if (fragment.decorationPoints)
            piece.band = fragment.decorationPoints[0].distanceTo(fragment.decorationPoints[1]);
        piece.record = &fragment;
        pieces.push_back(piece);
    }
    return pieces;
}

std::vector<std::string> textsOf(const std::vector<Piece>& pieces)
{
    std::vector<std::string> texts;
    for (const Piece& piece : pieces)
        texts.push_back(piece.text);
    return texts;
}

// The started text engine with the box font, an engine and a drawing whose
// style "Box" draws in it.
class MTextLayout : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine.add("box.shx", boxShxFont());
        Ky::InitArx();
        engine.start();
        box = engine.load("box.shx");
        ASSERT_NE(box, 0);
        database.reset(new KcDbDatabase());
        style = addStyle("Box", "box.shx", "");
    }
    void TearDown() override
    {
        texts.clear();
        database.reset();
        Ky::UnInitArx();
        KySystemEventManager::destroyInstance();
        KyDrawEventManager::destroyInstance();
    }

    KcDbObjectId addStyle(const char* name, const char* fileName, const char* typeface)
    {
        return addFontStyle(*database, name, fileName, typeface);
    }

    // A loose MText in the box style, height 1, top left at the origin.
    KcDbMText& text(const char* contents, double width = 0.0)
    {
        texts.push_back(std::make_unique<KcDbMText>());
        KcDbMText& mtext = *texts.back();
        mtext.setContents(contents);
        mtext.setWidth(width);
        mtext.setTextStyle(style);
        return mtext;
    }
    std::vector<Piece> layOut(KcDbMText& mtext, int codePage = 39)
    {
        EXPECT_EQ(KcDbMTextImp::RecomputeMText(&mtext, codePage), 0);
        return piecesOf(mtext);
    }

    TextEngine engine;
    int64_t box = 0;
    std::unique_ptr<KcDbDatabase> database;
    KcDbObjectId style;
    std::vector<std::unique_ptr<KcDbMText>> texts;
};
} // namespace

TEST(MTextTabs, NextStopAfterThePen)
{
    KyNewText::MTextParagraphFormat stops;
    stops.tabStops[0] = 3.0;
    stops.tabStops[1] = 1.0;
    stops.tabCount = 2;
    const KyNewText::MTextParagraphFormat plain;
    const struct
    {
        const KyNewText::MTextParagraphFormat* format;
        double x;
        double stop;
    } cases[] = {
        // Stops in list order, then multiples of the default interval.
        {&stops, 0.0, 3.0},  {&stops, 2.0, 3.0},   {&stops, 3.0, 4.0}, {&stops, 4.0, 8.0},
        {&plain, 0.0, 4.0},  {&plain, 3.99995, 8.0}, {&plain, -0.00005, 4.0}, {&plain, -1.0, 0.0},
        {&plain, 1e300, 1e300 + 4.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KyNewText::nextMTextTab(*c.format, c.x), c.stop) << c.x;
}

TEST_F(MTextLayout, WithoutWidthEachParagraphIsOneLine)
{
    const std::vector<Piece> pieces = layOut(text("aa bb cc\\Pdd ee"));
    ASSERT_EQ(textsOf(pieces), (std::vector<std::string>{"aa bb cc", "dd ee"}));
    EXPECT_NEAR(pieces[0].at.x, 0.0, 1e-12);
    EXPECT_NEAR(pieces[1].at.x, 0.0, 1e-12);
    // A line of letters as tall as the text is 5/3 of its height apart.
    EXPECT_NEAR(pieces[0].at.y, -1.0, 1e-12);
    EXPECT_NEAR(pieces[1].at.y, -1.0 - 5.0 / 3.0, 1e-12);
}

TEST_F(MTextLayout, WrapsWordsAtTheWidth)
{
    // "aa " and "bb " fill 5 of 6; "cc" starts the next line.
    std::vector<Piece> pieces = layOut(text("aa bb cc dd", 6.0));
    ASSERT_EQ(textsOf(pieces), (std::vector<std::string>{"aa bb ", "cc dd"}));
    EXPECT_NEAR(pieces[1].at.x, 0.0, 1e-12);
    EXPECT_LT(pieces[1].at.y, pieces[0].at.y);

    // A word wider than the width that starts a line stays alone on it.
    pieces = layOut(text("aaaaaaa bb cc", 3.0));
    ASSERT_EQ(textsOf(pieces), (std::vector<std::string>{"aaaaaaa ", "bb ", "cc"}));
    EXPECT_NEAR(pieces[1].at.x, 0.0, 1e-12);
    EXPECT_NEAR(pieces[2].at.x, 0.0, 1e-12);
    EXPECT_NEAR(pieces[0].at.y - pieces[1].at.y, 5.0 / 3.0, 1e-12);
    EXPECT_NEAR(pieces[1].at.y - pieces[2].at.y, 5.0 / 3.0, 1e-12);
}

TEST_F(MTextLayout, TabPastTheWidthMovesWithItsWord)
{
    // The stop after "aaa" lies beyond the width: tab and word start line 2,
    // the word at the first stop.
    const std::vector<Piece> pieces = layOut(text("\\pxt2,6;aaa\tb", 5.0));
    ASSERT_EQ(textsOf(pieces), (std::vector<std::string>{"aaa", " ", "b"}));
    EXPECT_NEAR(pieces[1].at.y, pieces[2].at.y, 1e-12);
    EXPECT_LT(pieces[1].at.y, pieces[0].at.y);
    EXPECT_NEAR(pieces[1].at.x, 0.0, 1e-12);
    EXPECT_NEAR(pieces[2].at.x, 2.0, 1e-12);

    // Within the width the word follows the stop on the same line.
    const std::vector<Piece> same = layOut(text("\\pxt4;a\tb", 10.0));
    ASSERT_EQ(textsOf(same), (std::vector<std::string>{"a", " ", "b"}));
    EXPECT_NEAR(same[2].at.x, 4.0, 1e-12);
    EXPECT_NEAR(same[2].at.y, same[0].at.y, 1e-12);
}

TEST_F(MTextLayout, LeadingParagraphBreakLeavesAnEmptyLine)
{
    const double plain = layOut(text("aa"))[0].at.y;
    const std::vector<Piece> pieces = layOut(text("\\Paa"));
    ASSERT_EQ(textsOf(pieces), std::vector<std::string>{"aa"});
    EXPECT_NEAR(pieces[0].at.y, plain - 5.0 / 3.0, 1e-12);
    // Two breaks in a row leave one empty line between the paragraphs.
    const std::vector<Piece> gap = layOut(text("aa\\P\\Pbb"));
    ASSERT_EQ(gap.size(), 2u);
    EXPECT_NEAR(gap[0].at.y - gap[1].at.y, 2 * 5.0 / 3.0, 1e-12);
    // The same after a word too wide for its line, which breaks the line
    // after it.
    const std::vector<Piece> wide = layOut(text("aaaaaaa\\P\\Pbb", 3.0));
    ASSERT_EQ(textsOf(wide), (std::vector<std::string>{"aaaaaaa", "bb"}));
    EXPECT_NEAR(wide[0].at.y - wide[1].at.y, 2 * 5.0 / 3.0, 1e-12);
    // A stack top without a bottom that ends its paragraph: the next
    // paragraph still starts a line.
    const std::vector<Piece> top = layOut(text("\\S1/;\\Pbb", 3.0));
    ASSERT_EQ(textsOf(top), (std::vector<std::string>{"1", "bb"}));
    EXPECT_NEAR(top[1].at.x, 0.0, 1e-12);
    EXPECT_LT(top[1].at.y, top[0].at.y - 1.0);
}

TEST_F(MTextLayout, EqualFormatsMergeAndOthersSplit)
{
    const std::vector<Piece> pieces = layOut(text("aa bb{\\C1;cc}\\Ldd"));
    ASSERT_EQ(textsOf(pieces), (std::vector<std::string>{"aa bb", "cc", "dd"}));
    EXPECT_NEAR(pieces[1].at.x, 4.5, 1e-12);
    EXPECT_NEAR(pieces[2].at.x, 6.5, 1e-12);
    EXPECT_EQ(pieces[1].record->color.colorIndex(), 1);
    EXPECT_EQ(pieces[2].record->flags, KcDbMTextFragment::kUnderline);
    EXPECT_NEAR(pieces[2].band, 2.0, 1e-12);
}

TEST_F(MTextLayout, MiddleCentreAttachmentCentresEveryLine)
{
    KcDbMText& mtext = text("aaaa\\Pbb");
    mtext.setAttachment(KcDbMText::kMiddleCenter);
    mtext.setLocation(KcGePoint3d(10, 20, 3));
    const std::vector<Piece> pieces = layOut(mtext);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_NEAR(pieces[0].at.x, 8.0, 1e-12);
    EXPECT_NEAR(pieces[1].at.x, 9.0, 1e-12);
    // The top of the first line and the foot of the last lie as far from the
    // location.
    EXPECT_NEAR(pieces[0].at.y + 1.0 - 20.0, 20.0 - pieces[1].at.y, 1e-12);
    EXPECT_NEAR(pieces[0].at.z, 3.0, 1e-12);
}

TEST_F(MTextLayout, HeightsThatOverflowEndTheTextAfterItsLastFiniteLine)
{
    // Twenty heights of 1e20 times the one before pass the largest double.
    std::string huge;
    for (int i = 0; i < 20; ++i)
        huge += "\\H99999999999999999999x;";
    // A height of 1e300 is a finite double but no float.
    const std::string beyondFloats = "\\H1" + std::string(300, '0') + ";";
    for (const std::string& codes : {huge, beyondFloats}) {
        for (const KcDbMText::AttachmentPoint attachment : {KcDbMText::kTopLeft, KcDbMText::kMiddleCenter}) {
            SCOPED_TRACE(testing::Message() << codes.size() << " " << int(attachment));
            KcDbMText& overflowing = text(("aa\\Pbb\\P" + codes + "cc\\Pdd").c_str());
            KcDbMText& plain = text("aa\\Pbb");
            for (KcDbMText* mtext : {&overflowing, &plain}) {
                mtext->setAttachment(attachment);
                mtext->setLocation(KcGePoint3d(10, 20, 3));
            }
            const std::vector<Piece> pieces = layOut(overflowing);
            ASSERT_EQ(textsOf(pieces), (std::vector<std::string>{"aa", "bb"})) << "nothing of the third line";
            // Placed by the attachment as the two finite lines alone would be.
            const std::vector<Piece> expected = layOut(plain);
            ASSERT_EQ(expected.size(), 2u);
            if (attachment == KcDbMText::kTopLeft) {
                for (size_t i = 0; i < 2; ++i)
                    EXPECT_TRUE(pieces[i].at.isEqualTo(expected[i].at, KcGeTol(1e-9))) << i;
            }
            for (const Piece& piece : pieces) {
                EXPECT_TRUE(std::isfinite(piece.at.x) && std::isfinite(piece.at.y) && std::isfinite(piece.at.z));
                EXPECT_LT(piece.at.distanceTo(KcGePoint3d(10, 20, 3)), 10.0);
            }
        }
    }
}

TEST_F(MTextLayout, ExactSpacingIsFixedByTheTextHeight)
{
    KcDbMText& mtext = text("aa\\P{\\H3;bb}\\Pcc");
    mtext.setLineSpacingStyle(KcDb::kExactly);
    mtext.setAttachment(KcDbMText::kBottomLeft);
    const std::vector<Piece> pieces = layOut(mtext);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_NEAR(pieces[0].at.y - pieces[1].at.y, 1.5, 1e-12);
    EXPECT_NEAR(pieces[1].at.y - pieces[2].at.y, 1.5, 1e-12);
    // The last line is 1.3333333 high and ends on the location.
    EXPECT_NEAR(pieces[2].at.y, 1.3333333 - 1.0, 1e-12);
}

TEST_F(MTextLayout, StacksPlaceTheirBottoms)
{
    const std::vector<Piece> bar = layOut(text("\\S1/2;"));
    ASSERT_EQ(textsOf(bar), (std::vector<std::string>{"1", "2"}));
    EXPECT_NEAR(bar[0].at.x, bar[1].at.x, 1e-12);
    EXPECT_GT(bar[0].at.y, bar[1].at.y);

    KcDbMText& diagonal = text("\\H2;\\S1#2;");
    const std::vector<Piece> pieces = layOut(diagonal);
    ASSERT_EQ(textsOf(pieces), (std::vector<std::string>{"1", "2"}));
    EXPECT_NEAR(pieces[1].at.x, pieces[0].at.x + 2.0 + 0.2 * 2.0, 1e-12);

    // An empty bottom: the top is measured alone and the next run follows it.
    const std::vector<Piece> empty = layOut(text("\\S1/;x"));
    ASSERT_EQ(textsOf(empty), (std::vector<std::string>{"1", "x"}));
    EXPECT_NEAR(empty[1].at.x, empty[0].at.x + 1.0, 1e-12);
}

TEST_F(MTextLayout, VerticalTextIsNotWrappedAndItsLinesGoRight)
{
    KcDbMText& mtext = text("ab cd\\Pef", 1.0);
    mtext.setFlowDirection(KcDbMText::kTtoB);
    const std::vector<Piece> pieces = layOut(mtext);
    ASSERT_EQ(textsOf(pieces), (std::vector<std::string>{"ab cd", "ef"}));
    // A column is as wide as its widest run ("ab ", 2.5); a fragment stands
    // on the middle of its first run.
    EXPECT_NEAR(pieces[0].at.x, 2.5 / 2.0, 1e-12);
    EXPECT_NEAR(pieces[1].at.x, 2.5 + 1.0, 1e-12);
    EXPECT_NEAR(pieces[0].at.y, 0.0, 1e-12);
    EXPECT_NEAR(pieces[1].at.y, 0.0, 1e-12);

    // A diagonal bottom without a top, first in the text, shifts by 0.2 h alone.
    KcDbMText& bottom = text("\\S#2;x");
    bottom.setFlowDirection(KcDbMText::kTtoB);
    const std::vector<Piece> alone = layOut(bottom);
    ASSERT_EQ(textsOf(alone), (std::vector<std::string>{"2", "x"}));
    EXPECT_NEAR(alone[0].at.x, 0.2, 1e-12);
}

TEST_F(MTextLayout, RotationAndNormalPlaceTheFragmentsInTheWorld)
{
    KcDbMText& mtext = text("aa \\c255;b");
    mtext.setRotation(kPi / 2);
    mtext.setLocation(KcGePoint3d(5, 5, 0));
    const std::vector<Piece> pieces = layOut(mtext);
    ASSERT_EQ(pieces.size(), 2u);
    // The first baseline lies one height below the top: to the right of the
    // location once the text runs up the Y axis.
    // The rotation is kept as a float.
    EXPECT_NEAR(pieces[0].at.x, 6.0, 1e-6);
    EXPECT_NEAR(pieces[0].at.y, 5.0, 1e-6);
    EXPECT_NEAR(pieces[1].at.x, 6.0, 1e-6);
    EXPECT_NEAR(pieces[1].at.y, 7.5, 1e-6);
    EXPECT_TRUE(pieces[1].record->color.isByColor());
    EXPECT_EQ(pieces[1].record->color.red(), 255);
    EXPECT_EQ(pieces[1].record->color.blue(), 0);
    EXPECT_STREQ(pieces[0].record->fontFile, "box.shx");
    EXPECT_EQ(pieces[0].record->typeface, nullptr);
    EXPECT_EQ(pieces[0].record->decorationPoints, nullptr);
    EXPECT_EQ(pieces[0].record->direction[0], 0.0f);
}

TEST_F(MTextLayout, SingleSpaceTrueTypeRunIsWidened)
{
    ASSERT_TRUE(engine.hasDejaVu()) << "fonts-dejavu-core is not installed";
    const std::vector<Piece> pieces = layOut(text("\\fDejaVuSans; \\C1;z"));
    ASSERT_EQ(textsOf(pieces), (std::vector<std::string>{" ", "z"}));
    KyExtents space;
    ASSERT_TRUE(KyT::CalceTrueTypeFontSize(" ", 1.0, 1.0, "DejaVuSans", space, nullptr));
    const double width = space.maxPoint().x - space.minPoint().x;
    ASSERT_GT(width, 0.0);
    EXPECT_NEAR(pieces[1].at.x - pieces[0].at.x, 1.25 * width, 1e-9);
    EXPECT_STREQ(pieces[0].record->typeface, "DejaVuSans");
    EXPECT_EQ(pieces[0].record->fontFile, nullptr);
}

TEST_F(MTextLayout, MissingShxFontMeasuresWithTheDefaultFont)
{
    const std::vector<Piece> pieces = layOut(text("\\L\\Fnothere;aaaa"));
    ASSERT_EQ(pieces.size(), 1u);
    KyNewText::KyTextStyle defaults;
    KyNewText::KyTextDraw drawer;
    drawer.init(std::u16string(u"aaaa"), &defaults, 0.0);
    const double expected = drawer.ComputeShxTextWidth(true);
    EXPECT_GT(expected, 0.0);
    EXPECT_NE(expected, 4.0);
    EXPECT_NEAR(pieces[0].band, expected, 1e-9);
    EXPECT_STREQ(pieces[0].record->fontFile, "nothere.shx");
}

TEST_F(MTextLayout, NothingToShowGivesNoFragment)
{
    for (const char* contents : {"", "\\L\\P{\\C1;}\n", "\\H2;"}) {
        KcDbMText& mtext = text(contents);
        EXPECT_EQ(KcDbMTextImp::RecomputeMText(&mtext, 39), -3) << contents;
        EXPECT_TRUE(mtext.getKcDbMTextImp()->fragments().empty());
    }
    EXPECT_EQ(KcDbMTextImp::RecomputeMText(nullptr, 39), -3);
    // Laying out again starts from no fragment.
    KcDbMText& twice = text("aa");
    layOut(twice);
    EXPECT_EQ(layOut(twice).size(), 1u);
}

TEST_F(MTextLayout, RandomCodesLayOutWithinTheContents)
{
    // Numbers beyond a double, and far indents and heights, among the codes.
    const std::string huge(400, '9');
    const std::string far = "\\pi" + std::string(300, '9') + ";\\H" + std::string(300, '9') + ";";
    const char* pieces[] = {"\\H", "\\W", "\\C", "\\c", "\\Q", "\\S", "\\S#", "\\p", "\\pxt", "\\pi", "\\F", "\\f",
                            "\\A", "\\T", "\\P", "\\L", "\\l", "\\O", "\\~", "\\U+", "\\M+", "{", "}", "\\",
                            ";", "/", "#", "^", "|", ",", "x", "1", "2.5", "-7", "\t", " ", "ab", "\xD6\xD0", "\xB0",
                            huge.c_str(), far.c_str()};
    uint32_t seed = 57;
    const auto next = [&seed]() {
        seed = seed * 214013u + 2531011u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int round = 0; round < 3; ++round) {
        std::string contents;
        while (contents.size() < 100000)
            contents += pieces[next() % (sizeof(pieces) / sizeof(pieces[0]))];
        KcDbMText& mtext = text(contents.c_str(), double(next() % 40));
        if (round == 2)
            mtext.setFlowDirection(KcDbMText::kTtoB);
        const int status = KcDbMTextImp::RecomputeMText(&mtext, 39);
        EXPECT_TRUE(status == 0 || status == -3);
        texts.clear();
    }
}

TEST_F(MTextLayout, RealFontAndDrawingCodePage)
{
    const std::string folder = realFontFolder();
    if (folder.empty())
        GTEST_SKIP() << "../shared/data is not present";
    std::ifstream file(folder + "kst32b.shx", std::ios::binary);
    ASSERT_TRUE(file.good());
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    engine.add("kst32b.shx", bytes);
    const int64_t kst = engine.load("kst32b.shx");
    ASSERT_NE(kst, 0);
    const KcDbObjectId real = addStyle("Real", "kst32b.shx", "");

    // The width of one word in the real font, against the fallback glyph's.
    KyNewText::KyTextStyle measure;
    measure.font = kst;
    KyNewText::KyTextDraw drawer;
    drawer.init(std::u16string(u"word "), &measure, 0.0);
    const double word = drawer.ComputeShxTextWidth(false);
    measure.font = 0;
    drawer.init(std::u16string(u"word "), &measure, 0.0);
    ASSERT_GT(word, 0.0);
    ASSERT_NE(word, drawer.ComputeShxTextWidth(false));

    KcDbMText& words = text("\\Lword word word word", 2.5 * word);
    words.setTextStyle(real);
    const std::vector<Piece> lines = layOut(words);
    ASSERT_EQ(textsOf(lines), (std::vector<std::string>{"word word ", "word word"}));
    EXPECT_NEAR(lines[0].band, 2.0 * word, 1e-9);
    EXPECT_STREQ(lines[0].record->fontFile, "kst32b.shx");

    // A sentence of the drawing's code page ("ansi_936") wraps between its
    // characters and comes back in the drawing's bytes.
    KcDbObjectPointer<KcDbBlockTableRecord> modelSpace(database->modelSpace(), KcDb::kForWrite);
    ASSERT_EQ(modelSpace.m_openStatus, Kcad::eOk);
    measure.font = kst;
    measure.codePage = 39;
    drawer.init(std::u16string(u"\u4E2D"), &measure, 0.0);
    const double character = drawer.ComputeShxTextWidth(false);
    ASSERT_GT(character, 0.0);
    KcDbMText* sentence = Ky::AddMText(modelSpace.m_pObject, "\xD6\xD0\xB0\xA1\xD6\xD0\xB0\xA1\xD6\xD0",
                                       KcGePoint3d(), 2.5 * character, 1.0, 0.0, KcGeVector3d(1, 0, 0),
                                       KcDbMText::kTopLeft, KcDbMText::kLtoR, 1.0, KcDb::kAtLeast);
    ASSERT_NE(sentence, nullptr);
    sentence->setTextStyle(real);
    ASSERT_EQ(KcDbMTextImp::RecomputeMText(sentence, 0), 0);
    EXPECT_EQ(textsOf(piecesOf(*sentence)),
              (std::vector<std::string>{"\xD6\xD0\xB0\xA1", "\xD6\xD0\xB0\xA1", "\xD6\xD0"}));
    sentence->close();
}

TEST_F(MTextLayout, DrawsItsFragmentsWithTheirLines)
{
    KcDbMText& mtext = text("aa{\\C1;bb}\\Lcc");
    KyRecordingWorldDraw draw;
    // The first draw lays the text out; each run reaches the engine's text
    // drawing through the MText primitive.
    ASSERT_TRUE(mtext.worldDraw(&draw));
    ASSERT_EQ(draw.names(), (std::vector<std::string>{"TextImp", "TextImp", "TextImp", "line"}));
    const struct
    {
        const char* text;
        double x;
    } texts[] = {{"aa", 0.0}, {"bb", 2.0}, {"cc", 4.0}};
    for (size_t k = 0; k < 3; ++k) {
        const KyRecordedPrimitive& primitive = draw.primitives()[k];
        EXPECT_EQ(primitive.text, texts[k].text);
        EXPECT_NEAR(primitive.args[0], texts[k].x, 1e-12);
        EXPECT_NEAR(primitive.args[1], -1.0, 1e-12);
        // Position, rotation, then the height; the font is the style's box font.
        EXPECT_EQ(primitive.args[4], 1.0);
        EXPECT_EQ(primitive.args[12], double(box));
    }
    EXPECT_TRUE(isPrimitive(draw.primitives()[3], "line", {4, -1.35, 0, 6, -1.35, 0}));
    EXPECT_EQ(mtext.getKcDbMTextImp()->fragments().size(), 3u);
    EXPECT_FALSE(mtext.worldDraw(nullptr));
    // New contents are laid out at the next draw.
    mtext.setContents("zz");
    KyRecordingWorldDraw again;
    ASSERT_TRUE(mtext.worldDraw(&again));
    ASSERT_EQ(again.names(), std::vector<std::string>{"TextImp"});
    EXPECT_EQ(again.primitives()[0].text, "zz");
}
TEST_F(MTextLayout, TextOfAnotherNormalIsDrawnInItsPlane)
{
    // Seen from above, an MText whose normal points down runs along +X with
    // its lines going up +Y.
    KcDbMText& mtext = text("aa");
    mtext.setNormal(KcGeVector3d(0, 0, -1));
    KyRecordingWorldDraw draw;
    ASSERT_TRUE(mtext.worldDraw(&draw));
    const std::vector<Piece> pieces = piecesOf(mtext);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_NEAR(pieces[0].at.x, 0.0, 1e-12);
    EXPECT_NEAR(pieces[0].at.y, 1.0, 1e-12);
    ASSERT_EQ(draw.names(), std::vector<std::string>{"TextImp"});
    const KyRecordedPrimitive& text = draw.primitives()[0];
    const KcGePoint3d drawn =
        KcGePoint3d(text.args[0], text.args[1], text.args[2]).transformBy(text.transform);
    EXPECT_NEAR(drawn.distanceTo(pieces[0].at), 0.0, 1e-12);
    // The plane's X axis is the world's -X: the text turns half a turn in it.
    EXPECT_NEAR(text.args[3], kPi, 1e-12);
}
