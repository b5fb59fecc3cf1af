/*
 * Tests how KcDbRasterImageDef keeps an embedded picture as text items in its extended data, and
 * how the source file name and that picture survive filing. The embeddedPieces helper reads the
 * extended data directly, so the tests see how the text was cut without going through the getter.
 * A drawing-file record round trip and a copy filer round trip are compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KyEngineFixture.h"
#include "KcDbDwgFilerImplement.h"
#include "KcDbRasterImageDef.h"
#include "KyMemoryFileFiler.h"
#include "resbuf.h"

namespace
{
using RasterImageDef = EngineTest;

// The application name under which the picture's text items are stored in the extended data map.
const char kEmbeddedApp[] = "ky_image_base64";

// The lengths of the text items that hold the embedded picture.
std::vector<size_t> embeddedPieces(const KcDbRasterImageDef& definition)
{
    std::vector<size_t> pieces;
    const KyXdataMap* xdata = definition.GetInnerExData();
    // found is only compared with end() when xdata exists, because || stops at a null map.
    const auto found = xdata ? xdata->find(KyStringA(kEmbeddedApp)) : KyXdataMap::const_iterator();
    if (!xdata || found == xdata->end())
        return pieces;
    for (const resbuf* node = found->second; node; node = node->next)
        if (node->type == 1000)
            pieces.push_back(std::string(node->value.string).size());
    return pieces;
}

TEST_F(RasterImageDef, EmbeddedPictureIsKeptInPiecesAndAnEmptyTextRemovesIt)
{
    KcDbRasterImageDef definition;
    KyStringA text("as it was");
    // With nothing embedded, the getter returns false and leaves the output text as it was.
    EXPECT_FALSE(definition.getBase64String(text));
    EXPECT_EQ(std::string(text), "as it was");

    std::string picture;
    // The 450 characters come back as 200, 200 and 50, so the text is cut into items of at most
    // 200 characters.
    for (int i = 0; i < 450; ++i)
        picture += char('A' + i % 26);
    ASSERT_TRUE(definition.setBase64String(KyStringA(picture)));
    EXPECT_EQ(embeddedPieces(definition), (std::vector<size_t>{200, 200, 50}));
    ASSERT_TRUE(definition.getBase64String(text));
    EXPECT_EQ(std::string(text.c_str()), picture);

    // An empty text is accepted and returns true, yet it removes all of the app's items.
    EXPECT_TRUE(definition.setBase64String(KyStringA()));
    EXPECT_FALSE(definition.getBase64String(text));
    EXPECT_TRUE(embeddedPieces(definition).empty());
}

TEST_F(RasterImageDef, FilingKeepsTheSourceNameAndTheEmbeddedPicture)
{
    KcDbRasterImageDef definition;
    EXPECT_STREQ(definition.sourceFileName(), "");
    ASSERT_EQ(definition.setSourceFileName("pic.png"), Kcad::eOk);
    ASSERT_TRUE(definition.setBase64String(KyStringA("data:image/png;base64,AAAA")));

    // The drawing file: the name follows the object's own fields and ends the
    // record (the extended data travels in the record's own blocks).
    KcDbRasterImageDef read;
    int next = 0;
    ASSERT_EQ(readRecord(read, fileRecord(definition, KyFileContext::kCurrentLevel), KyFileContext::kCurrentLevel,
                         &next),
              Kcad::eOk);
    EXPECT_EQ(next, -1);
    EXPECT_STREQ(read.sourceFileName(), "pic.png");

    // Copies carry the extended data with the fields.
    KcDbDwgFilerImplement filer(KcDb::kCopyFiler, KcDb::kKyEntityFileVersionCurrent);
    ASSERT_EQ(definition.dwgOut(&filer), Kcad::eOk);
    // The filer is rewound with seek(0, 0) so that dwgIn starts at the first field dwgOut wrote.
    filer.seek(0, 0);
    KcDbRasterImageDef copy;
    ASSERT_EQ(copy.dwgIn(&filer), Kcad::eOk);
    EXPECT_STREQ(copy.sourceFileName(), "pic.png");
    KyStringA embedded;
    ASSERT_TRUE(copy.getBase64String(embedded));
    EXPECT_EQ(std::string(embedded.c_str()), "data:image/png;base64,AAAA");

    // A null name counts as empty.
    ASSERT_EQ(copy.setSourceFileName(nullptr), Kcad::eOk);
    EXPECT_STREQ(copy.sourceFileName(), "");
}
} // namespace
