/*
 * Tests linetype and text style records and the registered application table. A linetype's pattern
 * is driven by setNumDashes and per-dash setters, whose effect shows in the implementation's kind
 * value, the dash lengths and the simple-dash flag. Filing is checked by copying a record through
 * fileThrough and comparing every dash field. The text style tests cover defaults, setters that
 * refuse bad input and keep the old value, and the single byte its flags are written as. The
 * RegAppTable fixture checks case-sensitive lookups and how getAt refuses a record of another
 * class.
 */
#include <gtest/gtest.h>

#include "KcDbLinetypeTableRecordImp.h"
#include "KcDbTextStyleTableRecordImp.h"
#include "KyResbufList.h"
#include "KyTableFixture.h"

namespace
{
// Collects dashLengthAt for each index from 0 up to numDashes, in order.
std::vector<double> lengthsOf(const KcDbLinetypeTableRecord& linetype)
{
    std::vector<double> lengths;
    for (int i = 0; i < linetype.numDashes(); ++i)
        lengths.push_back(linetype.dashLengthAt(i));
    return lengths;
}

// linetypeKind is 3 for a new or dash-less linetype and 0 once it has dashes, as the tests below
// expect.
int kindOf(const KcDbLinetypeTableRecord& linetype)
{
    return linetype.getLinetypeTableRecordImp()->linetypeKind();
}

// Defaults are comments "Continuous", kind 3, no dashes and pattern length 1. setNumDashes(4)
// makes kind 0 with lengths 1, -1, 1, -1 and keeps the pattern length set beforehand. Repeating
// the same count keeps edited lengths, and a count of 0 restores kind 3 and length 1. setComments
// refuses empty and null strings.
TEST(KcDbLinetypeTableRecord, NewLinetypeIsContinuousAndSetNumDashesMakesOrRemovesAPattern)
{
    KcDbLinetypeTableRecord linetype;
    const char* comments = nullptr;
    linetype.comments(comments);
    EXPECT_STREQ(comments, "Continuous");
    EXPECT_EQ(kindOf(linetype), 3);
    EXPECT_EQ(linetype.numDashes(), 0);
    EXPECT_EQ(linetype.patternLength(), 1.0);
    EXPECT_FALSE(linetype.isScaledToFit());

    linetype.setPatternLength(4.0);
    EXPECT_EQ(linetype.setNumDashes(4), Kcad::eOk);
    EXPECT_EQ(kindOf(linetype), 0);
    EXPECT_EQ(lengthsOf(linetype), (std::vector<double>{1, -1, 1, -1}));
    EXPECT_EQ(linetype.patternLength(), 4.0);

    linetype.setDashLengthAt(0, 3.0);
    linetype.setNumDashes(4);
    EXPECT_EQ(linetype.dashLengthAt(0), 3.0) << "the same count changes nothing";

    linetype.setNumDashes(0);
    EXPECT_EQ(linetype.numDashes(), 0);
    EXPECT_EQ(kindOf(linetype), 3);
    EXPECT_EQ(linetype.patternLength(), 1.0);

    EXPECT_EQ(linetype.setComments(""), Kcad::eInvalidInput);
    EXPECT_EQ(linetype.setComments(nullptr), Kcad::eInvalidInput);
    EXPECT_EQ(linetype.setComments("Dashed __ __"), Kcad::eOk);
    linetype.comments(comments);
    EXPECT_STREQ(comments, "Dashed __ __");
}

// A zero length is stored as 1e-10 and turns a text dash back into a plain one, so textAt then
// answers eNotApplicable and nulls its output. A shape number can be set even to 0, and textAt on
// a shape dash is refused too. setTextAt refuses empty, null or out-of-range input.
TEST(KcDbLinetypeTableRecord, DashOperationsChangeKindsAndAnswerNeutralValuesOutsideThePattern)
{
    KcDbLinetypeTableRecord linetype;
    linetype.setNumDashes(3);
    linetype.setTextAt(0, "GAS");
    linetype.setDashLengthAt(0, 0.0);
    EXPECT_EQ(linetype.dashLengthAt(0), 1e-10);
    const char* text = "untouched";
    EXPECT_EQ(linetype.textAt(0, text), Kcad::eNotApplicable) << "setting the length made it plain";
    EXPECT_EQ(text, nullptr);
    linetype.setDashLengthAt(2, -2.5);
    EXPECT_EQ(linetype.dashLengthAt(2), -2.5);

    linetype.setShapeNumberAt(1, 0);
    EXPECT_EQ(linetype.shapeNumberAt(1), 0);
    linetype.setShapeNumberAt(1, 130);
    EXPECT_EQ(linetype.shapeNumberAt(1), 130);
    text = "untouched";
    EXPECT_EQ(linetype.textAt(1, text), Kcad::eNotApplicable);
    EXPECT_EQ(text, nullptr);

    linetype.setTextAt(2, "HW");
    EXPECT_EQ(linetype.setTextAt(2, ""), Kcad::eNotApplicable);
    EXPECT_EQ(linetype.setTextAt(2, nullptr), Kcad::eNotApplicable);
    EXPECT_EQ(linetype.setTextAt(5, "X"), Kcad::eNotApplicable);
    ASSERT_EQ(linetype.textAt(2, text), Kcad::eOk);
    EXPECT_STREQ(text, "HW");

    // For indexes -1 and 3, outside a three-dash pattern, getters answer neutral values: length 0,
    // scale 1, rotation 0, zero offset, not UCS-oriented and a null style. textAt leaves its
    // output untouched here, unlike on a plain dash. Setters change nothing, though
    // setDashLengthAt still answers eOk, as the lengths checked after the loop show.
    for (int bad : {-1, 3}) {
        text = "untouched";
        EXPECT_EQ(linetype.textAt(bad, text), Kcad::eNotApplicable);
        EXPECT_STREQ(text, "untouched");
        EXPECT_EQ(linetype.dashLengthAt(bad), 0.0);
        EXPECT_EQ(linetype.shapeScaleAt(bad), 1.0);
        EXPECT_EQ(linetype.shapeRotationAt(bad), 0.0);
        EXPECT_EQ(linetype.shapeOffsetAt(bad).x, 0.0);
        EXPECT_EQ(linetype.shapeOffsetAt(bad).y, 0.0);
        EXPECT_FALSE(linetype.shapeIsUcsOrientedAt(bad));
        EXPECT_TRUE(linetype.shapeStyleAt(bad).isNull());
        linetype.setShapeScaleAt(bad, 5.0);
        EXPECT_EQ(linetype.setDashLengthAt(bad, 5.0), Kcad::eOk);
    }
    EXPECT_EQ(lengthsOf(linetype), (std::vector<double>{1e-10, -1, -2.5}));

    // The stored dash field is notUcsOriented, so a new dash reads as not UCS-oriented until set.
    EXPECT_FALSE(linetype.shapeIsUcsOrientedAt(0));
    linetype.setShapeIsUcsOrientedAt(0, true);
    EXPECT_TRUE(linetype.shapeIsUcsOrientedAt(0));
}

// The flag is null until a pattern exists and then lives at one address. It is true while every
// dash is plain and false once a dash holds text or a shape. It becomes true again when a length
// makes the text dash plain, or when setNumDashes with a new count rebuilds plain dashes.
TEST(KcDbLinetypeTableRecord, SimpleDashFlagFollowsTextAndShapeDashes)
{
    KcDbLinetypeTableRecord linetype;
    KcDbLinetypeTableRecordImp* imp = linetype.getLinetypeTableRecordImp();
    EXPECT_EQ(imp->simpleDashFlag(), nullptr);
    linetype.setNumDashes(2);
    const bool* simple = imp->simpleDashFlag();
    ASSERT_NE(simple, nullptr);
    EXPECT_TRUE(*simple);
    linetype.setTextAt(1, "GAS");
    EXPECT_FALSE(*imp->simpleDashFlag());
    linetype.setDashLengthAt(1, 0.5);
    EXPECT_TRUE(*imp->simpleDashFlag());
    EXPECT_EQ(imp->simpleDashFlag(), simple) << "the flag stays at one address";

    linetype.setShapeNumberAt(0, 3);
    EXPECT_FALSE(*imp->simpleDashFlag());
    // Replacing a complex pattern by plain dashes makes it simple again.
    linetype.setNumDashes(4);
    EXPECT_TRUE(*imp->simpleDashFlag());
}

class LinetypeFiling : public TablesTest
{
};

// Dash 0 is plain, dash 1 holds the text "GAS" and dash 2 holds shape 131. After a copy filer
// every field of every dash matches, scaled-to-fit survives, the per-dash kinds read 2 for text
// and 3 for shape, and the simple flag is false.
TEST_F(LinetypeFiling, MixedPatternFilesAndReadsBack)
{
    KcDbLinetypeTableRecord source;
    source.setNumDashes(3);
    source.setDashLengthAt(0, 0.75);
    source.setTextAt(1, "GAS");
    source.setDashLengthAt(1, 0.0);
    // The zero length set just above made dash 1 plain, so its text is set again to make it a text
    // dash once more.
    source.setTextAt(1, "GAS");
    source.setShapeNumberAt(2, 131);
    // Any non-null id serves as the shape style here, since the test only checks that filing
    // carries it.
    const KcDbObjectId style = modelSpaceId;
    for (int i : {1, 2}) {
        source.setShapeStyleAt(i, style);
        source.setShapeScaleAt(i, 0.5 * i);
        source.setShapeRotationAt(i, 0.25 * i);
        source.setShapeOffsetAt(i, KcGeVector2d(0.1 * i, -0.2 * i));
    }
    source.setShapeIsUcsOrientedAt(2, true);
    source.setIsScaledToFit(true);
    source.setComments("Gas line");

    KcDbLinetypeTableRecord target;
    ASSERT_EQ(fileThrough(KcDb::kCopyFiler, source, target), Kcad::eOk);
    EXPECT_EQ(kindOf(target), 0);
    EXPECT_TRUE(target.isScaledToFit());
    ASSERT_EQ(target.numDashes(), 3);
    const auto& a = source.getLinetypeTableRecordImp()->pattern().dashes;
    const auto& b = target.getLinetypeTableRecordImp()->pattern().dashes;
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(b[i].kind, a[i].kind) << i;
        EXPECT_EQ(b[i].length, a[i].length) << i;
        EXPECT_EQ(b[i].text, a[i].text) << i;
        EXPECT_EQ(b[i].shapeNumber, a[i].shapeNumber) << i;
        EXPECT_EQ(b[i].style, a[i].style) << i;
        EXPECT_EQ(b[i].scale, a[i].scale) << i;
        EXPECT_EQ(b[i].notUcsOriented, a[i].notUcsOriented) << i;
        EXPECT_EQ(b[i].rotation, a[i].rotation) << i;
        EXPECT_EQ(b[i].offsetX, a[i].offsetX) << i;
        EXPECT_EQ(b[i].offsetY, a[i].offsetY) << i;
    }
    EXPECT_EQ(b[1].kind, 2);
    EXPECT_EQ(b[2].kind, 3);
    EXPECT_FALSE(*target.getLinetypeTableRecordImp()->simpleDashFlag());
}

