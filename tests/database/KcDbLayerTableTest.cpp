/*
 * Tests layer table records, the layer table and the database's table getters, through public
 * setters and through the record's implementation, whose display block is read as raw bytes. Tests
 * on bare records check defaults and how colour, lineweight and the on, off and frozen state map
 * into that block. The LayerTable fixture adds records to a database with addRecord and reopens
 * them with KcDbObjectPointer. It uses this to check the linetype given on add, filing,
 * dirty-state tracking and colour lookup. Each pointer opened inside a block closes when the block
 * ends, and the dirty-state test relies on that.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "KcDbLayerTableRecordImp.h"
#include "KyTableFixture.h"
#include "editor/KyColorInformation.h"

namespace
{
// The four bytes of the display colour as laid out in memory.
void expectDisplayColor(const KcDbLayerTableRecord& layer, uint8_t blue, uint8_t green, uint8_t red, uint8_t alpha)
{
    // The first four bytes of the block are read in blue, green, red, alpha order; memcpy copies
    // them out without reinterpreting the block's own type.
    const void* block = layer.getLayerTableRecordImp()->displayColorRef();
    uint8_t bytes[4];
    std::memcpy(bytes, block, 4);
    EXPECT_EQ(bytes[0], blue);
    EXPECT_EQ(bytes[1], green);
    EXPECT_EQ(bytes[2], red);
    EXPECT_EQ(bytes[3], alpha);
}

// Word n covers bytes 4n to 4n+3, so word 1 is bytes 4 to 7 and word 2 is bytes 8 to 11; the tests
// read word 1 as the display lineweight and word 2 as the display-on value.
int32_t displayWord(const KcDbLayerTableRecord& layer, int word)
{
    int32_t value = 0;
    std::memcpy(&value, reinterpret_cast<const char*>(layer.getLayerTableRecordImp()->displayColorRef()) + 4 * word,
                4);
    return value;
}

// Index 7 is what a new layer reports and what indirect colours are turned into below.
KcCmColor indexColor(uint16_t index)
{
    KcCmColor color;
    color.setColorIndex(index);
    return color;
}

TEST(KcDbLayerTableRecord, NewLayerIsOnThawedUnlockedPlottableWhiteWithDisplayBlockToMatch)
{
    KcDbLayerTableRecord layer;
    EXPECT_FALSE(layer.isOff());
    EXPECT_FALSE(layer.isFrozen());
    EXPECT_FALSE(layer.isLocked());
    EXPECT_TRUE(layer.isPlottable());
    EXPECT_EQ(layer.color().colorIndex(), 7);
    EXPECT_EQ(layer.lineWeight(), 0);
    EXPECT_TRUE(layer.linetypeObjectId().isNull());
    const KcCmColor white = indexColor(7);
    expectDisplayColor(layer, white.blue(), white.green(), white.red(), 255);
    // A new layer's display lineweight is 0 and its display-on word is 1.
    EXPECT_EQ(displayWord(layer, 1), 0);
    EXPECT_EQ(displayWord(layer, 2), 1);
    // displayOnRef points 8 bytes into the display block, so the display-on flag is word 2 of that
    // block and not separate storage.
    const KcDbLayerTableRecordImp* imp = layer.getLayerTableRecordImp();
    EXPECT_EQ(static_cast<const void*>(imp->displayOnRef()),
              static_cast<const void*>(reinterpret_cast<const char*>(imp->displayColorRef()) + 8));
}

// A ByLayer or ByBlock colour is stored as index 7 but keeps the value given to setN (200) as the
// display alpha, and the caller's colour keeps its method. An RGB colour is stored unchanged: red
// 0xFF with setN(128) lays out as bytes 00 00 FF 80.
TEST(KcDbLayerTableRecord, IndirectColoursBecomeIndexSevenAndTheDisplayColourCarriesTheAlpha)
{
    KcDbLayerTableRecord layer;
    const KcCmColor white = indexColor(7);
    for (uint8_t method : {KcCmColor::kByLayer, KcCmColor::kByBlock}) {
        KcCmColor indirect;
        indirect.setColorMethod(method);
        indirect.setN(200);
        layer.setColor(indirect);
        EXPECT_EQ(layer.color().colorMethod(), white.colorMethod()) << int(method);
        EXPECT_EQ(layer.color().colorIndex(), 7) << int(method);
        expectDisplayColor(layer, white.blue(), white.green(), white.red(), 200);
        EXPECT_TRUE(indirect.colorMethod() == method) << "the caller's colour is not changed";
    }
    KcCmColor red;
    red.setRGB(0xFF, 0, 0);
    red.setN(128);
    layer.setColor(red);
    EXPECT_EQ(layer.color(), red);
    expectDisplayColor(layer, 0x00, 0x00, 0xFF, 128);
}

// Negative lineweights -1, -2 and -3 show as 0 in display word 1, and others show as themselves,
// for example 30 gives 30. Display-on stays 1 when only frozen, drops to 0 when off, and returns
// to 1 when turned on again.
TEST(KcDbLayerTableRecord, DisplayLineweightAndDisplayOnFollowTheirFields)
{
    KcDbLayerTableRecord layer;
    const struct
    {
        int32_t weight;
        int32_t display;
    } cases[] = {{-1, 0}, {-2, 0}, {-3, 0}, {30, 30}, {0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(layer.setLineWeight(KcDb::LineWeight(c.weight)), Kcad::eOk);
        EXPECT_EQ(layer.lineWeight(), c.weight);
        EXPECT_EQ(displayWord(layer, 1), c.display) << c.weight;
    }
    layer.setIsFrozen(true);
    EXPECT_TRUE(layer.isFrozen());
    EXPECT_EQ(*layer.getLayerTableRecordImp()->displayOnRef(), 1u);
    layer.setIsOff(true);
    EXPECT_TRUE(layer.isOff());
    EXPECT_EQ(*layer.getLayerTableRecordImp()->displayOnRef(), 0u);
    layer.setIsOff(false);
    EXPECT_EQ(*layer.getLayerTableRecordImp()->displayOnRef(), 1u);
}

class LayerTable : public TablesTest
{
};

// Add gives a layer without a linetype the id of the linetype named "Continuous", while a layer
// whose linetype is already set keeps it (Dashed here).
TEST_F(LayerTable, AddGivesContinuousToALayerWithoutLinetypeAndKeepsASetOne)
{
    const KcDbObjectId continuous = addRecord<KcDbLinetypeTable>("Continuous", new KcDbLinetypeTableRecord());
    const KcDbObjectId dashed = addRecord<KcDbLinetypeTable>("Dashed", new KcDbLinetypeTableRecord());

    const KcDbObjectId plain = addRecord<KcDbLayerTable>("Walls", new KcDbLayerTableRecord());
    auto* withLinetype = new KcDbLayerTableRecord();
    withLinetype->setLinetypeObjectId(dashed);
    const KcDbObjectId kept = addRecord<KcDbLayerTable>("Doors", withLinetype);

    KcDbObjectPointer<KcDbLayerTableRecord> walls(plain, KcDb::kForRead);
    ASSERT_EQ(walls.m_openStatus, Kcad::eOk);
    EXPECT_EQ(walls.m_pObject->linetypeObjectId(), continuous);
    KcDbObjectPointer<KcDbLayerTableRecord> doors(kept, KcDb::kForRead);
    ASSERT_EQ(doors.m_openStatus, Kcad::eOk);
    EXPECT_EQ(doors.m_pObject->linetypeObjectId(), dashed);
}

// Without a Continuous linetype, add still succeeds and leaves the linetype null; the record stays
// open after add, so the test closes it itself.
TEST_F(LayerTable, AddWithoutAContinuousLinetypeAddsTheLayerWithNoLinetype)
{
    auto* layer = new KcDbLayerTableRecord();
    layer->setName("Walls");
    KcDbSymbolTablePointer<KcDbLayerTable> table(database.get(), KcDb::kForWrite);
    ASSERT_EQ(table.m_openStatus, Kcad::eOk);
    EXPECT_EQ(table.m_pObject->add(layer), Kcad::eOk);
    EXPECT_TRUE(layer->linetypeObjectId().isNull());
    EXPECT_TRUE(table.m_pObject->has("Walls"));
    layer->close();
}

// Both filer types carry the frozen, off and locked flags (0x07), display-on 0, colour,
// lineweight, plottable flag and text. The linetype id crosses only through the copy filer; a file
// filer leaves the target's own Dotted id in place.
TEST_F(LayerTable, FilingCarriesTheLinetypeOnlyThroughFilersOfAnotherTypeThanFile)
{
    const KcDbObjectId dashed = addRecord<KcDbLinetypeTable>("Dashed", new KcDbLinetypeTableRecord());
    const KcDbObjectId dotted = addRecord<KcDbLinetypeTable>("Dotted", new KcDbLinetypeTableRecord());
    KcDbLayerTableRecord source;
    source.setIsFrozen(true);
    source.setIsOff(true);
    source.setIsLocked(true);
    source.setColor(indexColor(3));
    source.setLineWeight(KcDb::kLnWt050);
    source.setIsPlottable(false);
    source.setLinetypeObjectId(dashed);
    source.getLayerTableRecordImp()->setText("note");

    for (KcDb::FilerType type : {KcDb::kFileFiler, KcDb::kCopyFiler}) {
        KcDbLayerTableRecord target;
        target.setLinetypeObjectId(dotted);
        ASSERT_EQ(fileThrough(type, source, target), Kcad::eOk);
        EXPECT_EQ(target.getLayerTableRecordImp()->flags(), 0x07);
        EXPECT_EQ(*target.getLayerTableRecordImp()->displayOnRef(), 0u);
        EXPECT_EQ(target.color(), source.color());
        EXPECT_EQ(target.lineWeight(), KcDb::kLnWt050);
        EXPECT_FALSE(target.isPlottable());
        EXPECT_EQ(target.getLayerTableRecordImp()->text(), "note");
        EXPECT_EQ(target.linetypeObjectId(), type == KcDb::kFileFiler ? dotted : dashed) << int(type);
    }
}

TEST_F(LayerTable, ClosingAChangedLayerOrLinetypeSetsItsDirtyStateAndAReadCloseDoesNot)
{
    const KcDbObjectId layerId = addRecord<KcDbLayerTable>("Walls", new KcDbLayerTableRecord());
    const KcDbObjectId linetypeId = addRecord<KcDbLinetypeTable>("Dashed", new KcDbLinetypeTableRecord());
    KcDbDatabaseImp* imp = database->getImpDatabase();
    // Both dirty states start cleared, so each check below reflects only the opens and closes that
    // follow.
    imp->ClearDirtyState();
    {
        // Read opens closed at the end of this block must leave both states clear.
        KcDbObjectPointer<KcDbLayerTableRecord> layer(layerId, KcDb::kForRead);
        KcDbObjectPointer<KcDbLinetypeTableRecord> linetype(linetypeId, KcDb::kForRead);
    }
    EXPECT_FALSE(imp->isDirtyLayerState());
    EXPECT_FALSE(imp->isDirtyLineTypeState());
    {
        // A write open that changes the layer marks only the layer state on close; the linetype
        // state stays clear until the linetype is changed below.
        KcDbObjectPointer<KcDbLayerTableRecord> layer(layerId, KcDb::kForWrite);
        ASSERT_EQ(layer.m_openStatus, Kcad::eOk);
        layer.m_pObject->setIsLocked(true);
    }
    EXPECT_TRUE(imp->isDirtyLayerState());
    EXPECT_FALSE(imp->isDirtyLineTypeState());
    {
        KcDbObjectPointer<KcDbLinetypeTableRecord> linetype(linetypeId, KcDb::kForWrite);
        ASSERT_EQ(linetype.m_openStatus, Kcad::eOk);
        linetype.m_pObject->setNumDashes(2);
    }
    EXPECT_TRUE(imp->isDirtyLineTypeState());
    imp->ClearDirtyState();
    EXPECT_FALSE(imp->isDirtyLayerState());
    EXPECT_FALSE(imp->isDirtyLineTypeState());
}

// The table that is opened follows the type of the output pointer, not the getter's name. For
// example, getTextStyleTable given a linetype table pointer opens the table whose id is
// linetypeTableId, and getViewportTable given a plain symbol table pointer yields an object that
// casts to a viewport table.
TEST_F(LayerTable, DatabaseGettersOpenEachTableAndRefuseAnotherClass)
{
    KcDbLayerTable* layers = nullptr;
    ASSERT_EQ(database->getLayerTable(layers, KcDb::kForRead), Kcad::eOk);
    ASSERT_NE(layers, nullptr);
    layers->close();
    KcDbLinetypeTable* linetypes = nullptr;
    ASSERT_EQ(database->getTextStyleTable(linetypes, KcDb::kForRead), Kcad::eOk);
    ASSERT_NE(linetypes, nullptr);
    EXPECT_EQ(linetypes->objectId(), database->getImpDatabase()->linetypeTableId());
    linetypes->close();
    KcDbTextStyleTable* styles = nullptr;
    ASSERT_EQ(database->getSymbolTable(styles, KcDb::kForRead), Kcad::eOk);
    styles->close();
    KcDbRegAppTable* apps = nullptr;
    ASSERT_EQ(database->getRegAppTable(apps, KcDb::kForRead), Kcad::eOk);
    apps->close();
    KcDbSymbolTable* viewports = nullptr;
    ASSERT_EQ(database->getViewportTable(viewports, KcDb::kForRead), Kcad::eOk);
    EXPECT_NE(KcDbViewportTable::cast(viewports), nullptr);
    viewports->close();

    // The layer table's id now names the linetype table.
    database->getImpDatabase()->setLayerTableId(database->getImpDatabase()->linetypeTableId());
    // With the layer id naming the linetype table, getLayerTable answers eWrongObjectType, leaves
    // the output null and closes the table again, which is why the write open below succeeds.
    KcDbSymbolTable* wrong = nullptr;
    EXPECT_EQ(database->getLayerTable(wrong, KcDb::kForRead), Kcad::eWrongObjectType);
    EXPECT_EQ(wrong, nullptr);
    KcDbObjectPointer<KcDbLinetypeTable> reopened(database->getImpDatabase()->linetypeTableId(), KcDb::kForWrite);
    EXPECT_EQ(reopened.m_openStatus, Kcad::eOk) << "the wrong table was closed again";
}

// A ByLayer colour given a layer id reports the name "ByLayer" and that layer's colour (index 1
// gives 0x0000FF); with a null id it reports 0xFFFFFF. An indexed colour ignores the layer, so
// index 3 gives 0x00FF00.
TEST_F(LayerTable, ColourInformationOfAByLayerColourReportsTheLayersColour)
{
    auto* layer = new KcDbLayerTableRecord();
    layer->setColor(indexColor(1));
    const KcDbObjectId layerId = addRecord<KcDbLayerTable>("Red", layer);
    KcCmColor byLayer;
    byLayer.setColorMethod(KcCmColor::kByLayer);
    KyStringA name;
    uint32_t rgb = 0;
    EXPECT_TRUE(Ky::GetColorInformation(byLayer, name, rgb, layerId));
    EXPECT_EQ(name, "ByLayer");
    EXPECT_EQ(rgb, 0x0000FFu);
    EXPECT_TRUE(Ky::GetColorInformation(byLayer, name, rgb, KcDbObjectId::kNull));
    EXPECT_EQ(rgb, 0xFFFFFFu);
    // Another colour ignores the layer.
    EXPECT_TRUE(Ky::GetColorInformation(indexColor(3), name, rgb, layerId));
    EXPECT_EQ(rgb, 0x00FF00u);
}
} // namespace
