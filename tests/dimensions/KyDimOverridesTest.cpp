// A dimension's overrides of dimension variables in its "ACAD" extended data:
// the section's form as written, and the effective values read back from the
// section or the dimension's style.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../database/KyDrawingFixture.h"
#include "KcDbDimStyleTable.h"
#include "KcDbDimension.h"
#include "KcDbDimensionImp.h"
#include "KcDbLayerTable.h"
#include "KcDbObjectPointer.h"
#include "KyEngineFixture.h"
#include "KyResbufList.h"
#include "KyResbufUtils.h"
#include "dimensions/KyDimOverrides.h"

namespace
{
// The items of a chain as "code value" texts joined by " | ".
std::string describeOverrideChain(const resbuf* chain)
{
    // Each item is shown as its DXF code followed by its value, read by the kind the code maps to.
    // An unknown kind prints "?" and a null string prints "(null)".
    std::string text;
    for (const resbuf* item = chain; item; item = item->next) {
        if (!text.empty())
            text += " | ";
        // A value longer than this 64-byte buffer is cut short by snprintf.
        char value[64] = "";
        switch (Ky::DXFToType(item->type)) {
        case KyRb::kReal:
            std::snprintf(value, sizeof value, "%g", item->value.real);
            break;
        case KyRb::kShort:
            std::snprintf(value, sizeof value, "%d", int(item->value.shortValue));
            break;
        case KyRb::kLong:
            std::snprintf(value, sizeof value, "%d", int(item->value.longValue));
            break;
        case KyRb::kString:
            std::snprintf(value, sizeof value, "%s", item->value.string ? item->value.string : "(null)");
            break;
        default:
            std::snprintf(value, sizeof value, "?");
        }
        text += std::to_string(item->type) + " " + value;
    }
    return text;
}

// The "ACAD" data of a dimension, described.
std::string acadOf(const KcDbDimension& dimension)
{
    // The chain is described first and released afterwards, so the text outlives it.
    resbuf* chain = dimension.xData("ACAD");
    const std::string text = describeOverrideChain(chain);
    Ky::kcutRelRb(chain);
    return text;
}

// Gives the dimension that "ACAD" data.
void setAcad(KcDbDimension& dimension, resbuf* chain)
{
    // ASSERT_NE stops the test before setXData when the list could not be built.
    ASSERT_NE(chain, nullptr);
    ASSERT_EQ(dimension.setXData(chain), Kcad::eOk);
    Ky::kcutRelRb(chain);
}
} // namespace

class DimensionOverrides : public EngineTest
{
};

TEST_F(DimensionOverrides, WritingBuildsOneSectionWithTheNewestPairSecond)
{
    KcDbRotatedDimension dimension;
    // Code 41 is written as a 1070 key followed by a 1040 real, inside a DSTYLE section between
    // braces.
    dimension.SetDimVarDouble(41, 2.5);
    EXPECT_EQ(acadOf(dimension), "1001 ACAD | 1000 DSTYLE | 1002 { | 1070 41 | 1040 2.5 | 1002 }");

    KcDbRotatedDimension ordered;
    ordered.SetDimVarDouble(140, 1.0);
    ordered.SetDimVarDouble(41, 2.0);
    EXPECT_EQ(acadOf(ordered), "1001 ACAD | 1000 DSTYLE | 1002 { | 1070 140 | 1040 1 | 1070 41 | 1040 2 | 1002 }");
    // A new pair goes right after the first one, so 42 lands between 140 and 41.
    ordered.SetDimVarDouble(42, 3.0);
    EXPECT_EQ(acadOf(ordered), "1001 ACAD | 1000 DSTYLE | 1002 { | 1070 140 | 1040 1 | 1070 42 | 1040 3 | 1070 41 | "
                               "1040 2 | 1002 }");
    // The rewritten pair keeps its place.
    ordered.SetDimVarDouble(41, 4.0);
    EXPECT_EQ(acadOf(ordered), "1001 ACAD | 1000 DSTYLE | 1002 { | 1070 140 | 1040 1 | 1070 42 | 1040 3 | 1070 41 | "
                               "1040 4 | 1002 }")
        << "a second write replaces the value";

    // Each kind of value item.
    KcDbRotatedDimension kinds;
    // An integer value is a 1070 item and a string a 1000 item, each after its 1070 key.
    kinds.SetDimVarInt(77, 3);
    kinds.SetDimVarString(3, "mm");
    EXPECT_EQ(acadOf(kinds), "1001 ACAD | 1000 DSTYLE | 1002 { | 1070 77 | 1070 3 | 1070 3 | 1000 mm | 1002 }");
    // setDimpost writes the same override that dimpost reads back.
    kinds.setDimpost("cm");
    EXPECT_STREQ(kinds.dimpost(), "cm");
}

