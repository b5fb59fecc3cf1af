#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "KyEngineFixture.h"
#include "KcDbDwgFilerImplement.h"
#include "KcDbMText.h"
#include "KcDbMTextImp.h"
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

namespace
{
using MTextFragments = EngineTest;

TEST_F(MTextFragments, KeptFragmentsOwnTheirPointsAndStrings)
{
    char text[] = "ab";
    char font[] = "txt.shx";
    KcGePoint3d band[4] = {KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0), KcGePoint3d(0, 1, 0), KcGePoint3d(1, 1, 0)};
    KcDbMTextFragment fragment;
    fragment.decorationPoints = band;
    fragment.location = KcGePoint3d(4, 5, 6);
    fragment.text = text;
    fragment.textLength = 2;
    fragment.fontFile = font;
    fragment.fontFileLength = 7;
    fragment.height = 2.5f;
    fragment.flags = KcDbMTextFragment::kUnderline | KcDbMTextFragment::kBold;

    KcDbMText mtext;
    KcDbMTextImp* imp = mtext.getKcDbMTextImp();
    imp->AddTextFragment(fragment);
    text[0] = 'x';
    band[1] = KcGePoint3d(9, 9, 9);
    ASSERT_EQ(imp->fragments().size(), 1u);
    const KcDbMTextFragment& kept = imp->fragments()[0];
    EXPECT_STREQ(kept.text, "ab");
    EXPECT_STREQ(kept.fontFile, "txt.shx");
    EXPECT_EQ(kept.bigFontFile, nullptr);
    EXPECT_EQ(kept.typeface, nullptr);
    ASSERT_NE(kept.decorationPoints, nullptr);
    EXPECT_EQ(kept.decorationPoints[1], KcGePoint3d(1, 0, 0));
    EXPECT_EQ(kept.location, KcGePoint3d(4, 5, 6));
    EXPECT_EQ(kept.height, 2.5f);
    EXPECT_EQ(kept.flags, fragment.flags);

    // A copied implementation has copies of its own.
    KcDbMTextImp copy(*imp);
    imp->clearFragments();
    EXPECT_TRUE(imp->fragments().empty());
    ASSERT_EQ(copy.fragments().size(), 1u);
    EXPECT_STREQ(copy.fragments()[0].text, "ab");
    EXPECT_NE(copy.fragments()[0].decorationPoints, kept.decorationPoints);
}

TEST_F(MTextFragments, DirectionFollowsTheRotation)
{
    KcDbMText mtext;
    mtext.setRotation(0.5);
    mtext.setDirection(KcGeVector3d(0, 1, 0));
    EXPECT_NEAR(mtext.direction().x, std::cos(double(0.5f)), 1e-12);
    EXPECT_NEAR(mtext.direction().y, std::sin(double(0.5f)), 1e-12);
    EXPECT_EQ(mtext.storedDirection(), KcGeVector3d(0, 1, 0));
}

TEST(MTextColorCodes, RemovalKeepsEverythingButTheCodes)
{
    struct Case
    {
        const char* contents;
        const char* expected;
        bool removed;
    };
    const Case cases[] = {
        {"\\C1;red", "red", true},
        {"a\\c16711680;b\\C3c", "abc", true},
        {"\\C;x\\C12", "x", true},
        {"{\\C1;A}\\PB", "{A}\\PB", true},
        // An escaped backslash is text: the C after it is no code.
        {"\\\\C1;", "\\\\C1;", false},
        {"plain \\H2.5;text", "plain \\H2.5;text", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contents);
        KyStringA result("old");
        EXPECT_EQ(KcDbMTextImp::ModifyMtextColor(c.contents, result), c.removed);
        EXPECT_EQ(result, c.expected);
    }
    KyStringA result("old");
    EXPECT_FALSE(KcDbMTextImp::ModifyMtextColor(nullptr, result));
    EXPECT_EQ(result, "");
}
} // namespace
