/*
 * Checks the list-backed filers, which store each written value as one resbuf node with a type
 * code and read the nodes back through a cursor. It also checks the KcDbDwgFiler defaults, runtime
 * classes, colour filing and id ordering. Writes insert at the cursor, and a read of the matching
 * kind advances it. In the cases checked, a read of another kind leaves the cursor and zeroes its
 * output. seek works in nodes and tell counts them, while reference scans, replaceId and xdata
 * framing walk the list on their own terms. The node list passes in and out through constructors,
 * SetData and ReleaseData, and the tests free any lists or buffers handed back to them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "KcArray.h"
#include "KcCmColor.h"
#include "KcDbDeepCloneFiler.h"
#include "KcDbDwgCopyFiler.h"
#include "KcDbDwgFilerImplement.h"
#include "KcDbUndoFiler.h"
#include "KyEngineFixture.h"
#include "KyFileRelpaceIdFilter.h"
#include "KyResbufList.h"
#include "KyResbufUtils.h"
#include "database/KyUncheckedObjectId.h"

namespace
{
// Builds an id straight from a raw value, so tests can file handles such as 0x1234 that name no
// database object and compare them through asOldId.
KcDbObjectId idOf(int64_t value)
{
    return KyUncheckedObjectId(value);
}

// Collects the type code of every node from list to the end. A null list gives an empty vector, so
// a layout such as {-9000, -9002, 1070} fits in one EXPECT.
std::vector<int> codesOf(const resbuf* list)
{
    std::vector<int> codes;
    for (; list; list = list->next)
        codes.push_back(list->type);
    return codes;
}

// Every part is set away from its default: RGB 255, 10, 20 and a getN value of 128. A round trip
// that drops any part then shows up.
KcCmColor halfTransparentRed()
{
    KcCmColor color;
    color.setRGB(255, 10, 20);
    color.setN(128);
    return color;
}

// Compares the three channels, the method and getN one by one, so a failure names the part that
// was lost rather than only a differing word.
void expectSameColour(const KcCmColor& actual, const KcCmColor& expected)
{
    EXPECT_EQ(actual.red(), expected.red());
    EXPECT_EQ(actual.green(), expected.green());
    EXPECT_EQ(actual.blue(), expected.blue());
    EXPECT_EQ(actual.colorMethod(), expected.colorMethod());
    EXPECT_EQ(actual.getN(), expected.getN());
}

// Each integer write makes one node. The reads show that 32-bit values keep their full range, and
// that int16, int8 and uint8 nodes can be read through readInt or readInt16, with -1 keeping its
// sign.
TEST(ListFiler, IntegersKeepAllTheirBitsAndShareTheIntKinds)
{
    KcDbDwgCopyFiler filer;
    filer.writeInt(70000);
    filer.writeInt(-70000);
    filer.writeInt16(-1);
    filer.writeInt8(-1);
    filer.writeUInt8(255);
    filer.writeBool(true);
    filer.writeUInt16(65535);
    // Moves the cursor back to the first node so the reads walk the values in the order written.
    filer.seek(0, 0);
    int value = 0;
    filer.readInt(&value);
    EXPECT_EQ(value, 70000);
    filer.readInt(&value);
    EXPECT_EQ(value, -70000);
    filer.readInt(&value);
    EXPECT_EQ(value, -1);
    int16_t shortValue = 0;
    filer.readInt16(&shortValue);
    EXPECT_EQ(shortValue, -1);
    filer.readInt16(&shortValue);
    // This node came from writeUInt8(255) and reads back as 255, not -1.
    EXPECT_EQ(shortValue, 255);
    bool flag = false;
    filer.readBoolean(&flag);
    EXPECT_TRUE(flag);
    uint16_t unsignedShort = 0;
    filer.readUInt16(&unsignedShort);
    EXPECT_EQ(unsignedShort, 65535);
    // All seven nodes are consumed, so readResbuf has nothing left and returns nullptr.
    EXPECT_EQ(filer.readResbuf(), nullptr);
}

// Each width is read back by its matching call. The extremes INT64_MIN, UINT64_MAX and 0xFFFFFFFF
// show that no bits are lost to sign or narrowing.
TEST(ListFiler, LongsAndSixtyFourBitValuesRoundTrip)
{
    KcDbDwgCopyFiler filer;
    filer.writeLong(-5);
    filer.writeUInt32(0xFFFFFFFFu);
    filer.writeInt32(123456789);
    filer.writeInt64(INT64_MIN);
    filer.writeUInt64(UINT64_MAX);
    filer.seek(0, 0);
    int32_t longValue = 0;
    uint32_t unsignedValue = 0;
    int64_t wide = 0;
    uint64_t unsignedWide = 0;
    filer.readLong(&longValue);
    EXPECT_EQ(longValue, -5);
    filer.readUInt32(&unsignedValue);
    EXPECT_EQ(unsignedValue, 0xFFFFFFFFu);
    filer.readInt32(&longValue);
    EXPECT_EQ(longValue, 123456789);
    filer.readInt64(&wide);
    EXPECT_EQ(wide, INT64_MIN);
    filer.readUInt64(&unsignedWide);
    EXPECT_EQ(unsignedWide, UINT64_MAX);
}

// Values are read through other calls than the ones that wrote them, which shows the writes that
// land in shared node kinds: float and real, 2D and 3D points, vectors and scales.
TEST(ListFiler, FloatIsWidenedAndPointsVectorsAndScalesShareOneKind)
{
    KcDbDwgCopyFiler filer;
    filer.writeFloat(0.1f);
    filer.writeReal(2.5);
    filer.writePoint2d(KcGePoint2d(1, 2));
    filer.writeScale3d(KcGeScale3d(2, 3, 4));
    filer.writeVector3d(KcGeVector3d(5, 6, 7));
    filer.seek(0, 0);
    double real = 0.0;
    filer.readDouble(&real);
    // writeFloat widened 0.1f to double before storing it, so the value is double(0.1f), which
    // differs from the literal 0.1.
    EXPECT_EQ(real, double(0.1f));
    EXPECT_NE(real, 0.1);
    float narrow = 0.0f;
    filer.readFloat(&narrow);
    EXPECT_EQ(narrow, 2.5f);
    // Starts at 9, 9, 9, so the checks below prove that readPoint3d sets z to 0 for a 2D point
    // rather than leaving it.
    KcGePoint3d point(9, 9, 9);
    filer.readPoint3d(&point);
    EXPECT_EQ(point.x, 1.0);
    EXPECT_EQ(point.y, 2.0);
    EXPECT_EQ(point.z, 0.0);
    KcGeVector3d vector;
    // Reads the node written by writeScale3d(2, 3, 4) as a vector; its z is the scale's 4.
    filer.readVector3d(&vector);
    EXPECT_EQ(vector.z, 4.0);
    KcGeScale3d scale;
    filer.readScale3d(&scale);
    EXPECT_EQ(scale.sx, 5.0);
    EXPECT_EQ(scale.sz, 7.0);
    filer.readScale3d(&scale);
    EXPECT_EQ(scale.sx, 0.0); // a missing scale is zero, not the identity
}

// The node written by writeColor reads as an int32 equal to color(). After seeking back, readColor
// restores every part that expectSameColour compares.
TEST(ListFiler, ColourKeepsAllFiveBytes)
{
    const KcCmColor written = halfTransparentRed();
    KcDbDwgCopyFiler filer;
    filer.writeColor(written);
    filer.seek(0, 0);
    int32_t word = 0;
    filer.readInt32(&word);
    EXPECT_EQ(uint32_t(word), written.color());

    filer.seek(0, 0);
    KcCmColor read;
    filer.readColor(read);
    expectSameColour(read, written);
}

// A node from writeLong carries only a colour word. readColor takes it (this one reads as
// by-layer) and leaves the getN value of 128 that the colour already had.
TEST(ListFiler, ALongReadAsColourLeavesTheAlpha)
{
    KcDbDwgCopyFiler filer;
    filer.writeLong(int32_t(0x01000000));
    filer.seek(0, 0);
    KcCmColor read = halfTransparentRed();
    filer.readColor(read);
    EXPECT_TRUE(read.isByLayer());
    EXPECT_EQ(read.getN(), 128);
}

// With no node to read, readColor still sets the colour, to index 7, while getN keeps the 33 set
// before.
TEST_F(EngineTest, ListFilerColourWithNothingToReadIsIndexSeven)
{
    KcDbDwgCopyFiler filer;
    KcCmColor read;
    read.setN(33);
    filer.readColor(read);
    EXPECT_EQ(read.colorIndex(), 7);
    EXPECT_EQ(read.getN(), 33);
}

TEST(ListFiler, ColourSurvivesACopyOfTheList)
{
    KcDbDwgCopyFiler filer;
    filer.writeColor(halfTransparentRed());
    // DuplicateResBuf copies the node list. The undo filer's constructor takes the copy over and
    // nulls the caller's pointer, and the colour read from the copy still matches in every part.
    resbuf* copy = Ky::DuplicateResBuf(filer.GetData());
    KcDbUndoFiler undo(copy);
    EXPECT_EQ(copy, nullptr);
    KcCmColor read;
    undo.readColor(read);
    expectSameColour(read, halfTransparentRed());
}

// Five string nodes are written in different forms and read through the KyStringA,
// KyStringVariable, const char* and char** overloads.
TEST(ListFiler, StringsInEveryForm)
{
    KcDbDwgCopyFiler filer;
    KyStringVariable empty;
    KyStringVariable full;
    full.assign("var");
    filer.writeStringVar(empty);
    filer.writeStringVar(full);
    filer.writeBigString(KyStringA("abc"));
    filer.writeString(static_cast<const char*>(nullptr));
    filer.writeString(KyStringA("d"));
    filer.seek(0, 0);

    KyStringA text("old");
    // The first node is the empty string variable, so readString replaces "old" with an empty
    // string.
    filer.readString(text);
    EXPECT_EQ(text, "");
    filer.seek(0, 0);
    KyStringVariable variable;
    variable.assign("previous");
    // Reading an empty variable clears it fully: m_pStr becomes null and m_nLength 0, rather than
    // an empty buffer.
    filer.readStringVar(variable);
    EXPECT_EQ(variable.m_pStr, nullptr);
    EXPECT_EQ(variable.m_nLength, 0);
    filer.readStringVar(variable);
    EXPECT_STREQ(variable.m_pStr, "var");
    EXPECT_EQ(variable.m_nLength, 3);
    // The node from writeBigString reads back through the ordinary readString.
    filer.readString(text);
    EXPECT_EQ(text, "abc");
    const char* borrowed = "untouched";
    // This node came from writeString(nullptr); the borrowed pointer is set to an empty string,
    // not to null.
    filer.readString(borrowed);
    EXPECT_STREQ(borrowed, "");
    char* owned = nullptr;
    // The char** overload hands back an allocated copy, which the caller frees with
    // Ky::kcutDelString.
    filer.readString(&owned);
    EXPECT_STREQ(owned, "d");
    Ky::kcutDelString(owned);

    // Past the end: borrowed stays, owned is a new "".
    borrowed = "untouched";
    filer.readString(borrowed);
    EXPECT_STREQ(borrowed, "untouched");
    filer.readString(&owned);
    EXPECT_STREQ(owned, "");
    Ky::kcutDelString(owned);
}

TEST(ListFiler, ByteChunksAreCopiedBothWays)
{
    char bytes[] = {1, 2, 3, 4};
    KcDbDwgCopyFiler filer;
    filer.writeBChunk(mds_binary{4, bytes});
    filer.writeBChunk(mds_binary{0, nullptr});
    // writeBChunk copied the bytes, so changing bytes[0] to 9 now does not change the stored 1.
    bytes[0] = 9;
    filer.seek(0, 0);
    mds_binary read{77, nullptr};
    // readBChunk overwrites the stale clen of 77 and returns a buffer that the caller releases
    // with std::free.
    filer.readBChunk(&read);
    ASSERT_EQ(read.clen, 4u);
    EXPECT_EQ(read.buf[0], 1);
    std::free(read.buf);
    // The empty chunk reads back as length 0 with a null buffer.
    filer.readBChunk(&read);
    EXPECT_EQ(read.clen, 0u);
    EXPECT_EQ(read.buf, nullptr);
}

// Each read of the wrong kind sets its output to null or zero and leaves the cursor on the object
// id node, so readObjectId still finds 0x1234.
TEST(ListFiler, AReadOfTheWrongKindNeverMovesTheCursor)
{
    KcDbDwgCopyFiler filer;
    filer.writeObjectId(idOf(0x1234));
    filer.seek(0, 0);
    KcDbHardPointerId pointer = idOf(55);
    filer.readHardPointerId(&pointer);
    EXPECT_TRUE(pointer.isNull());
    double real = 3.0;
    filer.readDouble(&real);
    EXPECT_EQ(real, 0.0);
    int value = 4;
    filer.readInt(&value);
    EXPECT_EQ(value, 0);
    KcDbObjectId id;
    filer.readObjectId(id);
    EXPECT_EQ(id.asOldId(), 0x1234);
}

TEST(ListFiler, EachReferenceKindHasItsOwnCode)
{
    KcDbDwgCopyFiler filer;
    filer.writeObjectId(idOf(1));
    filer.writeHardOwnershipId(idOf(2));
    filer.writeSoftOwnershipId(idOf(3));
    filer.writeHardPointerId(idOf(4));
    filer.writeSoftPointerId(idOf(5));
    // The five reference writes give codes -8000 through -8004, one per kind.
    EXPECT_EQ(codesOf(filer.GetData()), (std::vector<int>{-8000, -8001, -8002, -8003, -8004}));
    // Skips the plain object id node, so each typed read below meets its own node.
    filer.seek(1, 0);
    KcDbHardOwnershipId hardOwner;
    KcDbSoftOwnershipId softOwner;
    KcDbHardPointerId hardPointer;
    KcDbSoftPointerId softPointer;
    filer.readHardOwnershipId(&hardOwner);
    filer.readSoftOwnershipId(&softOwner);
    filer.readHardPointerId(&hardPointer);
    filer.readSoftPointerId(&softPointer);
    EXPECT_EQ(hardOwner.asOldId(), 2);
    EXPECT_EQ(softOwner.asOldId(), 3);
    EXPECT_EQ(hardPointer.asOldId(), 4);
    EXPECT_EQ(softPointer.asOldId(), 5);
}

// tell answers 3 wherever the cursor is, so it counts nodes. seek takes whence 0 from the start, 1
// from the cursor and 2 from the end, where offset -1 lands on the last node.
TEST(ListFiler, SeekPlacesTheCursorByNodesAndTellCountsThem)
{
    KcDbDwgCopyFiler filer;
    filer.writeInt16(1);
    filer.writeInt16(2);
    filer.writeInt16(3);
    const struct
    {
        int32_t offset;
        int whence;
        int16_t nextValue; // 0: the cursor is on the last node
    } rows[] = {{5, 0, 0}, {-1, 2, 3}, {0, 7, 1}, {-4, 0, 1}, {1, 0, 2}, {-10, 2, 1}};
    for (const auto& row : rows) {
        filer.seek(row.offset, row.whence);
        EXPECT_EQ(filer.tell(), 3);
        int16_t value = 0;
        filer.readInt16(&value);
        EXPECT_EQ(value, row.nextValue) << row.offset << " " << row.whence;
    }
    filer.seek(1, 0);
    // Moves relative to the cursor: node 1 plus 1 is the third node, which holds 3.
    filer.seek(1, 1);
    int16_t value = 0;
    filer.readInt16(&value);
    EXPECT_EQ(value, 3);
    // After that read, -5 from the cursor runs before the first node and clamps to it, giving 1.
    filer.seek(-5, 1);
    filer.readInt16(&value);
    EXPECT_EQ(value, 1);
}

TEST(ListFiler, AWriteAfterSeekInsertsBehindTheCursor)
{
    KcDbDwgCopyFiler filer;
    filer.writeInt16(1);
    filer.writeInt16(2);
    filer.writeInt16(3);
    filer.seek(1, 0);
    // The cursor is on the second node, so the long's node goes in before it. The list becomes 1,
    // 9, 2, 3, with 1070 for the int16 nodes and 1071 for the long.
    filer.writeLong(9);
    ASSERT_EQ(filer.tell(), 4);
    EXPECT_EQ(codesOf(filer.GetData()), (std::vector<int>{1070, 1071, 1070, 1070}));
    EXPECT_EQ(filer.GetData()->next->value.longValue, 9);
}

// replaceId writes the given ids, in order, into the reference nodes and passes over others such
// as the int16. It returns true only when the id count equals the reference count.
TEST(ListFiler, ReplaceIdFillsReferencesInOrder)
{
    const KcDbObjectId a = idOf(100), b = idOf(200), c = idOf(300);
    {
        KcDbDeepCloneFiler filer;
        filer.writeObjectId(idOf(1));
        filer.writeInt16(5);
        filer.writeHardPointerId(idOf(2));
        filer.writeSoftOwnershipId(idOf(3));
        KcArray<KcDbObjectId> two;
        two.append(a);
        two.append(b);
        // Two ids for three references: the first two become 100 and 200, the soft ownership id
        // keeps 3, and the result is false.
        EXPECT_FALSE(filer.replaceId(two));
        const resbuf* rb = filer.GetData();
        EXPECT_EQ(rb->value.id, 100);
        EXPECT_EQ(rb->next->next->value.id, 200);
        EXPECT_EQ(rb->next->next->next->value.id, 3);
    }
    {
        KcDbDeepCloneFiler filer;
        filer.writeObjectId(idOf(1));
        filer.writeSoftPointerId(idOf(2));
        KcArray<KcDbObjectId> three;
        three.append(a);
        three.append(b);
        three.append(c);
        // Three ids for two references: both references are filled, the spare id goes unused and
        // the result is still false.
        EXPECT_FALSE(filer.replaceId(three));
        EXPECT_EQ(filer.GetData()->value.id, 100);
        EXPECT_EQ(filer.GetData()->next->value.id, 200);
        EXPECT_FALSE(filer.replaceId(KcArray<KcDbObjectId>()));
        KcArray<KcDbObjectId> exact;
        exact.append(c);
        exact.append(a);
        // Two ids for two references is the exact match that returns true; the first node becomes
        // c, 300.
        EXPECT_TRUE(filer.replaceId(exact));
        EXPECT_EQ(filer.GetData()->value.id, 300);
    }
}

TEST(ListFiler, ReferenceScansIgnoreTheCursor)
{
    KcDbDeepCloneFiler filer;
    filer.writeHardPointerId(idOf(1));
    filer.writeHardOwnershipId(idOf(2));
    filer.writeInt16(0);
    filer.writeObjectId(idOf(3));
    filer.writeSoftOwnershipId(idOf(4));
    filer.seek(0, 0);

    std::vector<int64_t> all;
    KcDbObjectId id;
    // The scan keeps its own position, so seeking the cursor back to 0 after each call does not
    // restart it. It yields every reference kind and skips the int16.
    while (filer.getNextDeepCloneObject(id)) {
        all.push_back(id.asOldId());
        filer.seek(0, 0);
    }
    EXPECT_EQ(all, (std::vector<int64_t>{1, 2, 3, 4}));

    KcDbDeepCloneFiler owned;
    owned.writeHardPointerId(idOf(1));
    owned.writeHardOwnershipId(idOf(2));
    owned.writeObjectId(idOf(3));
    owned.writeSoftOwnershipId(idOf(4));
    std::vector<int64_t> ownedIds;
    // getNextOwnedObject yields only the hard and soft ownership ids, 2 and 4.
    while (owned.getNextOwnedObject(id))
        ownedIds.push_back(id.asOldId());
    EXPECT_EQ(ownedIds, (std::vector<int64_t>{2, 4}));
}

TEST(ListFiler, EmptyXdataLeavesTheCursorOnTheClosingNode)
{
    KcDbDwgCopyFiler filer;
    // Even an empty map writes an opening -9000 and a closing -9002 node. readXdata consumes both,
    // so the next read finds the 42 written after them.
    filer.writeXdata(KyXdataMap());
    filer.writeInt16(42);
    EXPECT_EQ(codesOf(filer.GetData()), (std::vector<int>{-9000, -9002, 1070}));
    filer.seek(0, 0);
    KyXdataMap read;
    filer.readXdata(read);
    EXPECT_TRUE(read.empty());
    int16_t next = 0;
    filer.readInt16(&next);
    EXPECT_EQ(next, 42);
}

TEST(ListFiler, XdataOfTwoApplicationsComesBackInKeyOrder)
{
    KyXdataMap written;
    // Each application is framed by a -9001 node followed by its data nodes, in key order ALPHA,
    // EMPTY, ZED. EMPTY gets a bare -9001 node and does not come back on reading.
    written[KyStringA("ZED")] = Ky::kcutBuildList(1000, "z", 1071, 7, 0);
    written[KyStringA("ALPHA")] = Ky::kcutBuildList(1040, 1.5, 0);
    written[KyStringA("EMPTY")] = nullptr;

    KcDbDwgCopyFiler filer;
    filer.writeXdata(written);
    filer.writeInt16(42);
    EXPECT_EQ(codesOf(filer.GetData()),
              (std::vector<int>{-9000, -9001, 1040, -9001, -9001, 1000, 1071, -9002, 1070}));
    filer.seek(0, 0);
    KyXdataMap read;
    filer.readXdata(read);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read.begin()->first, "ALPHA");
    EXPECT_EQ(codesOf(read["ALPHA"]), (std::vector<int>{1040}));
    EXPECT_EQ(read["ALPHA"]->value.real, 1.5);
    EXPECT_EQ(codesOf(read["ZED"]), (std::vector<int>{1000, 1071}));
    EXPECT_STREQ(read["ZED"]->value.string, "z");
    // The read lists are new copies, so the test frees them as well as the written ones.
    EXPECT_NE(read["ZED"], written["ZED"]);
    int16_t next = 0;
    filer.readInt16(&next);
    EXPECT_EQ(next, 42);

    for (auto& entry : written)
        Ky::kcutRelRb(entry.second);
    for (auto& entry : read)
        Ky::kcutRelRb(entry.second);
}

TEST(ListFiler, XdataCutBeforeItsEndGivesWhatWasCollected)
{
    resbuf* list = Ky::kcutNewRb(-9000);
    // The list has no closing -9002. readXdata gathers until the list runs out, keeps the first
    // group named A, and drops the repeated A along with its "dropped" node.
    list->next = Ky::kcutBuildList(-9001, "A", 1000, "a", -9001, "A", 1000, "dropped", -9001, "B", 1070, 3, 0);
    KcDbUndoFiler filer(list);
    KyXdataMap read;
    read[KyStringA("stale")] = nullptr; // the filer empties the map without freeing
    filer.readXdata(read);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_STREQ(read["A"]->value.string, "a");
    EXPECT_EQ(read["B"]->value.shortValue, 3);
    // The whole hand-built list was consumed.
    EXPECT_EQ(filer.readResbuf(), nullptr);
    for (auto& entry : read)
        Ky::kcutRelRb(entry.second);
}

TEST(ListFiler, ReleaseAndSetDataHandTheListOver)
{
    KcDbDwgCopyFiler filer;
    EXPECT_FALSE(filer.IsHaveData());
    EXPECT_EQ(filer.ReleaseData(), nullptr);
    filer.writeInt16(1);
    filer.writeInt16(2);
    EXPECT_TRUE(filer.IsHaveData());
    // ReleaseData hands the list to the caller and leaves the filer empty, with tell at 0. On an
    // empty filer it returns nullptr.
    resbuf* list = filer.ReleaseData();
    EXPECT_FALSE(filer.IsHaveData());
    EXPECT_EQ(filer.tell(), 0);
    filer.writeInt16(3);

    // SetData takes the list back and nulls the caller's pointer. It also replaces the node
    // written in between, so tell is 2 and the first read gives 1.
    filer.SetData(list);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(filer.tell(), 2);
    const resbuf* first = filer.readResbuf();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->value.shortValue, 1);
}

TEST(ListFiler, TemporaryObjectsStayOwnedByTheList)
{
    KcDbDwgCopyFiler filer;
    KcRxObject* object = new KcRxObject();
    // The pointer itself is stored, so the read returns the same object. The test does not delete
    // it, and a second read past the end gives null.
    filer.writeTempObject(object);
    filer.seek(0, 0);
    KcRxObject* read = nullptr;
    filer.readTempObject(read);
    EXPECT_EQ(read, object);
    filer.readTempObject(read);
    EXPECT_EQ(read, nullptr);
}

TEST(DwgFiler, DefaultsAndTheFloatHelpers)
{
    // The replace-id filter is a file filer that reports the entity file version it was built with
    // and an entity version of 1. setEntityFileVersion changes that version afterwards.
    KyFileRelpaceIdFilter replace(KcDb::KcDbKyEntityFileVersion(8));
    EXPECT_EQ(replace.filerType(), KcDb::kFileFiler);
    EXPECT_EQ(replace.getEntityFileVersion(), 8);
    EXPECT_EQ(replace.getEntityVersion(), 1);
    EXPECT_EQ(replace.getCurrentObject(), nullptr);
    replace.setEntityFileVersion(KcDb::kKyEntityFileVersion11);
    EXPECT_EQ(replace.getEntityFileVersion(), 11);

    EXPECT_EQ(KcDbDwgCopyFiler().filerType(), KcDb::kCopyFiler);
    EXPECT_EQ(KcDbUndoFiler().filerType(), KcDb::kUndoFiler);
    KcDbDeepCloneFiler deep;
    EXPECT_EQ(deep.filerType(), KcDb::kDeepCloneFiler);
    // Each list filer reports its own filer type, and the deep clone filer defaults to entity file
    // version 12.
    EXPECT_EQ(deep.getEntityFileVersion(), 12);

    float narrow = 9.0f;
    // On an empty filer readReal_p returns eOk and sets 0; a written float and a float vector then
    // read back unchanged.
    EXPECT_EQ(deep.readReal_p(&narrow), Kcad::eOk);
    EXPECT_EQ(narrow, 0.0f);
    deep.writeReal_p(0.5f);
    deep.writeVector3d_p(KcGeVector3dFloat(1.0f, 2.0f, 3.0f));
    deep.seek(0, 0);
    deep.readReal_p(&narrow);
    EXPECT_EQ(narrow, 0.5f);
    KcGeVector3dFloat vector;
    deep.readVector3d_p(&vector);
    EXPECT_EQ(vector.y, 2.0f);
}

// A plain filer built on the interface's default construction; its operations
// go to a list filer so that the base class's own helpers can be watched.
#define KY_FORWARD(NAME, ARG)                                                                            \
    Kcad::ErrorStatus NAME(ARG value) override { return list.NAME(value); }

class PlainFiler : public KcDbDwgFiler
{
public:
    // Every forwarded operation reads and writes this list, so tests seek it directly to reread
    // what the base class's helpers wrote.
    KcDbDwgCopyFiler list;

    KY_FORWARD(readInt, int*)
    KY_FORWARD(writeInt, int)
    KY_FORWARD(readObjectId, KcDbObjectId&)
    KY_FORWARD(writeObjectId, const KcDbObjectId&)
    KY_FORWARD(readVector3d, KcGeVector3d*)
    KY_FORWARD(writeVector3d, const KcGeVector3d&)
    KY_FORWARD(readVector2d, KcGeVector2d*)
    KY_FORWARD(writeVector2d, const KcGeVector2d&)
    KY_FORWARD(readPoint3d, KcGePoint3d*)
    KY_FORWARD(writePoint3d, const KcGePoint3d&)
    KY_FORWARD(read3dPoint3d, KcGePoint3d*)
    KY_FORWARD(write3dPoint3d, const KcGePoint3d&)
    KY_FORWARD(readLong, int32_t*)
    KY_FORWARD(writeLong, int32_t)
    KY_FORWARD(readHardOwnershipId, KcDbHardOwnershipId*)
    KY_FORWARD(writeHardOwnershipId, const KcDbHardOwnershipId&)
    KY_FORWARD(readSoftOwnershipId, KcDbSoftOwnershipId*)
    KY_FORWARD(writeSoftOwnershipId, const KcDbSoftOwnershipId&)
    KY_FORWARD(readHardPointerId, KcDbHardPointerId*)
    KY_FORWARD(writeHardPointerId, const KcDbHardPointerId&)
    KY_FORWARD(readSoftPointerId, KcDbSoftPointerId*)
    KY_FORWARD(writeSoftPointerId, const KcDbSoftPointerId&)
    KY_FORWARD(readColor, KcCmColor&)
    KY_FORWARD(writeColor, const KcCmColor&)
    KY_FORWARD(readDouble, double*)
    KY_FORWARD(writeDouble, double)
    KY_FORWARD(readFloat, float*)
    KY_FORWARD(writeFloat, float)
    KY_FORWARD(readReal, double*)
    KY_FORWARD(writeReal, double)
    KY_FORWARD(readString, KyStringA&)
    KY_FORWARD(readString, const char*&)
    KY_FORWARD(readString, char**)
    KY_FORWARD(writeString, const KyStringA&)
    KY_FORWARD(writeString, const char*)
    KY_FORWARD(readStringVar, KyStringVariable&)
    KY_FORWARD(writeStringVar, const KyStringVariable&)
    KY_FORWARD(readScale3d, KcGeScale3d*)
    KY_FORWARD(writeScale3d, const KcGeScale3d&)
    KY_FORWARD(readPoint2d, KcGePoint2d*)
    KY_FORWARD(writePoint2d, const KcGePoint2d&)
    KY_FORWARD(readInt32, int32_t*)
    KY_FORWARD(writeInt32, int32_t)
    KY_FORWARD(readInt64, int64_t*)
    KY_FORWARD(writeInt64, int64_t)
    KY_FORWARD(readUInt64, uint64_t*)
    KY_FORWARD(writeUInt64, uint64_t)
    KY_FORWARD(readInt16, int16_t*)
    KY_FORWARD(writeInt16, int16_t)
    KY_FORWARD(readUInt32, uint32_t*)
    KY_FORWARD(writeUInt32, uint32_t)
    KY_FORWARD(readUInt16, uint16_t*)
    KY_FORWARD(writeUInt16, uint16_t)
    KY_FORWARD(readUInt8, uint8_t*)
    KY_FORWARD(writeUInt8, uint8_t)
    KY_FORWARD(readInt8, int8_t*)
    KY_FORWARD(writeInt8, int8_t)
    KY_FORWARD(readBool, bool*)
    KY_FORWARD(writeBool, bool)
    KY_FORWARD(readBoolean, bool*)
    KY_FORWARD(writeBoolean, bool)
    KY_FORWARD(readBChunk, mds_binary*)
    KY_FORWARD(writeBChunk, const mds_binary&)
    KY_FORWARD(writeXdata, const KyXdataMap&)
    KY_FORWARD(readXdata, KyXdataMap&)
};
#undef KY_FORWARD

TEST(DwgFiler, DefaultConstructionIsAFileFilerOfVersionTwelve)
{
    // Without overrides of its helpers, the base class is a file filer of entity file version 12
    // and entity version 1. Its writeBigString ends in a node that readString reads back as "big".
    PlainFiler filer;
    EXPECT_EQ(filer.filerType(), KcDb::kFileFiler);
    EXPECT_EQ(filer.getEntityFileVersion(), 12);
    EXPECT_EQ(filer.getEntityVersion(), 1);
    EXPECT_EQ(filer.getCurrentObject(), nullptr);
    float narrow = 4.0f;
    filer.readReal_p(&narrow);
    EXPECT_EQ(narrow, 0.0f);
    filer.writeBigString(KyStringA("big"));
    filer.list.seek(0, 0);
    KyStringA text;
    filer.readString(text);
    EXPECT_EQ(text, "big");
}

TEST_F(EngineTest, EveryListFilerKnowsItsRuntimeClass)
{
    KcDbDwgCopyFiler copy;
    KcDbUndoFiler undo;
    KcDbDeepCloneFiler deep;
    KyFileRelpaceIdFilter replace(KcDb::kKyEntityFileVersionCurrent);
    EXPECT_STREQ(copy.isA()->name(), "KcDbDwgCopyFiler");
    EXPECT_STREQ(undo.isA()->name(), "KcDbUndoFiler");
    EXPECT_STREQ(deep.isA()->name(), "KcDbDeepCloneFiler");
    EXPECT_STREQ(replace.isA()->name(), "KyFileRelpaceIdFilter");
    EXPECT_EQ(copy.isA()->GetFileId(), 21);
    EXPECT_EQ(undo.isA()->GetFileId(), 22);
    EXPECT_EQ(KcDbDwgFilerImplement::desc()->GetFileId(), 20);
    EXPECT_EQ(KcDbDwgFiler::desc()->GetFileId(), 19);
    for (const KcDbDwgFiler* filer : std::vector<const KcDbDwgFiler*>{&copy, &undo, &deep, &replace})
        EXPECT_TRUE(filer->isKindOf("KcDbDwgFiler")) << filer->isA()->name();
    EXPECT_TRUE(deep.isKindOf("KcDbDwgFilerImplement"));
    EXPECT_FALSE(replace.isKindOf("KcDbDwgFilerImplement"));
    EXPECT_STREQ(replace.isA()->GetParent()->name(), "KcDbDwgFiler");
    EXPECT_EQ(KcDbUndoFiler::cast(&undo), &undo);
    EXPECT_EQ(KcDbUndoFiler::cast(&copy), nullptr);
    EXPECT_EQ(KcDbDwgFilerImplement::cast(&copy), &copy);
    // desc()->create() for KcDbDwgFiler returns null.
    EXPECT_EQ(KcDbDwgFiler::desc()->create(), nullptr);
}

TEST(KcCmColorFiling, DwgOutThenDwgInRestoresAllFiveBytes)
{
    const KcCmColor written = halfTransparentRed();
    KcDbDwgCopyFiler filer;
    // dwgOut writes the colour as three nodes, 1071 then two 1070. dwgIn reads exactly those back,
    // leaving nothing to read, and a null filer is refused with eInvalidInput.
    EXPECT_EQ(written.dwgOut(&filer), Kcad::eOk);
    EXPECT_EQ(codesOf(filer.GetData()), (std::vector<int>{1071, 1070, 1070}));
    filer.seek(0, 0);
    KcCmColor read;
    EXPECT_EQ(read.dwgIn(&filer), Kcad::eOk);
    expectSameColour(read, written);
    EXPECT_EQ(filer.readResbuf(), nullptr);
    EXPECT_EQ(read.dwgIn(nullptr), Kcad::eInvalidInput);
}

TEST(KcDbObjectIdOrder, IdsCompareAsSignedValues)
{
    // Ids order as signed 64-bit values, so INT64_MIN + 5 sorts before 16. In a std::map it also
    // comes before kNull.
    const KcDbObjectId high = idOf(INT64_MIN + 5);
    const KcDbObjectId low = idOf(16);
    EXPECT_LT(high, low);
    EXPECT_GT(low, high);
    EXPECT_LE(low, idOf(16));
    EXPECT_GE(low, idOf(16));
    EXPECT_NE(low, high);
    std::map<KcDbObjectId, int> ordered = {{low, 1}, {high, 2}, {KcDbObjectId::kNull, 3}};
    EXPECT_EQ(ordered.begin()->second, 2);
    EXPECT_TRUE(KcDbObjectId().isNull());
    KcDbObjectId id = low;
    id.setNull();
    EXPECT_EQ(id, KcDbObjectId::kNull);
    const KcDbSoftPointerId tagged = low;
    EXPECT_EQ(tagged.asOldId(), 16);
}
} // namespace
