// Dimension styles filed through the in-memory filers, the kyweb field filer
// and a whole kyweb drawing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../database/KyDrawingFixture.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbDeepCloneFiler.h"
#include "KcDbDimStyleTable.h"
#include "KcDbDwgCopyFiler.h"
#include "KcDbEntity.h"
#include "KcDbLinetypeTable.h"
#include "KcDbLinetypeTableRecord.h"
#include "KcDbObjectPointer.h"
#include "KcDbTextStyleTable.h"
#include "KcDbTextStyleTableRecord.h"
#include "KcDbUndoFiler.h"
#include "KyDabebaseSystemVariable.h"
#include "KyEngineFixture.h"
#include "KyFileOpt.h"
#include "KyMemoryFileFiler.h"
#include "KyResbufList.h"
#include "KyTestSupport.h"
#include "fileformat/KyFileContext.h"
#include "fileformat/KyFileFiler.h"

namespace
{
// Values unlike a new record's, one per variable kind; `code` keeps the
// values of one kind apart.
double dimStyleTestValue(double, int code, const std::vector<KcDbObjectId>&)
{
    // Reals become the code plus a quarter, e.g. code 40 gives 40.25, so each real variable gets
    // its own value.
    return code + 0.25;
}
int dimStyleTestValue(int, int code, const std::vector<KcDbObjectId>&)
{
    // Integers take the negated code, e.g. 70 gives -70, which keeps integer variables of
    // different codes apart.
    return -code;
}
bool dimStyleTestValue(bool current, int, const std::vector<KcDbObjectId>&)
{
    // A bool has room for no per-code value, so each flag is flipped from whatever the record
    // holds.
    return !current;
}
KcCmColor dimStyleTestValue(const KcCmColor&, int code, const std::vector<KcDbObjectId>&)
{
    KcCmColor color;
    // The colour index is the offset from 170, e.g. code 176 gives index 6.
    color.setColorIndex(uint16_t(code - 170));
    return color;
}
KcDb::LineWeight dimStyleTestValue(KcDb::LineWeight, int code, const std::vector<KcDbObjectId>&)
{
    // Line weights use the offset from 300, e.g. code 371 gives weight 71.
    return KcDb::LineWeight(code - 300);
}
KcDbObjectId dimStyleTestValue(const KcDbObjectId&, int code, const std::vector<KcDbObjectId>& ids)
{
    // Ids are picked by the offset from 340, e.g. code 341 picks ids[1]; at() throws
    // std::out_of_range for a code past the end of `ids`.
    return ids.at(size_t(code - 340));
}

// Gives every one of the 76 fields and the name a value unlike the record
// defaults; `ids` holds eight distinct ids.
void setEveryDimStyleField(KcDbDimStyleTableRecord& record, const std::vector<KcDbObjectId>& ids)
{
// Each variable listed by KCDB_DIMVARS is set from its own current value, and the getter's return
// type chooses the dimStyleTestValue overload; Type and Param go unused here.
#define KY_TEST_SET_DIMVAR(getter, setter, Type, Param, code) \
    record.setter(dimStyleTestValue(record.getter(), code, ids));
    KCDB_DIMVARS(KY_TEST_SET_DIMVAR)
#undef KY_TEST_SET_DIMVAR
    record.setName("Every");
    // The strings and remaining fields below are set by hand after the macro list.
    record.setDimapost("[] in");
    record.setDimpost("<> mm");
    record.setDimblk("_OPEN");
    record.setDimblk1("_DOT");
    record.setDimblk2("_ARCHTICK");
    record.setDimldrblk("_NONE");
    // Every field this test sets is read back by the same instance, so a value that is lost or
    // mixed up in filing shows as a mismatch.
    record.setDimdsep(char(0xE9)); // negative as a signed char
    record.setDimfit(5);
    record.setDimunit(7);
}

void expectSameDimStyleFields(const KcDbDimStyleTableRecord& read, const KcDbDimStyleTableRecord& source)
{
// The getter's name is streamed into each check, so a failure names the variable that came back
// different.
#define KY_TEST_COMPARE_DIMVAR(getter, setter, Type, Param, code) \
    EXPECT_TRUE(read.getter() == source.getter()) << #getter;
    KCDB_DIMVARS(KY_TEST_COMPARE_DIMVAR)
#undef KY_TEST_COMPARE_DIMVAR
    KyStringA readName, sourceName;
    read.getName(readName);
    source.getName(sourceName);
    EXPECT_EQ(std::string(readName), std::string(sourceName));
    // EXPECT_STREQ compares the contents of the C strings, not their addresses.
    EXPECT_STREQ(read.dimapost(), source.dimapost());
    EXPECT_STREQ(read.dimpost(), source.dimpost());
    EXPECT_STREQ(read.getDimblk(), source.getDimblk());
    EXPECT_STREQ(read.getDimblk1(), source.getDimblk1());
    EXPECT_STREQ(read.getDimblk2(), source.getDimblk2());
    EXPECT_STREQ(read.getDimldrblk(), source.getDimldrblk());
    EXPECT_EQ(read.dimdsep(), source.dimdsep());
    EXPECT_EQ(read.dimfit(), source.dimfit());
    EXPECT_EQ(read.dimunit(), source.dimunit());
}

// A kyweb body stream in memory, current while it lives, with the kyweb
// field filer over it; ids travel as keys of live ids.
struct DimStyleKywebFiling
{
    // The filer takes the coordinate mode from the stream when it is made.
    explicit DimStyleKywebFiling(bool floatCoordinates)
    {
        stream.setOptions(floatCoordinates, false);
        // The filer is made only after setOptions, so it sees the chosen coordinate mode.
        filer.reset(new KyFileFiler(nullptr, 1, nullptr, true));
    }

