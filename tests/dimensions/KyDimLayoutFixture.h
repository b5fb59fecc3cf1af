#pragma once

// Fixtures of the dimension tests: a new drawing whose current dimension
// style a test edits, and, for the layouts, the bar font of
// tests/support/KyBarShxFont.h so that the dimension text measures a known box.

#include <string>

#include "KcDbDatabase.h"
#include "KcDbDimStyleTable.h"
#include "KcDbExtents.h"
#include "KcDbMText.h"
#include "KcDbMTextImp.h"
#include "KcDbObjectPointer.h"
#include "KernelData.h"
#include "KyBarShxFont.h"
#include "KyEngineFixture.h"
#include "KyShxFilesManage.h"

class DimensionStyleTest : public NewDrawingTest
{
protected:
    // Runs `edit` on the drawing's current dimension style, open for write.
    template <class Edit>
    void editStyle(Edit edit)
    {
        KcDbObjectPointer<KcDbDimStyleTableRecord> style(database->dimstyle(), KcDb::kForWrite);
        ASSERT_EQ(style.m_openStatus, Kcad::eOk);
        edit(*style.m_pObject);
    }
};

class DimensionLayoutTest : public DimensionStyleTest
{
protected:
    void SetUp() override
    {
        startBarShxFont();
        DimensionStyleTest::SetUp();
    }
    void TearDown() override
    {
        DimensionStyleTest::TearDown();
        KernelData::get().shxFilesManager->Clear();
    }

    // The extents of `contents` as an MText of `height` in the drawing's text
    // style, laid out and measured as the layouts measure the dimension text.
    KcDbExtents measuredTextExtents(const std::string& contents, double height, double rotation = 0.0) const
    {
        KcDbMText text;
        text.setContents(contents.c_str());
        text.setRotation(rotation);
        text.setTextHeight(height);
        text.setWidth(0.0);
        text.setTextStyle(database->textstyle());
        EXPECT_EQ(KcDbMTextImp::RecomputeMText(&text, 0), 0) << contents;
        KcDbExtents extents;
        EXPECT_EQ(text.getGeomExtents(extents, false), Kcad::eOk) << contents;
        return extents;
    }
};
