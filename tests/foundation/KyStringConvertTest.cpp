/*
 * Checks that the local-text conversions pass UTF-8 through unchanged up to the first zero byte.
 * It also checks that the fixed-buffer conversion writes nothing when the terminator does not fit,
 * and how the char16_t conversions treat the byte order mark.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "KyStringConvert.h"

TEST(KyStringConvert, LocalTextIsUtf8AndComesBackUnchangedUpToItsFirstZero)
{
    const struct {
        const char* what;
        std::string text;
        std::string utf8;
    } cases[] = {
        {"ascii", "abc", "abc"},
        {"valid UTF-8", "\xE4\xB8\xAD\xC3\xA9\xF0\x9F\x98\x80", "\xE4\xB8\xAD\xC3\xA9\xF0\x9F\x98\x80"},
        {"empty", "", ""},
        {"cut at the first zero", std::string("ab\0cd", 5), "ab"},
        {"a stray byte reads as its own character", "\xE9", "\xC3\xA9"},
        {"byte order mark kept", "\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},
    };
    for (const auto& c : cases) {
        // Every narrow conversion must give the same result, including for a lone E9 byte, which
        // becomes the two-byte UTF-8 form of code point E9.
        EXPECT_EQ(KyT::Gb2312ToUtf8(c.text, nullptr), c.utf8) << c.what;
        EXPECT_EQ(KyT::Gb2312ToUtf8_run_script(c.text, "ignored"), c.utf8) << c.what;
        EXPECT_EQ(KyT::Utf8ToGb2312(c.text, nullptr), c.utf8) << c.what;
        EXPECT_EQ(KyStringConvert::LocalToUtf8(c.text), c.utf8) << c.what;
        EXPECT_EQ(KyStringConvert::KyStringToUtf8(c.text), c.utf8) << c.what;
        EXPECT_EQ(KyStringConvert::Utf8ToLocal(c.text), c.utf8) << c.what;
    }
    std::vector<KyStringA> texts = {"a", "\xE9", ""};
    KyStringConvert::AsciiToUtf8(texts);
    EXPECT_EQ(texts, (std::vector<KyStringA>{"a", "\xC3\xA9", ""}));
}

TEST(KyStringConvert, Gb23122Utf8FillsTheBufferOnlyWhenTheTerminatorFits)
{
    const char* text = "\xE4\xB8\xAD!";   // four bytes of UTF-8
    char exact[4] = {'#', '#', '#', '#'};
    // Four bytes plus the terminator need five, so a four-byte buffer returns -1 and is left
    // unchanged.
    EXPECT_EQ(KyT::gb23122utf8(exact, 4, text), -1);
    EXPECT_EQ(std::string(exact, 4), "####");

    char roomy[5] = {'#', '#', '#', '#', '#'};
    EXPECT_EQ(KyT::gb23122utf8(roomy, 5, text), 0);
    EXPECT_STREQ(roomy, text);

    char empty[1] = {'#'};
    EXPECT_EQ(KyT::gb23122utf8(empty, 1, ""), 0);
    EXPECT_EQ(empty[0], '\0');
    // A null buffer or a size of 0 also returns -1.
    EXPECT_EQ(KyT::gb23122utf8(nullptr, 8, text), -1);
    EXPECT_EQ(KyT::gb23122utf8(roomy, 0, text), -1);
}

TEST(KyStringConvert, WideBuffersAreZeroTerminatedWithoutByteOrderMark)
{
    // The caller owns the returned array and releases it with delete[], as the unique_ptr here
    // does.
    std::unique_ptr<char16_t[]> wide(KyStringA_GetChar("\xC3\xA9"));
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide[0], 0x00E9);
    EXPECT_EQ(wide[1], 0);

    // A leading byte order mark is dropped from the wide result.
    std::unique_ptr<char16_t[]> marked(KyStringA_GetChar("\xEF\xBB\xBF" "A"));
    EXPECT_EQ(std::u16string(marked.get()), u"A");
    std::unique_ptr<char16_t[]> empty(KyStringA_GetChar(""));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], 0);

    std::unique_ptr<char[]> bytes(KyStringW_GetChar(u"\u00E9\u20AC\U0001F600"));
    EXPECT_STREQ(bytes.get(), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
}

TEST(KyStringConvert, KyStringWFromTextDropsTheByteOrderMarkAndIgnoresNull)
{
    KyStringW out(u"keep");
    // A null text leaves the target unchanged.
    KyStringW_KyStringW(out, nullptr);
    EXPECT_EQ(out, u"keep");
    KyStringW_KyStringW(out, "\xEF\xBB\xBF\xE4\xB8\xAD");
    EXPECT_EQ(out, u"\u4E2D");
    KyStringW_KyStringW(out, "\xEF\xBB\xBF\xEF\xBB\xBF");   // only the first mark goes
    EXPECT_EQ(out, u"\uFEFF");
    KyStringW_KyStringW(out, "");
    EXPECT_EQ(out, u"");
}