// A refused setter keeps the old value: after 2.5 and then 0.0 are accepted, -1 is refused and the
// size stays 0. fileName hands back a copy that is freed with kcutDelString. An empty big-font
// name is accepted. Charset and pitch read back as 16-bit signed values: 65535 gives -1, 65536+134
// gives 134, and 134 stays 134.
TEST(KcDbTextStyleTableRecord, NewStyleAndSettersKeepTheirFieldsOnRefusal)
{
    KcDbTextStyleTableRecord style;
    EXPECT_EQ(style.xScale(), 1.0);
    EXPECT_EQ(style.textSize(), 0.0);
    EXPECT_EQ(style.obliquingAngle(), 0.0);
    EXPECT_EQ(style.flagBits(), 0);
    EXPECT_FALSE(style.isVertical());
    EXPECT_FALSE(style.isShapeFile());
    const char* typeface = nullptr;
    bool bold = true;
    bool italic = true;
    int charset = -5;
    int pitch = -5;
    style.font(typeface, bold, italic, charset, pitch);
    EXPECT_STREQ(typeface, "");
    EXPECT_FALSE(bold);
    EXPECT_FALSE(italic);
    EXPECT_EQ(charset, 0);
    EXPECT_EQ(pitch, 0);

    EXPECT_EQ(style.setTextSize(2.5), Kcad::eOk);
    EXPECT_EQ(style.setTextSize(0.0), Kcad::eOk);
    EXPECT_EQ(style.setTextSize(-1.0), Kcad::eInvalidInput);
    EXPECT_EQ(style.textSize(), 0.0);

    EXPECT_EQ(style.setFileName("txt.shx"), Kcad::eOk);
    EXPECT_EQ(style.setFileName(""), Kcad::eInvalidInput);
    EXPECT_EQ(style.setFileName(nullptr), Kcad::eInvalidInput);
    char* copy = nullptr;
    ASSERT_EQ(style.fileName(copy), Kcad::eOk);
    EXPECT_STREQ(copy, "txt.shx");
    Ky::kcutDelString(copy);
    style.setBigFontFileName("hztxt.shx");
    EXPECT_EQ(style.setBigFontFileName(""), Kcad::eOk);
    const char* bigFont = nullptr;
    style.bigFontFileName(bigFont);
    EXPECT_STREQ(bigFont, "");

    const struct
    {
        int given;
        int read;
    } wraps[] = {{65535, -1}, {65536 + 134, 134}, {134, 134}};
    for (const auto& w : wraps) {
        style.setFont("SimSun", true, false, w.given, w.given);
        char* face = nullptr;
        style.font(face, bold, italic, charset, pitch);
        EXPECT_STREQ(face, "SimSun");
        Ky::kcutDelString(face);
        EXPECT_TRUE(bold);
        EXPECT_EQ(charset, w.read) << w.given;
        EXPECT_EQ(pitch, w.read) << w.given;
    }
}

