/*
 * Tests how Ky::CreateLinetypeRecord turns one linetype pattern line into a linetype record. It
 * covers dash lengths, text and shape brackets with their style, scale, rotation and offsets, edge
 * cases of the line, numbers under a decimal-comma locale, and every pattern of two shared
 * linetype files. Helpers list a database's shape-file text styles in table order, describe every
 * dash of a record as a single text for comparison, and split a file's pattern lines into dashes
 * and brackets, so the expected counts come from the file itself. Tests that need the real shape
 * or linetype files skip when the shared data folder is absent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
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
#include "platform/KyCLocale.h"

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
        // The id of Standard, which a bracket naming Standard must resolve to.
        styles.m_pObject->getAt("Standard", standard);
    }
    // .5, -.25 and -.25 are the three dashes, and the bracket attaches to dash 1. R=90 is given in
    // degrees and read back as pi/2 radians; S, X and Y give the scale and the offset.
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
    // The bracket makes dash 0 with length 0, so the 1 becomes dash 1.
    ASSERT_EQ(leading->numDashes(), 2);
    const char* text = nullptr;
    ASSERT_EQ(leading->textAt(0, text), Kcad::eOk);
    EXPECT_STREQ(text, "T");
    EXPECT_DOUBLE_EQ(leading->dashLengthAt(1), 1.0);

    // A closed bracket that ends the line still belongs to its dash.
    std::unique_ptr<KcDbLinetypeTableRecord> trailing(
        Ky::CreateLinetypeRecord("1,[\"E\",Standard,S=2]", &database));
    ASSERT_TRUE(trailing);
    // Only one dash: the bracket adds none and sits on dash 0.
    ASSERT_EQ(trailing->numDashes(), 1);
    ASSERT_EQ(trailing->textAt(0, text), Kcad::eOk);
    EXPECT_STREQ(text, "E");

    // A space between the closing bracket and the next comma hides nothing.
    std::unique_ptr<KcDbLinetypeTableRecord> spaced(
        Ky::CreateLinetypeRecord(".5,[\"T\",Standard,S=2] ,1", &database));
    // The space after ] does not stop the bracket's S=2 from being read, and the 1 still becomes a
    // dash of its own.
    ASSERT_TRUE(spaced);
    ASSERT_EQ(spaced->numDashes(), 2);
    ASSERT_EQ(spaced->textAt(0, text), Kcad::eOk);
    EXPECT_STREQ(text, "T");
    EXPECT_DOUBLE_EQ(spaced->shapeScaleAt(0), 2.0);
    EXPECT_DOUBLE_EQ(spaced->dashLengthAt(1), 1.0);

    // The letter of a file's "A," line reads as a dash of length 0.
    std::unique_ptr<KcDbLinetypeTableRecord> lettered(Ky::CreateLinetypeRecord("A,,2", &database));
    ASSERT_TRUE(lettered);
    // The empty item between the commas adds no dash, so 2.0 lands at index 1.
    ASSERT_EQ(lettered->numDashes(), 2);
    EXPECT_DOUBLE_EQ(lettered->dashLengthAt(1), 2.0);

    // A bracket with U=0, an empty line and a null pointer all give no record.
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
    // A table or an iterator that fails to open gives an empty list.
    if (styles.m_openStatus != Kcad::eOk || styles.m_pObject->newIterator(walk) != Kcad::eOk)
        return ids;
    // The unique_ptr deletes the iterator on every return path that follows.
    std::unique_ptr<KcDbTextStyleTableIterator> owned(walk);
    for (; !walk->done(); walk->step()) {
        KcDbObjectId id;
        walk->getRecordId(id);
        KcDbSymbolTableRecordPointer<KcDbTextStyleTableRecord> style(id, KcDb::kForRead);
        // Records that fail to open are skipped.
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
    // overwrite_existing, since an earlier test may already have copied the file into the same
    // folder.
    std::filesystem::create_directories(Ky::GetShxFileDir());
    std::filesystem::copy_file(data + "fonts/shx/ltypeshp.shx", std::string(Ky::GetShxFileDir()) + "/ltypeshp.shx",
                               std::filesystem::copy_options::overwrite_existing);
    KcDbDatabase database;
    // A new database has no shape-file style, so the style found later was made by
    // CreateLinetypeRecord.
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
    // Still one style: finding it again makes no second.
    EXPECT_EQ(shapeFileStyles(database).size(), 1u);

    // A shape that the file does not have keeps shape 0: the dash stays plain.
    std::unique_ptr<KcDbLinetypeTableRecord> missing(
        Ky::CreateLinetypeRecord("1,[NOSUCHSHAPE,ltypeshp.shx,S=1],-1", &database));
    ASSERT_TRUE(missing);
    ASSERT_EQ(missing->numDashes(), 2);
    EXPECT_EQ(missing->shapeNumberAt(0), 0);
    EXPECT_DOUBLE_EQ(missing->dashLengthAt(0), 1.0);
}
// Every field of every dash of `linetype`, as text; "null" for none.
std::string describeLinetype(const KcDbLinetypeTableRecord* linetype)
{
    if (!linetype)
        return "null";
    std::ostringstream text;
    // 17 significant digits, so any difference in a double shows up in the text.
    text.precision(17);
    for (int i = 0; i < linetype->numDashes(); ++i) {
        const char* shown = nullptr;
        linetype->textAt(i, shown);
        const KcGeVector2d offset = linetype->shapeOffsetAt(i);
        text << linetype->dashLengthAt(i) << "|" << (shown ? shown : "") << "|" << linetype->shapeNumberAt(i) << "|"
             << linetype->shapeScaleAt(i) << "|" << linetype->shapeRotationAt(i) << "|" << offset.x << ","
             << offset.y << "|" << linetype->shapeStyleAt(i).isNull() << ";";
    }
    return text.str();
}

TEST_F(LinetypeDefinition, NumbersReadTheSameUnderADecimalCommaLocale)
{
    // The edge cases of the earlier tests, including the failing U=0 line, whose null record is
    // described as "null".
    const char* const definitions[] = {
        ".5,-.25",
        ".5,-.25,[\"AB\", Standard,S=.1,R=90,X=-0.1,Y=-.05],-.25",
        "[\"T\",Standard],1",
        "1,[\"E\",Standard,S=2]",
        ".5,[\"T\",Standard,S=2] ,1",
        "A,,2.75",
        "1,[\"T\",Standard,U=0],1",
    };
    KcDbDatabase database;
    std::vector<std::string> plain;
    for (const char* definition : definitions) {
        std::unique_ptr<KcDbLinetypeTableRecord> linetype(Ky::CreateLinetypeRecord(definition, &database));
        // Each line is described first under the current locale and again under a decimal-comma
        // locale; the two texts must match.
        plain.push_back(describeLinetype(linetype.get()));
    }
    DecimalCommaLocale comma;
    // Without such a locale the test skips after the plain pass.
    if (!comma.active())
        GTEST_SKIP() << "the system has no locale with a decimal comma";
    for (size_t i = 0; i < plain.size(); ++i) {
        SCOPED_TRACE(definitions[i]);
        std::unique_ptr<KcDbLinetypeTableRecord> linetype(Ky::CreateLinetypeRecord(definitions[i], &database));
        EXPECT_EQ(describeLinetype(linetype.get()), plain[i]);
    }
}

// One pattern line of a linetype file with what its items say: the dashes
// (items outside brackets, the leading "A" one of them) and, for each
// bracket, the dash it goes on and its first item.
struct LinetypeFileEntry
{
    std::string name;
    std::string pattern;
    int dashes = 0;
    std::vector<std::pair<int, std::string>> brackets;
};

std::vector<LinetypeFileEntry> readLinetypeFile(const std::string& path)
{
    std::vector<LinetypeFileEntry> entries;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        // Only a line that starts with * begins an entry, and the line after it is the entry's
        // pattern.
        if (line.empty() || line[0] != '*')
            continue;
        LinetypeFileEntry entry;
        // The name runs from after the * to the first comma; with no comma, find returns npos, and
        // npos - 1 as the length takes the rest of the line.
        entry.name = line.substr(1, line.find(',') - 1);
        if (!std::getline(file, entry.pattern))
            break;
        // A CR left by a CRLF file is dropped, so the last item compares cleanly.
        if (!entry.pattern.empty() && entry.pattern.back() == '\r')
            entry.pattern.pop_back();
        bool inBracket = false;
        std::stringstream items(entry.pattern);
        std::string item;
        // Items are split at every comma, so a bracket's items arrive one at a time; inBracket
        // carries over until an item ends in ].
        while (std::getline(items, item, ',')) {
            if (!inBracket && !item.empty() && item[0] == '[') {
                // The bracket goes on the dash counted last. For A,.5,["T",S],-.2 it gets dash 1
                // and the item "T" with its quotes, since substr(1) drops only the [.
                entry.brackets.emplace_back(entry.dashes - 1, item.substr(1));
                // A one-item bracket such as [X] closes at once.
                inBracket = item.back() != ']';
            } else if (inBracket) {
                inBracket = item.back() != ']';
            } else {
                // Every item outside brackets counts as a dash, the leading A included, since
                // CreateLinetypeRecord reads A as a dash of length 0.
                ++entry.dashes;
            }
        }
        entries.push_back(entry);
    }
    return entries;
}

TEST_F(LinetypeDefinition, EveryDefinitionOfTheSharedLinetypeFilesGivesItsRecord)
{
    const std::string data = sharedDataFolder();
    if (data.empty())
        GTEST_SKIP() << "../shared/data is absent: the real linetype files are not there";
    ScratchFolder engine;
    // Points the engine at a scratch folder, so the shx folder starts empty and receives only the
    // copied ltypeshp.shx, with no qcadshp.shx.
    Ky::SetDllPath(engine.path().c_str());
    // rfind with position 0 checks that the shx folder path starts with the scratch path.
    ASSERT_EQ(std::string(Ky::GetShxFileDir()).rfind(engine.path(), 0), 0u)
        << "the font folder was fixed before this test";
    std::filesystem::create_directories(Ky::GetShxFileDir());
    std::filesystem::copy_file(data + "fonts/shx/ltypeshp.shx", std::string(Ky::GetShxFileDir()) + "/ltypeshp.shx");

    // The shape numbers of the file's own entries; shapes it lacks keep 0.
    const std::map<std::string, int> shapeNumbers = {
        {"TRACK1", 130}, {"ZIG", 131}, {"BOX", 132}, {"CIRC1", 133}, {"BAT", 134},
    };
    // The scale and offsets the GAS and HW texts carry in each file.
    struct FileCase
    {
        const char* name;
        double textScale;
        KcGeVector2d textOffset;
    };
    // The qcadiso.lin values are the qcad.lin values times 25.4: 0.1 gives 2.54, -0.1 gives -2.54
    // and -0.05 gives -1.27.
    const FileCase files[] = {{"qcad.lin", 0.1, KcGeVector2d(-0.1, -0.05)},
                              {"qcadiso.lin", 2.54, KcGeVector2d(-2.54, -1.27)}};
    int definitions = 0;
    for (const FileCase& f : files) {
        const char* name = f.name;
        KcDbDatabase database;
        for (const LinetypeFileEntry& entry : readLinetypeFile(data + "linetypes/" + name)) {
            SCOPED_TRACE(std::string(name) + " " + entry.name + ": " + entry.pattern);
            ++definitions;
            std::unique_ptr<KcDbLinetypeTableRecord> linetype(
                Ky::CreateLinetypeRecord(entry.pattern.c_str(), &database));
            ASSERT_TRUE(linetype);
            ASSERT_EQ(linetype->numDashes(), entry.dashes);
            // Every pattern starts with A, which is read as dash 0 of length 0.
            EXPECT_NEAR(linetype->dashLengthAt(0), 0.0, 1e-9) << "the leading A";
            for (const auto& bracket : entry.brackets) {
                const int dash = bracket.first;
                const std::string& item = bracket.second;
                // A quoted first item is a text, so only its scale and offset are checked.
                if (item[0] == '"') {
                    EXPECT_DOUBLE_EQ(linetype->shapeScaleAt(dash), f.textScale);
                    EXPECT_TRUE(linetype->shapeOffsetAt(dash).isEqualTo(f.textOffset));
                    continue;
                }
                const auto known = shapeNumbers.find(item);
                // Patterns that name qcadshp.shx, which is not in the shx folder, get no style and
                // shape 0.
                if (entry.pattern.find("qcadshp.shx") != std::string::npos) {
                    EXPECT_TRUE(linetype->shapeStyleAt(dash).isNull()) << "the shape file is absent";
                    EXPECT_EQ(linetype->shapeNumberAt(dash), 0);
                } else if (known == shapeNumbers.end()) {
                    EXPECT_EQ(linetype->shapeNumberAt(dash), 0) << item << " is not in the file";
                } else {
                    EXPECT_EQ(linetype->shapeNumberAt(dash), known->second) << item;
                    EXPECT_FALSE(linetype->shapeStyleAt(dash).isNull());
                }
            }
        }
        // Across every entry of one file only one shape-file style exists, so each shape bracket
        // reused the ltypeshp.shx style.
        const std::vector<KcDbObjectId> styles = shapeFileStyles(database);
        ASSERT_EQ(styles.size(), 1u) << name;
        KcDbSymbolTableRecordPointer<KcDbTextStyleTableRecord> style(styles[0], KcDb::kForRead);
        const char* file = nullptr;
        style.m_pObject->fileName(file);
        EXPECT_STREQ(file, "ltypeshp.shx");
    }
    // The two files hold 100 patterns together, so a change in the files or in the reader shows up
    // here.
    EXPECT_EQ(definitions, 100);
}
} // namespace
