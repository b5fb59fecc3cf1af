/*
 * Tests for the forwarders (KyDxfOpt, KyLibredwgOpt, CKyDwgOpt, CKyArxFileImp, CKyDwbFileImp) and
 * the Ky::IsValid*Module checks, which pass each call to a plug-in registered by a fake from
 * KyFakeFilePlugins.h. A fake registers while it lives, answers with the status it was built with,
 * and logs each call in a KyFakeCall: count, database, file name and the Ky::arxData() read flags
 * seen during the call. With nothing registered, each forwarder gives a fixed fallback instead.
 * The tests also check that the read flags are back to false after every call, and that a
 * forwarder uses the plug-in present when it was constructed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "KcDbDatabase.h"
#include "KyFakeFilePlugins.h"
#include "KyResbufUtils.h"
#include "editor/KyArxInit.h"

namespace
{
// Serves only as an identity, checked to reach the plug-in unchanged; it points to no real
// database.
KcDbDatabase* const kSomeDatabase = reinterpret_cast<KcDbDatabase*>(0x10);

// Wraps a plain number as the content argument of readDwgFile; the tests always pass 0.
Kcad::ReadContent content(int32_t value)
{
    return Kcad::ReadContent(value);
}
} // namespace

// No fake is alive here, so every call takes its fallback: 3 for the DXF and second DWG paths,
// eInvalidInput for the status-returning ones, -2 for PrintPdf and CutDwg, false for the boolean
// ones.
TEST(PlugInForwarders, WithNothingRegisteredEveryForwarderAnswersThree)
{
    EXPECT_FALSE(Ky::IsValidDxfModule());
    EXPECT_FALSE(Ky::IsValidDwgModule());
    EXPECT_FALSE(Ky::IsValidLibreDwgModule());
    EXPECT_EQ(KyDxfOpt().readDxfFile(kSomeDatabase, "a.dxf"), 3);
    EXPECT_EQ(KyLibredwgOpt().readDwgFile(kSomeDatabase, "a.dwg"), 3);
    CKyDwgOpt dwg;
    EXPECT_FALSE(dwg.IsValid());
    EXPECT_EQ(dwg.readDwgFile(kSomeDatabase, "a.dwg", 1, true, "t", content(0), nullptr, nullptr), Kcad::eInvalidInput);
    EXPECT_EQ(dwg.saveAs(kSomeDatabase, "a.dwg", nullptr, "t", KcDb::KcDbDwgVersion(0), KcDb::SaveType(0)),
              Kcad::eInvalidInput);
    EXPECT_EQ(KyDxfOpt().writeDxfFile(kSomeDatabase, "a.dxf"), 3);
    EXPECT_EQ(KyLibredwgOpt().writeDwgFile(kSomeDatabase, "a.dwg"), 3);
    EXPECT_FALSE(dwg.ImportDWF(kSomeDatabase, "a.dwf", nullptr));
    EXPECT_EQ(dwg.PrintPdf(nullptr), -2);
    EXPECT_EQ(dwg.CutDwg(kSomeDatabase, nullptr), -2);
    EXPECT_FALSE(dwg.ExportPdf(kSomeDatabase, "a.pdf", "", "", "", "", "", 1.0, 1.0, false, nullptr));
    // The matrix fallback is the identity, whatever normal is given.
    EXPECT_EQ(dwg.GetOCSToWCSMatrix(KcGeVector3d(0, 1, 0)), KcGeMatrix3d::kIdentity);
    CKyArxFileImp file;
    EXPECT_FALSE(file.IsValid());
    EXPECT_EQ(file.read(kSomeDatabase, "a.kyweb", nullptr, nullptr), Kcad::eInvalidInput);
    EXPECT_EQ(file.write(kSomeDatabase, "a.kyweb", nullptr, 0, nullptr, false, nullptr, nullptr), Kcad::eInvalidInput);
    CKyDwbFileImp outside;
    EXPECT_FALSE(outside.IsValid());
    EXPECT_EQ(outside.Read(kSomeDatabase, "a.dwb", nullptr, nullptr), Kcad::eInvalidInput);
    EXPECT_EQ(outside.saveAs(kSomeDatabase, "a.dwb", nullptr, 0, nullptr, false, nullptr, nullptr),
              Kcad::eInvalidInput);
    // Without a plug-in nothing is marked as a plug-in read.
    EXPECT_FALSE(Ky::arxData().calledFromRead);
}

// The fakes register on construction and withdraw on destruction, so closing this scope must turn
// every validity test back to false.
TEST(PlugInForwarders, RegistrationIsSeenByTheValidityTestsAndWithdrawn)
{
    {
        KyFakeDxf dxf;
        KyFakeSecondDwgReader second;
        KyFakeDwg dwg;
        EXPECT_TRUE(Ky::IsValidDxfModule());
        EXPECT_TRUE(Ky::IsValidLibreDwgModule());
        EXPECT_TRUE(Ky::IsValidDwgModule());
        // The DWG fake is reachable through the shared arx data, not only through the validity
        // test.
        EXPECT_EQ(Ky::arxData().dwgInterface, &dwg);
    }
    EXPECT_FALSE(Ky::IsValidDxfModule());
    EXPECT_FALSE(Ky::IsValidLibreDwgModule());
    EXPECT_FALSE(Ky::IsValidDwgModule());
}

// Each fake is built with a distinct answer (3, 7, 9, 11, 13) so that a status taken from the
// wrong plug-in would show.
TEST(PlugInForwarders, ReadsRunAsPluginReadsAndTheFlagsComeBackAfterwards)
{
    KyFakeDxf dxf(3);
    KyFakeSecondDwgReader second(7);
    KyFakeDwg dwg(Kcad::ErrorStatus(9));
    KyFakeFileFormat file(Kcad::ErrorStatus(11));
    KyFakeDwbFile outside(Kcad::ErrorStatus(13));
    // Makes the fake's DWF import report success, so ImportDWF's true comes from the plug-in.
    dwg.conversionAnswer = true;

    EXPECT_EQ(KyDxfOpt().readDxfFile(kSomeDatabase, "a.dxf"), 3);
    EXPECT_TRUE(CKyDwgOpt().ImportDWF(kSomeDatabase, "e.dwf", nullptr));
    EXPECT_EQ(CKyDwbFileImp().Read(kSomeDatabase, "f.dwb", nullptr, nullptr), 13);
    EXPECT_EQ(KyLibredwgOpt().readDwgFile(kSomeDatabase, "b.dwg"), 7);
    EXPECT_EQ(CKyDwgOpt().readDwgFile(kSomeDatabase, "c.dwg", 0, false, nullptr, content(0), nullptr, nullptr), 9);
    EXPECT_EQ(CKyArxFileImp().read(kSomeDatabase, "d.kyweb", nullptr, nullptr), 11);

    // The flags as the fake saw them during its call: a plug-in read, custom-entity relations off,
    // interior operation.
    const KyReadFlagsSeen allThree{true, true, true};
    const struct
    {
        const char* name;
        const KyFakeCall& call;
        KyReadFlagsSeen expected;
    } cases[] = {
        {"dxf", dxf.reads, allThree},
        {"second reader", second.reads, allThree},
        {"dwg", dwg.reads, allThree},
        // The own and outside formats' reads are not interior operations.
        {"own format", file.reads, {true, true, false}},
        {"outside format", outside.reads, {true, true, false}},
        // A DWF import leaves custom-entity relations on.
        {"dwf import", dwg.imports, {true, false, true}},
    };
    for (const auto& c : cases) {
        // Labels any failure in the loop with the case's name.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call.count, 1);
        EXPECT_EQ(c.call.database, kSomeDatabase);
        EXPECT_EQ(c.call.flags.calledFromRead, c.expected.calledFromRead);
        EXPECT_EQ(c.call.flags.noCustomEntityRelations, c.expected.noCustomEntityRelations);
        EXPECT_EQ(c.call.flags.interior, c.expected.interior);
    }
    EXPECT_EQ(dxf.reads.fileName, "a.dxf");
    EXPECT_EQ(second.reads.fileName, "b.dwg");
    EXPECT_EQ(dwg.reads.fileName, "c.dwg");
    EXPECT_EQ(file.reads.fileName, "d.kyweb");
    // After all six calls the shared flags must be restored, not left as the last read set them.
    EXPECT_FALSE(Ky::arxData().calledFromRead);
    EXPECT_FALSE(Ky::arxData().customEntityRelationDisabled);
    EXPECT_FALSE(Ky::arxData().interiorOperation);
}

// Every argument given to the forwarder must arrive at the fake as it was, including a negative
// hash and the extents pointer.
TEST(PlugInForwarders, SavesPassEveryArgumentAndTheStatusUnchanged)
{
    KyFakeDwg dwg(Kcad::ErrorStatus(5));
    KyFakeFileFormat file(Kcad::ErrorStatus(6));
    int data = 0;
    int user = 0;
    KcDbExtents box(KcGePoint3d(1, 2, 3), KcGePoint3d(4, 5, 6));

    EXPECT_EQ(CKyDwgOpt().saveAs(kSomeDatabase, "s.dwg", &data, "txt", KcDb::KcDbDwgVersion(27), KcDb::SaveType(1)),
              5);
    EXPECT_EQ(CKyArxFileImp().write(kSomeDatabase, "s.kyweb", "x", -17, &box, true, &user, nullptr), 6);

    EXPECT_EQ(dwg.saves.fileName, "s.dwg");
    EXPECT_EQ(dwg.saveData, &data);
    EXPECT_EQ(dwg.saveText, "txt");
    EXPECT_EQ(dwg.saveVersion, 27);
    EXPECT_EQ(dwg.saveKind, 1);
    // Saves are not plug-in reads.
    EXPECT_FALSE(dwg.saves.flags.calledFromRead);
    EXPECT_EQ(file.writes.fileName, "s.kyweb");
    EXPECT_EQ(file.writeHash, -17);
    // Stops the test here if the fake saw no extents, since the next check reads them.
    ASSERT_TRUE(file.hadExtents);
    EXPECT_EQ(file.writtenExtents.maxPoint(), KcGePoint3d(4, 5, 6));
    EXPECT_TRUE(file.writeFlag);
    EXPECT_EQ(file.writeUserData, &user);
}

// Forwarders built before any fake exists keep answering with the fallbacks, even after fakes
// register.
TEST(PlugInForwarders, AForwarderKeepsThePluginOfItsConstruction)
{
    KyDxfOpt before;
    CKyDwgOpt dwgBefore;
    KyFakeDxf dxf;
    KyFakeDwg dwg;
    // Returns the fallback 3 and never reaches the DXF fake, as its call count of 0 confirms.
    EXPECT_EQ(before.readDxfFile(kSomeDatabase, "a.dxf"), 3);
    EXPECT_FALSE(dwgBefore.IsValid());
    EXPECT_EQ(dxf.reads.count, 0);
    // A forwarder made after registration reaches the fake, which answers 0 by default.
    EXPECT_EQ(KyDxfOpt().readDxfFile(kSomeDatabase, "a.dxf"), 0);
    EXPECT_EQ(dxf.reads.count, 1);
    EXPECT_TRUE(CKyDwgOpt().IsValid());
}

// Writes, PDF work, cutting and the matrix are forwarded with the fake's answer untouched.
TEST(PlugInForwarders, WritesAndTheOtherDwgOperationsPassTheirAnswersUnchanged)
{
    KyFakeDxf dxf(4);
    KyFakeSecondDwgReader second(6);
    KyFakeDwg dwg(Kcad::ErrorStatus(7));
    KyFakeDwbFile outside(Kcad::ErrorStatus(8));
    dwg.conversionAnswer = true;

    EXPECT_EQ(KyDxfOpt().writeDxfFile(kSomeDatabase, "w.dxf"), 4);
    EXPECT_EQ(KyLibredwgOpt().writeDwgFile(kSomeDatabase, "w.dwg"), 6);
    EXPECT_EQ(CKyDwbFileImp().saveAs(kSomeDatabase, "w.dwb", nullptr, 21, nullptr, false, nullptr, nullptr), 8);
    // All three writes run without the read flags set, unlike reads.
    for (const KyFakeCall* write : {&dxf.writes, &second.writes, &outside.saves}) {
        EXPECT_EQ(write->count, 1);
        EXPECT_EQ(write->database, kSomeDatabase);
        // Writes are not plug-in reads.
        EXPECT_FALSE(write->flags.calledFromRead);
        EXPECT_FALSE(write->flags.interior);
    }
    EXPECT_EQ(dxf.writes.fileName, "w.dxf");
    EXPECT_EQ(dxf.reads.count, 0);
    EXPECT_EQ(second.writes.fileName, "w.dwg");
    EXPECT_EQ(outside.saveHash, 21);

    CKyDwgOpt forwarder;
    // 107 and 207 are the fake's own answers, distinct from the fallback -2.
    EXPECT_EQ(forwarder.PrintPdf(nullptr), 107);
    EXPECT_EQ(forwarder.CutDwg(kSomeDatabase, nullptr), 207);
    EXPECT_TRUE(forwarder.ExportPdf(kSomeDatabase, "p.pdf", "", "", "", "note", "", 420.0, 297.0, true, nullptr));
    EXPECT_EQ(dwg.exports.fileName, "p.pdf");
    EXPECT_EQ(dwg.exportText, "note");
    EXPECT_EQ(dwg.exportWidth, 420.0);
    EXPECT_EQ(dwg.exportHeight, 297.0);
    EXPECT_TRUE(dwg.exportFlag);
    const KcGeMatrix3d matrix = forwarder.GetOCSToWCSMatrix(KcGeVector3d(1, 2, 3));
    // The fake builds its matrix from the normal, so a translation of (1, 2, 3) shows the vector
    // reached it.
    EXPECT_EQ(matrix.translation(), KcGeVector3d(1, 2, 3));
}

// The plug-in's group-code typing must agree with the engine's for ordinary, large and negative
// codes.
TEST(PlugInForwarders, TheDxfPlugInLearnsGroupCodeTypesAndSystemVariableNames)
{
    const struct
    {
        int code;
    } codes[] = {{10}, {40}, {70}, {1}, {2}, {90}, {310}, {1004}, {5000}, {-1}};
    for (const auto& c : codes)
        EXPECT_EQ(IKyDxf::DXFToType(c.code), Ky::DXFToType(c.code)) << c.code;
    // A fixed point of the mapping: code 10 gives 5009.
    EXPECT_EQ(IKyDxf::DXFToType(10), 5009);

    // The arx layer must be set up around the database's lifetime; the inner scope destroys the
    // database before UnInitArx.
    Ky::InitArx();
    std::vector<KyStringA> names{KyStringA("KEPT")};
    {
        KcDbDatabase database;
        IKyDxf::GetAllSysVarName(names, &database);
    }
    Ky::UnInitArx();
    ASSERT_GT(names.size(), 2u);
    // Appended after what the list held.
    EXPECT_EQ(names.front(), KyStringA("KEPT"));
    EXPECT_NE(std::find(names.begin(), names.end(), KyStringA("CLAYER")), names.end());
    const size_t count = names.size();
    // With no database, nothing is added to the list.
    IKyDxf::GetAllSysVarName(names, nullptr);
    EXPECT_EQ(names.size(), count);
}
