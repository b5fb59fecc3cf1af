/*
 * Checks the raw-memory filers. The read filer takes fixed-width values from a byte buffer, low
 * byte first, and answers eMemoryFilerExhausted without moving when too few bytes remain. The
 * write filer appends the same widths to a buffer that grows past its starting capacity. Data
 * exposes the writer's buffer, and GetData hands back a copy that the caller frees with std::free.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "KcCmColor.h"
#include "KcDbDwgMemoryReadFiler.h"
#include "KcDbDwgMemoryWriteFiler.h"
#include "database/KyUncheckedObjectId.h"

namespace
{
TEST(MemoryReadFiler, ShortReadsAnswerExhaustedAndKeepTheirValue)
{
    // Ten bytes hold two int32 values and two spare bytes. No failed read below consumes those two
    // bytes, so readInt16 still gets 0xBBAA after three refusals.
    const unsigned char bytes[10] = {1, 0, 0, 0, 2, 0, 0, 0, 0xAA, 0xBB};
    KcDbDwgMemoryReadFiler filer(bytes, sizeof(bytes));
    int32_t value = 0;
    EXPECT_EQ(filer.readInt32(&value), Kcad::eOk);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(filer.readInt32(&value), Kcad::eOk);
    EXPECT_EQ(value, 2);
    value = 77;
    EXPECT_EQ(filer.readInt32(&value), Kcad::eMemoryFilerExhausted);
    EXPECT_EQ(value, 77);

    KcCmColor color;
    color.setRGB(1, 2, 3);
    color.setN(9);
    // An exhausted readColor still clears color() to 0 but keeps getN.
    EXPECT_EQ(filer.readColor(color), Kcad::eMemoryFilerExhausted);
    EXPECT_EQ(color.color(), 0u);
    EXPECT_EQ(color.getN(), 9);

    KcDbObjectId id = KyUncheckedObjectId(5);
    // An exhausted id read sets the id to null rather than keeping 5.
    EXPECT_EQ(filer.readHardPointerId(&id), Kcad::eMemoryFilerExhausted);
    EXPECT_TRUE(id.isNull());

    int16_t tail = 0;
    EXPECT_EQ(filer.readInt16(&tail), Kcad::eOk);
    EXPECT_EQ(uint16_t(tail), 0xBBAA);
    int8_t past = 3;
    EXPECT_EQ(filer.readInt8(&past), Kcad::eMemoryFilerExhausted);
    EXPECT_EQ(past, 3);
}

TEST(MemoryReadFiler, VectorShortAfterOneComponentKeepsIt)
{
    const double xy[2] = {1.5, -2.0};
    // Twelve bytes fit x but not y: x is stored before the failure, and y and z keep 8 and 9.
    KcDbDwgMemoryReadFiler filer(xy, 12);
    KcGeVector3d vector(7, 8, 9);
    EXPECT_EQ(filer.readVector3d(&vector), Kcad::eMemoryFilerExhausted);
    EXPECT_EQ(vector.x, 1.5);
    EXPECT_EQ(vector.y, 8.0);
    EXPECT_EQ(vector.z, 9.0);
    int32_t rest = 0;
    EXPECT_EQ(filer.readInt32(&rest), Kcad::eOk); // the position is after x
}

TEST(MemoryReadFiler, NullDataReadsNothing)
{
    KcDbDwgMemoryReadFiler filer(nullptr, 100);
    double real = 4.0;
    EXPECT_EQ(filer.readReal(&real), Kcad::eMemoryFilerExhausted);
    EXPECT_EQ(real, 4.0);
}

TEST(MemoryWriteFiler, GrowsPastItsCapacityAndReadsBackEqual)
{
    // A 4-byte start takes 8 bytes for the int64 and 24 for the vector, 32 in all.
    KcDbDwgMemoryWriteFiler writer(4);
    const int64_t wide = INT64_C(-1234567890123);
    const KcGeVector3d vector(0.5, -1.25, 3e10);
    EXPECT_EQ(writer.writeInt64(wide), Kcad::eOk);
    EXPECT_EQ(writer.writeVector3d(vector), Kcad::eOk);

    void* copy = std::malloc(3); // GetData frees what it is given
    uint32_t length = 0;
    writer.GetData(copy, length);
    ASSERT_EQ(length, 32u);
    uint32_t size = 0;
    ASSERT_NE(writer.Data(&size), nullptr);
    EXPECT_EQ(size, 32u);
    EXPECT_EQ(std::memcmp(copy, writer.Data(), 32), 0);

    KcDbDwgMemoryReadFiler reader(copy, length);
    int64_t readWide = 0;
    KcGeVector3d readVector;
    EXPECT_EQ(reader.readInt64(&readWide), Kcad::eOk);
    EXPECT_EQ(reader.readVector3d(&readVector), Kcad::eOk);
    EXPECT_EQ(readWide, wide);
    EXPECT_EQ(readVector.x, vector.x);
    EXPECT_EQ(readVector.y, vector.y);
    EXPECT_EQ(readVector.z, vector.z);
    std::free(copy);
}

TEST(MemoryWriteFiler, EveryValueKeepsItsWidth)
{
    KcDbDwgMemoryWriteFiler writer(0);
    KcCmColor color;
    color.setRGB(10, 20, 30);
    writer.writeInt8(-2);
    writer.writeInt16(-3);
    writer.writeInt32(-4);
    writer.writeReal(0.75);
    writer.writeColor(color);
    writer.writeHardPointerId(KyUncheckedObjectId(INT64_C(0x0102030405060708)));
    uint32_t size = 0;
    const void* data = writer.Data(&size);
    // The widths add up to 1 + 2 + 4 + 8 for the numbers, 4 for the colour word and 8 for the id,
    // 27 bytes; the colour comes back only as its color() word.
    ASSERT_EQ(size, 1u + 2 + 4 + 8 + 4 + 8);

    KcDbDwgMemoryReadFiler reader(data, size);
    int8_t i8 = 0;
    int16_t i16 = 0;
    int32_t i32 = 0;
    double real = 0.0;
    KcCmColor readColor;
    KcDbObjectId id;
    reader.readInt8(&i8);
    reader.readInt16(&i16);
    reader.readInt32(&i32);
    reader.readReal(&real);
    reader.readColor(readColor);
    EXPECT_EQ(reader.readHardPointerId(&id), Kcad::eOk);
    EXPECT_EQ(i8, -2);
    EXPECT_EQ(i16, -3);
    EXPECT_EQ(i32, -4);
    EXPECT_EQ(real, 0.75);
    EXPECT_EQ(readColor.color(), color.color());
    EXPECT_EQ(id.asOldId(), INT64_C(0x0102030405060708));

    void* copy = nullptr;
    uint32_t length = 9;
    KcDbDwgMemoryWriteFiler empty(8);
    // A writer with nothing written gives a null copy and resets length from 9 to 0.
    empty.GetData(copy, length);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(length, 0u);
}
} // namespace