TEST_F(DimensionOverrides, OtherAcadItemsStayAndALowerCaseSectionIsUsed)
{
    KcDbRotatedDimension others;
    // The DSTYLE section is appended after the items already in the ACAD data, and those items
    // stay.
    setAcad(others, Ky::kcutBuildList(1001, "ACAD", 1000, "NOTE", 1070, 7, 0));
    others.SetDimVarInt(176, 1);
    EXPECT_EQ(acadOf(others),
              "1001 ACAD | 1000 NOTE | 1070 7 | 1000 DSTYLE | 1002 { | 1070 176 | 1070 1 | 1002 }");

    KcDbRotatedDimension lower;
    // The section name matches regardless of case, and writing keeps the lower-case name.
    setAcad(lower, Ky::kcutBuildList(1001, "ACAD", 1000, "dstyle", 1002, "{", 1070, 41, 1040, 1.5, 1002, "}", 0));
    EXPECT_EQ(lower.dimasz(), 1.5);
    lower.setDimasz(2.5);
    EXPECT_EQ(acadOf(lower), "1001 ACAD | 1000 dstyle | 1002 { | 1070 41 | 1040 2.5 | 1002 }");

    // A section without its brace is replaced by a fresh one.
    KcDbRotatedDimension broken;
    // The unbraced DSTYLE and its 41 key are dropped, not reused.
    setAcad(broken, Ky::kcutBuildList(1001, "ACAD", 1000, "DSTYLE", 1070, 41, 0));
    broken.SetDimVarDouble(41, 1.0);
    EXPECT_EQ(acadOf(broken), "1001 ACAD | 1000 DSTYLE | 1002 { | 1070 41 | 1040 1 | 1002 }");
}

TEST_F(DimensionOverrides, IntegersAreSixteenBitAndAPairOfAnotherKindIsLeftAlone)
{
    KcDbRotatedDimension dimension;
    // Integers are kept in 16 bits: 70000 - 65536 = 4464.
    dimension.SetDimVarInt(176, 70000);
    EXPECT_EQ(dimension.GetDimVarInt(176), 4464);

    KcDbRotatedDimension mixed;
    // Code 41 here holds an integer. The real read finds no real override and returns 0, the
    // integer read returns 5, and a real write leaves the pair as it is.
    setAcad(mixed, Ky::kcutBuildList(1001, "ACAD", 1000, "DSTYLE", 1002, "{", 1070, 41, 1070, 5, 1002, "}", 0));
    EXPECT_EQ(mixed.GetDimVarDouble(41), 0.0) << "no style to fall back to";
    EXPECT_EQ(mixed.GetDimVarInt(41), 5);
    mixed.SetDimVarDouble(41, 2.0);
    EXPECT_EQ(acadOf(mixed), "1001 ACAD | 1000 DSTYLE | 1002 { | 1070 41 | 1070 5 | 1002 }");

    // A 32-bit value item is read and written by its low 16 bits.
    KcDbRotatedDimension wide;
    // 0x10002 reads as 2 from its low half. Writing -1 sets the low half to 0xFFFF and keeps the
    // high bit: 0x1FFFF = 131071.
    setAcad(wide, Ky::kcutBuildList(1001, "ACAD", 1000, "DSTYLE", 1002, "{", 1070, 77, 1071, 0x10002, 1002, "}", 0));
    EXPECT_EQ(wide.dimtad(), 2);
    wide.setDimtad(-1);
    EXPECT_EQ(wide.dimtad(), -1);
    EXPECT_EQ(acadOf(wide), "1001 ACAD | 1000 DSTYLE | 1002 { | 1070 77 | 1071 131071 | 1002 }");
}

