#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "KyEngineFixture.h"
#include "KcDbDatabase.h"
#include "KcDbLinetypeTableRecord.h"
#include "KcDbSymbolTableIterator.h"
#include "KcDbTextStyleTable.h"
#include "KcDbTextStyleTableRecord.h"
#include "KernelData.h"
#include "KyLinetypeDefinition.h"
#include "KyTestSupport.h"

namespace
{
using LinetypeDefinition = EngineTest;

const double kPi = 3.14159265358979323846;

TEST_F(LinetypeDefinition, BracketsGoOnTheDashBeforeThem)
{
    KcDbDatabase database;
    KcDbObjectId standard;
    {
        KcDbSymbolTablePointer<KcDbTextStyleTable> styles(&database, KcDb::kForRead);
        ASSERT_EQ(styles.m_openStatus, Kcad::eOk);
        styles.m_pObject->getAt("Standard", standard);
    }
    std::unique_ptr<KcDbLinetypeTableRecord> linetype(Ky::CreateLinetypeRecord(
        ".5,-.25,[\"AB\", Standard,S=.1,R=90,X=-0.1,Y=-.05],-.25", &database));
    ASSERT_TRUE(linetype);
    ASSERT_EQ(linetype->numDashes(), 3);
    EXPECT_DOUBLE_EQ(linetype->dashLengthAt(0), 0.5);
    EXPECT_DOUBLE_EQ(linetype->dashLengthAt(1), -0.25);
    EXPECT_DOUBLE_EQ(linetype->dashLengthAt(2), -0.25);
    const char* text = nullptr;
    ASSERT_EQ(linetype->textAt(1, text), Kcad::eOk);
    EXPECT_STREQ(text, "AB");
    EXPECT_EQ(linetype->shapeStyleAt(1), standard);
    EXPECT_DOUBLE_EQ(linetype->shapeScaleAt(1), 0.1);
    EXPECT_NEAR(linetype->shapeRotationAt(1), kPi / 2.0, 1e-15);
    EXPECT_EQ(linetype->shapeOffsetAt(1), KcGeVector2d(-0.1, -0.05));
    EXPECT_FALSE(linetype->shapeIsUcsOrientedAt(1));
}

TEST_F(LinetypeDefinition, EdgesOfThePatternLine)
{
    KcDbDatabase database;
    // A bracket before any dash makes an element of length 0.
    std::unique_ptr<KcDbLinetypeTableRecord> leading(Ky::CreateLinetypeRecord("[\"T\",Standard],1", &database));
    ASSERT_TRUE(leading);
    ASSERT_EQ(leading->numDashes(), 2);
    const char* text = nullptr;
    ASSERT_EQ(leading->textAt(0, text), Kcad::eOk);
    EXPECT_STREQ(text, "T");
    EXPECT_DOUBLE_EQ(leading->dashLengthAt(1), 1.0);

    // A closed bracket that ends the line still belongs to its dash.
    std::unique_ptr<KcDbLinetypeTableRecord> trailing(
        Ky::CreateLinetypeRecord("1,[\"E\",Standard,S=2]", &database));
    ASSERT_TRUE(trailing);
    ASSERT_EQ(trailing->numDashes(), 1);
    ASSERT_EQ(trailing->textAt(0, text), Kcad::eOk);
    EXPECT_STREQ(text, "E");

    // The letter of a file's "A," line reads as a dash of length 0.
    std::unique_ptr<KcDbLinetypeTableRecord> lettered(Ky::CreateLinetypeRecord("A,,2", &database));
    ASSERT_TRUE(lettered);
    ASSERT_EQ(lettered->numDashes(), 2);
    EXPECT_DOUBLE_EQ(lettered->dashLengthAt(1), 2.0);

    EXPECT_EQ(Ky::CreateLinetypeRecord("1,[\"T\",Standard,U=0],1", &database), nullptr);
    EXPECT_EQ(Ky::CreateLinetypeRecord("", &database), nullptr);
    EXPECT_EQ(Ky::CreateLinetypeRecord(nullptr, &database), nullptr);
}

// The text style records of `database` that are shape files, in table order.
std::vector<KcDbObjectId> shapeFileStyles(KcDbDatabase& database)
{
    std::vector<KcDbObjectId> ids;
    KcDbSymbolTablePointer<KcDbTextStyleTable> styles(&database, KcDb::kForRead);
    KcDbTextStyleTableIterator* walk = nullptr;
    if (styles.m_openStatus != Kcad::eOk || styles.m_pObject->newIterator(walk) != Kcad::eOk)
        return ids;
    std::unique_ptr<KcDbTextStyleTableIterator> owned(walk);
    for (; !walk->done(); walk->step()) {
        KcDbObjectId id;
        walk->getRecordId(id);
        KcDbSymbolTableRecordPointer<KcDbTextStyleTableRecord> style(id, KcDb::kForRead);
        if (style.m_openStatus == Kcad::eOk && style.m_pObject->isShapeFile())
            ids.push_back(id);
    }
    return ids;
}

TEST_F(LinetypeDefinition, ShapeBracketsFindTheirShapeFileStyleOrMakeIt)
{
    const std::string data = sharedDataFolder();
    if (data.empty())
        GTEST_SKIP() << "../shared/data is absent: the real shape file is not there";
    std::filesystem::create_directories(Ky::GetShxFileDir());
    std::filesystem::copy_file(data + "fonts/shx/ltypeshp.shx", std::string(Ky::GetShxFileDir()) + "/ltypeshp.shx",
                               std::filesystem::copy_options::overwrite_existing);
    KcDbDatabase database;
    ASSERT_TRUE(shapeFileStyles(database).empty());

    std::unique_ptr<KcDbLinetypeTableRecord> linetype(
        Ky::CreateLinetypeRecord(".5,-.2,[BOX,ltypeshp.shx,x=-.1,s=.1],-.1,1", &database));
    ASSERT_TRUE(linetype);
    ASSERT_EQ(linetype->numDashes(), 4);
    EXPECT_DOUBLE_EQ(linetype->dashLengthAt(1), -0.2);
    EXPECT_EQ(linetype->shapeNumberAt(1), 132) << "BOX in ltypeshp.shx";
    EXPECT_DOUBLE_EQ(linetype->shapeScaleAt(1), 0.1);
    EXPECT_EQ(linetype->shapeOffsetAt(1), KcGeVector2d(-0.1, 0));
    EXPECT_DOUBLE_EQ(linetype->dashLengthAt(3), 1.0);
    const std::vector<KcDbObjectId> made = shapeFileStyles(database);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(linetype->shapeStyleAt(1), made[0]);
    {
        KcDbSymbolTableRecordPointer<KcDbTextStyleTableRecord> style(made[0], KcDb::kForRead);
        const char* file = nullptr;
        ASSERT_EQ(style.m_pObject->fileName(file), Kcad::eOk);
        EXPECT_STREQ(file, "ltypeshp.shx");
    }

    // The style is found again, whatever the case of the file name.
    std::unique_ptr<KcDbLinetypeTableRecord> again(
        Ky::CreateLinetypeRecord("1,[BOX,LTYPESHP.SHX,S=1]", &database));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->shapeStyleAt(0), made[0]);
    EXPECT_EQ(shapeFileStyles(database).size(), 1u);

    // A shape that the file does not have keeps shape 0: the dash stays plain.
    std::unique_ptr<KcDbLinetypeTableRecord> missing(
        Ky::CreateLinetypeRecord("1,[NOSUCHSHAPE,ltypeshp.shx,S=1],-1", &database));
    ASSERT_TRUE(missing);
    ASSERT_EQ(missing->numDashes(), 2);
    EXPECT_EQ(missing->shapeNumberAt(0), 0);
    EXPECT_DOUBLE_EQ(missing->dashLengthAt(0), 1.0);
}
} // namespace
