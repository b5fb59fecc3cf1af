/*
 * Checks KyFileZip against whole files. A plain body made by plainBody is encoded with snappy or
 * with two LZMA modes; the tests check the outer head byte by byte, decode the file back to a file
 * or into memory, and expect damaged copies to fail with their own statuses. The helpers encode
 * and decode fix every other argument, and kBodyOffset says where the coded body starts in the
 * files they make. The last tests cover KyFile7Z::uncompressSnappy, sources and targets that fail,
 * and how KyFileZip::statusOfRawCode maps raw codes to statuses.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <snappy.h>

#include "KcDbExtents.h"
#include "KyFile.h"
#include "KyFileUtils.h"
#include "KyKywebTestSupport.h"
#include "fileformat/KyFile7Z.h"
#include "fileformat/KyFileHead.h"
#include "fileformat/KyFileTrailer.h"
#include "fileformat/KyFileZip.h"

namespace
{
// Written into the outer head at offset 32, followed by ".2" and a zero byte, as the first test
// checks.
const char kVersionText[] = "0(20260111).6.12";

// A plain body: an inner head with a maximum handle and extents, `size` bytes
// of sections that compress like drawings do (runs of records with changing
// numbers), and the end with two index entries.
std::string plainBody(size_t size)
{
    // An inner head with blockFlags 1 and a single font entry, followed by three zero bytes.
    HandMadeHead inner;
    inner.blockFlags = 1;
    inner.entries = {"{type:0}txt.shx"};
    std::string body = inner.bytes() + std::string(3, '\0');
    // The noise is a quarter of the size plus one byte, so 8-byte slices of it vary without
    // repeating in short runs.
    const std::string noise = patternedBytes(size / 4 + 1, 7);
    for (size_t i = 0; body.size() < size; ++i)
        body += bytesOf<int16_t>(33) + bytesOf<int64_t>(int64_t(i)) + "line" + noise.substr(i % (noise.size() - 8), 8);
    // Cuts the last record, so the body before the end is exactly size bytes.
    body.resize(size);
    // 80 bytes: the marker at offset 32 and the entry count 2 at offset 64; the result is size +
    // 80 bytes.
    std::string end(2 * 16 + 48, '\0');
    end.replace(32, 10, "KyWeb10End");
    end.replace(64, 4, bytesOf<int32_t>(2));
    return body + end;
}

struct Encoding
{
    const char* name;
    bool snappy;
    int mode;
};
// mode is passed straight to KyFileZip::encode; snappy picks the compression through
// NewFileCompression.
const Encoding kEncodings[] = {{"snappy", true, 0}, {"LZMA fast", false, 1}, {"LZMA normal", false, 0}};

Kcad::ErrorStatus encode(const KywebFiles& files, const std::string& source, const std::string& target,
                         const Encoding& e, const KyStringA& param = "", const std::vector<KyStringA>& fonts = {})
{
    // Built with the snappy flag and kept for the whole encode call; the tests choose between
    // snappy and LZMA only through this object.
    NewFileCompression compression(e.snappy);
    return KyFileZip().encode(files.path(source).c_str(), files.path(target).c_str(), nullptr, e.mode, 6, 2,
                              kVersionText, "ignored", nullptr, 0, 0x1234, fonts, {}, {}, param, {});
}

Kcad::ErrorStatus decode(const KywebFiles& files, const std::string& source, const std::string& target,
                         bool& notCompressed)
{
    // Decodes source into target; notCompressed reports whether the source was a compressed file
    // at all.
    return KyFileZip().decode(files.path(source).c_str(), files.path(target).c_str(), nullptr, 0, notCompressed);
}

// Where the coded body starts in a compressed file with an empty typed list
// but for an empty parameter entry: head, list, extents, preview.
constexpr size_t kBodyOffset = 96 + 2 + 4 + 8 + 1 + 80 + 3;
} // namespace

TEST(KyFileZip, TheOuterHeadOfASnappyFileIsExact)
{
    KywebFiles files;
    const std::string plain = plainBody(5000);
    files.put("plain", plain);
    ASSERT_EQ(encode(files, "plain", "z", kEncodings[0]), Kcad::eOk);
    const std::string z = fileContents(files.path("z"));
    EXPECT_EQ(z.substr(0, 8), std::string("KyWeb10\0", 8));
    EXPECT_EQ(z.substr(32, 19), std::string("0(20260111).6.12.2\0", 19));
    EXPECT_EQ(z.substr(64, 4), "\x06\x02\x0C\x02");
    EXPECT_EQ(z[71], '\x01');
    EXPECT_EQ(valueAt<int32_t>(z, 76), 0x1234);
    EXPECT_EQ(valueAt<uint64_t>(z, 80), 0u);
    EXPECT_EQ(z.substr(96, 2 + 4 + 8), bytesOf<int16_t>(1) + bytesOf<int32_t>(8) + "{type:3}");
    EXPECT_EQ(z.substr(110, 1 + 8), std::string("\0\x50\0\0\0\0\0\0\0", 9)) << "kind, size 80, flags 0";
    EXPECT_EQ(z.substr(111 + 8, 72), std::string(72, '\0')) << "no extents";
    EXPECT_EQ(z.substr(191, 3), std::string(3, '\0')) << "empty preview";
    std::string body;
    // Everything from kBodyOffset to the end must be a single snappy stream of the whole plain
    // body, with nothing after it.
    ASSERT_TRUE(snappy::Uncompress(z.data() + kBodyOffset, z.size() - kBodyOffset, &body));
    EXPECT_EQ(body, plain) << "the rest is the raw snappy form of the whole plain body";
}

// In an LZMA file, byte 67 is 1, and the body starts with 5 property bytes followed by the plain
// size as a uint64. Modes 0 and 2 give the same properties; mode 1 gives others.
TEST(KyFileZip, LzmaFilesCarryThePropertiesOfTheirModeAndThePlainSize)
{
    KywebFiles files;
    const std::string plain = plainBody(3000);
    files.put("plain", plain);
    struct Case
    {
        int mode;
        std::string properties;
    } cases[] = {
        {1, std::string("\x5D\x00\x40\x00\x00", 5)},
        {0, std::string("\x5D\x00\x00\x00\x02", 5)},
        {2, std::string("\x5D\x00\x00\x00\x02", 5)},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(encode(files, "plain", "z", {"LZMA", false, c.mode}), Kcad::eOk);
        const std::string z = fileContents(files.path("z"));
        EXPECT_EQ(uint8_t(z[67]), 0x01);
        EXPECT_EQ(z.substr(kBodyOffset, 5), c.properties) << "mode " << c.mode;
        EXPECT_EQ(valueAt<uint64_t>(z, kBodyOffset + 5), plain.size()) << "mode " << c.mode;
    }
}

TEST(KyFileZip, EveryCompressionDecodesToExactlyThePlainBody)
{
    KywebFiles files;
    // Large enough for several 64 KiB rounds of the LZMA decoder.
    const std::string plain = plainBody(300000);
    files.put("plain", plain);
    for (const Encoding& e : kEncodings) {
        ASSERT_EQ(encode(files, "plain", "z", e, "param", {"txt.shx"}), Kcad::eOk) << e.name;
        bool notCompressed = true;
        ASSERT_EQ(decode(files, "z", "back", notCompressed), Kcad::eOk) << e.name;
        EXPECT_FALSE(notCompressed);
        EXPECT_TRUE(fileContents(files.path("back")) == plain) << e.name;

        // The outer head keeps the lists; the drawing's handle and extents stay inside.
        KyFileReadStream stream;
        ASSERT_TRUE(stream.open(files.path("z").c_str()));
        KyFileHead head;
        int version, subVersion, level;
        // Starts at 1 so that the read must overwrite it with 0.
        uint64_t maxHandle = 1;
        bool f, t;
        std::unique_ptr<KcDbExtents> extents;
        ASSERT_EQ(head.read(version, subVersion, maxHandle, level, f, t, extents, nullptr, &stream), Kcad::eOk);
        EXPECT_EQ(maxHandle, 0u) << e.name;
        EXPECT_FALSE(extents) << e.name;
        EXPECT_EQ(head.contentHash(), 0x1234);
        EXPECT_EQ(head.typedStrings(), (std::vector<KyStringA>{"{type:0}txt.shx", "{type:3}param"})) << e.name;
        EXPECT_EQ(head.compressionKind(), e.snappy ? KyFileHead::kSnappy : KyFileHead::kLzma);
    }
}

TEST(KyFileZip, AClaimedDictionaryLargerThanThePlainBodyIsNotNeededToDecode)
{
    KywebFiles files;
    const std::string plain = plainBody(300000);
    files.put("plain", plain);
    for (const Encoding& e : kEncodings) {
        if (e.snappy)
            continue;
        ASSERT_EQ(encode(files, "plain", "z", e), Kcad::eOk) << e.name;
        // A damaged file may claim the largest dictionary the format can name.
        std::string claimed = fileContents(files.path("z"));
        // The four bytes after the first property byte are overwritten, as in a damaged file.
        claimed.replace(kBodyOffset + 1, 4, std::string(4, '\xFF'));
        files.put("claimed", claimed);
        bool notCompressed = true;
        ASSERT_EQ(decode(files, "claimed", "back", notCompressed), Kcad::eOk) << e.name;
        EXPECT_TRUE(fileContents(files.path("back")) == plain) << e.name;
    }
}

// A plain body is reported as not compressed with eOk, and no target file is created.
TEST(KyFileZip, AFileThatIsNotCompressedIsLeftAlone)
{
    KywebFiles files;
    files.put("plain", plainBody(1000));
    bool notCompressed = false;
    EXPECT_EQ(decode(files, "plain", "target", notCompressed), Kcad::eOk);
    EXPECT_TRUE(notCompressed);
    EXPECT_FALSE(KyT::isFileExist(files.path("target").c_str())) << "no target is made";
}

TEST(KyFileZip, DecodingFailuresGiveTheirStatuses)
{
    KywebFiles files;
    const std::string plain = plainBody(200000);
    files.put("plain", plain);
    ASSERT_EQ(encode(files, "plain", "lzma", kEncodings[1]), Kcad::eOk);
    ASSERT_EQ(encode(files, "plain", "snappy", kEncodings[0]), Kcad::eOk);
    const std::string lzma = fileContents(files.path("lzma"));
    const std::string snappy = fileContents(files.path("snappy"));

    std::string reserved = lzma;
    // LZMA files carry 1 at byte 67; 5 sets the reserved flag.
    reserved[67] = 0x05;
    std::string unsupported = lzma;
    // Replaces the first property byte, so the properties can no longer be used.
    unsupported[kBodyOffset] = char(0xE1);
    HandMadeHead wrongMagic;
    wrongMagic.magic = "KyWeb1";
    std::string corrupt = snappy.substr(0, kBodyOffset);
    // A length prefix that claims 1,000,000 bytes, then nothing snappy can use.
    corrupt += std::string("\xC0\x84\x3D", 3) + std::string(64, '\xFF');
    // Bodies that state one byte more than a kyweb position reaches.
    std::string longLzma = lzma;
    // The plain size after the properties becomes 0x80000000, one past kMaxLength.
    longLzma.replace(kBodyOffset + 5, 8, bytesOf<uint64_t>(uint64_t(0x7FFFFFFF) + 1));
    // The snappy length prefix, three bytes for the 200,080-byte plain body, is swapped for five
    // bytes that claim more.
    std::string longSnappy = snappy.substr(0, kBodyOffset) + std::string("\x80\x80\x80\x80\x08", 5) +
                             snappy.substr(kBodyOffset + 3);
    struct Case
    {
        const char* name;
        std::string bytes;
        Kcad::ErrorStatus status;
    } cases[] = {
        {"the reserved flag on an LZMA file", reserved, Kcad::eKyWebReservedFlag},
        {"cut inside the LZMA header", lzma.substr(0, kBodyOffset + 7), Kcad::ErrorStatus(3207)},
        {"cut inside the LZMA data", lzma.substr(0, lzma.size() - 100), Kcad::ErrorStatus(3202)},
        {"unsupported LZMA properties", unsupported, Kcad::ErrorStatus(3205)},
        {"a corrupt snappy body", corrupt, Kcad::ErrorStatus(3202)},
        {"an LZMA body stating more than 2 GiB", longLzma, Kcad::eKyWebBodyTooLarge},
        {"a snappy body claiming more than 2 GiB", longSnappy, Kcad::eKyWebBodyTooLarge},
        {"no snappy body at all", snappy.substr(0, kBodyOffset), Kcad::ErrorStatus(3205)},
        {"a wrong magic", wrongMagic.bytes(), Kcad::eKyWebWrongMagic},
        {"a short head", lzma.substr(0, 90), Kcad::eKyWebHeadUnreadable},
    };
    for (const Case& c : cases) {
        files.put("in", c.bytes);
        files.put("target", "old contents");
        bool notCompressed = true;
        // Each damaged file is decoded both to a file and into memory, and both must give the same
        // status.
        EXPECT_EQ(decode(files, "in", "target", notCompressed), c.status) << c.name;
        // Decoded into memory, a snappy body fails alike and leaves nothing.
        KyFileBodyBuffer body;
        EXPECT_EQ(KyFileZip().decode(files.path("in").c_str(), files.path("memory").c_str(), nullptr, notCompressed,
                                     body),
                  c.status)
            << c.name << " into memory";
        // A failed decode into memory leaves the buffer with no data.
        EXPECT_EQ(body.data(), nullptr) << c.name;
        // These two are refused before the target is opened, so its old contents stay.
        if (c.status == Kcad::eKyWebReservedFlag || c.status == Kcad::eKyWebWrongMagic) {
            EXPECT_EQ(fileContents(files.path("target")), "old contents") << c.name << ": the target is untouched";
        }
    }
    bool notCompressed = false;
    // A source that does not exist gives eKyWebCannotOpenFile.
    EXPECT_EQ(decode(files, "missing", "target", notCompressed), Kcad::eKyWebCannotOpenFile);
}

TEST(KyFileZip, ASnappyBodyDecodedIntoMemoryIsThePlainBody)
{
    KywebFiles files;
    // From a single byte up to a body spanning several 64 KiB blocks.
    for (const size_t size : {size_t(1), size_t(70000), size_t(300000)}) {
        const std::string plain = plainBody(size);
        files.put("plain", plain);
        ASSERT_EQ(encode(files, "plain", "snappy", kEncodings[0]), Kcad::eOk);
        bool notCompressed = true;
        KyFileBodyBuffer body;
        ASSERT_EQ(KyFileZip().decode(files.path("snappy").c_str(), files.path("unused").c_str(), nullptr,
                                     notCompressed, body),
                  Kcad::eOk);
        EXPECT_FALSE(notCompressed);
        ASSERT_NE(body.data(), nullptr);
        EXPECT_EQ(std::string(body.data(), body.size()), plain) << size;
        // A snappy body decoded into memory never creates the target path.
        EXPECT_FALSE(std::filesystem::exists(files.path("unused"))) << "no file is made for a snappy body";
    }
}

TEST(KyFileZip, ACorruptSnappyBodyIsRefusedBeforeItsClaimedLengthIsAllocated)
{
    const std::string claims = std::string("\xC0\x84\x3D", 3) + std::string(64, '\xFF');
    std::string plain;
    EXPECT_EQ(KyFile7Z::uncompressSnappy(claims.data(), claims.size(), plain), KyFile7Z::kRawDataError);
    // The buffer must stay well below the claimed 1,000,000 bytes, so the claim is checked before
    // any allocation.
    EXPECT_LT(plain.capacity(), 1000000u);
    const std::string noLength("\xFF", 1);
    // A single byte is no complete length prefix, which gives kRawUnsupported rather than
    // kRawDataError.
    EXPECT_EQ(KyFile7Z::uncompressSnappy(noLength.data(), noLength.size(), plain), KyFile7Z::kRawUnsupported);
    std::string compressed;
    snappy::Compress("drawing", 7, &compressed);
    // A valid stream decodes to its plain text with kRawOk.
    EXPECT_EQ(KyFile7Z::uncompressSnappy(compressed.data(), compressed.size(), plain), KyFile7Z::kRawOk);
    EXPECT_EQ(plain, "drawing");
}

// Snappy and LZMA report different statuses for a missing source and for a missing target folder;
// an empty source is checked for snappy only.
TEST(KyFileZip, EncodingFailuresGiveTheirStatuses)
{
    KywebFiles files;
    files.put("empty", "");
    files.put("plain", plainBody(20000));
    struct Case
    {
        const char* name;
        Encoding encoding;
        std::string source;
        std::string target;
        Kcad::ErrorStatus status;
    } cases[] = {
        {"snappy of an empty source", kEncodings[0], "empty", "t", Kcad::ErrorStatus(3203)},
        {"snappy of a missing source", kEncodings[0], "missing", "t", Kcad::ErrorStatus(3202)},
        {"LZMA of a missing source", kEncodings[1], "missing", "t", Kcad::ErrorStatus(3231)},
        {"snappy into a missing folder", kEncodings[0], "plain", "no/t", Kcad::ErrorStatus(3206)},
        {"LZMA into a missing folder", kEncodings[2], "plain", "no/t", Kcad::ErrorStatus(3232)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(encode(files, c.source, c.target, c.encoding), c.status) << c.name;
}

TEST(KyFileZip, ASourceThatDeliversLessThanItsLengthFailsTheCoding)
{
    // A kernel attribute file states a length of a page and holds a few bytes:
    // the reads end before the stated plain size is reached.
    const char* source = "/sys/devices/system/cpu/online";
    KyFile probe;
    // Skipped where the file cannot be opened or states 64 bytes or fewer.
    if (!probe.Open(source, KyFile::typeBinary) || probe.GetLength() <= 64)
        GTEST_SKIP() << source << " does not state a length larger than its contents here";
    probe.Close();
    KywebFiles files;
    struct Case
    {
        Encoding encoding;
        Kcad::ErrorStatus status;
    } cases[] = {
        {kEncodings[0], Kcad::ErrorStatus(3202)},
        {kEncodings[1], Kcad::ErrorStatus(3209)},
        {kEncodings[2], Kcad::ErrorStatus(3209)},
    };
    for (const Case& c : cases) {
        NewFileCompression compression(c.encoding.snappy);
        EXPECT_EQ(KyFileZip().encode(source, files.path("z").c_str(), nullptr, c.encoding.mode, 6, 2, kVersionText,
                                     nullptr, nullptr, 0, 0, {}, {}, {}, "", {}),
                  c.status)
            << c.encoding.name;
    }
}

TEST(KyFileZip, ADeviceThatRefusesTheTargetFailsTheCoding)
{
    KywebFiles files;
    files.put("plain", plainBody(20000));
    for (const Encoding& e : kEncodings) {
        NewFileCompression compression(e.snappy);
        // Encoding into a device that refuses writes fails with 3210 for every encoding, and so
        // does decoding into it afterwards.
        EXPECT_EQ(KyFileZip().encode(files.path("plain").c_str(), "/dev/full", nullptr, e.mode, 6, 2, kVersionText,
                                     nullptr, nullptr, 0, 0, {}, {}, {}, "", {}),
                  Kcad::ErrorStatus(3210))
            << e.name;
        ASSERT_EQ(encode(files, "plain", "z", e), Kcad::eOk);
        bool notCompressed = false;
        EXPECT_EQ(KyFileZip().decode(files.path("z").c_str(), "/dev/full", nullptr, 0, notCompressed),
                  Kcad::ErrorStatus(3210))
            << e.name;
    }
}

// 0 maps to eOk. -1 gives 3291, the same value passed as the fallback. 1, 6 and 49 map to their
// own statuses. 50, 3262 and -2 all give 3201.
TEST(KyFileZip, RawCodesMapToStatuses)
{
    struct Case
    {
        int raw;
        Kcad::ErrorStatus status;
    } cases[] = {
        {0, Kcad::eOk}, {-1, Kcad::ErrorStatus(3291)}, {1, Kcad::ErrorStatus(3202)}, {6, Kcad::ErrorStatus(3207)},
        {49, Kcad::ErrorStatus(3250)}, {50, Kcad::ErrorStatus(3201)}, {3262, Kcad::ErrorStatus(3201)},
        {-2, Kcad::ErrorStatus(3201)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KyFileZip::statusOfRawCode(c.raw, Kcad::ErrorStatus(3291)), c.status) << c.raw;
}