    KyMemoryStream stream;
    // Declared after `stream`, so it is built after the stream and released before it; `filer` is
    // destroyed first of the three, while its stream is still current.
    KyTempCurrentStream current{&stream};
    std::unique_ptr<KyFileFiler> filer;
};

// The copy filing of a new record's variables, in which the one integer field
// that `setFlag` turns from 0 to 1 holds `value` instead. The filer is
// rewound.
void fileWithFlagHolding(KcDbDwgCopyFiler& filer, const std::function<void(KcDbDimStyleTableRecord&)>& setFlag,
                         int value)
{
    // Two fresh records whose only difference is the flag `setFlag` sets on `flagged`.
    KcDbDimStyleTableRecord plain, flagged;
    setFlag(flagged);
    KcDbDwgCopyFiler plainFiling;
    plain.dwgOutFields(&plainFiling);
    flagged.dwgOutFields(&filer);
    int changed = 0;
    // Walks both node lists in step and stops at the end of the shorter one.
    for (resbuf *a = plainFiling.GetData(), *b = filer.GetData(); a && b; a = a->next, b = b->next) {
        // Only integer nodes of type 1071 whose values differ are rewritten; e.g. for DIMALT the
        // plain record files 0 and the flagged one 1, and that 1 is replaced by `value`.
        if (b->type == 1071 && a->value.longValue != b->value.longValue) {
            b->value.longValue = value;
            ++changed;
        }
    }
    // Exactly one changed node shows the flag is filed as a single integer and nothing else moved.
    EXPECT_EQ(changed, 1);
    // Rewinds so the caller's dwgInFields starts at the first node.
    filer.seek(0, 0);
}
} // namespace

// A complete new drawing with eight blocks whose ids the style fields take.
class DimStyleFiling : public NewDrawingTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first so `database` exists before blocks are added to it.
        NewDrawingTest::SetUp();
        // The blocks B0 to B7 give ids[0] to ids[7], which codes 340 to 347 pick.
        for (const char* name : {"B0", "B1", "B2", "B3", "B4", "B5", "B6", "B7"})
            ids.push_back(addSymbolRecord<KcDbBlockTable>(database.get(), name, new KcDbBlockTableRecord()));
    }

    std::vector<KcDbObjectId> ids;
};

TEST_F(DimStyleFiling, EveryFieldComesBackThroughEachInMemoryFiler)
{
    KcDbDimStyleTableRecord source;
    setEveryDimStyleField(source, ids);
    // Confirms the separator really is negative, so the filers' handling of a negative char is
    // exercised.
    ASSERT_LT(source.dimdsep(), 0);

    // Each filer is held through the common KcDbDwgFilerImplement base so one loop drives all
    // three.
    std::vector<std::pair<const char*, std::unique_ptr<KcDbDwgFilerImplement>>> filers;
    filers.emplace_back("copy", new KcDbDwgCopyFiler());
    filers.emplace_back("undo", new KcDbUndoFiler());
    filers.emplace_back("deep clone", new KcDbDeepCloneFiler());
    for (auto& entry : filers) {
        // Labels any failure below with the filer's name.
        SCOPED_TRACE(entry.first);
        KcDbDwgFilerImplement& filer = *entry.second;
        ASSERT_EQ(source.dwgOutFields(&filer), Kcad::eOk);
        // The same filer is rewound between writing and reading.
        filer.seek(0, 0);
        KcDbDimStyleTableRecord read;
        ASSERT_EQ(read.dwgInFields(&filer), Kcad::eOk);
        expectSameDimStyleFields(read, source);
        // A null here shows reading took as many nodes as writing made.
        EXPECT_EQ(filer.readResbuf(), nullptr) << "every node was read";
    }
}

