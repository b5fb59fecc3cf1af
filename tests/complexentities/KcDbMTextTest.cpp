#include <gtest/gtest.h>

#include <memory>

#include "../database/KyEngineFixture.h"
#include "KcDbDwgFilerImplement.h"
#include "KcDbMText.h"
#include "KyResbufUtils.h"

namespace
{
using MTextFields = EngineTest;

KcDbMText* filledMText()
{
    auto* text = new KcDbMText();
    text->setContents("\\Pline two");
    text->setLocation(KcGePoint3d(1, 2, 3));
    text->setWidth(12.5);
    text->setTextHeight(0.1);
    text->setRotation(0.3);
    text->setDirection(KcGeVector3d(0, 1, 0));
    text->setAttachment(KcDbMText::kBottomRight);
    text->setFlowDirection(KcDbMText::kBtoT);
    text->setLineSpacingFactor(1.25);
    text->setLineSpacingStyle(KcDb::kExactly);
    return text;
}

TEST_F(MTextFields, EveryValueTravelsThroughEachFilerKind)
{
    for (const KcDb::FilerType type : {KcDb::kFileFiler, KcDb::kCopyFiler, KcDb::kUndoFiler, KcDb::kDeepCloneFiler}) {
        SCOPED_TRACE(int(type));
        std::unique_ptr<KcDbMText> source(filledMText());
        KcDbDwgFilerImplement filer(type, KcDb::kKyEntityFileVersionCurrent);
        ASSERT_EQ(source->dwgOut(&filer), Kcad::eOk);
        filer.seek(0, 0);
        KcDbMText target;
        ASSERT_EQ(target.dwgIn(&filer), Kcad::eOk);
        EXPECT_STREQ(target.contents(), "\\Pline two");
        EXPECT_EQ(target.location(), KcGePoint3d(1, 2, 3));
        EXPECT_EQ(target.width(), 12.5);
        EXPECT_EQ(target.textHeight(), double(0.1f));
        EXPECT_EQ(target.rotation(), double(0.3f));
        EXPECT_EQ(target.storedDirection(), KcGeVector3d(0, 1, 0));
        EXPECT_EQ(target.attachment(), KcDbMText::kBottomRight);
        EXPECT_EQ(target.flowDirection(), KcDbMText::kBtoT);
        EXPECT_EQ(target.lineSpacingFactor(), 1.25);
        EXPECT_EQ(target.lineSpacingStyle(), KcDb::kExactly);
    }
}

TEST_F(MTextFields, AnImageCarryingLaidOutRunsIsRefused)
{
    std::unique_ptr<KcDbMText> source(filledMText());
    KcDbDwgFilerImplement filer(KcDb::kFileFiler, KcDb::kKyEntityFileVersionCurrent);
    ASSERT_EQ(source->dwgOut(&filer), Kcad::eOk);
    resbuf* nodes = filer.ReleaseData();
    resbuf* runs = Ky::GetLastResBuf(nodes);
    ASSERT_NE(runs, nullptr);
    EXPECT_EQ(runs->value.shortValue, 0);
    runs->value.shortValue = 2;
    filer.SetData(nodes);
    filer.seek(0, 0);
    KcDbMText target;
    EXPECT_EQ(target.dwgIn(&filer), Kcad::eInvalidInput);
}
} // namespace