TEST_F(DimensionOverrides, DamagedSectionsReadAsNoOverride)
{
    struct Case
    {
        const char* name;
        resbuf* chain;
    };
    // Each chain lacks one part the reader needs: the brace, a value, a numeric key, any pair at
    // all, or the 1001 application name.
    const Case cases[] = {
        {"no brace", Ky::kcutBuildList(1001, "ACAD", 1000, "DSTYLE", 1070, 41, 1040, 1.0, 0)},
        {"key without value", Ky::kcutBuildList(1001, "ACAD", 1000, "DSTYLE", 1002, "{", 1070, 41, 0)},
        {"text key", Ky::kcutBuildList(1001, "ACAD", 1000, "DSTYLE", 1002, "{", 1000, "41", 1040, 1.0, 0)},
        {"empty section", Ky::kcutBuildList(1001, "ACAD", 1000, "DSTYLE", 1002, "{", 1002, "}", 0)},
        {"no application", Ky::kcutBuildList(1000, "DSTYLE", 1002, "{", 1070, 41, 1040, 1.0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KyDimOverrides::findValue(c.chain, 41, KyDimOverrides::Kind::kReal), nullptr);
        Ky::kcutRelRb(c.chain);
    }
    // A null chain gives no working list.
    EXPECT_EQ(KyDimOverrides::workingList(nullptr), nullptr);
}

// A drawing with a dimension style holding the record's own values.
class DimensionOverrideDrawing : public NewDrawingTest
{
protected:
    KcDbObjectId addStyle(const char* name)
    {
        // A fresh record holds its own defaults, and the tests read them through the dimension.
        return addSymbolRecord<KcDbDimStyleTable>(database.get(), name, new KcDbDimStyleTableRecord());
    }

    // A rotated dimension of that style in model space; its id.
    KcDbObjectId addDimension(const KcDbObjectId& style)
    {
        auto* dimension = new KcDbRotatedDimension(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0),
                                                   KcGePoint3d(5, 5, 0), nullptr, style);
        return appendTo(database->modelSpace(), dimension);
    }
};

TEST_F(DimensionOverrideDrawing, WithoutOverridesTheStyleAnswersAndOtherwiseZero)
{
    const KcDbObjectId style = addStyle("S1");
    const KcDbObjectId styled = addDimension(style);
    {
        KcDbObjectPointer<KcDbDimension> dimension(styled, KcDb::kForRead);
        // With no overrides the style answers: DIMASZ is the double nearest the float 0.18, DIMTAD
        // is 1 and DIMTOFL is on.
        EXPECT_EQ(dimension.m_pObject->GetDimVarDouble(41), 0.18000000715255737);
        EXPECT_EQ(dimension.m_pObject->dimtad(), 1);
        EXPECT_TRUE(dimension.m_pObject->dimtofl());
    }
    {
        KcDbObjectPointer<KcDbDimension> dimension(styled, KcDb::kForWrite);
        // Writes through the dimension become overrides on it, so the record's own DIMASZ stays.
        dimension.m_pObject->setDimasz(2.5);
        dimension.m_pObject->setDimaltu(4);
    }
    {
        KcDbObjectPointer<KcDbDimension> dimension(styled, KcDb::kForRead);
        EXPECT_EQ(dimension.m_pObject->dimasz(), 2.5);
        EXPECT_EQ(dimension.m_pObject->dimaltu(), 4);
        // DIMALTTZ has no override and still comes from the style.
        EXPECT_EQ(dimension.m_pObject->dimalttz(), 0) << "the style's";
        KcDbObjectPointer<KcDbDimStyleTableRecord> record(style, KcDb::kForRead);
        EXPECT_EQ(record.m_pObject->dimasz(), 0.18000000715255737) << "the style keeps its own value";
    }

    // No style, a layer, an erased style: zero, and the object opened is closed again.
    KcDbObjectId layer;
    {
        KcDbObjectPointer<KcDbLayerTable> layers(database->layerTableId(), KcDb::kForRead);
        layers.m_pObject->getAt("0", layer);
    }
    const KcDbObjectId erased = addStyle("GONE");
    {
        KcDbObjectPointer<KcDbDimStyleTableRecord> record(erased, KcDb::kForWrite);
        record.m_pObject->erase();
    }
    // None of these ids gives a usable style: the null id, a layer and an erased record.
    for (const KcDbObjectId& id : {KcDbObjectId::kNull, layer, erased}) {
        const KcDbObjectId plain = addDimension(id);
        KcDbObjectPointer<KcDbDimension> dimension(plain, KcDb::kForWrite);
        EXPECT_EQ(dimension.m_pObject->GetDimVarDouble(41), 0.0);
        // IsMoveText reads only the style, so with no style it stays false even after a DIMTMOVE
        // override of 1.
        EXPECT_FALSE(dimension.m_pObject->IsMoveText());
        dimension.m_pObject->SetDimVarInt(279, 1);
        EXPECT_FALSE(dimension.m_pObject->IsMoveText()) << "an override of DIMTMOVE does not count";
        if (!id.isNull()) {
            // Opening for write again, with the erased flag set, succeeds only if the reads above
            // closed the object.
            KcDbObjectPointer<KcDbObject> again(id, KcDb::kForWrite, true);
            EXPECT_EQ(again.m_openStatus, Kcad::eOk) << "closed again";
        }
    }
}

