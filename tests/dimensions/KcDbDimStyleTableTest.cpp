// Dimension styles: the record's defaults, its filling from a drawing's
// system variables, access by group code, and the table's typed operations.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../database/KyDrawingFixture.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbDimStyleTable.h"
#include "KcDbEntity.h"
#include "KcDbObjectPointer.h"
#include "KcDbSymbolTableIterator.h"
#include "KcDbTextStyleTable.h"
#include "KcDbTextStyleTableRecord.h"
#include "KyDabebaseSystemVariable.h"
#include "KyEngineFixture.h"

// Checks a dimension style record: the defaults a bare record holds, how its group-code getters
// and setters reach the typed variables, how ReadSysVar copies a drawing's dimension system
// variables into it, and how the dimension style table adds records, looks them up and iterates
// over them. The two code-value structs feed tables that a loop walks with GetDimVarInt or
// GetDimVarDouble, and each failure prints its code. The DimStyleDrawing fixture works on a new
// drawing and reaches its system variables through the implementation database, so a test can
// change them before ReadSysVar. It also adds named records for the iterator test.
struct DimStyleIntDefault
{
    int code;
    int value;
};

struct DimStyleRealDefault
{
    int code;
    double value;
};

// A complete new drawing.
class DimStyleDrawing : public NewDrawingTest
{
protected:
    // Returns the implementation's system variable store by reference, so SetSysVar and GetSysVar
    // in a test act on the same values that ReadSysVar later copies.
    KyDabebaseSystemVariable& sysVars() { return *database->getImpDatabase()->SysVar(); }

    // The values a style filled from a new drawing's variables holds.
    static void expectNewDrawingValues(const KcDbDimStyleTableRecord& style)
    {
        // These are the new drawing's values, not a bare record's own: a bare record has dimscale
        // 1.0 and dimtxt near 0.18, so each match here shows that a variable was copied.
        EXPECT_EQ(style.dimscale(), 2000.0);
        EXPECT_EQ(style.dimgap(), 0.05);
        EXPECT_EQ(style.dimtxt(), 0.1);
        EXPECT_EQ(style.dimasz(), 0.18);
        EXPECT_EQ(style.dimaltf(), 25.4);
        EXPECT_EQ(style.dimdec(), 2);
        EXPECT_EQ(style.dimtdec(), 3);
        // Both colours come out ByBlock here, while a bare record's dimclrd equals a
        // default-constructed KcCmColor.
        EXPECT_TRUE(style.dimclrd().isByBlock());
        EXPECT_TRUE(style.dimclrt().isByBlock());
        EXPECT_EQ(style.dimdsep(), ',');
        EXPECT_EQ(style.dimfit(), 3);
        EXPECT_EQ(style.dimunit(), 2);
        // The drawing holds DIMFXL as an integer and DIMPOST ("m") is not read.
        EXPECT_EQ(style.dimfxl(), 1.0);
        EXPECT_STREQ(style.dimpost(), "");
        EXPECT_TRUE(style.dimtofl());
        EXPECT_EQ(style.dimlwd(), KcDb::kLnWt000);
    }

    // Adds a record of that name to the dimension style table; its id.
    KcDbObjectId addStyle(const char* name, KcDbDimStyleTableRecord* record = nullptr)
    {
        // With no record given, a new bare one is made; either way the pointer and the name go to
        // addSymbolRecord, and the id it returns is passed back.
        return addSymbolRecord<KcDbDimStyleTable>(database.get(), name,
                                                  record ? record : new KcDbDimStyleTableRecord());
    }
};

