#include <gtest/gtest.h>

#include "KyFakeFilePlugins.h"

namespace
{
KcDbDatabase* const kSomeDatabase = reinterpret_cast<KcDbDatabase*>(0x10);

Kcad::ReadContent content(int32_t value)
{
    return Kcad::ReadContent(value);
}
} // namespace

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
    CKyArxFileImp file;
    EXPECT_FALSE(file.IsValid());
    EXPECT_EQ(file.read(kSomeDatabase, "a.kyweb", nullptr, nullptr), Kcad::eInvalidInput);
    EXPECT_EQ(file.write(kSomeDatabase, "a.kyweb", nullptr, 0, nullptr, false, nullptr, nullptr), Kcad::eInvalidInput);
    // Without a plug-in nothing is marked as a plug-in read.
    EXPECT_FALSE(Ky::arxData().calledFromRead);
}

TEST(PlugInForwarders, RegistrationIsSeenByTheValidityTestsAndWithdrawn)
{
    {
        KyFakeDxf dxf;
        KyFakeSecondDwgReader second;
        KyFakeDwg dwg;
        EXPECT_TRUE(Ky::IsValidDxfModule());
        EXPECT_TRUE(Ky::IsValidLibreDwgModule());
        EXPECT_TRUE(Ky::IsValidDwgModule());
        EXPECT_EQ(Ky::arxData().dwgInterface, &dwg);
    }
    EXPECT_FALSE(Ky::IsValidDxfModule());
    EXPECT_FALSE(Ky::IsValidLibreDwgModule());
    EXPECT_FALSE(Ky::IsValidDwgModule());
}

TEST(PlugInForwarders, ReadsRunAsPluginReadsAndTheFlagsComeBackAfterwards)
{
    KyFakeDxf dxf(3);
    KyFakeSecondDwgReader second(7);
    KyFakeDwg dwg(Kcad::ErrorStatus(9));
    KyFakeFileFormat file(Kcad::ErrorStatus(11));

    EXPECT_EQ(KyDxfOpt().readDxfFile(kSomeDatabase, "a.dxf"), 3);
    EXPECT_EQ(KyLibredwgOpt().readDwgFile(kSomeDatabase, "b.dwg"), 7);
    EXPECT_EQ(CKyDwgOpt().readDwgFile(kSomeDatabase, "c.dwg", 0, false, nullptr, content(0), nullptr, nullptr), 9);
    EXPECT_EQ(CKyArxFileImp().read(kSomeDatabase, "d.kyweb", nullptr, nullptr), 11);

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
        // The own format's read is not an interior operation.
        {"own format", file.reads, {true, true, false}},
    };
    for (const auto& c : cases) {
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
    EXPECT_FALSE(Ky::arxData().calledFromRead);
    EXPECT_FALSE(Ky::arxData().customEntityRelationDisabled);
    EXPECT_FALSE(Ky::arxData().interiorOperation);
}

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
    ASSERT_TRUE(file.hadExtents);
    EXPECT_EQ(file.writtenExtents.maxPoint(), KcGePoint3d(4, 5, 6));
    EXPECT_TRUE(file.writeFlag);
    EXPECT_EQ(file.writeUserData, &user);
}

TEST(PlugInForwarders, AForwarderKeepsThePluginOfItsConstruction)
{
    KyDxfOpt before;
    CKyDwgOpt dwgBefore;
    KyFakeDxf dxf;
    KyFakeDwg dwg;
    EXPECT_EQ(before.readDxfFile(kSomeDatabase, "a.dxf"), 3);
    EXPECT_FALSE(dwgBefore.IsValid());
    EXPECT_EQ(dxf.reads.count, 0);
    EXPECT_EQ(KyDxfOpt().readDxfFile(kSomeDatabase, "a.dxf"), 0);
    EXPECT_EQ(dxf.reads.count, 1);
    EXPECT_TRUE(CKyDwgOpt().IsValid());
}