TEST_F(DimensionOverrideDrawing, IdOverridesAreHandlesOfTheDimensionsDatabase)
{
    const KcDbObjectId style = addStyle("S1");
    const KcDbObjectId id = addDimension(KcDbObjectId::kNull);
    {
        KcDbObjectPointer<KcDbDimension> dimension(id, KcDb::kForWrite);
        // DIMTXSTY is stored as a handle, which resolves back to the style id within the
        // dimension's database.
        dimension.m_pObject->setDimtxsty(style);
        dimension.m_pObject->setDimensionStyle(style);
    }
    {
        KcDbObjectPointer<KcDbDimension> dimension(id, KcDb::kForRead);
        EXPECT_EQ(dimension.m_pObject->dimtxsty(), style);
    }

    KcDbRotatedDimension outside;
    // A dimension in no database reads this override back as the null id.
    outside.SetDimVarObjectId(340, style);
    EXPECT_EQ(outside.dimtxsty(), KcDbObjectId::kNull);
}

TEST_F(DimensionOverrideDrawing, StylesMoveTheTextByTheirOwnDimtmove)
{
    const KcDbObjectId style = addStyle("MOVES");
    {
        KcDbObjectPointer<KcDbDimStyleTableRecord> record(style, KcDb::kForWrite);
        // DIMTMOVE 2 on the record makes IsMoveText true.
        record.m_pObject->setDimtmove(2);
    }
    const KcDbObjectId id = addDimension(style);
    KcDbObjectPointer<KcDbDimension> dimension(id, KcDb::kForWrite);
    EXPECT_TRUE(dimension.m_pObject->IsMoveText());
    // An override of 0 changes what dimtmove returns but not IsMoveText.
    dimension.m_pObject->setDimtmove(0);
    EXPECT_TRUE(dimension.m_pObject->IsMoveText()) << "the style's value decides";
    EXPECT_EQ(dimension.m_pObject->dimtmove(), 0);
}

TEST_F(DimensionOverrides, AccessorsRouteThroughTheirCodes)
{
    KcDbRotatedDimension dimension;
    KcCmColor trueColor;
    trueColor.setRGB(10, 20, 30);
    // A true colour is stored under code 176 as its colorIndex(). It therefore reads back as an
    // index colour and no longer equals the RGB one.
    dimension.setDimclrd(trueColor);
    KcCmColor ofIndex;
    ofIndex.setColorIndex(trueColor.colorIndex());
    EXPECT_EQ(dimension.GetDimVarInt(176), int(trueColor.colorIndex())) << "kept as its index";
    EXPECT_TRUE(dimension.dimclrd() == ofIndex);
    EXPECT_FALSE(dimension.dimclrd() == trueColor);

    // setDimsah writes 1 under code 173.
    dimension.setDimsah(true);
    EXPECT_EQ(dimension.GetDimVarInt(173), 1);
    EXPECT_TRUE(dimension.dimsah());
    dimension.SetDimVarInt(173, 2);
    EXPECT_FALSE(dimension.dimsah()) << "true only for exactly 1";

    // The separator is stored as its character code, 46 for '.'.
    dimension.setDimdsep('.');
    EXPECT_EQ(dimension.dimdsep(), '.');
    EXPECT_EQ(dimension.GetDimVarInt(278), 46);

    // DIMAPOST goes through code 4 and reads back both as a pointer and as a string.
    dimension.setDimapost("[]");
    const char* first = dimension.dimapost();
    EXPECT_STREQ(first, "[]");
    EXPECT_EQ(dimension.GetDimVarString(4), "[]");

    dimension.setDimlwd(KcDb::LineWeight(50));
    EXPECT_EQ(dimension.dimlwd(), KcDb::LineWeight(50));
    EXPECT_EQ(dimension.dimscale(), 0.0) << "no style, no override";
}
