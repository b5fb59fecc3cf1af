/*
 * Tests Base64 encoding and decoding on memory buffers and on files, which travel as
 * data:image/png;base64 URLs. The decode helper expects decoding to report success, so the
 * truncated and malformed rows below also check that partial input is not reported as an error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "KyBase64.h"
#include "KyTestSupport.h"

namespace
{
std::string encode(const std::string& bytes)
{
    return KyBase64::base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()), uint32_t(bytes.size()));
}

std::string decode(const std::string& text)
{
    std::vector<unsigned char> out;
    EXPECT_TRUE(KyBase64::base64_decode(text, out));
    return std::string(out.begin(), out.end());
}
} // namespace

// Decoding stops at the first character outside the alphabet, whether a space, a newline or a
// misplaced =, and keeps the whole bytes read before it. "TW E=" gives M, and a lone "T" carries
// too few bits for a byte, so it gives nothing.
TEST(KyBase64, EncodesAndDecodesWithPaddingAndStopsAtForeignCharacters)
{
    const struct
    {
        std::string bytes;
        const char* text;
    } pairs[] = {
        {"", ""}, {"M", "TQ=="}, {"Ma", "TWE="}, {"Man", "TWFu"},
        {std::string("\xff\x00\xfe\x01", 4), "/wD+AQ=="},
    };
    for (const auto& p : pairs) {
        EXPECT_EQ(encode(p.bytes), p.text);
        EXPECT_EQ(decode(p.text), p.bytes) << p.text;
    }
    EXPECT_EQ(KyBase64::base64_encode(nullptr, 3), "");

    const struct
    {
        const char* text;
        const char* bytes;
    } decodes[] = {
        {"TWE", "Ma"}, {"TW E=", "M"}, {"T", ""}, {"TWFuTWFu", "ManMan"}, {"TWFu\nTWFu", "Man"}, {"TW=Fu", "M"},
    };
    for (const auto& d : decodes)
        EXPECT_EQ(decode(d.text), d.bytes) << d.text;

    std::vector<unsigned char> out{'x'};
    KyBase64::base64_decode("TWE=", out);
    EXPECT_EQ(std::string(out.begin(), out.end()), "xMa") << "decoded bytes are appended";
}

TEST(KyBase64, FilesTravelAsPngDataUrls)
{
    ScratchFolder scratch;
    scratch.write("img.png", "Man");
    scratch.write("empty.png", "");
    // An empty or missing file gives an empty string, not a prefix with no data after it.
    EXPECT_EQ(KyBase64::base64_encode_file(scratch.file("img.png").c_str()), "data:image/png;base64,TWFu");
    EXPECT_EQ(KyBase64::base64_encode_file(scratch.file("empty.png").c_str()), "");
    EXPECT_EQ(KyBase64::base64_encode_file(scratch.file("missing.png").c_str()), "");

    const std::string out = scratch.file("out.bin");
    // The prefix is 22 characters long. Text of 21 characters, or of 22 with nothing after them,
    // fails, and neither case creates the output file.
    EXPECT_FALSE(KyBase64::base64_decode_file("data:image/png;base64", out.c_str())) << "21 characters";
    EXPECT_FALSE(KyBase64::base64_decode_file("data:image/png;base64,", out.c_str())) << "nothing decodes";
    EXPECT_FALSE(std::filesystem::exists(out));
    ASSERT_TRUE(KyBase64::base64_decode_file("data:image/png;base64,TWFuTQ==", out.c_str()));
    EXPECT_EQ(fileContents(out), "ManM");
    // A destination inside a folder that does not exist makes the call return false.
    EXPECT_FALSE(KyBase64::base64_decode_file("data:image/png;base64,TWFu", scratch.file("no/dir/x").c_str()));
    EXPECT_TRUE(KyBase64::base64_decode_file("0123456789012345678901TWFu", out.c_str()))
        << "the prefix is skipped, not compared";
}
