/*
 * Tests KyIconv's text conversions between code-page bytes, UTF-16 and UTF-8, including the \U+
 * and \M+ escapes they read and write. The KyIconvText fixture writes the standard test data into
 * a scratch folder and initialises the singleton from it in SetUp. TearDown then destroys the
 * singleton and sets the current code page back to 39, so each test starts with unloaded maps and
 * the same current page. KyIconvTextWithoutData initialises from a path that does not exist, to
 * show how conversion behaves with no maps. The last tests either build their own KyIconv or run
 * with no instance at all.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "CCharCodePage.h"
#include "KyIconv.h"
#include "KyIconvDataBuilder.h"
#include "KyStringTools.h"
#include "KyTestSupport.h"

// The converter instance initialised from the standard test data file.
class KyIconvText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder.write("kyiconv.data", standardIconvData().bytes());
        // A fatal failure inside SetUp skips the test body, so no test runs against a converter
        // with no maps by accident.
        ASSERT_TRUE(KyIconv::Instance()->init(m_folder.file("kyiconv.data").c_str()));
    }
    void TearDown() override
    {
        KyIconv::destroyInstance();
        // StaticConversionsResolveTheCurrentIndex changes the current code page, and index 46
        // follows it, so later tests would see different results for index 46 without this reset.
        CCharCodePage::setCurrentCodePage(39);
    }

    // The return value of the conversion is dropped; tests that use this helper check only the
    // text it produces.
    static KyStringW toWide(const KyStringA& text, int32_t index, bool decode = true)
    {
        KyStringW out;
        KyIconv::multiByteToWideChar(text, out, index, decode);
        return out;
    }
    static KyStringA toBytes(const KyStringW& wide, int32_t index)
    {
        KyStringA out;
        KyIconv::wideCharToMultiByte(wide, out, index);
        return out;
    }

    ScratchFolder m_folder;
};

// The same conversions with no data file behind the converter.
class KyIconvTextWithoutData : public ::testing::Test
{
protected:
    // The result of init is not checked because the file is meant to be missing; the instance
    // still exists, just without maps.
    void SetUp() override { KyIconv::Instance()->init("/nonexistent/kyiconv.data"); }
    void TearDown() override { KyIconv::destroyInstance(); }
};

namespace
{

// The string is built from the logical length, so a trailing zero unit that the converter counts
// stays visible to the comparison.
KyStringW wideOf(KcArray<char16_t>& units)
{
    return KyStringW(units.asArrayPtr(), size_t(units.length()));
}

std::string bytesOf(KcArray<char>& bytes)
{
    return std::string(bytes.asArrayPtr(), size_t(bytes.length()));
}
} // namespace

// For these four indices a \U+ followed by exactly four hex digits, in either case, becomes one
// character. Three digits, a non-hex digit, or decoding switched off all leave the text as it is.
TEST_F(KyIconvText, UnicodeEscapesDecodeInEveryCodePage)
{
    for (int32_t index : {30, 39, 12, 46}) {
        // After four digits the escape ends, so the B that follows is an ordinary letter: A,
        // U+4E2D, B.
        EXPECT_EQ(toWide("A\\U+4E2DB", index), u"A\u4E2DB") << index;
        EXPECT_EQ(toWide("\\u+4e2d", index), u"\u4E2D") << index;
        EXPECT_EQ(toWide("\\U+4E2", index), u"\\U+4E2") << index;
        EXPECT_EQ(toWide("\\U+4G2D", index), u"\\U+4G2D") << index;
        EXPECT_EQ(toWide("\\U+4E2D", index, false), u"\\U+4E2D") << index;
    }
    // Valid UTF-8 is taken as it is, escapes included, and ends with a zero character.
    EXPECT_EQ(toWide("A\\U+4E2DB", 45), KyStringW(u"A\\U+4E2DB\0", 10));
    // Text that is not UTF-8 falls back to the byte-wise reading, which decodes them.
    EXPECT_EQ(toWide("\xE9\\U+4E2D", 45), u"\u00E9\u4E2D");
}

TEST_F(KyIconvText, DoubleByteEscapesDecodeThroughTheMapOfTheConversion)
{
    // The digit after + picks the family and the next four hex digits give the two bytes. 5 and
    // 0x8141 go through index 39's map and give U+4E04.
    EXPECT_EQ(toWide("\\M+58141", 39), u"\u4E04");
    EXPECT_EQ(toWide("\\m+5b0a1", 31), u"\u554A");
    // Index 12 has no map, so the escape's own family (5: index 39) answers.
    EXPECT_EQ(toWide("\\M+58141", 12), u"\u4E04");
    // Index 30 has a map without double-byte codes: the escape stays as it is.
    EXPECT_EQ(toWide("\\M+58141", 30), u"\\M+58141");
    EXPECT_EQ(toWide("\\M+68141", 39), u"\\M+68141");   // no family 6
    EXPECT_EQ(toWide("\\M+58141", 39, false), u"\\M+58141");
}

TEST_F(KyIconvText, CodePageBytesBecomeUnicode)
{
    // Through index 30's single-byte table, 0x80 becomes U+20AC and 0xE9 becomes U+00E9.
    EXPECT_EQ(toWide("\x80 \xE9", 30), u"\u20AC \u00E9");
    // 'a' is plain ASCII. 0x81 is a lead byte, so 0x8141 gives U+4E04, and 0xB0A1 gives U+554A.
    // 0x80 is not a lead byte in index 39, so it is read alone as U+20AC.
    EXPECT_EQ(toWide("a\x81\x41\xB0\xA1\x80", 39), u"a\u4E04\u554A\u20AC");
    EXPECT_EQ(toWide("\x81\x41", 31), u"\u4E04");
    // An unmapped double-byte code travels as an escape of its family.
    EXPECT_EQ(toWide("\x81\x50", 39), u"\\M+58150");
    // Index 22 writes its unmapped codes with family 1.
    EXPECT_EQ(toWide("\x90\x50", 22), u"\\M+19050");
    // A lead byte that ends the text stands for itself.
    EXPECT_EQ(toWide("a\x81", 39), u"a\u0081");
    // Index 30 has no lead bytes: 0x81 maps to 0, so it stands for itself.
    EXPECT_EQ(toWide("\x81\x41", 30), u"\u0081A");
}

TEST_F(KyIconvText, UnicodeBecomesCodePageBytesOrEscapes)
{
    // Characters with no code in the target page become \U+ with four upper-case hex digits. Index
    // 12 has no map, so even U+20AC is escaped there, while index 45 writes UTF-8.
    EXPECT_EQ(toBytes(u"\u20AC\u00E9!", 30), "\x80\xE9!");
    EXPECT_EQ(toBytes(u"\u4E04\u554A\u20AC", 39), "\x81\x41\xB0\xA1\x80");
    EXPECT_EQ(toBytes(u"\u20AC", 12), "\\U+20AC");
    EXPECT_EQ(toBytes(u"x\u4E2D", 39), "x\\U+4E2D");
    EXPECT_EQ(toBytes(u"\u00E9", 45), "\xC3\xA9");
    KyStringA unchanged("keep");
    // Empty input returns false and leaves the target string untouched.
    EXPECT_FALSE(KyIconv::wideCharToMultiByte(KyStringW(), unchanged, 30));
    EXPECT_EQ(unchanged, "keep");
}

TEST_F(KyIconvText, TextRoundTripsThroughUnicodeWithItsEscapes)
{
    const KyStringA drawingText("Ab\x81\x41\x81\x50\x80\\U+4E2D");
    KyStringW wide;
    // 0x8150 has no entry in index 39, so it turns into the escape text \M+58150 inside the wide
    // string.
    ASSERT_TRUE(KyIconv::asciiToUnicode(drawingText, wide, 39, true));
    EXPECT_EQ(wide, u"Ab\u4E04\\M+58150\u20AC\u4E2D");
    KyStringA back;
    ASSERT_TRUE(KyIconv::unicodeToAscii(wide, back, 39));
    // The double-byte escape stays an escape; the Unicode one is written back as one.
    EXPECT_EQ(back, "Ab\x81\x41\\M+58150\x80\\U+4E2D");
}

TEST_F(KyIconvText, EscapeCutShortIsNeverReadPastTheText)
{
    // Each text is copied into a heap block of exactly its shortened length, so reading even one
    // byte past the count would fall outside the allocation.
    KyIconv& converter = *KyIconv::Instance();
    KcArray<char16_t> out;
    // Exactly as many bytes as given, with nothing after them.
    const std::string texts[] = {"\\U+4E2D", "\\M+58141"};
    for (const std::string& text : texts) {
        // "\U+4E2D" has 7 characters; 6 leaves "\U+4E2", whose three digits do not form an escape,
        // so the text comes back literally.
        const int32_t shorter = int32_t(text.size()) - 1;
        auto exact = std::make_unique<char[]>(size_t(shorter));
        std::memcpy(exact.get(), text.data(), size_t(shorter));
        converter.multiByteToWideChar(39, exact.get(), shorter, out, true);
        EXPECT_EQ(wideOf(out), KyStringW(std::u16string(text.begin(), text.end() - 1))) << text;
    }
    // A zero byte inside the escape ends the text.
    const char zeroInside[] = {'\\', 'U', '+', '4', 'E', '\0', '2', 'D'};
    // The count of 8 covers the whole array, but conversion stops at the zero at position 5, so
    // "2D" is never seen.
    converter.multiByteToWideChar(39, zeroInside, 8, out, true);
    EXPECT_EQ(wideOf(out), u"\\U+4E");
    // A lead byte whose length runs out is not joined with the next byte.
    converter.multiByteToWideChar(39, "\x81\x41", 1, out, true);
    EXPECT_EQ(wideOf(out), u"\u0081");
}

TEST_F(KyIconvText, StaticConversionsResolveTheCurrentIndex)
{
    // With the current page set to 30, index 46 converts exactly as index 30 does: 0x80 and U+20AC
    // map to each other.
    CCharCodePage::setCurrentCodePage(30);
    EXPECT_EQ(toWide("\x80", 46), u"\u20AC");
    EXPECT_EQ(toBytes(u"\u20AC", 46), "\x80");
    KyStringA out;
    EXPECT_TRUE(KyIconv::asciiToUtf8("\x80", out, 46, true));
    EXPECT_EQ(out, "\xE2\x82\xAC");

    // Once the current page is 45, index 46 copies the bytes to UTF-8 unchanged, even the 0xE9
    // that is not valid UTF-8.
    CCharCodePage::setCurrentCodePage(45);
    EXPECT_TRUE(KyIconv::asciiToUtf8("\xE9 raw", out, 46, true));
    EXPECT_EQ(out, "\xE9 raw");
}

TEST_F(KyIconvText, AsciiToUtf8AndBack)
{
    KyStringA out("junk");
    // Index 45 treats the input as UTF-8 already and copies it unchanged, the stray 0xFF included.
    EXPECT_TRUE(KyIconv::asciiToUtf8("any \xFF text", out, 45, true));
    EXPECT_EQ(out, "any \xFF text");
    out = "junk";
    // Empty input returns false and clears the output instead of keeping "junk".
    EXPECT_FALSE(KyIconv::asciiToUtf8("", out, 30, true));
    EXPECT_EQ(out, "");
    // 0x81 0x41 becomes U+4E04, which is E4 B8 84 in UTF-8, and the escape \U+00E9 becomes C3 A9.
    EXPECT_TRUE(KyIconv::asciiToUtf8("\x81\x41\\U+00E9", out, 39, true));
    EXPECT_EQ(out, "\xE4\xB8\x84\xC3\xA9");
    EXPECT_TRUE(KyIconv::asciiToUtf8("\\U+00E9", out, 39, false));
    EXPECT_EQ(out, "\\U+00E9");

    EXPECT_TRUE(KyIconv::utf8ToAscii("\xE4\xB8\x84\xE2\x82\xAC", out, 39));
    EXPECT_EQ(out, "\x81\x41\x80");
    // U+4E2D has no code in index 30, so it comes back as an escape.
    EXPECT_TRUE(KyIconv::utf8ToAscii("\xE4\xB8\xAD", out, 30));
    EXPECT_EQ(out, "\\U+4E2D");
    out = "junk";
    EXPECT_FALSE(KyIconv::utf8ToAscii("", out, 30));
    EXPECT_EQ(out, "");
    EXPECT_TRUE(KyIconv::utf8ToAscii("\xE9", out, 45));
    EXPECT_EQ(out, "\xE9");
}

TEST_F(KyIconvText, StringToolsGiveTheSameConversionsInThreeForms)
{
    // Three forms are checked: one that returns a string, one that fills an MString, and one that
    // fills a KyStringA. Empty input gives an empty result, and the filling forms return false.
    EXPECT_EQ(KyStringTools::asciiToUtf8("\x80", 30, true), "\xE2\x82\xAC");
    EXPECT_EQ(KyStringTools::asciiToUtf8("", 30, true), "");
    MString text("junk");
    EXPECT_FALSE(KyStringTools::asciiToUtf8("", text, 30, true));
    EXPECT_STREQ(text.c_str(), "");
    EXPECT_TRUE(KyStringTools::asciiToUtf8("\x80", text, 30, true));
    EXPECT_STREQ(text.c_str(), "\xE2\x82\xAC");
    KyStringA out;
    EXPECT_TRUE(KyStringTools::asciiToUtf8("\x80", out, 30, true));
    EXPECT_EQ(out, "\xE2\x82\xAC");

    EXPECT_EQ(KyStringTools::utf8ToAscii("\xE2\x82\xAC", 30), "\x80");
    EXPECT_TRUE(KyStringTools::utf8ToAscii("\xE2\x82\xAC", text, 30));
    EXPECT_STREQ(text.c_str(), "\x80");
    EXPECT_FALSE(KyStringTools::utf8ToAscii("", text, 30));
    EXPECT_STREQ(text.c_str(), "");
    EXPECT_TRUE(KyStringTools::utf8ToAscii("\xE2\x82\xAC", out, 30));
    EXPECT_EQ(out, "\x80");

    KyStringW wide;
    EXPECT_TRUE(KyStringTools::asciiToUnicode("\x80", wide, 30, true));
    EXPECT_EQ(wide, u"\u20AC");
    EXPECT_TRUE(KyStringTools::unicodeToAscii(u"\u20AC", out, 30));
    EXPECT_EQ(out, "\x80");
    EXPECT_TRUE(KyStringTools::utf8ToUnicode("\xE2\x82\xAC", wide));
    // utf8ToUnicode keeps the terminating zero unit inside the string, so its length is 2.
    EXPECT_EQ(wide, KyStringW(u"\u20AC\0", 2));
    EXPECT_TRUE(KyStringTools::unicodeToUtf8(u"\u20AC", out));
    EXPECT_EQ(out, "\xE2\x82\xAC");

    KyStringA target("keep");
    // A null or empty source leaves the target as it was, which is why "\x80" is still there after
    // the last two calls.
    KyStringA_KyStringA(target, u"\u20AC", 30);
    EXPECT_EQ(target, "\x80");
    KyStringA_KyStringA(target, nullptr, 30);
    KyStringA_KyStringA(target, u"", 30);
    EXPECT_EQ(target, "\x80");
}

TEST_F(KyIconvTextWithoutData, BytesStandForThemselvesAndCharactersBecomeEscapes)
{
    KyStringW wide;
    // With no maps, no byte is a lead byte and every byte widens to its own value, so 0x81 and
    // 0x41 stay two characters.
    EXPECT_TRUE(KyIconv::multiByteToWideChar("\xE9\x81\x41", wide, 39, true));
    EXPECT_EQ(wide, u"\u00E9\u0081A");
    KyStringA bytes;
    // With no maps, anything above ASCII is escaped on the way back, and \M+ escapes have no map
    // to resolve them.
    EXPECT_TRUE(KyIconv::wideCharToMultiByte(u"\u00E9A", bytes, 30));
    EXPECT_EQ(bytes, "\\U+00E9A");
    EXPECT_TRUE(KyIconv::multiByteToWideChar("\\M+58141", wide, 39, true));
    EXPECT_EQ(wide, u"\\M+58141");
}

TEST(KyIconvNoInstance, StaticConversionsWorkWithoutMapsBeforeStartUp)
{
    // This test uses no fixture, so it removes any instance left behind first. UTF-8 conversion
    // needs no map: 0xE9 read as U+00E9 is written as C3 A9.
    KyIconv::destroyInstance();
    KyStringA out;
    EXPECT_TRUE(KyIconv::asciiToUtf8("\xE9", out, 30, true));
    EXPECT_EQ(out, "\xC3\xA9");
    KyStringW wide;
    EXPECT_TRUE(KyIconv::utf8ToUnicode("\xC3\xA9", wide));
    EXPECT_EQ(wide, KyStringW(u"\u00E9\0", 2));
}

TEST(KyIconvUtf8, DecodesEveryFormAndFlagsStrayBytes)
{
    // utf8ToUnicode returns true only when every byte belongs to a valid sequence. A byte that
    // does not is widened to its own value, and the output always ends with a zero unit.
    KyIconv converter;
    const struct {
        const char* what;
        std::string text;
        std::u16string units;
        bool valid;
    } cases[] = {
        {"ascii", "Az", u"Az", true},
        {"two bytes", "\xC3\xA9", u"\u00E9", true},
        {"three bytes", "\xE4\xB8\xAD", u"\u4E2D", true},
        {"four bytes", "\xF0\x9F\x98\x80", u"\U0001F600", true},
        {"lone 0xE9", "\xE9", u"\u00E9", false},
        {"cut three-byte form reads as a two-byte one", "\xE4\xB8", u"\u0138", true},
        {"cut two-byte form", "\xC3", u"\u00C3", false},
        {"stray continuation", "a\x80", u"a\u0080", false},
    };
    for (const auto& c : cases) {
        KcArray<char16_t> out;
        EXPECT_EQ(converter.utf8ToUnicode(c.text.data(), int32_t(c.text.size()), out), c.valid) << c.what;
        // The length is checked before last() is called, then the terminator is cut off so only
        // the characters are compared.
        ASSERT_GE(out.length(), 1) << c.what;
        EXPECT_EQ(out.last(), 0) << c.what;
        out.setLogicalLength(out.length() - 1);
        EXPECT_EQ(wideOf(out), KyStringW(c.units)) << c.what;
    }
}

TEST(KyIconvUtf8, FourByteFormOutsideUnicodeKeepsItsLeadByte)
{
    // F4 90 80 80 would be U+110000: the lead byte stands for itself, and the
    // continuation bytes after it are stray bytes.
    KyIconv converter;
    KcArray<char16_t> out;
    // False is returned because of the stray bytes, and the five units include the terminating
    // zero.
    EXPECT_FALSE(converter.utf8ToUnicode("\xF4\x90\x80\x80", 4, out));
    EXPECT_EQ(wideOf(out), KyStringW(u"\u00F4\u0090\u0080\u0080\0", 5));
}

TEST(KyIconvUtf8, LengthZeroConvertsALongTextUpToItsZeroByte)
{
    std::string text;
    for (int k = 0; k < 2048; ++k)
        text += "ab\xE4\xB8\xAD";   // 5 bytes, 3 characters
    KyIconv converter;
    KcArray<char16_t> out;
    EXPECT_TRUE(converter.utf8ToUnicode(text.c_str(), 0, out));
    ASSERT_EQ(out.length(), 3 * 2048 + 1);
    EXPECT_EQ(out[3 * 2048 - 1], u'\u4E2D');
    EXPECT_EQ(out.last(), 0);

    KyStringW wide;
    EXPECT_TRUE(KyIconv::utf8ToUnicode(KyStringA("A"), wide));
    EXPECT_EQ(wide, KyStringW(u"A\0", 2));
}

TEST(KyIconvUtf8, EncodesPairsAndLoneSurrogates)
{
    KyIconv converter;
    const struct {
        const char* what;
        std::u16string units;
        std::string bytes;
    } cases[] = {
        {"pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"lone low surrogate then A", std::u16string{0xDC00, u'A'}, "\xED\xB0\x80" "A"},
        {"high surrogate at the end", std::u16string{u'x', 0xD83D}, "x\xED\xA0\xBD"},
        {"two and three bytes", u"\u00E9\u4E2D", "\xC3\xA9\xE4\xB8\xAD"},
    };
    for (const auto& c : cases) {
        KcArray<char> out;
        converter.unicodeToUtf8(c.units.data(), int32_t(c.units.size()), out, false);
        EXPECT_EQ(bytesOf(out), c.bytes) << c.what;
    }

    // Appends, stops at a zero unit, and adds the zero byte on request.
    KcArray<char> out;
    out.append('>');
    // The output is appended after the '>' already present. A count of 0 reads up to the zero
    // unit, and true adds a zero byte at the end.
    converter.unicodeToUtf8(u"\u00E9\0ignored", 0, out, true);
    EXPECT_EQ(bytesOf(out), std::string(">\xC3\xA9\0", 4));
    // A pair split by the count is two lone surrogates.
    KcArray<char> split;
    // A count of 1 sees only the high surrogate 0xD83D, so it is encoded alone.
    converter.unicodeToUtf8(u"\U0001F600", 1, split, false);
    EXPECT_EQ(bytesOf(split), "\xED\xA0\xBD");
}