TEST_F(DimStyleFiling, EveryFieldComesBackThroughTheKywebFieldFiler)
{
    KcDbDimStyleTableRecord source;
    setEveryDimStyleField(source, ids);
    // false selects full double coordinates.
    DimStyleKywebFiling kyweb(false);
    ASSERT_EQ(source.dwgOutFields(kyweb.filer.get()), Kcad::eOk);
    // The stream is rewound rather than the filer, since the filer reads through the current
    // stream.
    kyweb.stream.seek(0, 0);
    KcDbDimStyleTableRecord read;
    ASSERT_EQ(read.dwgInFields(kyweb.filer.get()), Kcad::eOk);
    expectSameDimStyleFields(read, source);
    // No bytes left shows dwgInFields read exactly what dwgOutFields wrote.
    EXPECT_EQ(kyweb.stream.bytesLeft(), 0u);
}

TEST(KcDbDimStyleTableRecordFiling, RealsGoThroughTheCoordinateRealOfTheKywebFiler)
{
    for (const bool floats : {false, true}) {
        KcDbDimStyleTableRecord source;
        source.setDimtxt(0.1);
        source.setDimscale(48.0);
        DimStyleKywebFiling kyweb(floats);
        source.dwgOutFields(kyweb.filer.get());
        kyweb.stream.seek(0, 0);
        KcDbDimStyleTableRecord read;
        read.dwgInFields(kyweb.filer.get());
        // With floats, 0.1 comes back as the nearest single-precision value, 0.10000000149011612;
        // 48.0 is exact at either width, so it is unchanged in both modes.
        EXPECT_EQ(read.dimtxt(), floats ? 0.10000000149011612 : 0.1);
        EXPECT_EQ(read.dimscale(), 48.0);
    }
}

TEST(KcDbDimStyleTableRecordFiling, DimaltTakesAnyNonZeroIntegerAndTheOtherFlagsOnlyOne)
{
    // `fromTwo` says whether a flag filed as 2 still reads back as true.
    struct FlagCase
    {
        const char* name;
        std::function<void(KcDbDimStyleTableRecord&)> set;
        std::function<bool(const KcDbDimStyleTableRecord&)> get;
        bool fromTwo;
    };
    const FlagCase cases[] = {
        {"DIMALT", [](KcDbDimStyleTableRecord& r) { r.setDimalt(true); },
         [](const KcDbDimStyleTableRecord& r) { return r.dimalt(); }, true},
        {"DIMLIM", [](KcDbDimStyleTableRecord& r) { r.setDimlim(true); },
         [](const KcDbDimStyleTableRecord& r) { return r.dimlim(); }, false},
        {"DIMSAH", [](KcDbDimStyleTableRecord& r) { r.setDimsah(true); },
         [](const KcDbDimStyleTableRecord& r) { return r.dimsah(); }, false},
        {"DIMUPT", [](KcDbDimStyleTableRecord& r) { r.setDimupt(true); },
         [](const KcDbDimStyleTableRecord& r) { return r.dimupt(); }, false},
    };
    for (const FlagCase& c : cases) {
        for (const int value : {1, 2}) {
            KcDbDwgCopyFiler filer;
            fileWithFlagHolding(filer, c.set, value);
            KcDbDimStyleTableRecord read;
            read.dwgInFields(&filer);
            // A filed 1 always reads true; a filed 2 reads true only for DIMALT, e.g. DIMLIM filed
            // as 2 reads false.
            EXPECT_EQ(c.get(read), value == 1 || c.fromTwo) << c.name << " filed as " << value;
        }
    }
}

TEST(KcDbDimStyleTableRecordFiling, BlockNamesThatComeBackNullAreKept)
{
    KcDbDimStyleTableRecord source;
    // A real block name gives the first of the four name nodes a string to free.
    source.setDimblk("_OPEN");
    // DIMARCSYM gets a non-default value so the check at the end shows the field after the names
    // was still read in place.
    source.setDimarcsym(2);
    KcDbDwgCopyFiler filer;
    source.dwgOutFields(&filer);
    // The four block names stand before DIMARCSYM, the last field.
    std::vector<resbuf*> nodes;
    for (resbuf* node = filer.GetData(); node; node = node->next)
        nodes.push_back(node);
    ASSERT_GE(nodes.size(), 5u);
    // The four name nodes are the ones just before the last, e.g. indices 75 to 78 of 80 nodes.
    for (size_t i = nodes.size() - 5; i < nodes.size() - 1; ++i) {
        // Checks each node is a string node before its string is freed.
        ASSERT_EQ(nodes[i]->type, 1000);
        Ky::kcutDelString(nodes[i]->value.string);
    }
    filer.seek(0, 0);

    KcDbDimStyleTableRecord read;
    // Preset names show that a null name leaves the record's value untouched.
    read.setDimblk("Tick");
    read.setDimblk1("One");
    read.setDimblk2("Two");
    read.setDimldrblk("Leader");
    read.dwgInFields(&filer);
    EXPECT_STREQ(read.getDimblk(), "Tick");
    EXPECT_STREQ(read.getDimblk1(), "One");
    EXPECT_STREQ(read.getDimblk2(), "Two");
    EXPECT_STREQ(read.getDimldrblk(), "Leader");
    EXPECT_EQ(read.dimarcsym(), 2);
}

