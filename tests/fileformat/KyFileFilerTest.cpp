/*
 * Pins the byte layout of the field filer KyFileFiler and checks that KyStatisticsFiler counts the
 * same sizes without storing anything. Each write has a fixed width, with two exceptions.
 * Coordinate reals, along with the points, vectors and scales built from them, narrow to 4 bytes
 * in float mode. writePoint3d also drops z in 2-D mode. Reads that run past the data, or that meet
 * a length beyond it, return eMemoryFilerExhausted, set their output to zero or leave it as the
 * case defines, and do not grow the read buffer. Ids are written through the stream's write-key
 * hook; on reading, their keys are collected, or in key mode they are mapped to live ids by a hook
 * or the registry.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KyEngineFixture.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbHandle.h"
#include "KcDbObject.h"
#include "KcDbObjectPointer.h"
#include "KcDbSymbolTable.h"
#include "KcDbSymbolTableIterator.h"
#include "KyDabebaseSystemVariable.h"
#include "KyKywebTestSupport.h"
#include "fileformat/KyFileFiler.h"
#include "fileformat/KyStatisticsFiler.h"

namespace
{
// The two stream options each check runs under; kModes lists all four combinations in the order
// that the bytes arrays below use.
struct Modes
{
    bool floatCoordinates;
    bool twoDimensional;
};
const Modes kModes[] = {{false, false}, {true, false}, {false, true}, {true, true}};

std::string modeName(const Modes& m)
{
    return std::string(m.floatCoordinates ? "4-byte" : "8-byte") + (m.twoDimensional ? " 2-D" : " 3-D");
}

// An id of any value, for the hooks to hand out; never opened.
struct RawId : KcDbObjectId
{
    // Sets the raw id value directly, giving an id with any value and no database object behind
    // it.
    explicit RawId(int64_t value) { m_id = value; }
};

using FilerCalls = std::function<void(KcDbDwgFiler&)>;

// The bytes the calls store through a field filer in the given modes.
std::string storedBytes(const KywebFiles& files, const Modes& m, const FilerCalls& calls)
{
    // The filer receives no stream pointer; the bytes it writes are what files.write returns.
    return files.write("fields", m.floatCoordinates, m.twoDimensional, [&](KyStream&) {
        KyFileFiler filer(nullptr, 1, nullptr, false);
        calls(filer);
    });
}

// The bytes a statistics filer counts for the calls in the given modes.
int32_t countedBytes(const Modes& m, const FilerCalls& calls)
{
    // A size-only stream configured with the same options, so the statistics filer narrows and
    // flattens exactly as the real stream would.
    KyFileWriteStreamMemorySize modes;
    modes.setOptions(m.floatCoordinates, m.twoDimensional);
    KyStatisticsFiler filer(&modes, 12, 1);
    calls(filer);
    return filer.byteCount();
}

KyStringVariable variable(const char* text)
{
    KyStringVariable v;
    v.assign(text);
    return v;
}
} // namespace

TEST(KyFileFiler, StoresEachCallInItsWidthAndTheStatisticsFilerCountsTheSame)
{
    KywebFiles files;
    // Static so that lambdas with no captures can refer to it.
    static char five[5] = {1, 2, 3, 4, 5};
    // 32766 is the longest string stored whole, at 2 + 32766 = 32768 bytes; one more character
    // stores as an empty string in 2 bytes.
    const KyStringA longest(32766, 'a');
    const KyStringA tooLong(32767, 'a');
    struct Case
    {
        const char* name;
        FilerCalls calls;
        // Expected sizes per mode. For example, writePoint3d takes 3×8, 3×4, 2×8 and 2×4 bytes:
        // 24, 12, 16 and 8.
        uint32_t bytes[4]; // per entry of kModes
    } cases[] = {
        {"int", [](KcDbDwgFiler& f) { f.writeInt(-7); }, {4, 4, 4, 4}},
        {"long", [](KcDbDwgFiler& f) { f.writeLong(-7); }, {4, 4, 4, 4}},
        {"int32 and uint32", [](KcDbDwgFiler& f) { f.writeInt32(1), f.writeUInt32(2); }, {8, 8, 8, 8}},
        {"int16 and uint16", [](KcDbDwgFiler& f) { f.writeInt16(1), f.writeUInt16(2); }, {4, 4, 4, 4}},
        {"bytes and bools",
         [](KcDbDwgFiler& f) { f.writeInt8(1), f.writeUInt8(2), f.writeBool(true), f.writeBoolean(false); },
         {4, 4, 4, 4}},
        {"int64 and uint64", [](KcDbDwgFiler& f) { f.writeInt64(1), f.writeUInt64(2); }, {16, 16, 16, 16}},
        {"colour", [](KcDbDwgFiler& f) { f.writeColor(KcCmColor()); }, {4, 4, 4, 4}},
        {"double", [](KcDbDwgFiler& f) { f.writeDouble(0.1); }, {8, 8, 8, 8}},
        {"float", [](KcDbDwgFiler& f) { f.writeFloat(0.1f); }, {4, 4, 4, 4}},
        {"coordinate real", [](KcDbDwgFiler& f) { f.writeReal(0.1); }, {8, 4, 8, 4}},
        {"point", [](KcDbDwgFiler& f) { f.writePoint3d(KcGePoint3d(1, 2, 3)); }, {24, 12, 16, 8}},
        {"3-D point", [](KcDbDwgFiler& f) { f.write3dPoint3d(KcGePoint3d(1, 2, 3)); }, {24, 12, 24, 12}},
        {"vector", [](KcDbDwgFiler& f) { f.writeVector3d(KcGeVector3d(1, 2, 3)); }, {24, 12, 24, 12}},
        {"2-D vector and point",
         [](KcDbDwgFiler& f) { f.writeVector2d(KcGeVector2d(1, 2)), f.writePoint2d(KcGePoint2d(3, 4)); },
         {32, 16, 32, 16}},
        {"scale", [](KcDbDwgFiler& f) { f.writeScale3d(KcGeScale3d(1, 2, 3)); }, {24, 12, 24, 12}},
        {"ids of every kind",
         [](KcDbDwgFiler& f) {
             // Five ids at 8 bytes each, in every mode and even when the id is null.
             f.writeObjectId(KcDbObjectId()), f.writeHardOwnershipId(KcDbObjectId()),
                 f.writeSoftOwnershipId(KcDbObjectId()), f.writeHardPointerId(KcDbObjectId()),
                 f.writeSoftPointerId(KcDbObjectId());
         },
         {40, 40, 40, 40}},
        {"short strings",
         [](KcDbDwgFiler& f) { f.writeString("abc"), f.writeString(KyStringA("de")), f.writeBigString("f"); },
         {5 + 4 + 3, 12, 12, 12}},
        {"null and empty strings", [](KcDbDwgFiler& f) { f.writeString(nullptr), f.writeString(""); }, {4, 4, 4, 4}},
        {"the longest string", [&](KcDbDwgFiler& f) { f.writeString(longest); }, {32768, 32768, 32768, 32768}},
        {"a string too long to store", [&](KcDbDwgFiler& f) { f.writeString(tooLong); }, {2, 2, 2, 2}},
        {"string variables",
         [](KcDbDwgFiler& f) { f.writeStringVar(variable("hello")), f.writeStringVar(KyStringVariable()); },
         {7 + 2, 9, 9, 9}},
        {"chunks",
         [](KcDbDwgFiler& f) {
             // Each chunk has a 4-byte length; only the chunk with both bytes and a buffer adds
             // its 5 bytes, so a null buffer costs just the length.
             f.writeBChunk(mds_binary{0, nullptr}), f.writeBChunk(mds_binary{5, five}),
                 f.writeBChunk(mds_binary{5, nullptr});
         },
         {4 + 9 + 4, 17, 17, 17}},
        {"extended data", [](KcDbDwgFiler& f) { f.writeXdata(KyXdataMap()); }, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        for (size_t m = 0; m < 4; ++m) {
            // Both the real write and the counted size must match the expected width for every
            // mode.
            EXPECT_EQ(storedBytes(files, kModes[m], c.calls).size(), c.bytes[m]) << c.name << ", " << modeName(kModes[m]);
            EXPECT_EQ(countedBytes(kModes[m], c.calls), int32_t(c.bytes[m])) << c.name << ", " << modeName(kModes[m]);
        }
    }
}

TEST(KyFileFiler, EveryValueReadsBackAsWrittenInEachMode)
{
    KywebFiles files;
    static char chunk[3] = {9, 8, 7};
    KcCmColor color;
    color.setRGB(10, 20, 30);
    for (const Modes& m : kModes) {
        const std::string bytes = storedBytes(files, m, [&](KcDbDwgFiler& f) {
            f.writeInt(-7);
            f.writeLong(-8);
            f.writeInt32(-9);
            f.writeUInt32(0xFFFFFFF0u);
            f.writeInt16(-10);
            f.writeUInt16(0xFFF0);
            f.writeInt8(-11);
            f.writeUInt8(0xF0);
            f.writeBool(true);
            f.writeBoolean(false);
            f.writeInt64(-12);
            f.writeUInt64(0xFFFFFFFFFFFFFFF0ull);
            f.writeColor(color);
            f.writeDouble(0.1);
            f.writeFloat(0.25f);
            f.writeReal(-1.5);
            f.writePoint3d(KcGePoint3d(1, 2, 3));
            f.write3dPoint3d(KcGePoint3d(4, 5, 6));
            f.writeVector3d(KcGeVector3d(7, 8, 9));
            f.writeVector2d(KcGeVector2d(10, 11));
            f.writePoint2d(KcGePoint2d(12, 13));
            f.writeScale3d(KcGeScale3d(0.5, 2, 4));
            f.writeString("text");
            f.writeString(KyStringA("more"));
            f.writeString("taken");
            f.writeStringVar(variable("var"));
            f.writeBChunk(mds_binary{3, chunk});
        });
        files.read("fields", bytes, m.floatCoordinates, m.twoDimensional, [&](KyFileReadStream&) {
            const std::string mode = modeName(m);
            KyFileFiler f(nullptr, 1, nullptr, false);
            int i = 0;
            int32_t l = 0;
            uint32_t u32 = 0;
            int16_t i16 = 0;
            uint16_t u16 = 0;
            int8_t i8 = 0;
            uint8_t u8 = 0;
            bool b1 = false, b2 = true;
            int64_t i64 = 0;
            uint64_t u64 = 0;
            KcCmColor readColor;
            double d = 0, r = 0;
            float fl = 0;
            KcGePoint3d p, p3;
            KcGeVector3d v;
            KcGeVector2d v2;
            KcGePoint2d p2;
            KcGeScale3d s;
            KyStringA text;
            // The const char* form is never freed by the caller, while the char* form below is
            // freed with free.
            const char* shared = nullptr;
            char* owned = nullptr;
            KyStringVariable var;
            mds_binary readChunk{0, nullptr};
            ASSERT_EQ(f.readInt(&i), Kcad::eOk) << mode;
            EXPECT_EQ(i, -7);
            f.readLong(&l);
            EXPECT_EQ(l, -8);
            f.readInt32(&l);
            EXPECT_EQ(l, -9);
            f.readUInt32(&u32);
            EXPECT_EQ(u32, 0xFFFFFFF0u);
            f.readInt16(&i16);
            EXPECT_EQ(i16, -10);
            f.readUInt16(&u16);
            EXPECT_EQ(u16, 0xFFF0);
            f.readInt8(&i8);
            EXPECT_EQ(i8, -11);
            f.readUInt8(&u8);
            EXPECT_EQ(u8, 0xF0);
            f.readBool(&b1);
            f.readBoolean(&b2);
            EXPECT_TRUE(b1);
            EXPECT_FALSE(b2);
            f.readInt64(&i64);
            EXPECT_EQ(i64, -12);
            f.readUInt64(&u64);
            EXPECT_EQ(u64, 0xFFFFFFFFFFFFFFF0ull);
            f.readColor(readColor);
            EXPECT_EQ(readColor.color(), color.color());
            f.readDouble(&d);
            // writeDouble is exact in every mode; only the coordinate forms narrow.
            EXPECT_EQ(d, 0.1) << mode;
            f.readFloat(&fl);
            EXPECT_EQ(fl, 0.25f);
            f.readReal(&r);
            // -1.5 is exact in a float, so it survives 4-byte mode.
            EXPECT_EQ(r, -1.5) << mode;
            f.readPoint3d(&p);
            EXPECT_EQ(p.x, 1);
            EXPECT_EQ(p.y, 2);
            // In 2-D mode writePoint3d stores no z, so z reads back as 0.
            EXPECT_EQ(p.z, m.twoDimensional ? 0 : 3) << mode;
            f.read3dPoint3d(&p3);
            // write3dPoint3d keeps z in every mode.
            EXPECT_EQ(p3.z, 6) << mode;
            f.readVector3d(&v);
            EXPECT_EQ(v.z, 9) << mode;
            f.readVector2d(&v2);
            EXPECT_EQ(v2.y, 11);
            f.readPoint2d(&p2);
            EXPECT_EQ(p2.x, 12);
            f.readScale3d(&s);
            EXPECT_EQ(s.sx, 0.5);
            EXPECT_EQ(s.sz, 4) << mode;
            f.readString(text);
            EXPECT_EQ(text, "text");
            f.readString(shared);
            EXPECT_STREQ(shared, "more");
            f.readString(&owned);
            EXPECT_STREQ(owned, "taken");
            std::free(owned);
            f.readStringVar(var);
            EXPECT_STREQ(var.text(), "var");
            EXPECT_EQ(var.length(), 3);
            ASSERT_EQ(f.readBChunk(&readChunk), Kcad::eOk);
            ASSERT_EQ(readChunk.clen, 3u);
            EXPECT_EQ(std::string(readChunk.buf, 3), std::string(chunk, 3));
            // The chunk buffer is given to the caller, who frees it with free.
            std::free(readChunk.buf);
            // Nothing left over shows that each read took exactly the width its write produced.
            EXPECT_EQ(f.stream()->bytesLeft(), 0u) << mode << ": every byte was read";
        });
    }
}

TEST(KyFileFiler, CoordinateModesChangeRealsAndPointsOnly)
{
    KywebFiles files;
    // Two coordinates per point: z is not stored and reads as 0; a 3-D point keeps its z.
    const std::string flat = storedBytes(files, {false, true}, [](KcDbDwgFiler& f) {
        f.writePoint3d(KcGePoint3d(1, 2, 3));
        f.write3dPoint3d(KcGePoint3d(1, 2, 3));
    });
    // 16 bytes for x and y of the flat point, then 24 for the full 3-D point.
    ASSERT_EQ(flat.size(), 16u + 24u);
    // Offset 16 is the 3-D point's x, which proves no z was stored for the first point.
    EXPECT_EQ(valueAt<double>(flat, 16), 1.0) << "the 3-D point starts right after x and y";
    files.read("f", flat, false, true, [](KyFileReadStream&) {
        KyFileFiler f(nullptr, 1, nullptr, false);
        // p starts at 9,9,9, so the check shows z is set to 0 rather than left as it was.
        KcGePoint3d p(9, 9, 9), p3;
        f.readPoint3d(&p);
        f.read3dPoint3d(&p3);
        EXPECT_EQ(p.x, 1);
        EXPECT_EQ(p.y, 2);
        EXPECT_EQ(p.z, 0);
        EXPECT_EQ(p3.z, 3);
    });

    // 4-byte coordinates: the coordinate real narrows, the other double does not.
    const std::string narrow = storedBytes(files, {true, false}, [](KcDbDwgFiler& f) {
        f.writeReal(0.1);
        f.writeDouble(0.1);
    });
    ASSERT_EQ(narrow.size(), 4u + 8u);
    files.read("f", narrow, true, false, [](KyFileReadStream&) {
        KyFileFiler f(nullptr, 1, nullptr, false);
        double real = 0, exact = 0;
        f.readReal(&real);
        f.readDouble(&exact);
        // 0.1 narrowed to a float and widened back gives 0.10000000149011612.
        EXPECT_EQ(real, 0.10000000149011612);
        EXPECT_EQ(exact, 0.1);
    });

    // A filer takes the modes its stream has when it is made.
    const std::string changed = files.write("f", false, false, [](KyStream& stream) {
        // Made before setOptions, so it keeps 8-byte mode; the filer made after the change writes
        // 4 bytes, which gives 8 + 4 in total.
        KyFileFiler before(nullptr, 1, nullptr, false);
        stream.setOptions(true, true);
        before.writeReal(1.0);
        KyFileFiler after(nullptr, 1, nullptr, false);
        after.writeReal(1.0);
    });
    EXPECT_EQ(changed.size(), 8u + 4u);
}

TEST(KyFileFiler, StringLengthsOutsideTheDataAreRefusedWithoutTouchingTheOutput)
{
    KywebFiles files;
    struct Case
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"a negative length", bytesOf<int16_t>(-1) + "abc"},
        {"a length beyond the data", bytesOf<int16_t>(30000) + patternedBytes(20)},
        {"text cut short", bytesOf<int16_t>(5) + "abc"},
    };
    for (const Case& c : cases) {
        for (int form = 0; form < 4; ++form) {
            files.read("f", c.bytes, false, false, [&](KyFileReadStream& stream) {
                KyFileFiler f(nullptr, 1, nullptr, false);
                KyStringA text("kept");
                const char* shared = "kept";
                // Starts as a non-null pointer, so the test can see that the failed read sets it
                // to null.
                char* owned = reinterpret_cast<char*>(&text);
                KyStringVariable var = variable("kept");
                Kcad::ErrorStatus status = Kcad::eOk;
                // The four read forms each have their own rule: the KyStringA form and the
                // variable form keep their old text, the const char* form becomes "", and the
                // char* form becomes null.
                switch (form) {
                case 0:
                    status = f.readString(text);
                    EXPECT_EQ(text, "kept") << c.name;
                    break;
                case 1:
                    status = f.readString(shared);
                    EXPECT_STREQ(shared, "") << c.name;
                    break;
                case 2:
                    status = f.readString(&owned);
                    EXPECT_EQ(owned, nullptr) << c.name;
                    break;
                default:
                    status = f.readStringVar(var);
                    EXPECT_STREQ(var.text(), "kept") << c.name;
                }
                EXPECT_EQ(status, Kcad::eMemoryFilerExhausted) << c.name << ", form " << form;
                // An unchanged capacity shows that no buffer was grown for the claimed length.
                EXPECT_EQ(stream.capacity(), KyFileReadStream::kInitialCapacity) << c.name;
            });
        }
    }
    // A length that cannot be read at all is an empty string, and reading goes on.
    files.read("f", std::string(1, '\x05'), false, false, [](KyFileReadStream&) {
        KyFileFiler f(nullptr, 1, nullptr, false);
        KyStringA text("old");
        EXPECT_EQ(f.readString(text), Kcad::eOk);
        EXPECT_EQ(text, "");
    });
}

TEST(KyFileFiler, LongStringsAreStoredWholeUpToTheLimitAndEmptyBeyond)
{
    KywebFiles files;
    const KyStringA longest(32766, 'x');
    const std::string bytes = storedBytes(files, kModes[0], [&](KcDbDwgFiler& f) {
        f.writeString(longest);
        f.writeString(KyStringA(32767, 'y'));
    });
    // The too-long string takes only its 2-byte length, after the 2 + 32766 bytes of the longest
    // one.
    ASSERT_EQ(bytes.size(), 2u + 32766u + 2u);
    files.read("f", bytes, false, false, [&](KyFileReadStream&) {
        KyFileFiler f(nullptr, 1, nullptr, false);
        KyStringA first, second("old");
        EXPECT_EQ(f.readString(first), Kcad::eOk);
        EXPECT_EQ(first, longest);
        EXPECT_EQ(f.readString(second), Kcad::eOk);
        // The too-long string reads back empty and overwrites "old".
        EXPECT_EQ(second, "");
    });
}

TEST(KyFileFiler, ReadsPastTheDataGiveZeroResults)
{
    KywebFiles files;
    // Three bytes: too few for any value below but the bytes themselves.
    files.read("f", "abc", true, false, [](KyFileReadStream&) {
        KyFileFiler f(nullptr, 1, nullptr, false);
        int i = 5;
        double real = 5, exact = 5;
        float fl = 5;
        KcGePoint3d p(5, 5, 5);
        KcCmColor color;
        color.setRGB(1, 2, 3);
        const uint32_t before = color.color();
        EXPECT_EQ(f.readInt(&i), Kcad::eMemoryFilerExhausted);
        // A failed read sets the output to 0 instead of leaving the old 5.
        EXPECT_EQ(i, 0);
        EXPECT_EQ(f.readReal(&real), Kcad::eMemoryFilerExhausted) << "4-byte mode";
        EXPECT_EQ(real, 0.0);
        EXPECT_EQ(f.readDouble(&exact), Kcad::eMemoryFilerExhausted);
        EXPECT_EQ(exact, 0.0);
        EXPECT_EQ(f.readFloat(&fl), Kcad::eMemoryFilerExhausted);
        EXPECT_EQ(fl, 0.0f);
        EXPECT_EQ(f.readPoint3d(&p), Kcad::eMemoryFilerExhausted);
        EXPECT_EQ(p.x, 0.0);
        EXPECT_EQ(p.z, 0.0);
        EXPECT_EQ(f.readColor(color), Kcad::eMemoryFilerExhausted);
        // A failed colour read is the exception: it leaves the colour as it was.
        EXPECT_EQ(color.color(), before) << "a colour read that fails leaves the colour";
    });
    files.read("f", "", false, false, [](KyFileReadStream&) {
        KyFileFiler f(nullptr, 1, nullptr, false);
        bool flag = true;
        KcDbObjectId id = RawId(77);
        EXPECT_EQ(f.readBool(&flag), Kcad::eMemoryFilerExhausted);
        // With no data a bool reads as false, and an id reads as null even though it started at
        // 77.
        EXPECT_FALSE(flag);
        EXPECT_EQ(f.readObjectId(id), Kcad::eMemoryFilerExhausted);
        EXPECT_TRUE(id.isNull());
    });
}

TEST(KyFileFiler, AColourReadReplacesThePackedWordAndKeepsTheAlpha)
{
    KywebFiles files;
    KcCmColor stored;
    stored.setRGB(10, 20, 30);
    const std::string bytes = storedBytes(files, kModes[0], [&](KcDbDwgFiler& f) { f.writeColor(stored); });
    EXPECT_EQ(bytes, std::string("\x1E\x14\x0A\x03", 4)) << "blue, green, red, method";
    files.read("f", bytes, false, false, [&](KyFileReadStream&) {
        KyFileFiler f(nullptr, 1, nullptr, false);
        KcCmColor color;
        // The colour is set to something other than the stored value first, and N is set to 17, so
        // the read can be seen to replace the packed word while N survives.
        color.setColorIndex(256);
        color.setN(17);
        EXPECT_EQ(f.readColor(color), Kcad::eOk);
        EXPECT_EQ(color.color(), stored.color());
        EXPECT_EQ(color.getN(), 17);
    });
}

TEST(KyFileFiler, IdReadsCollectKeysAndMakeIdsOnlyThroughTheKeyHook)
{
    KywebFiles files;
    // Three 64-bit keys: zero, then the same non-zero key twice.
    const std::string keys = bytesOf<int64_t>(0) + bytesOf<int64_t>(0x123456789A) + bytesOf<int64_t>(0x123456789A);

    // Without key mode every id is null; the keys are collected in order.
    files.read("f", keys, false, false, [](KyFileReadStream&) {
        std::vector<int64_t> seen;
        // Key mode is off and a vector collects the keys, so every id reads as null.
        KyFileFiler f(nullptr, 1, &seen, false);
        KcDbObjectId id = RawId(5);
        KcDbHardPointerId pointer = RawId(5);
        EXPECT_EQ(f.readObjectId(id), Kcad::eOk);
        EXPECT_TRUE(id.isNull());
        EXPECT_FALSE(f.sawReference()) << "a zero key is no reference";
        EXPECT_EQ(f.readHardPointerId(&pointer), Kcad::eOk);
        EXPECT_TRUE(pointer.isNull());
        EXPECT_TRUE(f.sawReference());
        // Only two reads happened, so only two keys were collected, and the zero key is among
        // them.
        EXPECT_EQ(seen, (std::vector<int64_t>{0, 0x123456789A}));
    });

    // Key mode: a key that names no live id gives the null id.
    files.read("f", keys, false, false, [](KyFileReadStream&) {
        // Key mode with no hook: neither key names a live id, so both ids come back null.
        KyFileFiler f(nullptr, 1, nullptr, true);
        KcDbObjectId zero, unknown;
        f.readObjectId(zero);
        f.readObjectId(unknown);
        EXPECT_TRUE(zero.isNull());
        EXPECT_TRUE(unknown.isNull());
    });

    // Key mode with a reader's hook: the hook alone decides.
    files.read("f", keys, false, false, [](KyFileReadStream& stream) {
        std::vector<int64_t> asked;
        // The hook maps each key to key + 1; its calls are recorded so the test can see which keys
        // reach it.
        stream.setKeyIdFunction([&](int64_t key) -> KcDbObjectId {
            asked.push_back(key);
            return RawId(key + 1);
        });
        KyFileFiler f(nullptr, 1, nullptr, true);
        KcDbObjectId zero, mapped;
        f.readObjectId(zero);
        f.readObjectId(mapped);
        EXPECT_TRUE(zero.isNull());
        EXPECT_EQ(mapped.asOldId(), 0x123456789B);
        EXPECT_EQ(asked, (std::vector<int64_t>{0x123456789A})) << "key 0 never reaches the hook";
    });
}

TEST(KyFileFiler, IdWritesGoThroughTheWriteKeyHook)
{
    KywebFiles files;
    const std::string raw = storedBytes(files, kModes[0], [](KcDbDwgFiler& f) { f.writeSoftPointerId(RawId(42)); });
    // Without a hook, the id's raw value is written as 8 bytes.
    EXPECT_EQ(raw, bytesOf<int64_t>(42)) << "by default the raw value";
    const std::string mapped = files.write("f", false, false, [](KyStream& stream) {
        stream.setWriteKeyFunction([](KyStream& s, int64_t idValue) {
            // The hook maps a non-zero id to 1000 + id and writes 0 for a null id.
            const int64_t key = idValue == 0 ? 0 : 1000 + idValue;
            return s.write(&key, 8);
        });
        // Options change after the hook is set; the result shows the hook is kept.
        stream.setOptions(false, true);
        KyFileFiler f(nullptr, 1, nullptr, false);
        f.writeObjectId(RawId(1));
        f.writeHardOwnershipId(KcDbObjectId());
    });
    EXPECT_EQ(mapped, bytesOf<int64_t>(1001) + bytesOf<int64_t>(0)) << "the hook survives setOptions";
}

TEST(KyFileFiler, ChunksOfNoBytesReadAsNullAndLengthsBeyondTheDataAreRefused)
{
    KywebFiles files;
    const std::string empty = storedBytes(files, kModes[0], [](KcDbDwgFiler& f) { f.writeBChunk(mds_binary{0, nullptr}); });
    // An empty chunk stores only a zero 4-byte length.
    EXPECT_EQ(empty, bytesOf<uint32_t>(0));
    files.read("f", empty, false, false, [](KyFileReadStream&) {
        KyFileFiler f(nullptr, 1, nullptr, false);
        // Starts with a length of 7 and a non-null buffer, so the test can see both reset to 0 and
        // null.
        mds_binary chunk{7, reinterpret_cast<char*>(&chunk)};
        EXPECT_EQ(f.readBChunk(&chunk), Kcad::eOk);
        EXPECT_EQ(chunk.clen, 0u);
        EXPECT_EQ(chunk.buf, nullptr);
    });
    // Claims a million bytes but holds 100; the read must fail before allocating, and the read
    // buffer must not grow.
    files.read("f", bytesOf<uint32_t>(1000000) + patternedBytes(100), false, false, [](KyFileReadStream& stream) {
        KyFileFiler f(nullptr, 1, nullptr, false);
        mds_binary chunk{7, nullptr};
        EXPECT_EQ(f.readBChunk(&chunk), Kcad::eMemoryFilerExhausted);
        EXPECT_EQ(chunk.clen, 0u);
        EXPECT_EQ(chunk.buf, nullptr) << "nothing allocated for the claimed length";
        EXPECT_EQ(stream.capacity(), KyFileReadStream::kInitialCapacity);
    });
    // Two bytes cannot hold the 4-byte length.
    files.read("f", std::string("\x01\x00", 2), false, false, [](KyFileReadStream&) {
        KyFileFiler f(nullptr, 1, nullptr, false);
        mds_binary chunk{7, nullptr};
        EXPECT_EQ(f.readBChunk(&chunk), Kcad::eMemoryFilerExhausted) << "the length itself is cut";
        EXPECT_EQ(chunk.clen, 0u);
    });
}

class KyStatisticsFilerTest : public EngineTest
{
};

TEST_F(KyStatisticsFilerTest, KeepsTheIdsWrittenAndGivesTheirHandles)
{
    KcDbDatabase database;
    const KcDbObjectId layers = database.layerTableId();
    const KcDbObjectId blocks = database.blockTableId();
    // With no stream the filer only counts: four ids at 8 bytes each give 32, the null id
    // included.
    KyStatisticsFiler filer(nullptr, 12, 1);
    filer.writeHardOwnershipId(layers);
    filer.writeObjectId(KcDbObjectId());
    filer.writeSoftPointerId(blocks);
    filer.writeHardPointerId(layers);
    EXPECT_EQ(filer.byteCount(), 32);
    // The non-null ids are kept in write order, with repeats kept.
    EXPECT_EQ(filer.referencedIds(), (std::vector<KcDbObjectId>{layers, blocks, layers}));
    std::vector<int64_t> handles{-1};
    // Handles are appended after the existing -1, and the return value counts the three added.
    EXPECT_EQ(filer.getReferencedHandles(handles), 3u);
    KcDbHandle layerHandle, blockHandle;
    {
        KcDbObjectPointer<KcDbObject> layerTable(layers, KcDb::kForRead);
        KcDbObjectPointer<KcDbObject> blockTable(blocks, KcDb::kForRead);
        layerTable.m_pObject->getAcDbHandle(layerHandle);
        blockTable.m_pObject->getAcDbHandle(blockHandle);
    }
    ASSERT_FALSE(layerHandle.isNull());
    EXPECT_EQ(handles, (std::vector<int64_t>{-1, int64_t(layerHandle.value()), int64_t(blockHandle.value()),
                                             int64_t(layerHandle.value())}));
}

TEST_F(KyStatisticsFilerTest, CountsWhatTheFieldFilerWritesForTheObjectsOfANewDrawing)
{
    KcDbDatabase database;
    // The named-objects dictionary, five symbol tables and every record in them, as a new database
    // creates them.
    std::vector<KcDbObjectId> ids = {database.namedObjectsDictionaryId()};
    for (const KcDbObjectId& tableId : {database.blockTableId(), database.layerTableId(), database.linetypeTableId(),
                                        database.textStyleTableId(), database.dimStyleTableId()}) {
        ids.push_back(tableId);
        KcDbObjectPointer<KcDbSymbolTable> table(tableId, KcDb::kForRead);
        ASSERT_EQ(table.m_openStatus, Kcad::eOk);
        KcDbSymbolTableIterator* raw = nullptr;
        ASSERT_EQ(table.m_pObject->newIterator(raw), Kcad::eOk);
        std::unique_ptr<KcDbSymbolTableIterator> it(raw);
        for (; !it->done(); it->step()) {
            KcDbObjectId recordId;
            it->getRecordId(recordId);
            ids.push_back(recordId);
        }
    }
    ASSERT_GT(ids.size(), 10u);
    KywebFiles files;
    for (const Modes& m : kModes) {
        for (const KcDbObjectId& id : ids) {
            KcDbObjectPointer<KcDbObject> object(id, KcDb::kForRead);
            ASSERT_EQ(object.m_openStatus, Kcad::eOk);
            // dwgOutFields' status is not checked; only the stored size against the counted size
            // is compared.
            const FilerCalls calls = [&](KcDbDwgFiler& f) { object.m_pObject->dwgOutFields(&f); };
            const size_t stored = storedBytes(files, m, calls).size();
            EXPECT_GT(stored, 0u) << object.m_pObject->isA()->name();
            EXPECT_EQ(int32_t(stored), countedBytes(m, calls)) << object.m_pObject->isA()->name() << ", " << modeName(m);
        }
        // The system variables object is checked the same way.
        const FilerCalls variables = [&](KcDbDwgFiler& f) { database.getImpDatabase()->SysVar()->dwgOutFields(&f); };
        EXPECT_EQ(int32_t(storedBytes(files, m, variables).size()), countedBytes(m, variables)) << modeName(m);
    }
}

TEST_F(KyStatisticsFilerTest, KeyModeFindsOnlyLiveIdsThroughTheRegistry)
{
    auto database = std::make_unique<KcDbDatabase>();
    const KcDbObjectId layers = database->layerTableId();
    KywebFiles files;
    const std::string keys = storedBytes(files, kModes[0], [&](KcDbDwgFiler& f) { f.writeObjectId(layers); });
    // With no hook, the id is stored as its raw old-id value.
    EXPECT_EQ(keys, bytesOf<int64_t>(layers.asOldId()));
    const auto readBack = [&](bool keyMode) {
        KcDbObjectId id;
        files.read("f", keys, false, false, [&](KyFileReadStream&) {
            KyFileFiler f(nullptr, 1, nullptr, keyMode);
            EXPECT_EQ(f.readObjectId(id), Kcad::eOk);
        });
        return id;
    };
    // In key mode the registry turns the key back into the live id; without key mode the id is
    // null.
    EXPECT_EQ(readBack(true), layers);
    EXPECT_TRUE(readBack(false).isNull());
    database.reset();
    // Once the database is destroyed, the same key names no live object and reads as null.
    EXPECT_TRUE(readBack(true).isNull()) << "the key of a removed object names nothing";
}
