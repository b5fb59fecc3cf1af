/*
 * Tests the FreeType stream that reads a font through a KyFile. setUpFontStream fills an
 * FT_StreamRec from an open file, and readFontStream serves FreeType's reads and seeks from it.
 * The first test drives the read function directly at the edges of a ten-byte file. The second
 * lets FreeType open a whole font, and one cut in half, through the same stream.
 */
#include "fonts/KyTrueTypeFontStream.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYSTEM_H

#include <string>

#include "KyTestFonts.h"
#include "KyTestSupport.h"

TEST(TrueTypeFontStream, ReadsStopAtTheEndOfTheFile)
{
    ScratchFolder folder;
    folder.write("ten", "0123456789");
    KyFile file;
    ASSERT_TRUE(file.Open(folder.file("ten").c_str(), 0));
    FT_StreamRec stream;
    KyTTF::setUpFontStream(stream, file);
    EXPECT_EQ(stream.size, 10u);

    struct Case
    {
        // result is the number of bytes read. For a zero count, which FreeType treats as a seek,
        // it is the status instead: 0 for success and nonzero for an offset past the end.
        unsigned long offset, count, result;
        const char* bytes;
    } cases[] = {
        {0, 4, 4, "0123"}, {7, 8, 3, "789"}, {10, 1, 0, ""}, {~0ul - 2, 4, 0, ""}, // offset far past the end
        {4, 0, 0, ""},     {10, 0, 0, ""},   {11, 0, 1, ""},                       // pure seeks
    };
    for (const Case& c : cases)
    {
        // Zeroed so the string built from it ends right after the bytes read.
        unsigned char buffer[16] = {};
        // For the far offset, offset plus count wraps to 1 in unsigned arithmetic, yet nothing may
        // be read.
        EXPECT_EQ(KyTTF::readFontStream(&stream, c.offset, buffer, c.count), c.result) << c.offset << "+" << c.count;
        if (c.count) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer)), c.bytes);
        }
    }
}

TEST(TrueTypeFontStream, FreeTypeOpensWholeAndCutFontsThroughIt)
{
    ScratchFolder folder;
    const std::string whole = installTestFont(folder.path(), TestFont::DejaVuSans);
    ASSERT_FALSE(whole.empty()) << "fonts-dejavu-core is needed";
    const std::string bytes = fileContents(whole);
    folder.write("half.ttf", bytes.substr(0, bytes.size() / 2));

    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    for (const std::string& path : {whole, folder.file("half.ttf")})
    {
        KyFile file;
        ASSERT_TRUE(file.Open(path.c_str(), 0));
        FT_StreamRec stream;
        KyTTF::setUpFontStream(stream, file);
        FT_Open_Args args = {};
        args.flags = FT_OPEN_STREAM;
        args.stream = &stream;
        FT_Face face = nullptr;
        // Only the whole font must open; the half may fail, in which case face stays null and is
        // skipped.
        const FT_Error error = FT_Open_Face(library, &args, 0, &face);
        if (path == whole)
        {
            ASSERT_EQ(error, 0);
            EXPECT_STREQ(face->family_name, "DejaVu Sans");
        }
        if (face)
        {
            // Glyphs in the missing half fail to load instead of reading what is not there.
            for (FT_UInt g = 0; g < face->num_glyphs; g += 37)
                FT_Load_Glyph(face, g, FT_LOAD_NO_SCALE);
            // The face is closed before the KyFile it reads goes out of scope at the end of the
            // iteration.
            FT_Done_Face(face);
        }
    }
    FT_Done_FreeType(library);
}
