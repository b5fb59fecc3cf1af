/*
 * Tests the kyweb head block, the preview blocks and the trailer index. readHead and writtenHead
 * wrap KyFileHead::read and write around KywebFiles streams. HandMadeHead builds head bytes field
 * by field, so each case can damage one field. The tests check fixed byte offsets of the written
 * head, how the flag byte is decoded, how tagged string entries are sorted into lists, and the
 * sizes of the extents block. They also check that lengths beyond the data are refused before a
 * buffer grows, that previews are skipped, and that the trailer is found from the end with the
 * stream position restored.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KyEngineFixture.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbExtents.h"
#include "KyKywebTestSupport.h"
#include "fileformat/KyFileHead.h"
#include "fileformat/KyFileSeqStreams.h"
#include "fileformat/KyFileTrailer.h"

namespace
{
// Holds every value that head.read reports, plus the stream's position and capacity after the
// read. extents stays null when no extents were read.
struct ReadHead
{
    Kcad::ErrorStatus status = Kcad::eOk;
    int version = 0, subVersion = 0, level = 0;
    uint64_t maxHandle = 0;
    bool floatCoordinates = false, twoDimensional = false;
    std::unique_ptr<KcDbExtents> extents;
    uint32_t position = 0;
    uint32_t capacity = 0;
};

// Reads the bytes as a head block through a read stream.
ReadHead readHead(const KywebFiles& files, const std::string& bytes, KyFileHead& head)
{
    ReadHead r;
    files.read("head", bytes, false, false, [&](KyFileReadStream& stream) {
        // The sequential reader argument is null, so the head is read from the stream given
        // explicitly.
        r.status = head.read(r.version, r.subVersion, r.maxHandle, r.level, r.floatCoordinates, r.twoDimensional,
                             r.extents, nullptr, &stream);
        r.position = stream.tell();
        r.capacity = stream.capacity();
    });
    return r;
}

// The bytes of the head block written through a stream with the given options.
std::string writtenHead(const KywebFiles& files, const KyFileHead& head, const KcDbExtents* extents, bool inner,
                        bool floatCoordinates = false, bool twoDimensional = false)
{
    return files.write("written", floatCoordinates, twoDimensional, [&](KyStream& stream) {
        // When inner is set, a null stream is passed and write uses the stream set up by
        // KywebFiles::write. In TheContextFormWritesTheDatabaseMaximumHandleAndTheStreamOptions,
        // only this form records the maximum handle and the coordinate options.
        EXPECT_EQ(head.write(extents, nullptr, inner ? nullptr : &stream), Kcad::eOk);
    });
}
} // namespace

TEST(KyFileHead, WritesTheLayoutAndReadsItBack)
{
    KywebFiles files;
    KyFileHead head;
    head.init(6, 2, KyFileHead::kLzma, false, "0(20260111).6.12", -123456);
    head.addFonts({"txt.shx", "arial.ttf"});
    head.addImages({"a.png"});
    head.addBase64Images({"QUJD"});
    head.addXrefs({"b.kyweb"});
    head.addParam("p");
    const KcDbExtents box(KcGePoint3d(1, 2, 3), KcGePoint3d(-4, 5, 9));
    const std::string bytes = writtenHead(files, head, &box, false, true, true);

    // The fixed part is 96 bytes. It holds the magic at 0 and a 32-byte version text field at 32.
    // The written text is the given text followed by ".1", padded with zeros.
    EXPECT_EQ(bytes.substr(0, 8), std::string("KyWeb10\0", 8));
    EXPECT_EQ(bytes.substr(32, 21), std::string("0(20260111).6.12.1\0\0\0", 21));
    // Bytes 64 to 71 hold version 6, subversion 2, level 12, the flag byte, three zero bytes and
    // the reserved byte 1. The flag byte carries only the compression kind, because the outer form
    // leaves out the float and two-dimensional bits even though this stream uses both.
    EXPECT_EQ(bytes.substr(64, 8), std::string("\x06\x02\x0C\x01\x00\x00\x00\x01", 8))
        << "an outer head carries no coordinate options";
    // Offset 72 holds the extra block size, 76 the content hash and 80 the maximum handle, which
    // is 0 in the outer form. At 96 is the entry count: two fonts, one image, one base64 image,
    // one xref and one parameter give 6. Then come a 4-byte length and each tagged entry, so
    // "{type:0}txt.shx" has length 8 + 7 = 15.
    EXPECT_EQ(valueAt<int32_t>(bytes, 72), 0) << "no extra block";
    EXPECT_EQ(valueAt<int32_t>(bytes, 76), -123456);
    EXPECT_EQ(valueAt<uint64_t>(bytes, 80), 0u);
    EXPECT_EQ(valueAt<int16_t>(bytes, 96), 6);
    EXPECT_EQ(valueAt<int32_t>(bytes, 98), 15);
    EXPECT_EQ(bytes.substr(102, 15), "{type:0}txt.shx");
    // The extents block fills the last 80 bytes and is preceded by its kind byte. It holds a
    // 2-byte size of 80 at +0 and flags 1 at +4, then reals. The smallest x, -4, sits at +32 and
    // the largest z, 9, at +72.
    const size_t block = bytes.size() - 80;
    EXPECT_EQ(bytes[block - 1], 0) << "extents kind";
    EXPECT_EQ(valueAt<int16_t>(bytes, block), 80);
    EXPECT_EQ(valueAt<int32_t>(bytes, block + 4), 1);
    EXPECT_EQ(valueAt<double>(bytes, block + 32), -4.0);
    EXPECT_EQ(valueAt<double>(bytes, block + 72), 9.0);

    KyFileHead back;
    const ReadHead r = readHead(files, bytes, back);
    ASSERT_EQ(r.status, Kcad::eOk);
    // The read must consume exactly the bytes that were written, no more and no fewer.
    EXPECT_EQ(r.position, bytes.size());
    EXPECT_EQ(r.version, 6);
    EXPECT_EQ(r.subVersion, 2);
    EXPECT_EQ(r.level, 12);
    EXPECT_EQ(back.compressionKind(), KyFileHead::kLzma);
    EXPECT_EQ(back.versionText(), "0(20260111).6.12.1");
    EXPECT_EQ(back.contentHash(), -123456);
    EXPECT_EQ(back.reservedByte(), 1);
    ASSERT_TRUE(r.extents);
    EXPECT_EQ(r.extents->minPoint().x, -4.0);
    EXPECT_EQ(r.extents->maxPoint().z, 9.0);
    std::vector<KyStringA> fonts, images, base64, xrefs;
    back.getFonts(fonts);
    back.getImages(images);
    back.getBase64Images(base64);
    back.getXrefs(xrefs);
    EXPECT_EQ(fonts, (std::vector<KyStringA>{"txt.shx", "arial.ttf"}));
    EXPECT_EQ(images, std::vector<KyStringA>{"a.png"});
    EXPECT_EQ(base64, std::vector<KyStringA>{"QUJD"});
    EXPECT_EQ(xrefs, std::vector<KyStringA>{"b.kyweb"});
    KyStringA param;
    back.getParam(param);
    EXPECT_EQ(param, "p");
}

TEST(KyFileHead, TheVersionTextIsCutToItsField)
{
    KywebFiles files;
    KyFileHead head;
    head.init(6, 2, KyFileHead::kSnappy, false, KyStringA(40, 'v'), 0);
    const std::string bytes = writtenHead(files, head, nullptr, false);
    // The 40-character text is cut to 31 characters plus a terminator in the 32-byte field, and no
    // suffix fits after it.
    EXPECT_EQ(bytes.substr(32, 32), KyStringA(31, 'v') + std::string(1, '\0'));
    KyFileHead back;
    ASSERT_EQ(readHead(files, bytes, back).status, Kcad::eOk);
    EXPECT_EQ(back.versionText(), KyStringA(31, 'v'));
}

TEST(KyFileHead, FlagsGiveTheKindTheReservedFlagAndTheCoordinateOptions)
{
    KywebFiles files;
    struct Case
    {
        uint8_t flags;
        int kind;
        bool reserved, floatCoordinates, twoDimensional;
    } cases[] = {
        {0x00, 0, false, false, false}, {0x01, 1, false, false, false}, {0x02, 2, false, false, false},
        {0x03, 2, false, false, false}, {0x05, 1, true, false, false},  {0x30, 0, false, true, true},
        {0x10, 0, false, true, false},
    };
    // Bits 0-1 give the compression kind, with 3 read as 2. Bit 2 is the reserved flag, 0x10 gives
    // float coordinates and 0x20 gives two-dimensional coordinates. Each case expects the
    // hand-made head's maximum handle of 0x20.
    for (const Case& c : cases) {
        HandMadeHead made;
        made.flags = c.flags;
        KyFileHead head;
        const ReadHead r = readHead(files, made.bytes(), head);
        ASSERT_EQ(r.status, Kcad::eOk);
        EXPECT_EQ(head.compressionKind(), c.kind) << int(c.flags);
        EXPECT_EQ(head.reservedFlag(), c.reserved) << int(c.flags);
        EXPECT_EQ(r.floatCoordinates, c.floatCoordinates) << int(c.flags);
        EXPECT_EQ(r.twoDimensional, c.twoDimensional) << int(c.flags);
        EXPECT_EQ(r.maxHandle, 0x20u);
    }
}

TEST(KyFileHead, TypedEntriesMatchOnlyTheirWholeTag)
{
    KywebFiles files;
    HandMadeHead made;
    // Only a full "{type:N}" tag counts. "{type:0" has no closing brace and is dropped, "{type:0}"
    // gives an empty font name, and an unknown type 9 lands in no list. Of the two type-3 entries,
    // the first becomes the parameter.
    made.entries = {"{type:0", "{type:0}", "{type:0}a.shx", "{type:3}first", "{type:3}second", "{type:1}i.png",
                    "{type:2}x.kyweb", "{type:4}QQ==", "{type:9}other"};
    KyFileHead head;
    ASSERT_EQ(readHead(files, made.bytes(), head).status, Kcad::eOk);
    std::vector<KyStringA> fonts{"kept"}, images, xrefs, base64;
    head.getFonts(fonts);
    head.getImages(images);
    head.getXrefs(xrefs);
    head.getBase64Images(base64);
    // getFonts appends to the vector it is given rather than replacing its contents, which is why
    // "kept" stays first.
    EXPECT_EQ(fonts, (std::vector<KyStringA>{"kept", "", "a.shx"}));
    EXPECT_EQ(images, std::vector<KyStringA>{"i.png"});
    EXPECT_EQ(xrefs, std::vector<KyStringA>{"x.kyweb"});
    EXPECT_EQ(base64, std::vector<KyStringA>{"QQ=="});
    KyStringA param("old");
    head.getParam(param);
    EXPECT_EQ(param, "first");

    KyFileHead none;
    KyStringA untouched("old");
    // With no parameter entry, getParam leaves its argument as it was.
    none.getParam(untouched);
    EXPECT_EQ(untouched, "old");
}

TEST(KyFileHead, ExtentsBlocksOfEachKindAndSize)
{
    KywebFiles files;
    // The position is measured from the start of the extents block, so consumed counts only the
    // block's bytes.
    const size_t before = HandMadeHead().bytes().size() - 80;
    struct Case
    {
        const char* name;
        int8_t kind;
        int16_t size;
        int32_t flags;
        std::string after;
        Kcad::ErrorStatus status;
        size_t consumed; // block bytes read
        bool extents;
    } cases[] = {
        {"plain block", 0, 80, 0, "", Kcad::eOk, 80, false},
        {"valid extents", 0, 80, 1, "", Kcad::eOk, 80, true},
        {"size ignored after kind 0", 0, 96, 1, std::string(16, 'z'), Kcad::eOk, 80, true},
        {"a larger block after kind 1", 1, 96, 0, std::string(16, 'z'), Kcad::eOk, 96, false},
        {"a block below 80", 1, 79, 0, "", Kcad::eMemoryFilerExhausted, 0, false},
        {"a negative size", 1, -2, 0, "", Kcad::eMemoryFilerExhausted, 0, false},
        {"a size beyond the data", 1, 30000, 0, "", Kcad::eMemoryFilerExhausted, 0, false},
        {"a negative kind", -1, 80, 0, "", Kcad::eMemoryFilerExhausted, 0, false},
    };
    // A kind-0 block is always read as 80 bytes, whatever size it states. A kind-1 block is read
    // at its stated size, which must be at least 80 and lie within the data. Smaller, negative or
    // oversized sizes fail, and so does a negative kind. Extents come back only for a kind-0 block
    // with flag 1.
    for (const Case& c : cases) {
        HandMadeHead made;
        made.extentsKind = c.kind;
        made.blockSize = c.size;
        made.blockFlags = c.flags;
        made.afterBlock = c.after;
        KyFileHead head;
        const ReadHead r = readHead(files, made.bytes(), head);
        EXPECT_EQ(r.status, c.status) << c.name;
        if (c.status == Kcad::eOk) {
            EXPECT_EQ(r.position, before + c.consumed) << c.name;
        }
        EXPECT_EQ(bool(r.extents), c.extents) << c.name;
    }
}

TEST(KyFileHead, LengthsThatTheFileCannotHoldAreRefusedBeforeAllocating)
{
    KywebFiles files;
    struct Case
    {
        const char* name;
        HandMadeHead made;
    } cases[4];
    cases[0].name = "a typed string longer than the file";
    cases[0].made.entries = {"{type:0}a"};
    cases[0].made.lengths = {50000};
    cases[1].name = "a negative typed string length";
    cases[1].made.entries = {"{type:0}a"};
    cases[1].made.lengths = {-3};
    cases[2].name = "an extra block longer than the file";
    cases[2].made.extraSize = 40000;
    cases[3].name = "a typed string cut by the end";
    cases[3].made.entries = {"{type:0}a"};
    cases[3].made.lengths = {9};
    cases[3].made.extentsKind = 0;
    // Each bad length must fail while the stream's capacity stays at its initial value, so the
    // length is checked against the data before any buffer grows. No extra data may be kept
    // either.
    for (Case& c : cases) {
        std::string bytes = c.made.bytes();
        if (&c == &cases[3])
            bytes.resize(96 + 2 + 4 + 5);
        KyFileHead head;
        const ReadHead r = readHead(files, bytes, head);
        EXPECT_EQ(r.status, Kcad::eMemoryFilerExhausted) << c.name;
        EXPECT_EQ(r.capacity, KyFileReadStream::kInitialCapacity) << c.name;
        EXPECT_EQ(head.extraData(), nullptr) << c.name;
    }

    HandMadeHead withExtra;
    withExtra.extraSize = 5;
    withExtra.extra = "12345";
    withExtra.entries = {"{type:3}x"};
    KyFileHead head;
    ASSERT_EQ(readHead(files, withExtra.bytes(), head).status, Kcad::eOk);
    ASSERT_EQ(head.extraSize(), 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(head.extraData()), 5), "12345");
    EXPECT_EQ(head.typedStrings(), std::vector<KyStringA>{"{type:3}x"});
    // The extra block goes out again as it came.
    const std::string rewritten = writtenHead(files, head, nullptr, false);
    EXPECT_EQ(valueAt<int32_t>(rewritten, 72), 5);
    // The extra block sits right after the 96 fixed bytes, ahead of the tagged entries, and is
    // written back unchanged.
    EXPECT_EQ(rewritten.substr(96, 5), "12345");
}

TEST(KyFileHead, ShortHeadsAndWrongMagicAreToldApartFromAStreamButNotThroughTheCoderFile)
{
    KywebFiles files;
    HandMadeHead wrong;
    wrong.magic = "KyWeb11";
    struct Case
    {
        const char* name;
        std::string bytes;
        Kcad::ErrorStatus fromStream;
    } cases[] = {
        {"95 bytes", HandMadeHead().bytes().substr(0, 95), Kcad::eKyWebHeadUnreadable},
        {"wrong magic", wrong.bytes(), Kcad::eKyWebWrongMagic},
    };
    // From a stream, 95 bytes (one short of the fixed part) and a wrong magic give two distinct
    // statuses. Through a KyFileSeqInStream, both give eMemoryFilerExhausted.
    for (const Case& c : cases) {
        KyFileHead head;
        EXPECT_EQ(readHead(files, c.bytes, head).status, c.fromStream) << c.name;
        files.put("coder", c.bytes);
        KyFileSeqInStream reader;
        ASSERT_TRUE(reader.open(files.path("coder").c_str()));
        int version, subVersion, level;
        uint64_t maxHandle;
        bool f, t;
        std::unique_ptr<KcDbExtents> extents;
        EXPECT_EQ(head.read(version, subVersion, maxHandle, level, f, t, extents, &reader, nullptr),
                  Kcad::eMemoryFilerExhausted)
            << c.name;
    }
}

TEST(KyFileHead, PreviewsAreSkippedWhateverTheirSize)
{
    KywebFiles files;
    const std::string image = patternedBytes(300);
    const std::string written = files.write("p", false, false, [&](KyStream& stream) {
        EXPECT_EQ(KyFileHead::writePreview(image.data(), 300, nullptr, &stream), Kcad::eOk);
        EXPECT_EQ(KyFileHead::writePreview(image.data(), 0x10000, nullptr, &stream), Kcad::eOk);
        EXPECT_EQ(KyFileHead::writePreview(nullptr, 0, nullptr, nullptr), Kcad::eOk) << "the current stream";
    });
    // Each preview is a leading byte, a 2-byte little-endian size and the data, so 300 = 0x012C is
    // written as 00 2C 01. A size of 0x10000 does not fit in 16 bits and is written as three zero
    // bytes. The call with a null stream adds three more zeros, giving six in all.
    EXPECT_EQ(written, std::string("\0\x2C\x01", 3) + image + std::string(6, '\0'))
        << "a preview no reader would take is written empty";

    struct Case
    {
        const char* name;
        std::string bytes;
        Kcad::ErrorStatus status;
        uint32_t position;
    } cases[] = {
        {"an empty preview", std::string("\0\0\0X", 4), Kcad::eOk, 3},
        {"a preview of 5 bytes", std::string("\x01\x05\0abcdeX", 9), Kcad::eOk, 8},
        {"size 0xFFFE takes no data", std::string("\0\xFE\xFFX", 4), Kcad::eOk, 3},
        {"cut data", std::string("\0\x05\0ab", 5), Kcad::eMemoryFilerExhausted, 0},
        {"a cut size", std::string("\0\x05", 2), Kcad::eMemoryFilerExhausted, 0},
    };
    // readPreview gets null arguments here and reads from the stream set up for the callback. On
    // success the position is 3 plus the data taken, so a 5-byte preview ends at 8, while a size
    // of 0xFFFE takes no data.
    for (const Case& c : cases) {
        files.read("p", c.bytes, false, false, [&](KyFileReadStream& stream) {
            EXPECT_EQ(KyFileHead::readPreview(nullptr, nullptr), c.status) << c.name;
            if (c.status == Kcad::eOk) {
                EXPECT_EQ(stream.tell(), c.position) << c.name;
            }
        });
    }
}

// Gives the inner-head test the engine fixture, because that test needs a live database.
class KyFileInnerHeadTest : public EngineTest
{
};

TEST_F(KyFileInnerHeadTest, TheContextFormWritesTheDatabaseMaximumHandleAndTheStreamOptions)
{
    KcDbDatabase database;
    uint64_t seed = 0;
    database.getImpDatabase()->GetCurrentMaxHandle(seed);
    ASSERT_NE(seed, 0u);
    KyFileContext& context = KyFileContext::current();
    // The inner form reads the database from KyFileContext::current(). Clearing it afterwards
    // makes the third write run with no database.
    context.databaseImp = database.getImpDatabase();
    KywebFiles files;
    KyFileHead head;
    head.init(6, 2, KyFileHead::kNotCompressed, false, "t", 0);
    const std::string inner = writtenHead(files, head, nullptr, true, false, true);
    const std::string outer = writtenHead(files, head, nullptr, false, false, true);
    context.databaseImp = nullptr;
    const std::string noDatabase = writtenHead(files, head, nullptr, true, true, false);

    // Only the inner form records the stream options and the handle. With a database it writes
    // 0x20, for a two-dimensional stream, and the database's maximum handle. Without one it writes
    // 0x10, for float coordinates, and a handle of 0. The outer form writes neither the options
    // nor the handle.
    EXPECT_EQ(uint8_t(inner[67]), 0x20);
    EXPECT_EQ(valueAt<uint64_t>(inner, 80), seed);
    EXPECT_EQ(uint8_t(outer[67]), 0x00);
    EXPECT_EQ(valueAt<uint64_t>(outer, 80), 0u);
    EXPECT_EQ(uint8_t(noDatabase[67]), 0x10);
    EXPECT_EQ(valueAt<uint64_t>(noDatabase, 80), 0u);
}

TEST(KyFileTrailer, TheIndexAndTrailerAreFoundFromTheEnd)
{
    KywebFiles files;
    const std::vector<KyFileIndexEntry> entries = {{12, 1}, {0, -7}, {300, 0x1122334455667788}};
    const std::string body = files.write("b", false, false, [&](KyStream& stream) {
        stream.write("sections", 8);
        EXPECT_EQ(KyFileTrailer::write(stream, entries, 77), Kcad::eOk);
    });
    // Each index entry takes 16 bytes: a 4-byte length, four zero bytes and an 8-byte id. The
    // 48-byte trailer follows, starting with its end text and holding the entry count at +32.
    ASSERT_EQ(body.size(), 8u + 3 * 16 + 48);
    EXPECT_EQ(body.substr(8 + 4, 4), std::string(4, '\0'));
    EXPECT_EQ(body.substr(8 + 48, 11), std::string("KyWeb10End\0", 11));
    EXPECT_EQ(valueAt<int32_t>(body, 8 + 48 + 32), 3);

    files.read("b", body, false, false, [&](KyFileReadStream& stream) {
        char first[3];
        stream.read(first, 3);
        std::map<int64_t, int32_t> lengths;
        int32_t progress = 0;
        EXPECT_EQ(KyFileTrailer::readProgressTotal(stream, progress), Kcad::eOk);
        EXPECT_EQ(progress, 77);
        EXPECT_EQ(KyFileTrailer::readIndex(stream, lengths), Kcad::eOk);
        // The map is keyed by id and gives each length, so the entry {12, 1} reads back as {1,
        // 12}.
        EXPECT_EQ(lengths, (std::map<int64_t, int32_t>{{1, 12}, {-7, 0}, {0x1122334455667788, 300}}));
        // Both reads seek from the end of the data and then restore the position, so the stream is
        // back at 3 and the next bytes continue the first word.
        EXPECT_EQ(stream.tell(), 3u) << "back where it was";
        char next[5];
        ASSERT_EQ(stream.read(next, 5), Kcad::eOk);
        EXPECT_EQ(std::string(next, 5), "tions");
    });
}

TEST(KyFileTrailer, DamagedEndsGive360)
{
    KywebFiles files;
    // One entry of 16 filler bytes after two bytes of other data, with a trailer whose count is 1.
    // Each damaged copy changes one field of that trailer.
    std::string good = std::string("ab") + std::string(16, 'k');
    {
        std::string trailer(48, '\0');
        trailer.replace(0, 10, "KyWeb10End");
        trailer.replace(32, 4, bytesOf<int32_t>(1));
        good += trailer;
    }
    std::string wrongText = good;
    wrongText[good.size() - 48 + 9] = 'x';
    std::string tooMany = good;
    // The count sits 16 bytes before the end, at +32 in the trailer. A count of 2 needs 32 bytes
    // of entries where only 16 exist.
    tooMany.replace(good.size() - 16, 4, bytesOf<int32_t>(2));
    std::string negative = good;
    negative.replace(good.size() - 16, 4, bytesOf<int32_t>(-1));
    std::string huge = good;
    huge.replace(good.size() - 16, 4, bytesOf<int32_t>(0x7FFFFFFF));
    struct Case
    {
        const char* name;
        std::string bytes;
        Kcad::ErrorStatus status;
    } cases[] = {
        {"a good end", good, Kcad::eOk},
        {"a wrong end text", wrongText, Kcad::eMemoryFilerExhausted},
        {"more entries than bytes", tooMany, Kcad::eMemoryFilerExhausted},
        {"a negative count", negative, Kcad::eMemoryFilerExhausted},
        {"a count past any file", huge, Kcad::eMemoryFilerExhausted},
        {"shorter than a trailer", good.substr(good.size() - 47), Kcad::eMemoryFilerExhausted},
    };
    for (const Case& c : cases) {
        files.read("b", c.bytes, false, false, [&](KyFileReadStream& stream) {
            std::map<int64_t, int32_t> lengths;
            EXPECT_EQ(KyFileTrailer::readIndex(stream, lengths), c.status) << c.name;
            // Every case, including a failing one, must leave the stream at its start.
            EXPECT_EQ(stream.tell(), 0u) << c.name;
        });
    }
}
