/*
 * Tests how KyTextIterator turns a UTF-16 text into font codes. It reads the text one code at a
 * time, with a main font and an optional big font. "%%" codes and \U+ and \M+ escapes resolve to
 * codes that depend on the kind of the main font, or come from the big font's code page.
 * Underline, overline and strikeout switches are tracked as state. `codesOf` drains an iterator to
 * a vector of codes. `ShxKinds` builds a shapes-1.0, a unicode and a shapes-1.1 font in one
 * started engine.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "KyNewText.h"
#include "KyTextTestSupport.h"
#include "KyTrueTypeFont.h"

using KyNewText::KyTextIterator;

namespace
{
// Every code of the text, up to the end.
std::vector<uint16_t> codesOf(KyTextIterator& iterator)
{
    std::vector<uint16_t> codes;
    while (!iterator.atEnd()) {
        const uint16_t code = iterator.nextChar();
        // nextChar gives 0 once the text is used up. A 0 ends the collection only when atEnd also
        // holds, so a text such as "A%%u", whose last read gives 0 and ends the text, adds no
        // code.
        if (code == 0 && iterator.atEnd())
            break;
        codes.push_back(code);
    }
    return codes;
}

std::vector<uint16_t> codesOf(const std::u16string& text, KyFontFile* font, KyFontFile* bigFont = nullptr,
                              int codePage = 0)
{
    KyTextIterator iterator(text, font, bigFont, codePage);
    return codesOf(iterator);
}

// A shapes-1.0 font, a unicode font and a shapes-1.1 font with a glyph for A,
// and the diameter glyph 129 in the first.
struct ShxKinds : TextEngine
{
    // The three fonts are added, then the engine is started, then each is loaded and turned from
    // its id into a KyShxFile.
    ShxKinds()
    {
        add("ten.shx", ShxFontWriter::shapeFont('0', {{'A', "", barGlyph(4, 6)}, {129, "", barGlyph(4, 6)}}));
        add("uni.shx", ShxFontWriter::unicodeFont(ShxFontInfo(), {{'A', "", barGlyph(4, 6)}}));
        add("eleven.shx", ShxFontWriter::shapeFont('1', {{'A', "", barGlyph(4, 6)}}));
        start();
        shapes10 = shxFontOfId(load("ten"));
        unicode = shxFontOfId(load("uni"));
        shapes11 = shxFontOfId(load("eleven"));
    }
    KyShxFile* shapes10 = nullptr;
    KyShxFile* unicode = nullptr;
    KyShxFile* shapes11 = nullptr;
};
} // namespace

TEST(KyTextIterator, PercentCodesGiveTheCodesOfTheFontKind)
{
    ShxKinds fonts;
    ASSERT_EQ(fonts.shapes10->getFlags(), KyTextIterator::kShapes10Flag);
    ASSERT_EQ(fonts.unicode->getFlags(), KyTextIterator::kUnicodeFlag);
    const struct
    {
        const char16_t* text;
        KyFontFile* font;
        std::vector<uint16_t> codes;
    } cases[] = {
        {u"%%d", fonts.shapes10, {127}},
        {u"%%D", fonts.unicode, {176}},
        {u"%%d", fonts.shapes11, {256}},
        {u"%%d", nullptr, {256}},
        {u"%%p%%c", fonts.shapes10, {128, 129}},
        {u"%%p%%c", fonts.shapes11, {257, 258}},
        {u"%%256%%257%%258", fonts.shapes10, {127, 128, 129}},
        {u"%%256", fonts.unicode, {256}},
        {u"%%256", fonts.shapes11, {256}},
        {u"%%65B", fonts.shapes11, {65, 'B'}},
        {u"%%%", fonts.shapes11, {'%'}},
        {u"\\U+00B0", fonts.unicode, {176}},
        {u"\\u+00b0", fonts.shapes10, {127}},
        {u"\\U+E531", fonts.shapes11, {131}},
        {u"\u00B1", fonts.unicode, {177}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        EXPECT_EQ(codesOf(c.text, c.font), c.codes);
    }
}

TEST(KyTextIterator, TheDiameterOfATrueTypeFontIsItsEmptySetWhenItHasOne)
{
    TextEngine engine;
    ASSERT_TRUE(engine.hasDejaVu()) << "fonts-dejavu-core is not installed";
    KyTTF::KyTrueTypeFont dejaVu, three;
    ASSERT_EQ(dejaVu.initialize(systemFontPath(TestFont::DejaVuSans).c_str(), KyTTF::KyTrueTypeContent()), 0);
    ASSERT_EQ(three.initialize(generatedTestFontPath("three.ttf").c_str(), KyTTF::KyTrueTypeContent()), 0);
    ASSERT_TRUE(dejaVu.hasCharacter(0x2205));
    ASSERT_FALSE(three.hasCharacter(0x2205));
    // %%c becomes U+2205 only in a font that has that character, and 216 otherwise.
    EXPECT_EQ(codesOf(u"%%c", &dejaVu), std::vector<uint16_t>{0x2205});
    EXPECT_EQ(codesOf(u"%%c", &three), std::vector<uint16_t>{216});
    // A diameter character the font has stays itself.
    EXPECT_EQ(codesOf(u"\u00D8", &dejaVu), std::vector<uint16_t>{0xD8});
    EXPECT_EQ(codesOf(u"%%d\u00B1", &dejaVu), (std::vector<uint16_t>{176, 177}));
}

TEST(KyTextIterator, OddSequences)
{
    ShxKinds fonts;
    // Any big font will do for the dropped character.
    KyShxFile* big = fonts.unicode;
    // %%x drops the next character only when a big font is given. Without one the 'x' is returned
    // as it stands.
    EXPECT_EQ(codesOf(u"%%xA", fonts.shapes11), (std::vector<uint16_t>{'x', 'A'}));
    EXPECT_EQ(codesOf(u"%%xA", fonts.shapes11, big), std::vector<uint16_t>{'A'});

    KyTextIterator underlined(u"A%%u", fonts.shapes11, nullptr, 0);
    EXPECT_EQ(underlined.nextChar(), 'A');
    EXPECT_FALSE(underlined.atEnd());
    // A switch at the end yields 0 and ends the text, with underlining left on. reset clears the
    // switch and rewinds the text.
    EXPECT_EQ(underlined.nextChar(), 0);
    EXPECT_TRUE(underlined.atEnd());
    EXPECT_TRUE(underlined.underline());
    underlined.reset();
    EXPECT_FALSE(underlined.underline());
    EXPECT_FALSE(underlined.atEnd());

    KyTextIterator empty(u"", fonts.shapes11, nullptr, 0);
    EXPECT_EQ(empty.nextChar(), 0);
    EXPECT_TRUE(empty.atEnd());

    // Not escapes: returned one by one.
    EXPECT_EQ(codesOf(u"\\M+6B0A1", fonts.unicode),
              (std::vector<uint16_t>{'\\', 'M', '+', '6', 'B', '0', 'A', '1'}));
    EXPECT_EQ(codesOf(u"\\U+00G0", fonts.unicode), (std::vector<uint16_t>{'\\', 'U', '+', '0', '0', 'G', '0'}));
    EXPECT_EQ(codesOf(u"%%", fonts.unicode), std::vector<uint16_t>{});

    // The states toggle and a copy goes on independently from where it was.
    KyTextIterator states(u"%%o%%kAB%%oC", fonts.shapes11, nullptr, 0);
    EXPECT_EQ(states.nextChar(), 'A');
    EXPECT_TRUE(states.overline());
    EXPECT_TRUE(states.strikeout());
    KyTextIterator copy(states);
    EXPECT_EQ(codesOf(states), (std::vector<uint16_t>{'B', 'C'}));
    EXPECT_FALSE(states.overline());
    EXPECT_TRUE(copy.overline());
    EXPECT_EQ(codesOf(copy), (std::vector<uint16_t>{'B', 'C'}));

    // Code page 5 maps to 39, and 6 maps to 0.
    EXPECT_EQ(KyTextIterator::mapCodepage(5), 39);
    EXPECT_EQ(KyTextIterator::mapCodepage(6), 0);
}

TEST(KyTextIterator, BigFontCodesComeFromItsCodePage)
{
    TextEngine engine;
    engine.add("main.shx", ShxFontWriter::shapeFont('1', {{'A', "", barGlyph(4, 6)}}));
    const std::vector<std::pair<uint16_t, uint16_t>> lead{{0x81, 0xFE}};
    engine.add("hztxt.shx",
               ShxFontWriter::bigFont(ShxFontInfo(), lead, {{0xD6D0, "", barGlyph(4, 6)}, {0xB0A1, "", barGlyph(4, 6)}}));
    engine.add("other.shx", ShxFontWriter::bigFont(ShxFontInfo(), lead, {{0xD6D0, "", barGlyph(4, 6)}}));
    engine.start();
    KyShxFile* main = shxFontOfId(engine.load("main"));
    KyShxFile* hztxt = shxFontOfId(engine.load("hztxt", true));
    KyShxFile* other = shxFontOfId(engine.load("other", true));
    ASSERT_EQ(hztxt->getCodePage(), 39);

    // With a big font of code page 39, U+4E2D comes back as the big-font code 0xD6D0, whether it
    // is escaped or typed.
    KyTextIterator escaped(u"\\U+4E2D", main, hztxt, 0);
    EXPECT_EQ(escaped.nextChar(), 0xD6D0);
    EXPECT_TRUE(escaped.fromBigFont());
    EXPECT_TRUE(escaped.atEnd());

    // The same character typed goes the same way.
    KyTextIterator typed(u"A\u4E2D", main, hztxt, 0);
    EXPECT_EQ(typed.nextChar(), 'A');
    EXPECT_FALSE(typed.fromBigFont());
    EXPECT_EQ(typed.nextChar(), 0xD6D0);
    EXPECT_TRUE(typed.fromBigFont());
    EXPECT_EQ(typed.bigFontCodePage(), 39);

    // An \M+5 code the big font has is returned as it is, from the big font. With a big font
    // lacking it, the iterator gives 0x554A instead, not from the big font.
    KyTextIterator mifInBig(u"\\M+5B0A1", main, hztxt, 0);
    EXPECT_EQ(mifInBig.nextChar(), 0xB0A1);
    EXPECT_TRUE(mifInBig.fromBigFont());
    KyTextIterator mifNotInBig(u"\\M+5B0A1", main, other, 0);
    EXPECT_EQ(mifNotInBig.nextChar(), 0x554A);
    EXPECT_FALSE(mifNotInBig.fromBigFont());
}

TEST(KyTextIterator, HostileTextsEndWithoutReadingPastThem)
{
    ShxKinds fonts;
    KyShxFile* big = fonts.unicode;
    // A long run of switches, and of dropped characters with a big font, is
    // no deeper to read than one of them.
    std::u16string switches;
    // 400000 overline switches before the 'A', or 400000 dropped characters, must still give just
    // the 'A', or nothing when no character follows.
    for (int i = 0; i < 400000; ++i)
        switches += u"%%o";
    EXPECT_EQ(codesOf(switches + u"A", fonts.shapes11), std::vector<uint16_t>{'A'});
    std::u16string dropped;
    for (int i = 0; i < 400000; ++i)
        dropped += u"%%x";
    EXPECT_EQ(codesOf(dropped + u"A", fonts.shapes11, big), std::vector<uint16_t>{'A'});
    EXPECT_EQ(codesOf(dropped, fonts.shapes11, big), std::vector<uint16_t>{});

    // Cut escapes and codes are characters or end the text; lone surrogates
    // and a zero inside the text are read as they stand.
    const struct
    {
        std::u16string text;
        KyShxFile* bigFont;
        std::vector<uint16_t> codes;
    } cases[] = {
        {u"A%%", nullptr, {'A'}},
        {u"A%%", big, {'A'}},
        {u"A%", nullptr, {'A', '%'}},
        {u"%%12", nullptr, {12}},
        {u"\\U+12", nullptr, {'\\', 'U', '+', '1', '2'}},
        {u"\\U+", big, {'\\', 'U', '+'}},
        {u"\\M+1", nullptr, {'\\', 'M', '+', '1'}},
        {u"\\M+1B0A", nullptr, {'\\', 'M', '+', '1', 'B', '0', 'A'}},
        {u"\\U+D800", big, {0xD800}},
        {std::u16string{char16_t(0xDE00), char16_t(0xD83D)}, big, {0xDE00, 0xD83D}},
        {std::u16string(u"A\0B", 3), nullptr, {'A'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(codesOf(c.text, fonts.shapes11, c.bigFont), c.codes);
    }
}
