/*
 * Checks the linetype catalogue once it is filled. A lookup by name ignores case and gives a new
 * linetype record carrying the catalogued upper-case name, description and dash lengths. An empty
 * or uncatalogued name gives null. Every lookup goes through filledLineTypes, which calls init on
 * the shared instance first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KcDbLinetypeTableRecord.h"
#include "KyLineTypeData.h"

namespace
{
// The catalogue filled as "Init" fills it.
KyLineTypeData& filledLineTypes()
{
    // Called before every lookup, so the catalogue is filled whichever test runs first, and
    // repeated calls must leave it usable.
    KyLineTypeData::getInstance().init();
    return KyLineTypeData::getInstance();
}

std::vector<double> lineTypeDashes(const KcDbLinetypeTableRecord& record)
{
    std::vector<double> dashes;
    // Lengths are read in stored order, so the comparison below also checks their sequence and not
    // just their values.
    for (int i = 0; i < record.numDashes(); ++i)
        dashes.push_back(record.dashLengthAt(i));
    return dashes;
}
} // namespace

TEST(KyLineTypeData, NamesAreFoundIgnoringCaseAndTheRecordCarriesTheCataloguedPattern)
{
    const struct
    {
        const char* name;
        const char* recordName;
        const char* description;
        std::vector<double> dashes;
    } cases[] = {
        {"dashed", "DASHED", "Dashed __ __ __ __ __ __ __ __ __ __ __ __ __ _", {12.7, -6.35}},
        {"Dashed", "DASHED", "Dashed __ __ __ __ __ __ __ __ __ __ __ __ __ _", {12.7, -6.35}},
        {"DOT", "DOT", "Dot . . . . . . . . . . . . . . . . . . . . . .", {1e-10, -6.35}},
        {"acad_iso05w100", "ACAD_ISO05W100", "ISO Long Dashed Double Dotted ____ .. __",
         {24, -3, 1e-10, -3, 1e-10, -3}},
        {"DashDot", "DASHDOT", "Dash dot __ . __ . __ . __ . __ . __ . __ . __", {12.7, -6.35, 1e-10, -6.35}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The caller owns the returned record; unique_ptr deletes it at the end of each case.
        std::unique_ptr<KcDbLinetypeTableRecord> record(filledLineTypes().createLinetypeRecord(c.name));
        ASSERT_NE(record, nullptr);
        const char* name = nullptr;
        ASSERT_EQ(record->getName(name), Kcad::eOk);
        EXPECT_STREQ(name, c.recordName);
        const char* comments = nullptr;
        ASSERT_EQ(record->comments(comments), Kcad::eOk);
        EXPECT_STREQ(comments, c.description);
        const std::vector<double> dashes = lineTypeDashes(*record);
        // Sizes are compared first so the element loop never indexes past the shorter vector.
        ASSERT_EQ(dashes.size(), c.dashes.size());
        for (size_t i = 0; i < dashes.size(); ++i)
            EXPECT_DOUBLE_EQ(dashes[i], c.dashes[i]) << i;
    }
}

TEST(KyLineTypeData, EmptyAndUncataloguedNamesGiveNoRecord)
{
    // The list covers an empty name, names a drawing may carry that the catalogue lacks, a
    // catalogued name with a suffix, and one with an extra leading character.
    for (const char* name : {"", "CONTINUOUS", "BYLAYER", "ByBlock", "DASHED3", "ÄDASHED"})
        EXPECT_EQ(filledLineTypes().createLinetypeRecord(name), nullptr) << name;
}
