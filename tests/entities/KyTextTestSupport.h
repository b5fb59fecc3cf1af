#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "KyEngineFixture.h"
#include "KcDbDatabase.h"
#include "KcDbTextStyleTable.h"
#include "KcDbTextStyleTableRecord.h"
#include "KernelData.h"
#include "KyShxFilesManage.h"
#include "KyShxFontWriter.h"
#include "KyTestSupport.h"

// Points the engine at a font folder (written once per process) whose "txt.shx" (the default font) draws every lowercase letter as a bar of its
// whole advance, 2.5 heights wide, but 'z', whose bar is half of it: "ab" at
// height 2 measures (0, 0)-(10, 2), "az" trimmed (0, 0)-(7.5, 2).
inline void useMeasuredTextFont()
{
    static const ScratchFolder engine;
    static const bool written = [] {
        std::filesystem::create_directory(engine.file("fonts"));
        std::vector<ShxShape> letters;
        for (char letter = 'a'; letter <= 'z'; ++letter)
        {
            const int bar = letter == 'z' ? 10 : 20;
            letters.push_back({uint16_t(letter), "",
                               ShxFontWriter::bytes({0x08, bar, 0x00, 0x02, 0x08, 20 - bar, 0x00, 0x00})});
        }
        engine.write("fonts/txt.shx", ShxFontWriter::shapeFont('1', letters));
        return true;
    }();
    (void)written;
    Ky::SetDllPath(engine.path().c_str());
    KernelData::get().shxFilesManager->Init();
}

// A started engine and a new drawing, whose current text style is the SHX
// style "Standard"; further styles are added on demand.
class TextTest : public NewDrawingTest
{
protected:
    void SetUp() override
    {
        useMeasuredTextFont();
        NewDrawingTest::SetUp();
        standard = database->textstyle();
    }
    void TearDown() override
    {
        NewDrawingTest::TearDown();
        KernelData::get().shxFilesManager->Clear();
    }

    // A text style of that name with the typeface (empty: SHX), flag bits and
    // vertical setting given.
    KcDbObjectId addStyle(const char* name, const char* typeface, uint8_t flagBits = 0, bool vertical = false)
    {
        auto* record = new KcDbTextStyleTableRecord();
        record->setName(name);
        record->setFileName("txt.shx");
        record->setBigFontFileName("hztxt.shx");
        record->setFont(typeface, true, false, 134, 2);
        record->setFlagBits(flagBits);
        record->setIsVertical(vertical);
        KcDbSymbolTablePointer<KcDbTextStyleTable> table(database.get(), KcDb::kForWrite);
        EXPECT_EQ(table.m_openStatus, Kcad::eOk);
        KcDbObjectId id;
        EXPECT_EQ(table.m_pObject->add(id, record), Kcad::eOk);
        record->close();
        return id;
    }

    KcDbObjectId standard;
};