TEST_F(DimStyleFiling, AStyleOfAKywebDrawingComesBackWithItsValuesAndTheReadDrawingsRecords)
{
    KcDbDatabase& source = *database;
    const KcDbObjectId textStyle =
        addSymbolRecord<KcDbTextStyleTable>(&source, "Arch", new KcDbTextStyleTableRecord());
    const KcDbObjectId tick = addSymbolRecord<KcDbBlockTable>(&source, "Tick", new KcDbBlockTableRecord());
    const KcDbObjectId dashed =
        addSymbolRecord<KcDbLinetypeTable>(&source, "DASHED", new KcDbLinetypeTableRecord());
    auto* arch = new KcDbDimStyleTableRecord();
    arch->setDimscale(48.0);
    arch->setDimtxsty(textStyle);
    arch->setDimblk(tick);
    arch->setDimltype(dashed);
    arch->setDimpost("<>\"");
    arch->setDimdsep('.');
    const KcDbObjectId archId = addSymbolRecord<KcDbDimStyleTable>(&source, "Arch", arch);
    // Making Arch the current style lets the read drawing be checked for the same current style.
    ASSERT_TRUE(source.getImpDatabase()->SysVar()->SetSysVar("DIMSTYLE", archId));

    ScratchFolder folder;
    const std::string path = folder.file("arch.kyweb");
    ASSERT_EQ(KyFileOpt::saveAs(&source, path.c_str(), nullptr, 1, false, 7, nullptr), Kcad::eOk);
    KcDbDatabase target;
    // Reading into a fresh database gives new ids, so the comparisons below show references were
    // resolved against the read drawing.
    ASSERT_EQ(KyFileOpt::readFile(path.c_str(), &target), Kcad::eOk);

    KcDbObjectId current;
    ASSERT_TRUE(target.getImpDatabase()->SysVar()->GetSysVar("DIMSTYLE", current));
    KcDbSymbolTableRecordPointer<KcDbDimStyleTableRecord> style("Arch", &target, KcDb::kForRead);
    ASSERT_EQ(style.m_openStatus, Kcad::eOk);
    EXPECT_EQ(style.m_pObject->objectId(), current);
    EXPECT_EQ(style.m_pObject->dimscale(), 48.0);
    EXPECT_STREQ(style.m_pObject->dimpost(), "<>\"");
    EXPECT_EQ(style.m_pObject->dimdsep(), '.');

    // Returns a null id if the table cannot be opened for read; an opened table is closed after
    // the lookup.
    const auto idIn = [&target](auto* table, const char* name) {
        KcDbObjectId id;
        if (target.getSymbolTable(table, KcDb::kForRead) == Kcad::eOk && table) {
            table->getAt(name, id);
            table->close();
        }
        return id;
    };
    KcDbTextStyleTable* textStyles = nullptr;
    KcDbBlockTable* blocks = nullptr;
    KcDbLinetypeTable* linetypes = nullptr;
    const KcDbObjectId readTextStyle = idIn(textStyles, "Arch");
    const KcDbObjectId readTick = idIn(blocks, "Tick");
    const KcDbObjectId readDashed = idIn(linetypes, "DASHED");
    // Non-null ids here keep the equalities below from passing on two null ids.
    ASSERT_FALSE(readTextStyle.isNull());
    ASSERT_FALSE(readTick.isNull());
    ASSERT_FALSE(readDashed.isNull());
    EXPECT_EQ(style.m_pObject->dimtxsty(), readTextStyle);
    EXPECT_EQ(style.m_pObject->dimblk(), readTick);
    EXPECT_EQ(style.m_pObject->dimltype(), readDashed);
    // DIMBLK1 was never set, so it stays null after the round trip.
    EXPECT_TRUE(style.m_pObject->dimblk1().isNull());
}
