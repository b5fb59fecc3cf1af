// The strings of a DXF file keep their characters whatever the file's
// encoding: a file of AC1021 or later holds UTF-8, an earlier one the code
// page $DWGCODEPAGE names. They are read into the drawing's code page, written
// in it with the code page named, and read back the same, by the plug-in and
// by ezdxf. The files are written here, their strings encoded with the C
// library's iconv (not the engine's maps), "\U+XXXX" for what a code page
// lacks.
#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbText.h"
#include "KyDxfTestSupport.h"
#include "KyDxfTextEncoding.h"
#include "KyDxfValidator.h"
#include "KyIconv.h"
#include "KyNumeric.h"

namespace
{
// The length of the UTF-8 character that starts with `lead`.
size_t encodingTestCharLength(unsigned char lead)
{
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

uint32_t encodingTestCodePoint(const std::string& utf8)
{
    const auto* b = reinterpret_cast<const unsigned char*>(utf8.data());
    switch (utf8.size()) {
    case 1: return b[0];
    case 2: return (b[0] & 0x1Fu) << 6 | (b[1] & 0x3Fu);
    case 3: return (b[0] & 0x0Fu) << 12 | (b[1] & 0x3Fu) << 6 | (b[2] & 0x3Fu);
    default: return (b[0] & 0x07u) << 18 | (b[1] & 0x3Fu) << 12 | (b[2] & 0x3Fu) << 6 | (b[3] & 0x3Fu);
    }
}

std::string encodingTestEscape(uint32_t unit)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string escape = "\\U+";
    for (int shift = 12; shift >= 0; shift -= 4)
        escape += digits[(unit >> shift) & 0xF];
    return escape;
}

// `utf8` as a file in `charset` (iconv's name) holds it: each character in
// the code page, or "\U+XXXX" where the code page lacks it.
std::string encodingTestSpelled(const std::string& utf8, const char* charset)
{
    if (std::strcmp(charset, "UTF-8") == 0)
        return utf8;
    iconv_t converter = iconv_open(charset, "UTF-8");
    if (converter == iconv_t(-1))
        return std::string();
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        std::string character = utf8.substr(i, encodingTestCharLength(static_cast<unsigned char>(utf8[i])));
        i += character.size();
        char buffer[8];
        char* in = character.data();
        size_t inLeft = character.size();
        char* outPointer = buffer;
        size_t outLeft = sizeof(buffer);
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        if (iconv(converter, &in, &inLeft, &outPointer, &outLeft) != size_t(-1) && inLeft == 0) {
            out.append(buffer, sizeof(buffer) - outLeft);
            continue;
        }
        const uint32_t code = encodingTestCodePoint(character);
        if (code < 0x10000) {
            out += encodingTestEscape(code);
        } else {
            out += encodingTestEscape(0xD800 + ((code - 0x10000) >> 10));
            out += encodingTestEscape(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
    }
    iconv_close(converter);
    return out;
}

// A string of the drawing (code page `index`) as UTF-8, its escapes read,
// by the engine's own converter.
std::string encodingTestUnicode(const std::string& drawingText, int32_t index)
{
    KyStringW wide;
    KyIconv::multiByteToWideChar(KyStringA(drawingText), wide, index, true);
    KyStringA utf8;
    KyIconv::unicodeToUtf8(wide, utf8);
    return std::string(utf8.c_str());
}

// A string as ezdxf gives it, its "\U+XXXX" escapes read (ezdxf keeps them
// as text), as UTF-8.
std::string encodingTestEzdxfUnicode(const std::string& text)
{
    KyStringW wide;
    KyIconv::utf8ToUnicode(KyStringA(text), wide);
    std::u16string read;
    for (size_t i = 0; i < wide.size() && wide[i] != 0; ++i) {
        if (wide[i] == u'\\' && i + 6 < wide.size() && wide[i + 1] == u'U' && wide[i + 2] == u'+') {
            uint32_t unit = 0;
            bool hex = true;
            for (size_t k = 3; k < 7; ++k) {
                const int digit = wide[i + k] < 0x80 ? KyT::HexDigitValue(char(wide[i + k])) : -1;
                hex = hex && digit >= 0;
                unit = unit << 4 | uint32_t(digit < 0 ? 0 : digit);
            }
            if (hex) {
                read += char16_t(unit);
                i += 6;
                continue;
            }
        }
        read += wide[i];
    }
    KyStringA utf8;
    KyIconv::unicodeToUtf8(KyStringW(read), utf8);
    return std::string(utf8.c_str());
}

// The strings every file holds, in UTF-8.
const char* const kEncodingTestTexts[] = {
    "Müller café Ø25", "Λόγος ξ", "技术要求 未注圆角", "ひらがな 日本語", "45° ±0.1 ∅25", "Слой ü 😀",
};
const char* const kEncodingTestLayer = "Слой-1 Λ ü";
const char* const kEncodingTestBlock = "Блок-技术-ü";

struct EncodingFile
{
    const char* version;
    const char* codePageName; // $DWGCODEPAGE; none when empty
    const char* charset;      // what the file's bytes are in
};

// The DXF text of a file of `row` holding the strings above.
std::string encodingTestFile(const EncodingFile& row)
{
    const auto spelled = [&](const char* utf8) { return encodingTestSpelled(utf8, row.charset); };
    KyDxfPairs header{{9, "$ACADVER"}, {1, row.version}};
    if (*row.codePageName) {
        header.push_back({9, "$DWGCODEPAGE"});
        header.push_back({3, row.codePageName});
    }
    header.push_back({9, "$CLAYER"});
    header.push_back({8, spelled(kEncodingTestLayer)});
    const KyDxfPairs tables{{0, "TABLE"}, {2, "LAYER"}, {70, "1"}, {0, "LAYER"}, {2, spelled(kEncodingTestLayer)},
                            {70, "0"}, {62, "3"}, {6, "CONTINUOUS"}, {0, "ENDTAB"}};
    const KyDxfPairs blocks{{0, "BLOCK"},   {8, "0"},  {2, spelled(kEncodingTestBlock)},
                            {70, "0"},      {10, "0"}, {20, "0"},
                            {30, "0"},      {3, spelled(kEncodingTestBlock)},
                            {0, "TEXT"},    {8, "0"},  {10, "0"},
                            {20, "0"},      {30, "0"}, {40, "2.5"},
                            {1, spelled(kEncodingTestTexts[0])},
                            {0, "ENDBLK"},  {8, "0"}};
    KyDxfPairs entities;
    double y = 0.0;
    for (const char* text : kEncodingTestTexts) {
        const KyDxfPairs one{{0, "TEXT"}, {8, spelled(kEncodingTestLayer)}, {10, "0"}, {20, std::to_string(y)},
                             {30, "0"}, {40, "2.5"}, {1, spelled(text)}};
        entities.insert(entities.end(), one.begin(), one.end());
        y += 5.0;
    }
    const KyDxfPairs insert{{0, "INSERT"}, {8, "0"}, {2, spelled(kEncodingTestBlock)}, {10, "50"}, {20, "0"}, {30, "0"}};
    entities.insert(entities.end(), insert.begin(), insert.end());
    return dxfFile(&header, &tables, &blocks, &entities);
}

// The text strings of the block `block` of `database`, as UTF-8.
std::vector<std::string> encodingTestTexts(KcDbDatabase* database, const char* block)
{
    std::vector<std::string> texts;
    for (const KcDbObjectId& id : dxfTestEntityIds(database, block)) {
        KcDbObjectPointer<KcDbText> text(id, KcDb::kForRead);
        if (text.m_openStatus == Kcad::eOk)
            texts.push_back(encodingTestUnicode(text.m_pObject->textStringConst(), database->getCodePage()));
    }
    return texts;
}

// The names of the records of the drawing's table `Table`, as UTF-8.
template <class Table>
std::vector<std::string> encodingTestNames(KcDbDatabase* database)
{
    std::vector<std::string> names;
    for (const KyStringA& name : dxfTestRecordNames<Table>(database))
        names.push_back(encodingTestUnicode(name.c_str(), database->getCodePage()));
    return names;
}

bool encodingTestHas(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}
} // namespace

// A read with the engine's character maps, as a host that has its code-page
// data reads. The maps are dropped again at the end, so that the tests after
// it in the process read as before.
class DxfTextEncodingTest : public DxfReadTest
{
protected:
    void SetUp() override
    {
        DxfReadTest::SetUp();
        ASSERT_TRUE(KyIconv::Instance()->init(KY_DXF_ICONV_DATA));
    }
    void TearDown() override
    {
        KyIconv::destroyInstance();
        DxfReadTest::TearDown();
    }

