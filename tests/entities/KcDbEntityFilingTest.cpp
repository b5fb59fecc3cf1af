#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "../database/KyDrawingFixture.h"
#include "KcDbDwgCopyFiler.h"
#include "KcDbEntity.h"
#include "KcDbEntityImp.h"
#include "KyMemoryFileFiler.h"

namespace
{
using EntityFiling = EngineTest;

// Bytes of a type-0 record at version 12: the object's empty extension list,
// then colour 4, linetype scale 8, invisibility 4, lineweight 4, normal 24 and
// draw order 4; the n byte and the entity's empty extension list follow.
constexpr size_t kObjectPart = 1;
constexpr size_t kUpToDrawOrder = 4 + 8 + 4 + 4 + 24 + 4;

KcCmColor colorWithN(uint16_t index, uint8_t n)
{
    KcCmColor color;
    color.setColorIndex(index);
    color.setN(n);
    return color;
}

// An entity with a value of its own in every common field.
void giveProperties(KcDbEntity& entity, const KcCmColor& color, double scale, KcDb::Visibility visibility,
                    KcDb::LineWeight weight, const KcGeVector3d& normal, int32_t drawOrder)
{
    entity.setColor(color);
    entity.setLinetypeScale(scale);
    entity.setVisibility(visibility);
    entity.setLineWeight(weight);
    entity.setNormal(normal);
    entity.SetDrawOrder(drawOrder);
}

TEST_F(EntityFiling, TheDrawingFileRecordEndsAfterTheDrawOrderBeforeVersion11)
{
    KcDbEntity source;
    giveProperties(source, colorWithN(1, 0x22), 2.5, KcDb::kVisible, KcDb::kLnWt030, KcGeVector3d(0, 0, -1), 9);
    const std::string old = fileRecord(source, 10);
    ASSERT_EQ(old.size(), kUpToDrawOrder);
    int32_t drawOrder = 0;
    std::memcpy(&drawOrder, old.data() + old.size() - 4, 4);
    EXPECT_EQ(drawOrder, 9);
    EXPECT_EQ(fileRecord(source, 12).size(), kObjectPart + kUpToDrawOrder + 2);

    KcDbEntity target;
    target.setColor(colorWithN(5, 0x42));
    int next = 0;
    EXPECT_EQ(readRecord(target, old, 10, &next), Kcad::eOk);
    EXPECT_EQ(next, -1) << "the reader took the whole record";
    EXPECT_EQ(target.color().colorIndex(), 1);
    EXPECT_EQ(target.color().getN(), 0x42) << "an old record holds no n byte";
    EXPECT_EQ(target.DrawOrder(), 9);
    EXPECT_EQ(target.normal(), KcGeVector3d(0, 0, -1));
}

TEST_F(EntityFiling, ExtensionBlocksAfterTheNByteAreReadAndDropped)
{
    KcDbEntity source;
    source.setColor(colorWithN(3, 0x33));
    source.SetDrawOrder(4);
    const std::string record = fileRecord(source, 12);
    const std::string withoutList = record.substr(0, record.size() - 1);
    const struct
    {
        const char* what;
        std::string list;
    } cases[] = {
        {"empty list", std::string(1, '\0')},
        {"blocks of 3 and 5 bytes", std::string("\x03\x01\x02\x03\x05\x01\x02\x03\x04\x05\x00", 11)},
        {"a length of 40 ends the list", std::string("\x28", 1)},
        {"a length of 32 ends the list", std::string("\x20", 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KcDbEntity target;
        int next = 0;
        EXPECT_EQ(readRecord(target, withoutList + c.list + "\x4D", 12, &next), Kcad::eOk);
        EXPECT_EQ(next, 0x4D);
        EXPECT_EQ(target.color().getN(), 0x33);
        EXPECT_EQ(target.DrawOrder(), 4);
    }
}

// A record that ends early reads back with 360: what was read is the
// record's, the linetype scale, normal and n byte not read keep their presets
// (1, (0, 0, 0), 0xFF) and the other fields what the entity held before.
TEST_F(EntityFiling, ARecordCutShortKeepsWhatItCouldNotRead)
{
    KcDbEntity source;
    giveProperties(source, colorWithN(1, 0x22), 2.5, KcDb::kVisible, KcDb::kLnWt030, KcGeVector3d(0, 0, -1), 9);
    const std::string record = fileRecord(source, 12);
    const struct
    {
        size_t length;
        int fieldsRead; // colour, scale, invisibility, lineweight, normal, draw order, n byte
    } cases[] = {
        {kObjectPart + 3, 0},  {kObjectPart + 4, 1},  {kObjectPart + 15, 2}, {kObjectPart + 19, 3},
        {kObjectPart + 30, 4}, {kObjectPart + 44, 5}, {kObjectPart + 48, 6}, {kObjectPart + 49, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        KcDbEntity target;
        giveProperties(target, colorWithN(5, 0x11), 5.0, KcDb::kInvisible, KcDb::kLnWt050, KcGeVector3d(0, 1, 0),
                       77);
        EXPECT_EQ(readRecord(target, record.substr(0, c.length), 12), Kcad::eMemoryFilerExhausted);
        const int n = c.fieldsRead;
        EXPECT_EQ(target.color().colorIndex(), n > 0 ? 1 : 5);
        EXPECT_EQ(target.linetypeScale(), n > 1 ? 2.5 : 1.0);
        EXPECT_EQ(target.visibility(), n > 2 ? KcDb::kVisible : KcDb::kInvisible);
        EXPECT_EQ(target.lineWeight(), n > 3 ? KcDb::kLnWt030 : KcDb::kLnWt050);
        EXPECT_EQ(target.normal(), n > 4 ? KcGeVector3d(0, 0, -1) : KcGeVector3d(0, 0, 0));
        EXPECT_EQ(target.DrawOrder(), n > 5 ? 9 : 77);
        EXPECT_EQ(target.color().getN(), n > 6 ? 0x22 : 0xFF);
    }
    KcDbEntity whole;
    EXPECT_EQ(readRecord(whole, record, 12), Kcad::eOk);
    EXPECT_EQ(whole.color().getN(), 0x22);
}

// The colour method of a new entity (9, no colour given yet) is no method of
// the palette; every filer keeps it as it is.
TEST_F(EntityFiling, ANewEntitysColourComesBackByteForByte)
{
    const KcDbEntity fresh;
    const auto expectFresh = [](const KcDbEntity& entity) {
        const KcCmColor color = entity.color();
        EXPECT_EQ(color.colorMethod(), KcCmColor::kNone);
        EXPECT_EQ(entity.colorIndex(), 7);
        EXPECT_EQ(uint32_t(color.red()) | uint32_t(color.green()) << 8 | uint32_t(color.blue()) << 16,
                  Ky::kcedGetRGB(7));
        EXPECT_EQ(color.getN(), 0xFF);
    };
    expectFresh(fresh);

    KcDbEntity fromFile;
    fromFile.setColorIndex(1);
    EXPECT_EQ(readRecord(fromFile, fileRecord(fresh, 12), 12), Kcad::eOk);
    expectFresh(fromFile);

    KcDbEntity fromCopy;
    fromCopy.setColorIndex(1);
    ASSERT_EQ(copyThroughFiler(fresh, fromCopy), Kcad::eOk);
    expectFresh(fromCopy);
}
} // namespace