TEST(KcDbDimStyleTableRecord, NewRecordHoldsTheRecordDefaults)
{
    // Built without any database, so every value checked here is the constructor's own default.
    const KcDbDimStyleTableRecord record;
    // Sizes given in single precision are the doubles of those floats.
    EXPECT_EQ(record.dimaltf(), 25.399999618530273);
    EXPECT_EQ(record.dimasz(), 0.18000000715255737);
    EXPECT_EQ(record.dimexe(), 0.18000000715255737);
    EXPECT_EQ(record.dimtxt(), 0.18000000715255737);
    EXPECT_EQ(record.dimcen(), 0.09000000357627869);
    EXPECT_EQ(record.dimgap(), 0.09000000357627869);
    EXPECT_EQ(record.dimdli(), 0.3799999952316284);

    // Each pair is a group code and the double that GetDimVarDouble must give for it; a mismatch
    // names its code through the streamed message.
    const DimStyleRealDefault reals[] = {
        {148, 0.0}, {46, 0.0}, {42, 0.0625}, {45, 0.0}, {40, 1.0}, {146, 1.0}, {47, 0.0},
        {142, 0.0}, {145, 0.0}, {48, 0.0}, {49, 1.0}, {144, 1.0}, {143, 25.399999618530273}};
    for (const DimStyleRealDefault& c : reals)
        EXPECT_EQ(record.GetDimVarDouble(c.code), c.value) << "code " << c.code;

    // Integers, booleans, colours (index), lineweights, DIMFIT, DIMUNIT and DIMDSEP.
    const DimStyleIntDefault integers[] = {
        {179, 0}, {171, 2}, {276, 0}, {280, 0}, {274, 2}, {286, 0}, {273, 2}, {285, 0}, {284, 0},
        {77, 1},  {272, 4}, {277, 2}, {289, 3}, {275, 0}, {79, 0},  {271, 4}, {90, 0},  {78, 0},
        {287, 3}, {270, 2}, {283, 1}, {279, 0}, {371, 0}, {372, 0}, {72, 0},  {173, 0}, {281, 0},
        {282, 0}, {75, 0},  {76, 0},  {175, 0}, {170, 0}, {73, 0},  {174, 0}, {172, 1}, {74, 1},
        {71, 0},  {288, 0}, {290, 0}, {278, ','}};
    for (const DimStyleIntDefault& c : integers)
        EXPECT_EQ(record.GetDimVarInt(c.code), c.value) << "code " << c.code;
    EXPECT_EQ(record.dimscale(), 1.0);
    EXPECT_EQ(record.dimdec(), 4);
    EXPECT_EQ(record.dimtdec(), 4);
    EXPECT_EQ(record.dimtad(), 1);
    EXPECT_TRUE(record.dimtofl());
    EXPECT_TRUE(record.dimtoh());
    // The separator defaults to the comma character, the same value as the 278 entry in the table
    // above.
    EXPECT_EQ(record.dimdsep(), ',');
    EXPECT_EQ(record.dimfit(), 3);
    EXPECT_EQ(record.dimunit(), 2);
    EXPECT_EQ(record.dimclrd(), KcCmColor());

    // All eight object-id references start null and all six strings start empty rather than null,
    // since EXPECT_STREQ treats a null pointer and "" as different.
    for (const KcDbObjectId& id : {record.dimblk(), record.dimblk1(), record.dimblk2(), record.dimtxsty(),
                                   record.dimldrblk(), record.dimltype(), record.dimltex1(), record.dimltex2()})
        EXPECT_TRUE(id.isNull());
    for (const char* text : {record.dimapost(), record.dimpost(), record.getDimblk(), record.getDimblk1(),
                             record.getDimblk2(), record.getDimldrblk()})
        EXPECT_STREQ(text, "");
}