    // Checks that `drawing` holds the strings of the files.
    void expectTheStrings(KcDbDatabase* drawing)
    {
        const std::vector<std::string> expected(std::begin(kEncodingTestTexts), std::end(kEncodingTestTexts));
        std::vector<std::string> texts = encodingTestTexts(drawing, "*Model_Space");
        EXPECT_EQ(texts, expected);
        EXPECT_TRUE(encodingTestHas(encodingTestNames<KcDbLayerTable>(drawing), kEncodingTestLayer));
        EXPECT_TRUE(encodingTestHas(encodingTestNames<KcDbBlockTable>(drawing), kEncodingTestBlock));
        EXPECT_EQ(encodingTestTexts(drawing, dxfTestUtf8Name(drawing, kEncodingTestBlock).c_str()),
                  std::vector<std::string>{kEncodingTestTexts[0]});
    }

    // The name `utf8` in the drawing's code page.
    static std::string dxfTestUtf8Name(KcDbDatabase* drawing, const char* utf8)
    {
        return KyDxfTextEncoding(KyDxfCodePage::kUtf8, drawing->getCodePage()).convert(utf8);
    }
};

TEST_F(DxfTextEncodingTest, StringsOfEveryEncodingAreReadWrittenAndReadBackAsTheyWere)
{
    const EncodingFile rows[] = {
        {"AC1009", "ANSI_1252", "CP1252"}, {"AC1009", "ANSI_936", "CP936"},  {"AC1015", "ANSI_1252", "CP1252"},
        {"AC1015", "ANSI_1251", "CP1251"}, {"AC1015", "ANSI_932", "CP932"},  {"AC1015", "ANSI_936", "CP936"},
        {"AC1018", "ANSI_1251", "CP1251"}, {"AC1018", "ANSI_932", "CP932"},  {"AC1018", "ANSI_1253", "CP1253"},
        // UTF-8 from AC1021 on, whatever code page the header names.
        {"AC1021", "ANSI_1252", "UTF-8"},  {"AC1032", "ANSI_936", "UTF-8"},  {"AC1032", "", "UTF-8"},
        // ANSI_1252 when the header names no code page, or one unknown.
        {"AC1015", "", "CP1252"},          {"AC1015", "KLINGON", "CP1252"},
    };
    for (const EncodingFile& row : rows) {
        SCOPED_TRACE(std::string(row.version) + " " + row.codePageName + " in " + row.charset);
        KcDbDatabase read;
        const std::string file = scratch.file("encoded.dxf");
        scratch.write("encoded.dxf", encodingTestFile(row));
        ASSERT_EQ(KyDxfOpt().readDxfFile(&read, file.c_str()), 0);
        EXPECT_EQ(read.getCodePage(), 39) << "the drawing keeps its own code page";
        expectTheStrings(&read);

        const std::string written = scratch.file("written.dxf");
        ASSERT_EQ(KyDxfOpt().writeDxfFile(&read, written.c_str()), 0);
        const std::string bytes = fileContents(written);
        EXPECT_NE(bytes.find("$DWGCODEPAGE\n  3\nANSI_936\n"), std::string::npos);
        KcDbDatabase again;
        ASSERT_EQ(KyDxfOpt().readDxfFile(&again, written.c_str()), 0);
        expectTheStrings(&again);

        // An independent reader decodes them too (ezdxf keeps the escapes as
        // text: they are read here).
        rapidjson::Document view;
        std::string failure;
        ASSERT_TRUE(readWithEzdxf(written, view, failure)) << failure;
        EXPECT_EQ(view["audit"]["errors"].Size(), 0u);
        std::vector<std::string> texts;
        for (const rapidjson::Value* text : ezdxfEntitiesOfType(view["modelspace"], "TEXT"))
            texts.push_back(encodingTestEzdxfUnicode((*text)["text"].GetString()));
        EXPECT_EQ(texts, std::vector<std::string>(std::begin(kEncodingTestTexts), std::end(kEncodingTestTexts)));
        std::vector<std::string> layers;
        for (const rapidjson::Value& layer : view["layers"].GetArray())
            layers.push_back(encodingTestEzdxfUnicode(layer["name"].GetString()));
        EXPECT_TRUE(encodingTestHas(layers, kEncodingTestLayer));
    }
}

// A byte that is no part of a valid character of the file's encoding gives
// one U+FFFD and takes no neighbour with it; escapes of the file are read.
TEST_F(DxfTextEncodingTest, BadBytesGiveOneFallbackEachAndEscapesAreRead)
{
    const struct
    {
        const char* version;
        const char* codePageName;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"AC1032", "", "A\xC3(B", "A\uFFFD(B"},
        {"AC1032", "", "A\xE6\x8A" "B", "A\uFFFD\uFFFDB"},
        {"AC1032", "", "\xF0\x9F\x98Z", "\uFFFD\uFFFD\uFFFDZ"},
        {"AC1032", "", "x\xC0\xAFy", "x\uFFFD\uFFFDy"},
        {"AC1032", "", "\x80q", "\uFFFDq"},
        {"AC1032", "", "s\xED\xA0\x80t", "s\uFFFD\uFFFD\uFFFDt"},
        {"AC1032", "", "\xF0\x9F\x98\x80!", "\U0001F600!"},
        {"AC1015", "ANSI_936", "A\xFF" "B", "A\uFFFDB"},
        {"AC1015", "ANSI_936", "A\xB0 B", "A\uFFFD B"},
        {"AC1015", "ANSI_936", "Z\xB0", "Z\uFFFD"},
        {"AC1015", "ANSI_936", "\xD6\xD0\xCE\xC4", "中文"},
        {"AC1015", "ANSI_1252", "A\x81" "B", "A\uFFFDB"},
        {"AC1015", "ANSI_1252", "\\U+4E2D\\M+5D6D0\\u+00e9", "中中é"},
        {"AC1015", "ANSI_1252", "C:\\Users\\U+12 \\M+9ABCD", "C:\\Users\\U+12 \\M+9ABCD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        KyDxfPairs header{{9, "$ACADVER"}, {1, c.version}};
        if (*c.codePageName) {
            header.push_back({9, "$DWGCODEPAGE"});
            header.push_back({3, c.codePageName});
        }
        const KyDxfPairs entities{{0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "1"}, {1, c.bytes}};
        KcDbDatabase drawing;
        scratch.write("bad.dxf", dxfFile(&header, nullptr, nullptr, &entities));
        ASSERT_EQ(KyDxfOpt().readDxfFile(&drawing, scratch.file("bad.dxf").c_str()), 0);
        EXPECT_EQ(encodingTestTexts(&drawing, "*Model_Space"), std::vector<std::string>{c.expected});
    }
}

// The degree, plus-minus and diameter signs are kept as the escapes the text
// code draws from the shapes font, as it draws %%d, %%p and %%c; a plain
// string is handed on as it is.
TEST(DxfTextEncoding, ShapeSymbolsAreKeptAsEscapesAndPlainTextPasses)
{
    const KyDxfTextEncoding toUtf8(KyDxfCodePage::kUtf8, KyDxfCodePage::kUtf8);
    EXPECT_EQ(toUtf8.convert("45\xC2\xB0 \xC2\xB1" "0.1 \xE2\x88\x85" "25"), "45\\U+00B0 \\U+00B10.1 \\U+220525");
    EXPECT_EQ(toUtf8.convert("45%%d plain \\P \\U+"), "45%%d plain \\P \\U+");
    EXPECT_TRUE(dxfTextIsPlain("LAYER-1 %%c \\P"));
    EXPECT_FALSE(dxfTextIsPlain("a\\U+0041"));
    EXPECT_FALSE(dxfTextIsPlain("a\\m+1ABCD"));
    EXPECT_FALSE(dxfTextIsPlain("\xC3\xBC"));
    // The file's encoding: by version, then by the code page named.
    EXPECT_EQ(dxfFileCodePage("AC1021", "ANSI_1251"), KyDxfCodePage::kUtf8);
    EXPECT_EQ(dxfFileCodePage("AC1032", ""), KyDxfCodePage::kUtf8);
    EXPECT_EQ(dxfFileCodePage("AC1018", "ANSI_1251"), 29);
    EXPECT_EQ(dxfFileCodePage("AC1018", "ansi_936"), 39);
    EXPECT_EQ(dxfFileCodePage("AC1009", ""), KyDxfCodePage::kAnsi1252);
    EXPECT_EQ(dxfFileCodePage("", "nonsense"), KyDxfCodePage::kAnsi1252);
}

// A drawing whose code page no file of the written version can name (UTF-8)
// is written in ANSI_1252, with escapes for what that code page lacks, and
// names it: the strings read back the same.
TEST_F(DxfTextEncodingTest, ADrawingInUtf8IsWrittenInAnsi1252)
{
    KcDbDatabase drawing;
    resbuf utf8{};
    utf8.type = KyRb::kLong;
    utf8.value.longValue = KyDxfCodePage::kUtf8;
    ASSERT_EQ(IKyDxf::SetSysVar("DWGCODEPAGE", &utf8, &drawing), KyRb::kNorm);
    ASSERT_EQ(drawing.getCodePage(), KyDxfCodePage::kUtf8);
    const std::string text = "Müller 技术 45°";
    {
        KcDbSymbolTableRecordPointer<KcDbBlockTableRecord> modelSpace("*Model_Space", &drawing, KcDb::kForWrite);
        ASSERT_EQ(modelSpace.m_openStatus, Kcad::eOk);
        auto* entity = new KcDbText(KcGePoint3d(0, 0, 0), text.c_str(), drawing.textstyle(), 2.5, 0.0);
        KcDbObjectId id;
        ASSERT_EQ(modelSpace.m_pObject->appendAcDbEntity(id, entity), Kcad::eOk);
        entity->close();
    }
    const std::string written = scratch.file("utf8-drawing.dxf");
    ASSERT_EQ(KyDxfOpt().writeDxfFile(&drawing, written.c_str()), 0);
    const std::string bytes = fileContents(written);
    EXPECT_NE(bytes.find("$DWGCODEPAGE\n  3\nANSI_1252\n"), std::string::npos);
    EXPECT_NE(bytes.find("M\xFCller \\U+6280\\U+672F 45\\U+00B0"), std::string::npos);
    KcDbDatabase again;
    ASSERT_EQ(KyDxfOpt().readDxfFile(&again, written.c_str()), 0);
    EXPECT_EQ(encodingTestTexts(&again, "*Model_Space"), std::vector<std::string>{text});
}

// The file's code page says how its strings are encoded; the drawing keeps its
// own (an integer index), into which they were converted, whatever group the
// file gives the name or number under.
TEST_F(DxfTextEncodingTest, TheDrawingKeepsItsOwnCodePage)
{
    for (const KyDxfPairs& header : {KyDxfPairs{{9, "$ACADVER"}, {1, "AC1015"}, {9, "$DWGCODEPAGE"}, {3, "ANSI_1251"}},
                                     KyDxfPairs{{9, "$ACADVER"}, {1, "AC1015"}, {9, "$DWGCODEPAGE"}, {70, "29"}}}) {
        KcDbDatabase drawing;
        scratch.write("coded.dxf", dxfFile(&header, nullptr, nullptr, nullptr));
        ASSERT_EQ(KyDxfOpt().readDxfFile(&drawing, scratch.file("coded.dxf").c_str()), 0);
        resbuf value{};
        ASSERT_EQ(IKyDxf::GetSysVar("DWGCODEPAGE", &value, &drawing), KyRb::kNorm);
        EXPECT_EQ(value.type, KyRb::kLong);
        EXPECT_EQ(drawing.getCodePage(), 39);
    }
}
