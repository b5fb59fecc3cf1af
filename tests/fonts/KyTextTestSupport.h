#pragma once

// The engine folder of the text tests: a font folder, a code-page data file
// in which index 39 ("ansi_936") maps D6D0 to U+4E2D and B0A1 to U+554A,
// DejaVu Sans as the default TrueType font, and started font managers; at
// its end the font managers and the code-page tables are back as at load.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "KcDbDatabase.h"
#include "KcDbTextStyleTable.h"
#include "KcDbTextStyleTableRecord.h"
#include "KernelData.h"
#include "KyIconv.h"
#include "KyIconvDataBuilder.h"
#include "KyShxFilesManage.h"
#include "KyShxFontWriter.h"
#include "KyTestFonts.h"
#include "KyTestSupport.h"

// A code-page data file in which index 39 ("ansi_936") maps D6D0 to U+4E2D
// and B0A1 to U+554A.
inline std::string gbkCodePageData()
{
    IconvDataBuilder data;
    IconvRecord gbk;
    gbk.index = 39;
    gbk.leadRanges = {{0x81, 0xFE}};
    gbk.runs = {{0xB0A1, 1}, {0xD6D0, 1}};
    gbk.unicodes = {0x554A, 0x4E2D};
    data.records = {gbk};
    return data.bytes();
}

class TextEngine
{
public:
    TextEngine()
    {
        std::filesystem::create_directory(m_engine.file("fonts"));
        Ky::SetDllPath(m_engine.path().c_str());
        m_engine.write("kyiconv.data", gbkCodePageData());
        KyIconv::destroyInstance();
        m_hasDejaVu = !installTestFont(m_engine.file("fonts"), TestFont::DejaVuSans).empty();
        Ky::setDefaultTrueTypeFontFile(systemFontName(TestFont::DejaVuSans).c_str());
    }
    ~TextEngine()
    {
        KernelData::get().release();
        KyIconv::destroyInstance();
    }
    // Writes an SHX font into the font folder; call before start.
    void add(const std::string& name, const std::string& bytes) { m_engine.write("fonts/" + name, bytes); }
    // Reads the code-page data and starts both font managers.
    void start() { KernelData::get().load(); }
    KyShxFilesManage& shx() { return *KernelData::get().shxFilesManager; }
    int64_t load(const char* name, bool isBig = false) { return shx().LoadShxFile(name, isBig, false, nullptr, nullptr); }
    bool hasDejaVu() const { return m_hasDejaVu; }
    std::string fontFolder() const { return m_engine.file("fonts"); }

private:
    ScratchFolder m_engine;
    bool m_hasDejaVu = false;
};

// A glyph of `width` drawn from the origin along the baseline and advancing
// `advance` (font units; shapes run at scale 2).
inline std::string barGlyph(int width, int advance)
{
    return ShxFontWriter::bytes({0x08, width / 2, 0x00, 0x02, 0x08, (advance - width) / 2, 0x00, 0x00});
}

// The SHX font of an id.
inline KyShxFile* shxFontOfId(int64_t id)
{
    return reinterpret_cast<KyShxFile*>(static_cast<intptr_t>(id));
}

// Letters and digits one cell wide, inked across their whole width from the
// baseline to the top of the cell; the space half a cell. At height h a
// letter advances h and a space h / 2.
inline std::string boxShxFont()
{
    const std::string letter = ShxFontWriter::bytes({0x08, 0, 8, 0x08, 8, 0, 0x02, 0x08, 0, 0xF8, 0x00});
    std::vector<ShxShape> shapes = {{' ', "", ShxFontWriter::bytes({0x02, 0x08, 4, 0, 0x00})}};
    for (char c = '0'; c <= '9'; ++c)
        shapes.push_back({uint16_t(c), "", letter});
    for (char c = 'a'; c <= 'z'; ++c)
        shapes.push_back({uint16_t(c), "", letter});
    return ShxFontWriter::shapeFont('1', shapes);
}

// A text style of that name, font file and TrueType face (empty: SHX), x
// scale 1, added to the drawing; its id.
inline KcDbObjectId addFontStyle(KcDbDatabase& database, const char* name, const char* fileName,
                                 const char* typeface, int charset = 0, int pitchAndFamily = 0)
{
    auto* record = new KcDbTextStyleTableRecord();
    record->setName(name);
    record->setFileName(fileName);
    record->setFont(typeface, false, false, charset, pitchAndFamily);
    record->setXScale(1.0);
    KcDbSymbolTablePointer<KcDbTextStyleTable> table(&database, KcDb::kForWrite);
    EXPECT_EQ(table.m_openStatus, Kcad::eOk);
    KcDbObjectId id;
    EXPECT_EQ(table.m_pObject->add(id, record), Kcad::eOk);
    record->close();
    return id;
}