TEST(KcDbDimStyleTableRecord, GroupCodesReachTheVariablesAndOtherCodesReachNothing)
{
    KcDbDimStyleTableRecord record;
    record.SetDimVarInt(172, 2);
    EXPECT_FALSE(record.dimtofl()) << "only 1 is true";
    record.SetDimVarInt(172, 1);
    EXPECT_TRUE(record.dimtofl());
    EXPECT_EQ(record.GetDimVarInt(172), 1);

    record.SetDimVarInt(173, 1);
    EXPECT_TRUE(record.dimsah());
    // -1 is nonzero, yet dimsah reads false, so a nonzero value alone does not turn it on.
    record.SetDimVarInt(173, -1);
    EXPECT_FALSE(record.dimsah());

    record.SetDimVarInt(90, 2);
    EXPECT_EQ(record.GetDimVarInt(90), 2);
    EXPECT_EQ(record.dimarcsym(), 2);

    // 256 makes the colour ByLayer and reads back as 256, so colour codes carry the colour index
    // in both directions.
    record.SetDimVarInt(176, 256);
    EXPECT_TRUE(record.dimclrd().isByLayer());
    EXPECT_EQ(record.GetDimVarInt(176), 256);
    record.SetDimVarInt(177, 0x10000 + 1);
    // Worked: 0x10000 + 1 is 65537; dropping every bit above the low 16 leaves index 1.
    EXPECT_EQ(record.GetDimVarInt(177), 1) << "the index is the low 16 bits";

    // 46 is the character value of '.', so the separator is set through its character code.
    record.SetDimVarInt(278, 46);
    EXPECT_EQ(record.dimdsep(), '.');
    // 0x100 + 0xE9 is 0x1E9; only the byte 0xE9 is kept, and it reads back negative through signed
    // char rather than as 233.
    record.SetDimVarInt(278, 0x100 + 0xE9);
    EXPECT_EQ(record.GetDimVarInt(278), int(static_cast<signed char>(0xE9))) << "the low byte, sign-extended";

    // The lineweight code takes the plain number, 35 here, and maps it to the matching lineweight
    // enumerator.
    record.SetDimVarInt(371, 35);
    EXPECT_EQ(record.dimlwd(), KcDb::kLnWt035);
    record.SetDimVarInt(287, 5);
    record.SetDimVarInt(270, 6);
    EXPECT_EQ(record.dimfit(), 5);
    EXPECT_EQ(record.dimunit(), 6);

    record.SetDimVarString(3, "mm");
    EXPECT_EQ(std::string(record.GetDimVarString(3)), "mm");
    // A null string clears the variable to empty instead of keeping "mm" or handing back null.
    record.SetDimVarString(3, nullptr);
    EXPECT_EQ(std::string(record.GetDimVarString(3)), "");
    record.SetDimVarString(4, "in");
    EXPECT_STREQ(record.dimapost(), "in");

    // Code 140 reaches dimtxt both ways, through the typed accessor and through the double pair.
    record.SetDimVarDouble(140, 2.5);
    EXPECT_EQ(record.dimtxt(), 2.5);
    EXPECT_EQ(record.GetDimVarDouble(140), 2.5);

    // Codes a kind has no variable for: the getters give nothing, the setters change nothing.
    EXPECT_EQ(std::string(record.GetDimVarString(5)), "");
    EXPECT_EQ(record.GetDimVarDouble(50), 0.0);
    EXPECT_EQ(record.GetDimVarDouble(172), 0.0) << "an integer code through the double pair";
    EXPECT_EQ(record.GetDimVarInt(140), 0) << "a double code through the integer pair";
    EXPECT_TRUE(record.GetDimVarObjectId(339).isNull());
    EXPECT_TRUE(record.GetDimVarObjectId(348).isNull());
    // A fresh record is the yardstick, so the check that the probe did not change holds whatever
    // the default values are.
    const KcDbDimStyleTableRecord unchanged;
    KcDbDimStyleTableRecord probe;
    probe.SetDimVarDouble(50, 9.0);
    probe.SetDimVarDouble(172, 9.0);
    probe.SetDimVarInt(140, 9);
    probe.SetDimVarString(5, "x");
    EXPECT_EQ(probe.dimtxt(), unchanged.dimtxt());
    // Still true because the record's default dimtofl is true and SetDimVarDouble(172, 9.0) did
    // not reach it.
    EXPECT_TRUE(probe.dimtofl());
    EXPECT_STREQ(probe.dimpost(), "");
    EXPECT_STREQ(probe.dimapost(), "");
}

TEST_F(DimStyleDrawing, IdsAreReachedByTheirCodesOnly)
{
    KcDbDimStyleTableRecord record;
    const KcDbObjectId textStyle = database->textstyle();
    ASSERT_FALSE(textStyle.isNull());
    // Codes 348 and 140 are not among the ids checked, so neither may land in 340 to 347; the loop
    // checks this before any of those codes is set.
    record.SetDimVarObjectId(348, textStyle);
    record.SetDimVarObjectId(140, textStyle);
    for (int code = 340; code <= 347; ++code)
        EXPECT_TRUE(record.GetDimVarObjectId(code).isNull()) << code;
    // Set in a shuffled order and all to the same id: the test shows that the eight codes together
    // cover the eight accessors, without pinning which code reaches which one.
    const int codes[] = {342, 343, 344, 340, 341, 345, 346, 347};
    for (int code : codes)
        record.SetDimVarObjectId(code, textStyle);
    for (const KcDbObjectId& id : {record.dimblk(), record.dimblk1(), record.dimblk2(), record.dimtxsty(),
                                   record.dimldrblk(), record.dimltype(), record.dimltex1(), record.dimltex2()})
        EXPECT_EQ(id, textStyle);
    EXPECT_EQ(record.GetDimVarObjectId(345), textStyle);
}

TEST_F(DimStyleDrawing, ReadSysVarTakesANewDrawingsDimensionVariables)
{
    KcDbDimStyleTableRecord record;
    EXPECT_EQ(record.ReadSysVar(database.get()), Kcad::eOk);
    expectNewDrawingValues(record);

    // A null database gives eInvalidInput, and the record keeps its own dimscale of 1.0 instead of
    // the drawing's 2000.
    KcDbDimStyleTableRecord untouched;
    EXPECT_EQ(untouched.ReadSysVar(nullptr), Kcad::eInvalidInput);
    EXPECT_EQ(untouched.dimscale(), 1.0);
}

