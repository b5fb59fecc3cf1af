/*
 * Tests the drawing's store of named system variables: its defaults, how SetSysVar creates,
 * refuses and announces values, the UCS matrix kept in variables named UCSrc, the inner
 * extended-data list, header filing round trips, and the kcedGetVar/kcedSetVar entry points that
 * work by name through a database. SysVarTest takes the store from the fixture's database and
 * attaches a RecordingReactor for each test, so a test can compare the exact sequence of
 * will/changed announcements. The scope guards change behaviour only while they live, so their
 * blocks end before the checks that depend on them.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "CKySysVar.h"
#include "KcDbDatabaseReactor.h"
#include "KcDbDimStyleTable.h"
#include "KcDbDwgFilerImplement.h"
#include "KcDbLayout.h"
#include "KcDbDictionary.h"
#include "KyDabebaseSystemVariable.h"
#include "KyResbufList.h"
#include "KyResbufUtils.h"
#include "KyUndo.h"
#include "KyTableFixture.h"

namespace
{
// Records every announcement as "will NAME" or "changed NAME 0/1".
struct RecordingReactor : KcDbDatabaseReactor
{
    void headerSysVarWillChange(const char* name) override { heard.push_back(std::string("will ") + name); }
    void headerSysVarChanged(const char* name, bool success) override
    {
        heard.push_back(std::string("changed ") + name + (success ? " 1" : " 0"));
    }
    // Announcements in arrival order; tests clear it right before the step they check, so earlier
    // steps don't leak into the comparison.
    std::vector<std::string> heard;
};

class SysVarTest : public TablesTest
{
protected:
    // The store belongs to the database built by TablesTest::SetUp, so it is fetched after that
    // call; the reactor is attached last, so nothing done during setup is recorded.
    void SetUp() override
    {
        TablesTest::SetUp();
        store = database->getImpDatabase()->SysVar();
        database->addReactor(&reactor);
    }
    // The reactor is a fixture member, so it is detached before the base tears the database down,
    // leaving the database no pointer to it.
    void TearDown() override
    {
        database->removeReactor(&reactor);
        TablesTest::TearDown();
    }

    // Borrowed from the database; the fixture never deletes it.
    KyDabebaseSystemVariable* store = nullptr;
    RecordingReactor reactor;
};

// A zero-filled resbuf with only its type code set, narrowed to int16_t; callers then fill the one
// value field that type uses.
resbuf node(int type)
{
    resbuf value{};
    value.type = int16_t(type);
    return value;
}

TEST_F(SysVarTest, NewStoreHoldsTheDefaults)
{
    struct RealCase
    {
        const char* name;
        double value;
    };
    // Each real default must match both in kind and exactly in value, since EXPECT_EQ compares
    // doubles bit for bit, e.g. DIMJOGANG must read 0.7853981625 and not a nearby number.
    for (const RealCase& c : {RealCase{"DIMSCALE", 2000.0}, RealCase{"DIMJOGANG", 0.7853981625},
                              RealCase{"UCS11", 1.0}, RealCase{"DIMALTF", 25.4}}) {
        const resbuf* stored = store->GetSysVar(c.name);
        ASSERT_NE(stored, nullptr) << c.name;
        EXPECT_EQ(stored->type, KyRb::kReal) << c.name;
        EXPECT_EQ(stored->value.real, c.value) << c.name;
    }
    EXPECT_STREQ(store->GetStringSysVar("CTAB"), "Model");
    EXPECT_STREQ(store->GetStringSysVar("DIMPOST"), "m");
    int value = 0;
    ASSERT_TRUE(store->GetSysVar("DWGCODEPAGE", value));
    EXPECT_EQ(value, 39);
    ASSERT_TRUE(store->GetSysVar("DIMDSEP", value));
    EXPECT_EQ(value, 44);
    // The dedicated getter agrees with DWGCODEPAGE read by name above.
    EXPECT_EQ(store->GetCodePage(), 39);
    EXPECT_EQ(store->GetOSmode(), 16383);
    // The new drawing's contents made the colour "by layer".
    EXPECT_EQ(store->GetCurColor().colorIndex(), 256);
    EXPECT_EQ(store->GetLTSCALE(), 1.0);
    EXPECT_EQ(store->celtscale(), 1.0);
    // Lookup through the store is case-sensitive: the lowercase name finds nothing.
    EXPECT_EQ(store->GetSysVar("dimscale"), nullptr);

    std::vector<KyStringA> names;
    store->GetAllSysVarName(names);
    // Only the count and the names at index 0 and 7 are pinned, which fixes the order the names
    // come back in.
    ASSERT_EQ(names.size(), 139u);
    EXPECT_EQ(names[0], "CELTSCALE");
    EXPECT_EQ(names[7], "PICKBOX");
}

TEST_F(SysVarTest, SetSysVarCreatesOnlyUnderTheGuardAndRefusesAnotherKind)
{
    resbuf value = node(KyRb::kLong);
    value.value.longValue = 5;
    // Without the auto-create guard an unknown name is refused.
    EXPECT_FALSE(store->SetSysVar("NEWVAR", &value, true));
    {
        // While the guard lives, the unknown name is added instead; creating it sends no
        // announcement, as the empty log after the block shows.
        KyDabebaseSystemVariableAutoCreateSysVar create(store);
        EXPECT_TRUE(store->SetSysVar("NEWVAR", &value, true));
    }
    EXPECT_NE(store->GetSysVar("NEWVAR"), nullptr);
    EXPECT_TRUE(reactor.heard.empty());

    // A long for a real variable is refused, yet the attempt is still announced with success 0,
    // and the old 2000.0 stays.
    EXPECT_FALSE(store->SetSysVar("DIMSCALE", &value, true));
    double scale = 0.0;
    ASSERT_TRUE(store->GetSysVar("DIMSCALE", scale));
    EXPECT_EQ(scale, 2000.0);
    EXPECT_EQ(reactor.heard, (std::vector<std::string>{"will DIMSCALE", "changed DIMSCALE 0"}));

    reactor.heard.clear();
    {
        // The no-fire guard silences the store itself and the forbidden-reactors guard silences
        // the database, so neither change in these two blocks reaches the log.
        KyDabebaseSystemVariableNoFireEvent silent(store);
        EXPECT_TRUE(store->SetSysVar("DIMSCALE", 3.0));
    }
    {
        KyDabebaseTempForbiddenReactors suspended(database->getImpDatabase());
        store->SetLTSCALE(4.0);
    }
    EXPECT_TRUE(reactor.heard.empty());
    // A change through the database is announced once before and once after, with success 1.
    database->setLtscale(2.0);
    EXPECT_EQ(reactor.heard, (std::vector<std::string>{"will LTSCALE", "changed LTSCALE 1"}));
}

TEST_F(SysVarTest, UcsMatrixFollowsTheVariablesOnceUcs00IsSet)
{
    // UCS01 alone leaves the matrix untouched: entry [0][1] stays 0 until UCS00 is set, after
    // which getUcsMatrix rebuilds from the variables, giving 5.0 at [0][1] and 2.0 at [0][0].
    EXPECT_TRUE(store->SetSysVar("UCS01", 5.0));
    KcGeMatrix3d matrix;
    database->getUcsMatrix(&matrix);
    EXPECT_EQ(matrix.entry[0][1], 0.0);
    EXPECT_TRUE(store->SetSysVar("UCS00", 2.0));
    database->getUcsMatrix(&matrix);
    EXPECT_EQ(matrix.entry[0][1], 5.0);
    EXPECT_EQ(matrix.entry[0][0], 2.0);
    EXPECT_EQ(matrix.entry[3][3], 1.0);

    reactor.heard.clear();
    KcGeMatrix3d set;
    // Each entry gets r*4+c+0.5, so the variable UCSrc reads back that number: UCS32 is 3*4+2+0.5
    // = 14.5.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            set.entry[r][c] = r * 4 + c + 0.5;
    // Setting the whole matrix is announced once under UCSTOWCS, not once per entry.
    database->setUcsMatrix(set);
    EXPECT_EQ(reactor.heard, (std::vector<std::string>{"will UCSTOWCS", "changed UCSTOWCS 1"}));
    double value = 0.0;
    ASSERT_TRUE(store->GetSysVar("UCS32", value));
    EXPECT_EQ(value, 14.5);
}

TEST_F(SysVarTest, InnerExDataRoundTripsAndChecksIds)
{
    KcDbObjectId layer = addRecord<KcDbLayerTable>("L1", new KcDbLayerTableRecord());
    ASSERT_TRUE(store->SetSysVar("DIMSTYLE", layer));
    // A bare long with no 1000 name entry before it names no variable, so applying it leaves
    // DIMSTYLE on the id set above.
    resbuf* bad = Ky::kcutBuildList(KyRb::kLong, 1, 0);
    store->SetInnerExData(bad);
    Ky::kcutRelRb(bad);
    KcDbObjectId style;
    ASSERT_TRUE(store->GetSysVar("DIMSTYLE", style));
    EXPECT_EQ(style, layer);

    resbuf value = node(KyRb::kLong);
    value.value.longValue = 9;
    ASSERT_TRUE(store->SetSysVar("GETPOINTESTATUS", &value, false));
    resbuf* list = store->GetInnerExData();
    value.value.longValue = 3;
    store->SetSysVar("GETPOINTESTATUS", &value, false);
    store->SetSysVar("DIMSCALE", 7.0);
    // Restoring the snapshot returns DIMSCALE from 7.0 to 2000.0 but leaves GETPOINTESTATUS at the
    // later 3, so that variable is not in the list taken earlier.
    store->SetInnerExData(list);
    // The snapshot is a chain the caller releases once it has been applied.
    Ky::kcutRelRb(list);
    double scale = 0.0;
    int status = 0;
    ASSERT_TRUE(store->GetSysVar("DIMSCALE", scale));
    ASSERT_TRUE(store->GetSysVar("GETPOINTESTATUS", status));
    EXPECT_EQ(scale, 2000.0);
    EXPECT_EQ(status, 3);

    // A file-borne number that is no entry becomes the null id; the table's
    // "Standard" then takes its place.
    auto* table = new KcDbDimStyleTable();
    // A dimension-style table with a Standard record must exist for the fallback checked below.
    database->getImpDatabase()->setDimStyleTableId(addTable(table));
    KcDbObjectId standard = addRecord<KcDbDimStyleTable>("Standard", new KcDbDimStyleTableRecord());
    // The 1000 entry names the variable and the hard-pointer entry carries a raw number that
    // matches no object.
    resbuf* forged = Ky::kcutBuildList(1000, "DIMSTYLE", KyRb::kHardPointerId, int64_t(0x12345678), 0);
    store->SetInnerExData(forged);
    Ky::kcutRelRb(forged);
    ASSERT_TRUE(store->GetSysVar("DIMSTYLE", style));
    EXPECT_EQ(style, standard);
}

TEST_F(SysVarTest, HeaderFilingRestoresTheMembersWithoutAnnouncing)
{
    KcDbObjectId layer = addRecord<KcDbLayerTable>("L1", new KcDbLayerTableRecord());
    KcDbObjectId linetype = addRecord<KcDbLinetypeTable>("DASH", new KcDbLinetypeTableRecord());
    KcDbObjectId text = addRecord<KcDbTextStyleTable>("T", new KcDbTextStyleTableRecord());
    // Every member gets a value other than a fresh store's, e.g. colour 1 against the default 256,
    // so the round trip shows it was read and not defaulted.
    store->SetCurLayerId(layer);
    store->SetCurLineTypeId(linetype);
    store->SetCurTextStyleId(text);
    KcCmColor red;
    red.setColorIndex(1);
    store->SetCurColor(red);
    store->SetLineWeight(-1);
    store->SetLTSCALE(2.0);
    store->setCeltscale(3.0);
    store->SetINSBASE(KcGePoint3d(1, 2, 3));
    store->SetOSmode(5);

    KcDbDwgFilerImplement filer(KcDb::kFileFiler, KcDb::kKyEntityFileVersionCurrent);
    store->dwgOutFields(&filer);
    // The filer is rewound to its start so dwgInFields reads what dwgOutFields wrote.
    filer.seek(0, 0);
    // A second store on the same database reads the fields; the reactor is attached to that
    // database, yet reading announces nothing.
    KyDabebaseSystemVariable other(database.get());
    reactor.heard.clear();
    other.dwgInFields(&filer);
    EXPECT_TRUE(reactor.heard.empty());
    EXPECT_EQ(other.GetCurLayerId(), layer);
    EXPECT_EQ(other.GetCurLineTypeId(), linetype);
    EXPECT_EQ(other.GetCurTextStyleId(), text);
    EXPECT_EQ(other.GetCurColor().colorIndex(), 1);
    EXPECT_EQ(other.GetLineWeight(), -1);
    EXPECT_EQ(other.GetLTSCALE(), 2.0);
    EXPECT_EQ(other.celtscale(), 3.0);
    EXPECT_EQ(other.GetINSBASE(), KcGePoint3d(1, 2, 3));
    EXPECT_EQ(other.GetOSmode(), 5);

    // A null id read leaves the receiving member.
    KyDabebaseSystemVariable empty(database.get());
    KcDbDwgFilerImplement nullFiler(KcDb::kFileFiler, KcDb::kKyEntityFileVersionCurrent);
    empty.dwgOutFields(&nullFiler);
    nullFiler.seek(0, 0);
    // other already holds layer; reading a fresh store's fields keeps it.
    other.dwgInFields(&nullFiler);
    EXPECT_EQ(other.GetCurLayerId(), layer);
}

TEST_F(SysVarTest, GetVarAnswersByName)
{
    KcDbObjectId layer = addRecord<KcDbLayerTable>("0", new KcDbLayerTableRecord());
    database->setClayer(layer);
    resbuf out{};
    // Unlike store->GetSysVar, this entry point answers the lowercase name.
    EXPECT_EQ(CKySysVar::kcedGetVar("clayer", &out, database.get()), KyRb::kNorm);
    EXPECT_EQ(out.type, KyRb::kString);
    EXPECT_STREQ(out.value.string, "0");
    // A string answer is allocated into out and is released before out is reused.
    Ky::DeleteRbMem(&out);
    // LASTPOINT answers as a plain point, INSBASE as a 3D point.
    EXPECT_EQ(CKySysVar::kcedGetVar("LASTPOINT", &out, database.get()), KyRb::kNorm);
    EXPECT_EQ(out.type, KyRb::kPoint);
    EXPECT_EQ(CKySysVar::kcedGetVar("DIMSCALE", &out, database.get()), KyRb::kNorm);
    EXPECT_EQ(out.type, KyRb::kReal);
    EXPECT_EQ(out.value.real, 2000.0);
    EXPECT_EQ(CKySysVar::kcedGetVar("INSBASE", &out, database.get()), KyRb::kNorm);
    EXPECT_EQ(out.type, KyRb::k3dPoint);
    // An unknown name fails and leaves out as a short holding 0.
    EXPECT_EQ(CKySysVar::kcedGetVar("NoSuchVar", &out, database.get()), KyRb::kError);
    EXPECT_EQ(out.type, KyRb::kShort);
    EXPECT_EQ(out.value.shortValue, 0);
    // A null output or a null database fails before any lookup.
    EXPECT_EQ(CKySysVar::kcedGetVar("DIMSCALE", nullptr, database.get()), KyRb::kError);
    EXPECT_EQ(CKySysVar::kcedGetVar("DIMSCALE", &out, nullptr), KyRb::kError);
    // A null layer id is refused and CLAYER keeps the layer set above.
    EXPECT_EQ(database->setClayer(KcDbObjectId::kNull), Kcad::eInvalidInput);
    EXPECT_EQ(database->clayer(), layer);
}

TEST_F(SysVarTest, SetVarChecksTypesAndNames)
{
    resbuf index = node(KyRb::kShort);
    index.value.shortValue = 1;
    // A short colour index sets CECOLOR directly.
    EXPECT_EQ(CKySysVar::kcedSetVar("CECOLOR", &index, database.get()), KyRb::kNorm);
    EXPECT_EQ(database->cecolor().colorIndex(), 1);

    reactor.heard.clear();
    resbuf real = node(KyRb::kReal);
    // A real is the wrong kind for a colour and is refused before any announcement, so the log
    // stays empty and the colour stays 1.
    EXPECT_EQ(CKySysVar::kcedSetVar("CECOLOR", &real, database.get()), KyRb::kError);
    EXPECT_EQ(database->cecolor().colorIndex(), 1);
    EXPECT_TRUE(reactor.heard.empty());

    const KcDbObjectId before = database->celtype();
    resbuf missing = node(KyRb::kString);
    missing.value.string = const_cast<char*>("NOPE");
    // A linetype name with no record is refused and CELTYPE is left as it was; a null value also
    // fails.
    EXPECT_EQ(CKySysVar::kcedSetVar("CELTYPE", &missing, database.get()), KyRb::kError);
    EXPECT_EQ(database->celtype(), before);
    EXPECT_EQ(CKySysVar::kcedSetVar("CELTYPE", nullptr, database.get()), KyRb::kError);

    // INSBASE and CLAYOUTNAME change silently.
    auto* layouts = new KcDbDictionary();
    KcDbObjectId layoutsId;
    ASSERT_EQ(database->addKcDbObject(layoutsId, layouts), Kcad::eOk);
    auto* layout = new KcDbLayout();
    KcDbObjectId layoutId;
    ASSERT_EQ(layouts->setAt("Layout1", layout, layoutId), Kcad::eOk);
    layout->setLayoutName("Layout1");
    layout->close();
    layouts->close();
    // A layouts dictionary holding Layout1 is registered so CLAYOUTNAME has a layout to switch to.
    database->getImpDatabase()->setLayoutDictionaryId(layoutsId);
    // Undo recording is turned on so the empty undo data after the two sets shows they recorded
    // nothing.
    database->undoController()->EnableRecordUndo(true);
    reactor.heard.clear();
    resbuf base = node(KyRb::k3dPoint);
    base.value.point[0] = 4.0;
    EXPECT_EQ(CKySysVar::kcedSetVar("INSBASE", &base, database.get()), KyRb::kNorm);
    resbuf name = node(KyRb::kString);
    name.value.string = const_cast<char*>("Layout1");
    EXPECT_EQ(CKySysVar::kcedSetVar("CLAYOUTNAME", &name, database.get()), KyRb::kNorm);
    EXPECT_EQ(database->insbase().x, 4.0);
    EXPECT_EQ(database->currentLayoutId(), layoutId);
    EXPECT_TRUE(reactor.heard.empty());
    EXPECT_TRUE(database->undoController()->UndoDataIsEmpty());
    resbuf out{};
    EXPECT_EQ(CKySysVar::kcedGetVar("CLAYOUTNAME", &out, database.get()), KyRb::kNorm);
    EXPECT_STREQ(out.value.string, "Layout1");
    Ky::DeleteRbMem(&out);
}

TEST_F(SysVarTest, NonFiniteNumbersAreRefusedAndTheOldValueKept)
{
    database->undoController()->EnableRecordUndo(true);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The value of a real or the first coordinate of a point, read by name.
    const auto readNumber = [this](const char* name) {
        resbuf out{};
        EXPECT_EQ(CKySysVar::kcedGetVar(name, &out, database.get()), KyRb::kNorm);
        // DXFToType maps the returned code to its kind, so real answers read value.real and point
        // answers read the first coordinate.
        return Ky::DXFToType(out.type) == KyRb::kReal ? out.value.real : out.value.point[0];
    };
    struct Case
    {
        const char* name;
        int type;
    };
    const Case cases[] = {{"LTSCALE", KyRb::kReal},  {"CELTSCALE", KyRb::kReal}, {"DIMSCALE", KyRb::kReal},
                          {"USERR1", KyRb::kReal},   {"INSBASE", KyRb::k3dPoint}, {"SNAPUNIT", KyRb::kPoint},
                          {"LASTPOINT", KyRb::kPoint}};
    for (const Case& c : cases) {
        // Each of NaN, +inf and -inf is tried against each name, with the old value read first; a
        // refused set must leave value, log and undo data all unchanged.
        for (const double bad : {nan, inf, -inf}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(bad));
            const double before = readNumber(c.name);
            reactor.heard.clear();
            resbuf value = node(c.type);
            value.value.real = bad;
            // For point kinds the second coordinate is set finite so only one number is bad.
            if (c.type != KyRb::kReal)
                value.value.point[1] = 1.0;
            EXPECT_EQ(CKySysVar::kcedSetVar(c.name, &value, database.get()), KyRb::kError);
            EXPECT_EQ(readNumber(c.name), before);
            EXPECT_TRUE(reactor.heard.empty());
            EXPECT_TRUE(database->undoController()->UndoDataIsEmpty());
        }
    }

    // The database setters report eInvalidInput.
    EXPECT_EQ(database->setLtscale(nan), Kcad::eInvalidInput);
    EXPECT_EQ(database->setCeltscale(-inf), Kcad::eInvalidInput);
    EXPECT_EQ(database->setInsbase(KcGePoint3d(0, nan, 0)), Kcad::eInvalidInput);
    // The store setters return nothing, so their refusal shows only in the unchanged values read
    // afterwards.
    store->SetLTSCALE(inf);
    store->setCeltscale(nan);
    EXPECT_FALSE(store->SetSysVar("DIMSCALE", nan));
    EXPECT_EQ(database->ltscale(), 1.0);
    EXPECT_EQ(database->celtscale(), 1.0);
    EXPECT_EQ(readNumber("DIMSCALE"), 2000.0);
    KcGeMatrix3d bad;
    bad.entry[0][3] = nan;
    // One NaN entry refuses the whole matrix; the default-constructed matrix stays.
    store->setUcsMatrix(bad);
    EXPECT_TRUE(store->getUcsMatrix().isEqualTo(KcGeMatrix3d()));
    EXPECT_TRUE(reactor.heard.empty());

    // The largest finite values are still taken.
    EXPECT_EQ(database->setLtscale(1e308), Kcad::eOk);
    EXPECT_EQ(database->ltscale(), 1e308);
}

TEST_F(SysVarTest, UserVariablesReadBackThroughTheDatabase)
{
    EXPECT_EQ(database->setUseri1(-2), Kcad::eOk);
    EXPECT_EQ(database->useri1(), -2);
    resbuf big = node(KyRb::kLong);
    big.value.longValue = 70000;
    EXPECT_EQ(CKySysVar::kcedSetVar("USERI2", &big, database.get()), KyRb::kNorm);
    // USERI2 keeps 16 bits of the long: 70000 - 65536 = 4464.
    EXPECT_EQ(database->useri2(), 4464);
    EXPECT_EQ(database->setUserr1(2.5), Kcad::eOk);
    EXPECT_EQ(database->userr1(), 2.5);
    EXPECT_EQ(database->setUserr4("abc"), Kcad::eOk);
    EXPECT_EQ(database->users4(), "abc");
}

TEST_F(SysVarTest, EveryUserVariableKeepsWhatItsOwnSetterWrote)
{
    // Each row bundles setter and getter member pointers for one numbered user variable of each
    // kind, called through ->* on the database.
    const struct
    {
        int (KcDbDatabase::*setInteger)(short);
        short (KcDbDatabase::*integer)() const;
        int (KcDbDatabase::*setReal)(double);
        double (KcDbDatabase::*real)() const;
        int (KcDbDatabase::*setText)(const char*);
        KyStringA (KcDbDatabase::*text)() const;
    } users[] = {
        {&KcDbDatabase::setUseri1, &KcDbDatabase::useri1, &KcDbDatabase::setUserr1, &KcDbDatabase::userr1,
         &KcDbDatabase::setUsers1, &KcDbDatabase::users1},
        {&KcDbDatabase::setUseri2, &KcDbDatabase::useri2, &KcDbDatabase::setUserr2, &KcDbDatabase::userr2,
         &KcDbDatabase::setUsers2, &KcDbDatabase::users2},
        {&KcDbDatabase::setUseri3, &KcDbDatabase::useri3, &KcDbDatabase::setUserr3, &KcDbDatabase::userr3,
         &KcDbDatabase::setUsers3, &KcDbDatabase::users3},
        {&KcDbDatabase::setUseri4, &KcDbDatabase::useri4, &KcDbDatabase::setUserr4, &KcDbDatabase::userr4,
         &KcDbDatabase::setUserr4, &KcDbDatabase::users4},
        {&KcDbDatabase::setUseri5, &KcDbDatabase::useri5, &KcDbDatabase::setUserr5, &KcDbDatabase::userr5,
         &KcDbDatabase::setUsers5, &KcDbDatabase::users5},
    };
    // All are written first, so that a setter writing a neighbour shows.
    int number = 1;
    for (const auto& user : users) {
        SCOPED_TRACE(number);
        // Row n gets -100*n, n+0.5 and the text of n, so row 3 expects -300, 3.5 and "3".
        EXPECT_EQ((database.get()->*user.setInteger)(short(-100 * number)), Kcad::eOk);
        EXPECT_EQ((database.get()->*user.setReal)(number + 0.5), Kcad::eOk);
        EXPECT_EQ((database.get()->*user.setText)(std::to_string(number).c_str()), Kcad::eOk);
        ++number;
    }
    number = 1;
    for (const auto& user : users) {
        SCOPED_TRACE(number);
        EXPECT_EQ((database.get()->*user.integer)(), -100 * number);
        EXPECT_EQ((database.get()->*user.real)(), number + 0.5);
        EXPECT_EQ((database.get()->*user.text)(), std::to_string(number));
        ++number;
    }
}
} // namespace