// With shape file, vertical, bold and italic all set, the first byte after the base record fields
// is 0x0F. Reading a record back does not apply the setters' checks, so a negative text size
// survives the copy.
TEST(KcDbTextStyleTableRecord, FlagsFileAsOneByteAndReadingSkipsTheSettersChecks)
{
    KcDbTextStyleTableRecord source;
    source.setIsShapeFile(true);
    source.setIsVertical(true);
    source.setFont("Arial", true, true, 0, 34);
    source.setFlagBits(4);
    source.setObliquingAngle(0.2);
    // Writing the field directly stores a size that setTextSize would refuse.
    source.getTextStyleTableRecordImp()->m_textSize = -3.0;

    KcDbDwgFilerImplement filer(KcDb::kCopyFiler, KcDb::kKyEntityFileVersionCurrent);
    source.dwgOutFields(&filer);
    filer.seek(0, 0);
    // Skip the object fields and the name written before the style's own.
    KcDbTextStyleTableRecord probe;
    // Calling the base class's dwgInFields consumes the object fields and the name, leaving the
    // filer at the style's first byte.
    probe.KcDbSymbolTableRecord::dwgInFields(&filer);
    int8_t first = 0;
    ASSERT_EQ(filer.readInt8(&first), Kcad::eOk);
    EXPECT_EQ(first, 0x0F);

    KcDbTextStyleTableRecord target;
    ASSERT_EQ(fileThrough(KcDb::kCopyFiler, source, target), Kcad::eOk);
    EXPECT_TRUE(target.isShapeFile());
    EXPECT_TRUE(target.isVertical());
    const char* face = nullptr;
    bool bold = false;
    bool italic = false;
    int charset = 0;
    int pitch = 0;
    target.font(face, bold, italic, charset, pitch);
    EXPECT_STREQ(face, "Arial");
    EXPECT_TRUE(bold);
    EXPECT_TRUE(italic);
    EXPECT_EQ(pitch, 34);
    EXPECT_EQ(target.flagBits(), 4);
    EXPECT_EQ(target.obliquingAngle(), 0.2);
    EXPECT_EQ(target.textSize(), -3.0);
}