TEST_F(DimStyleDrawing, ReadSysVarConvertsColoursSeparatorAndLineweightsAndTakesRealsOnlyFromReals)
{
    // DIMCLRD 256 must become a ByLayer colour, and DIMCLRE 3 a colour with index 3.
    ASSERT_TRUE(sysVars().SetSysVar("DIMCLRD", 256));
    ASSERT_TRUE(sysVars().SetSysVar("DIMCLRE", 3));
    ASSERT_TRUE(sysVars().SetSysVar("DIMDSEP", int('.')));
    // 50 must become kLnWt050, the same number-to-enumerator step that turned 35 into kLnWt035
    // through code 371.
    ASSERT_TRUE(sysVars().SetSysVar("DIMLWE", 50));
    ASSERT_TRUE(sysVars().SetSysVar("DIMTOFL", 0));
    ASSERT_TRUE(sysVars().SetSysVar("DIMSCALE", 48.0));
    KcDbDimStyleTableRecord record;
    // Set before the read: ReadSysVar must leave dimpost and the dimblk name as they were, so both
    // still hold these strings afterwards.
    record.setDimpost("kept");
    record.setDimblk("Tick");
    ASSERT_EQ(record.ReadSysVar(database.get()), Kcad::eOk);
    EXPECT_TRUE(record.dimclrd().isByLayer());
    EXPECT_EQ(record.dimclre().colorIndex(), 3);
    EXPECT_EQ(record.dimdsep(), '.');
    EXPECT_EQ(record.dimlwe(), KcDb::kLnWt050);
    EXPECT_FALSE(record.dimtofl());
    EXPECT_EQ(record.dimscale(), 48.0);
    EXPECT_STREQ(record.dimpost(), "kept");
    EXPECT_STREQ(record.getDimblk(), "Tick");
}

TEST_F(DimStyleDrawing, TheDefaultDrawingsFirstStyleIsNamedByDimstyleAndFilledFromTheVariables)
{
    KcDbObjectId current;
    // DIMSTYLE holds an object id, which must be the id of the record named Standard.
    ASSERT_TRUE(sysVars().GetSysVar("DIMSTYLE", current));
    KcDbSymbolTablePointer<KcDbDimStyleTable> table(database.get(), KcDb::kForRead);
    ASSERT_EQ(table.m_openStatus, Kcad::eOk);
    KcDbDimStyleTableRecord* standard = nullptr;
    ASSERT_EQ(table.m_pObject->getAt("Standard", standard, KcDb::kForRead), Kcad::eOk);
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(standard->objectId(), current);
    expectNewDrawingValues(*standard);
    // Added through the table, it took the current text style.
    EXPECT_EQ(standard->dimtxsty(), database->textstyle());
    // getAt opened the record for read, so the test closes it.
    standard->close();
}

TEST_F(DimStyleDrawing, AddGivesARecordWithoutTextStyleTheCurrentOneAndKeepsAnother)
{
    // A second text style, so that keeping a record's own style can be told apart from being given
    // the current one.
    const KcDbObjectId arch = addSymbolRecord<KcDbTextStyleTable>(database.get(), "Arch", new KcDbTextStyleTableRecord());
    KcDbSymbolTablePointer<KcDbDimStyleTable> table(database.get(), KcDb::kForWrite);
    ASSERT_EQ(table.m_openStatus, Kcad::eOk);

    auto* plain = new KcDbDimStyleTableRecord();
    plain->setName("Plain");
    // The one-argument add returns no id; the record had no text style, and add gave it the
    // drawing's current one.
    EXPECT_EQ(table.m_pObject->add(plain), Kcad::eOk);
    EXPECT_EQ(plain->dimtxsty(), database->textstyle());
    plain->close();

    auto* own = new KcDbDimStyleTableRecord();
    own->setName("Own");
    own->setDimtxsty(arch);
    KcDbObjectId ownId;
    // The two-argument add also reports the new id, which equals the record's own objectId.
    EXPECT_EQ(table.m_pObject->add(ownId, own), Kcad::eOk);
    EXPECT_EQ(ownId, own->objectId());
    EXPECT_EQ(own->dimtxsty(), arch);
    own->close();

    // The symbol table's refusal comes back as it is.
    auto* twice = new KcDbDimStyleTableRecord();
    twice->setName("Twice");
    KcDbObjectId twiceId;
    ASSERT_EQ(table.m_pObject->add(twiceId, twice), Kcad::eOk);
    KcDbObjectId again;
    // Adding a record that is already in the table fails with eInvalidInput and leaves the out id
    // null.
    EXPECT_EQ(table.m_pObject->add(again, twice), Kcad::eInvalidInput);
    EXPECT_TRUE(again.isNull());
    twice->close();
    // The cast picks the dimension style overload of add for a null pointer, which is refused the
    // same way.
    EXPECT_EQ(table.m_pObject->add(static_cast<KcDbDimStyleTableRecord*>(nullptr)), Kcad::eInvalidInput);
}

