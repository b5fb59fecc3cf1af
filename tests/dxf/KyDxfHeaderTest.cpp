/*
 * Checks how header variables are read. A process-wide table, KyDxfData::instance(), keeps the
 * value group code of each variable that any read has met, beyond the five it knows from the
 * start, and it outlives Uninit and Init. The DxfHeaderParse fixture drives dxflib straight into a
 * KyReadFilter and a KyReadContext without the finish step, so that the variables the context
 * keeps can be read as resbufs by name. The last test reads a whole file and checks that CLAYER
 * and CECOLOR reach the drawing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include <dl_dxf.h>

#include "KcCmColor.h"
#include "KyDxfData.h"
#include "KyDxfTestSupport.h"
#include "KyReadContext.h"
#include "KyReadFilter.h"
#include "KyResbufList.h"

namespace
{
// The group code table's answer for `name`; -1 when it has none.
int headerGroupCode(const char* name)
{
    // getGroupCode's false becomes -1, whatever it left in `code`.
    int code = -1;
    return KyDxfData::instance().getGroupCode(name, code) ? code : -1;
}

// The packed value an index gives through KcCmColor, which is what the CECOLOR variable is
// expected to hold.
uint32_t headerPackedColor(uint16_t index)
{
    KcCmColor color;
    color.setColorIndex(index);
    return color.color();
}
} // namespace

// A parse of HEADER pairs by dxflib into a read filter and context, without
// the finish step, so that the kept header variables can be looked at.
class DxfHeaderParse : public DxfReadTest
{
protected:
    // The old context goes before the filter and the parser it was built on; a new filter and
    // context are then linked both ways before dxflib parses a file that has only the given HEADER
    // section.
    void parse(const KyDxfPairs& header)
    {
        context.reset();
        filter.reset();
        dxf = std::make_unique<DL_Dxf>();
        filter = std::make_unique<KyReadFilter>();
        context = std::make_unique<KyReadContext>(database.get(), dxf.get(), filter.get());
        filter->setContext(context.get());
        std::istringstream stream(dxfFile(&header, nullptr, nullptr, nullptr));
        ASSERT_TRUE(dxf->in(stream, filter.get()));
    }
    // Looks the name up without its dollar sign in the context's kept variables; null when it was
    // not kept.
    const resbuf* variable(const char* name) const
    {
        const auto found = context->headerVariables().find(name);
        return found == context->headerVariables().end() ? nullptr : found->second;
    }
    // Releases the context before the filter, as parse does, and only then runs the base teardown.
    void TearDown() override
    {
        context.reset();
        filter.reset();
        DxfReadTest::TearDown();
    }

    std::unique_ptr<DL_Dxf> dxf;
    std::unique_ptr<KyReadFilter> filter;
    std::unique_ptr<KyReadContext> context;
};

// The plug-in's own table keeps what the reads before it in the process
// recorded; a table filled as "Init" fills it knows what the plug-in knows
// before any read.
TEST(DxfHeaderCodes, BeforeAnyReadOnlyTheFiveDefaultCodesAreKnown)
{
    // A table of its own, not the process-wide one, so earlier reads cannot change what it knows.
    // The cases show lookups that ignore case, a "$" that is not stripped, and unknown or empty
    // names giving -1.
    KyDxfData table;
    table.initDefaultCodes();
    const struct
    {
        const char* name;
        int code;
    } cases[] = {{"CLAYER", 8}, {"clayer", 8},   {"CELTSCALE", 40}, {"CELTYPE", 6}, {"TEXTSTYLE", 7},
                 {"CECOLOR", 62}, {"$CLAYER", -1}, {"PDMODE", -1},    {"ACADVER", -1}, {"", -1}};
    for (const auto& c : cases) {
        int code = -1;
        EXPECT_EQ(table.getGroupCode(c.name, code) ? code : -1, c.code) << c.name;
    }
}

TEST_F(DxfReadTest, ReadsRecordTheCodesOfTheirHeaderVariables)
{
    // CLAYER keeps code 8 even though this file gives its value under group 1, while SHARED, not a
    // default, takes the code of the latest read: 70 here, then 40 after the second file.
    const KyDxfPairs first = {{9, "$PDMODE"}, {70, "3"}, {9, "$CLAYER"}, {1, "0"}, {9, "$SHARED"}, {70, "1"}};
    ASSERT_EQ(readText(dxfFile(&first, nullptr, nullptr, nullptr)), 0);
    EXPECT_EQ(headerGroupCode("PDMODE"), 70);
    EXPECT_EQ(headerGroupCode("pdmode"), 70);
    EXPECT_EQ(headerGroupCode("CLAYER"), 8);
    EXPECT_EQ(headerGroupCode("SHARED"), 70);

    const KyDxfPairs second = {{9, "$SHARED"}, {40, "1.5"}};
    ASSERT_EQ(readText(dxfFile(&second, nullptr, nullptr, nullptr)), 0);
    EXPECT_EQ(headerGroupCode("SHARED"), 40);
}

TEST_F(DxfReadTest, CodesOutliveUninitAndInit)
{
    const KyDxfPairs header = {{9, "$PDSIZE"}, {40, "2.0"}};
    ASSERT_EQ(readText(dxfFile(&header, nullptr, nullptr, nullptr)), 0);
    // Once the module is uninitialised a read returns 3; after Init the code recorded before is
    // still known and a write succeeds.
    Uninit();
    EXPECT_FALSE(Ky::IsValidDxfModule());
    EXPECT_EQ(readText(dxfFile(&header, nullptr, nullptr, nullptr)), 3);
    ASSERT_TRUE(Init());
    EXPECT_EQ(headerGroupCode("PDSIZE"), 40);
    EXPECT_EQ(CKyDxf::instance().reserved(), 0);
    EXPECT_EQ(CKyDxf::instance().write(database.get(), scratch.file("out.dxf").c_str()), 0);
}

TEST_F(DxfHeaderParse, VariablesArriveWithoutTheirDollarAsTheirValueClass)
{
    // Every leading "$" is dropped, so "$$TWICE" is kept as TWICE and "$" alone as the empty name.
    // Group 1 gives a string, 10/20/30 a point, 40 a real and 70 a long.
    parse({{9, "$ACADVER"}, {1, "AC1015"}, {9, "$INSBASE"}, {10, "1.5"}, {20, "2.5"}, {30, "3.5"},
           {9, "$LIMMIN"}, {10, "-4"}, {20, "5"}, {9, "$LTSCALE"}, {40, "2.0"}, {9, "$$TWICE"}, {70, "4"},
           {9, "$"}, {1, "nameless"}});
    const resbuf* version = variable("ACADVER");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->type, KyRb::kString);
    EXPECT_STREQ(version->value.string, "AC1015");
    EXPECT_EQ(headerGroupCode("ACADVER"), 1);

    const resbuf* base = variable("INSBASE");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->type, KyRb::kPoint);
    EXPECT_DOUBLE_EQ(base->value.point[0], 1.5);
    EXPECT_DOUBLE_EQ(base->value.point[1], 2.5);
    EXPECT_DOUBLE_EQ(base->value.point[2], 3.5);

    const resbuf* limits = variable("LIMMIN");
    ASSERT_NE(limits, nullptr);
    EXPECT_EQ(limits->type, KyRb::kPoint);
    EXPECT_DOUBLE_EQ(limits->value.point[0], -4.0);
    // LIMMIN has no group 30, so its z stays 0.0.
    EXPECT_DOUBLE_EQ(limits->value.point[2], 0.0);

    ASSERT_NE(variable("LTSCALE"), nullptr);
    EXPECT_EQ(variable("LTSCALE")->type, KyRb::kReal);
    ASSERT_NE(variable("TWICE"), nullptr);
    EXPECT_EQ(variable("TWICE")->type, KyRb::kLong);
    EXPECT_EQ(variable("TWICE")->value.longValue, 4);
    ASSERT_NE(variable(""), nullptr);
    EXPECT_STREQ(variable("")->value.string, "nameless");
}

TEST_F(DxfHeaderParse, CecolorIsTakenAsAColourIndexInAnyCase)
{
    const struct
    {
        const char* key;
        const char* value;
        uint32_t packed;
    } cases[] = {
        {"$CECOLOR", "1", headerPackedColor(1)},
        {"$CECOLOR", "256", headerPackedColor(256)},
        {"$CECOLOR", "0", headerPackedColor(0)},
        {"$cecolor", "5", headerPackedColor(5)},
        // Out of range, as for an entity: not cut to 16 bits (65537 is not red).
        {"$CECOLOR", "65537", headerPackedColor(256)},
        {"$CECOLOR", "-2147483648", headerPackedColor(256)},
    };
    // Each case is parsed from scratch; the key's case does not matter, and 65537 and the smallest
    // int both end as the packed by-layer colour of index 256.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        parse({{9, c.key}, {62, c.value}});
        const resbuf* color = variable("CECOLOR");
        ASSERT_NE(color, nullptr);
        EXPECT_EQ(color->type, KyRb::kLong);
        EXPECT_EQ(uint32_t(color->value.longValue), c.packed);
    }
    // Ties the expected packings above to KcCmColor itself: index 256 is by layer and 0 is by
    // block.
    KcCmColor byLayer;
    byLayer.setColorIndex(256);
    EXPECT_TRUE(byLayer.isByLayer());
    KcCmColor byBlock;
    byBlock.setColorIndex(0);
    EXPECT_TRUE(byBlock.isByBlock());
}

TEST_F(DxfReadTest, HeaderVariablesReachTheDrawingAfterItsLayersFirstValueFirst)
{
    // CLAYER is given twice and its first value, Walls, wins; Walls exists only in the TABLES
    // section that follows, so the variable is applied after the layers are made.
    const KyDxfPairs header = {{9, "$CLAYER"}, {8, "Walls"}, {9, "$CLAYER"}, {8, "Doors"},
                               {9, "$CECOLOR"}, {62, "1"}};
    const KyDxfPairs tables = {{0, "TABLE"}, {2, "LAYER"}, {70, "2"}, {0, "LAYER"}, {2, "Doors"}, {70, "0"},
                               {62, "7"},    {6, "CONTINUOUS"}, {0, "LAYER"}, {2, "Walls"}, {70, "0"},
                               {62, "3"},    {6, "CONTINUOUS"}, {0, "ENDTAB"}};
    ASSERT_EQ(readText(dxfFile(&header, &tables, nullptr, nullptr)), 0);
    resbuf value{};
    ASSERT_EQ(IKyDxf::GetSysVar("CLAYER", &value, database.get()), KyRb::kNorm);
    ASSERT_EQ(value.type, KyRb::kString);
    EXPECT_STREQ(value.value.string, "Walls");
    // The string GetSysVar returned is freed here by the test.
    Ky::kcutDelString(value.value.string);
    EXPECT_EQ(database->cecolor().colorIndex(), 1);
}
