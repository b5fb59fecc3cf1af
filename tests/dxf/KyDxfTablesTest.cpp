/*
 * Checks how the DXF reader fills layers and linetypes from a TABLES section built here from group
 * pairs. tablesLayer builds one LAYER entry, and tablesFile wraps entries in a LAYER table inside
 * a file that holds only that section, plus ENTITIES when given. The fixture then reads flags,
 * colour, lineweight and linetype names back through the drawing's tables. Reads go into the same
 * drawing, so a later read in a test meets the records an earlier one made.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLinetypeTable.h"
#include "KyDxfTestSupport.h"

namespace
{
// Group 70 carries the flags and 62 the colour; groups 6 and 370 are left out when their argument
// is null.
KyDxfPairs tablesLayer(const char* name, const char* color, const char* flags, const char* lineType,
                       const char* lineWeight = nullptr)
{
    KyDxfPairs pairs = {{0, "LAYER"}, {2, name}, {70, flags}, {62, color}};
    if (lineType)
        pairs.push_back({6, lineType});
    if (lineWeight)
        pairs.push_back({370, lineWeight});
    return pairs;
}

std::string tablesFile(const std::vector<KyDxfPairs>& layers, const KyDxfPairs& entities = {})
{
    // Group 70 of the table gives the entry count as the number of entries passed, duplicates
    // included.
    KyDxfPairs tables = {{0, "TABLE"}, {2, "LAYER"}, {70, std::to_string(layers.size())}};
    for (const KyDxfPairs& layer : layers)
        tables.insert(tables.end(), layer.begin(), layer.end());
    tables.push_back({0, "ENDTAB"});
    // HEADER and BLOCKS are always left out; ENTITIES is written only when it holds pairs.
    return dxfFile(nullptr, &tables, nullptr, entities.empty() ? nullptr : &entities);
}
} // namespace

class DxfTablesTest : public DxfReadTest
{
protected:
    // The name of a linetype record; "" when it does not open.
    std::string lineTypeName(const KcDbObjectId& id)
    {
        KcDbObjectPointer<KcDbLinetypeTableRecord> record(id, KcDb::kForRead);
        const char* name = nullptr;
        if (record.m_openStatus != Kcad::eOk || record.m_pObject->getName(name) != Kcad::eOk || !name)
            return "";
        return name;
    }
    // The linetype name of a layer; "" when the layer does not open.
    std::string layerLineType(const char* layer)
    {
        KcDbSymbolTableRecordPointer<KcDbLayerTableRecord> record(layer, database.get(), KcDb::kForRead);
        return record.m_openStatus == Kcad::eOk ? lineTypeName(record.m_pObject->linetypeObjectId()) : "";
    }
    // Collects the name of each linetype record in iteration order, so a test can count
    // duplicates; empty when the table or its iterator does not open.
    std::vector<std::string> lineTypeNames()
    {
        std::vector<std::string> names;
        KcDbSymbolTablePointer<KcDbLinetypeTable> table(database.get(), KcDb::kForRead);
        KcDbLinetypeTableIterator* iterator = nullptr;
        if (table.m_openStatus != Kcad::eOk || table.m_pObject->newIterator(iterator) != Kcad::eOk)
            return names;
        for (; !iterator->done(); iterator->step()) {
            KcDbObjectId id;
            iterator->getRecordId(id);
            names.push_back(lineTypeName(id));
        }
        delete iterator;
        return names;
    }
};

TEST_F(DxfTablesTest, ALayerTakesColourFlagsAndLineweightAndComesBackWhenErased)
{
    // Flags 5 sets frozen (1) and locked (4), which the checks below confirm.
    ASSERT_EQ(readText(tablesFile({tablesLayer("Walls", "1", "5", "CONTINUOUS", "50")})), 0);
    {
        KcDbSymbolTableRecordPointer<KcDbLayerTableRecord> walls("Walls", database.get(), KcDb::kForWrite);
        ASSERT_EQ(walls.m_openStatus, Kcad::eOk);
        EXPECT_TRUE(walls.m_pObject->isFrozen());
        EXPECT_TRUE(walls.m_pObject->isLocked());
        EXPECT_EQ(walls.m_pObject->color().colorIndex(), 1);
        EXPECT_EQ(int(walls.m_pObject->lineWeight()), 50);
        EXPECT_FALSE(walls.m_pObject->isOff());
        // The layer is erased before the second read, which must bring the same name back unerased
        // rather than fail.
        ASSERT_EQ(walls.m_pObject->erase(), Kcad::eOk);
    }
    // Colour -3 gives off with index 3, flags 0 clears frozen and locked, and lineweight 212 reads
    // as 0.
    ASSERT_EQ(readText(tablesFile({tablesLayer("Walls", "-3", "0", "CONTINUOUS", "212")})), 0);
    KcDbSymbolTableRecordPointer<KcDbLayerTableRecord> walls("Walls", database.get(), KcDb::kForRead);
    ASSERT_EQ(walls.m_openStatus, Kcad::eOk);
    EXPECT_FALSE(walls.m_pObject->isErased());
    EXPECT_FALSE(walls.m_pObject->isFrozen());
    EXPECT_FALSE(walls.m_pObject->isLocked());
    EXPECT_EQ(walls.m_pObject->color().colorIndex(), 3) << "a layer that is off keeps its colour";
    EXPECT_TRUE(walls.m_pObject->isOff());
    EXPECT_EQ(int(walls.m_pObject->lineWeight()), 0);
}

TEST_F(DxfTablesTest, ALayerColourOfAnyIntegerIsReadInRange)
{
    // A negative number says off; a number out of range, or with no
    // negative (the lowest int), gives by layer, which a layer keeps as 7.
    const struct
    {
        const char* color;
        bool off;
        int index;
    } cases[] = {
        {"-2147483648", true, 7}, {"2147483647", false, 7}, {"-2147483647", true, 7},
        {"-256", true, 7},        {"-250", true, 250},      {"257", false, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.color);
        // The colour text is also passed as the lineweight, so each case also checks that an
        // out-of-range lineweight reads as 0.
        ASSERT_EQ(readText(tablesFile({tablesLayer("Edge", c.color, "0", "CONTINUOUS", c.color)})), 0);
        KcDbSymbolTableRecordPointer<KcDbLayerTableRecord> edge("Edge", database.get(), KcDb::kForRead);
        ASSERT_EQ(edge.m_openStatus, Kcad::eOk);
        EXPECT_EQ(edge.m_pObject->isOff(), c.off);
        EXPECT_EQ(edge.m_pObject->color().colorIndex(), c.index);
        EXPECT_EQ(int(edge.m_pObject->lineWeight()), 0) << "a lineweight out of range is 0";
    }
}

TEST_F(DxfTablesTest, NamedLinetypesAreCreatedOnceFromTheCatalogueIgnoringCase)
{
    // Dashed, DASHED and dashed must all resolve to one record named DASHED. NoSuchPattern and
    // CONTINUOUS add no record; those layers keep the existing Continuous linetype.
    ASSERT_EQ(readText(tablesFile({tablesLayer("A", "7", "0", "Dashed"), tablesLayer("B", "7", "0", "DASHED"),
                                   tablesLayer("C", "7", "0", "dashed"), tablesLayer("D", "7", "0", "DOT"),
                                   tablesLayer("E", "7", "0", "acad_iso05w100"),
                                   tablesLayer("F", "7", "0", "NoSuchPattern"),
                                   tablesLayer("G", "7", "0", "CONTINUOUS")})),
              0);
    for (const char* layer : {"A", "B", "C"})
        EXPECT_EQ(layerLineType(layer), "DASHED") << layer;
    EXPECT_EQ(layerLineType("D"), "DOT");
    EXPECT_EQ(layerLineType("E"), "ACAD_ISO05W100");
    EXPECT_EQ(layerLineType("F"), "Continuous") << "an unknown name leaves the layer as it was made";
    EXPECT_EQ(layerLineType("G"), "Continuous");
    const std::vector<std::string> names = lineTypeNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "DASHED"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "NOSUCHPATTERN"), 0);
    // The existing record is spelled Continuous, so an upper-case CONTINUOUS here would mean a
    // second record was made.
    EXPECT_EQ(std::count(names.begin(), names.end(), "CONTINUOUS"), 0);

    KcDbSymbolTableRecordPointer<KcDbLinetypeTableRecord> dot("DOT", database.get(), KcDb::kForRead);
    ASSERT_EQ(dot.m_openStatus, Kcad::eOk);
    // DOT from the catalogue has two elements: a 1e-10 dash and a 6.35 gap, which is stored as a
    // negative length.
    ASSERT_EQ(dot.m_pObject->numDashes(), 2);
    EXPECT_DOUBLE_EQ(dot.m_pObject->dashLengthAt(0), 1e-10);
    EXPECT_DOUBLE_EQ(dot.m_pObject->dashLengthAt(1), -6.35);
}

TEST_F(DxfTablesTest, ALayerEntryGivenTwiceKeepsItsFirstLinetype)
{
    // The second Twice entry changes the colour to 3, but the linetype stays CENTER from the
    // first.
    ASSERT_EQ(readText(tablesFile({tablesLayer("Twice", "2", "0", "CENTER"), tablesLayer("Twice", "3", "0", "DOT")})),
              0);
    EXPECT_EQ(layerLineType("Twice"), "CENTER");
    KcDbSymbolTableRecordPointer<KcDbLayerTableRecord> twice("Twice", database.get(), KcDb::kForRead);
    ASSERT_EQ(twice.m_openStatus, Kcad::eOk);
    EXPECT_EQ(twice.m_pObject->color().colorIndex(), 3);
}