class RegAppTable : public TablesTest
{
};

// Lookups by name match exact bytes, so "KYWEB" and "kyweb" are not found while "KyWeb" and the id
// are.
TEST_F(RegAppTable, RecordIsFoundByItsExactBytesOnly)
{
    const KcDbObjectId id = addRecord<KcDbRegAppTable>("KyWeb", new KcDbRegAppTableRecord());
    KcDbSymbolTablePointer<KcDbRegAppTable> table(database.get(), KcDb::kForRead);
    ASSERT_EQ(table.m_openStatus, Kcad::eOk);
    EXPECT_TRUE(table.m_pObject->has("KyWeb"));
    EXPECT_FALSE(table.m_pObject->has("KYWEB"));
    EXPECT_TRUE(table.m_pObject->has(id));
    KcDbRegAppTableRecord* record = nullptr;
    ASSERT_EQ(table.m_pObject->getAt("KyWeb", record, KcDb::kForRead), Kcad::eOk);
    record->close();
    EXPECT_EQ(table.m_pObject->getAt("kyweb", record, KcDb::kForRead), Kcad::eKeyNotFound);
}

// The base class's add lets a plain record into the reg-app table. getAt then answers
// eWrongObjectType, nulls its output and closes the record again, so the write open at the end
// succeeds.
TEST_F(RegAppTable, GetAtOfAnEntryOfAnotherClassAnswersWrongTypeWithTheObjectClosed)
{
    auto* plain = new KcDbSymbolTableRecord();
    plain->setName("Plain");
    KcDbObjectId id;
    {
        KcDbSymbolTablePointer<KcDbRegAppTable> table(database.get(), KcDb::kForWrite);
        ASSERT_EQ(table.m_openStatus, Kcad::eOk);
        ASSERT_EQ(table.m_pObject->KcDbSymbolTable::add(id, plain), Kcad::eOk);
        plain->close();
    }
    KcDbSymbolTablePointer<KcDbRegAppTable> table(database.get(), KcDb::kForRead);
    KcDbRegAppTableRecord* record = nullptr;
    EXPECT_EQ(table.m_pObject->getAt("Plain", record, KcDb::kForRead), Kcad::eWrongObjectType);
    EXPECT_EQ(record, nullptr);
    KcDbObjectPointer<KcDbSymbolTableRecord> reopened(id, KcDb::kForWrite);
    EXPECT_EQ(reopened.m_openStatus, Kcad::eOk) << "the record was closed again";
}
} // namespace