TEST_F(DimStyleDrawing, GetAtOfAMissingNameAnswersNotFoundWithANullRecord)
{
    KcDbSymbolTablePointer<KcDbDimStyleTable> table(database.get(), KcDb::kForRead);
    ASSERT_EQ(table.m_openStatus, Kcad::eOk);
    KcDbDimStyleTableRecord stale;
    // The pointer starts at a real object, so the test can see getAt overwrite it with null on a
    // miss.
    KcDbDimStyleTableRecord* record = &stale;
    EXPECT_EQ(table.m_pObject->getAt("Missing", record, KcDb::kForRead), Kcad::eKeyNotFound);
    EXPECT_EQ(record, nullptr);
}

TEST_F(DimStyleDrawing, TypedIteratorVisitsWhatTheGenericOneVisitsAndHandsOutStyles)
{
    addStyle("Beta");
    // Alpha is erased below, so skipping erased records must visit three of the four styles, and
    // not skipping must visit all four.
    const KcDbObjectId erased = addStyle("Alpha");
    addStyle("Gamma");
    {
        KcDbObjectPointer<KcDbDimStyleTableRecord> alpha(erased, KcDb::kForWrite);
        ASSERT_EQ(alpha.m_openStatus, Kcad::eOk);
        alpha.m_pObject->erase(true);
    }
    KcDbSymbolTablePointer<KcDbDimStyleTable> table(database.get(), KcDb::kForRead);
    ASSERT_EQ(table.m_openStatus, Kcad::eOk);
    // A generic lambda, so one callback serves both the base iterator and the typed one when
    // visitIds walks them.
    const auto idOf = [](auto& iterator, KcDbObjectId& id) { iterator.getRecordId(id); };
    for (const bool atBeginning : {true, false}) {
        for (const bool skipErased : {true, false}) {
            SCOPED_TRACE(std::string(atBeginning ? "forward" : "backward") + (skipErased ? ", skipping" : ""));
            std::vector<KcDbObjectId> generic;
            {
                KcDbSymbolTableIterator* walker = nullptr;
                // The cast to the base table selects the base newIterator, which gives the generic
                // iterator to compare against.
                ASSERT_EQ(static_cast<const KcDbSymbolTable*>(table.m_pObject)->newIterator(walker, atBeginning,
                                                                                             skipErased),
                          Kcad::eOk);
                // Owned inside this block, the generic iterator is deleted before the typed one is
                // opened, so only one iterator of the table is open at a time.
                std::unique_ptr<KcDbSymbolTableIterator> owned(walker);
                generic = visitIds(*owned, atBeginning, skipErased, idOf);
            }
            KcDbDimStyleTableIterator* typed = nullptr;
            ASSERT_EQ(table.m_pObject->newIterator(typed, atBeginning, skipErased), Kcad::eOk);
            std::unique_ptr<KcDbDimStyleTableIterator> owned(typed);

            // One iterator of a table at a time: the second is refused with a null pointer.
            KcDbDimStyleTableIterator* second = typed;
            EXPECT_EQ(table.m_pObject->newIterator(second), Kcad::eTableIteratorOpen);
            EXPECT_EQ(second, nullptr);

            EXPECT_EQ(visitIds(*owned, atBeginning, skipErased, idOf), generic);
            EXPECT_EQ(generic.size(), skipErased ? 3u : 4u);
            // visitIds has already walked the iterator to its end, so start rewinds it with the
            // same direction and skipping before any records are opened.
            owned->start(atBeginning, skipErased);
            for (; !owned->done(); owned->step(atBeginning, skipErased)) {
                KcDbDimStyleTableRecord* record = nullptr;
                ASSERT_EQ(owned->getRecord(record, KcDb::kForRead, true), Kcad::eOk);
                ASSERT_NE(record, nullptr);
                // Each record the typed iterator hands out is checked by its runtime class to be a
                // dimension style record.
                EXPECT_TRUE(record->isKindOf(KcDbDimStyleTableRecord::desc()));
                record->close();
            }
        }
    }
}
