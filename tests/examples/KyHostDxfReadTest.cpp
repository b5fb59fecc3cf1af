// DXF drawings as the example host shows them: a text reads the same whatever
// the file's encoding, and what the reader leaves out is said in one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "KyHostRun.h"
#include "KyRequireDisplay.h"
#include "KyTestSupport.h"

namespace
{
// A DXF file of version `version` naming `codePage` ($DWGCODEPAGE; none when
// empty) whose entities are `entities` (code and value lines).
std::string hostDxfFile(const std::string& version, const std::string& codePage, const std::string& entities)
{
    std::string header = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\n" + version + "\n";
    if (!codePage.empty())
        header += "9\n$DWGCODEPAGE\n3\n" + codePage + "\n";
    return header + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

std::string hostDxfText(const std::string& text)
{
    return "0\nTEXT\n8\n0\n10\n0\n20\n0\n30\n0\n40\n10\n1\n" + text + "\n";
}

std::string hostDxfLine(int y)
{
    return "0\nLINE\n8\n0\n10\n0\n20\n" + std::to_string(y) + "\n30\n0\n11\n100\n21\n" + std::to_string(y) +
           "\n31\n0\n";
}

// The number of pixels of `picture` that are not its background.
int hostInk(const Picture& picture)
{
    const auto background = mostCommonColour(picture);
    return picture.width * picture.height - background.second;
}
} // namespace

class KyHostDxfReadGl : public ::testing::Test
{
protected:
    void SetUp() override { KY_REQUIRE_DISPLAY(); }

    // Draws the DXF text `bytes` into a PNG, with the engine's own default
    // fonts; the PNG's bytes.
    std::string drawn(const std::string& name, const std::string& bytes)
    {
        folder.write(name + ".dxf", bytes);
        const std::string png = folder.file(name + ".png");
        const HostRun run =
            runHost({folder.file(name + ".dxf"), "--png", png, "--size", "640x200", "--fonts", fonts()}, folder);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        return fileContents(png);
    }

    std::string fonts()
    {
        const std::string empty = folder.file("fonts");
        std::filesystem::create_directories(empty);
        return empty;
    }

    ScratchFolder folder;
};

// A file of AC1021 or later holds UTF-8, an earlier one the code page it
// names: the same word, each file spelling with \U+XXXX what its code page
// lacks, is the same string in the drawing and draws the same picture.
TEST_F(KyHostDxfReadGl, TheSameWordInAnyEncodingDrawsTheSamePicture)
{
    const std::string utf8 = drawn("utf8", hostDxfFile("AC1032", "ANSI_1252", hostDxfText("Müller Слой 技术 Ωμ")));
    const std::string ansi1252 = drawn(
        "ansi1252", hostDxfFile("AC1015", "ANSI_1252",
                                hostDxfText("M\xFCller \\U+0421\\U+043B\\U+043E\\U+0439 \\U+6280\\U+672F "
                                            "\\U+03A9\\U+03BC")));
    const std::string ansi936 = drawn(
        "ansi936", hostDxfFile("AC1015", "ANSI_936",
                               hostDxfText("M\xA8\xB9ller \xA7\xB3\xA7\xDD\xA7\xE0\xA7\xDB \xBC\xBC\xCA\xF5 "
                                           "\xA6\xB8\xA6\xCC")));
    ASSERT_FALSE(utf8.empty());
    EXPECT_GT(hostInk(readPng(folder.file("utf8.png"))), 100) << "the word is not drawn";
    EXPECT_TRUE(utf8 == ansi1252) << "ANSI_1252 draws another picture";
    EXPECT_TRUE(utf8 == ansi936) << "ANSI_936 draws another picture";
}

// The degree, plus-minus and diameter signs of a UTF-8 file draw exactly as
// the %%d, %%p and %%c of the shapes font do.
TEST_F(KyHostDxfReadGl, SignsOfAUtf8FileDrawAsTheirPercentCodes)
{
    const std::string signs = drawn("signs", hostDxfFile("AC1032", "", hostDxfText("45° ±0.1 ∅25")));
    const std::string codes = drawn("codes", hostDxfFile("AC1015", "ANSI_1252", hostDxfText("45%%d %%p0.1 %%c25")));
    ASSERT_FALSE(signs.empty());
    EXPECT_GT(hostInk(readPng(folder.file("signs.png"))), 100);
    EXPECT_TRUE(signs == codes) << "the signs draw another picture than their codes";
}

// A read that leaves entities out still shows the drawing and exits 0, and
// says what it left out in one line on stderr, with or without --verbose;
// a file whose entities were all taken says nothing.
TEST_F(KyHostDxfReadGl, EntitiesLeftOutAreNamedInOneLine)
{
    const std::string lines = hostDxfLine(0) + hostDxfLine(50);
    const std::string mtext = "0\nMTEXT\n8\n0\n10\n0\n20\n20\n30\n0\n40\n5\n1\nNote\n";
    const std::string spline = "0\nSPLINE\n8\n0\n70\n8\n71\n3\n72\n0\n73\n0\n74\n0\n";
    const std::string hatch =
        "0\nHATCH\n8\n0\n10\n0\n20\n0\n30\n0\n2\nSOLID\n70\n1\n71\n0\n91\n0\n75\n0\n76\n1\n98\n0\n";
    folder.write("partly.dxf", hostDxfFile("AC1015", "ANSI_1252", lines + mtext + spline + mtext + hatch + mtext));
    folder.write("whole.dxf", hostDxfFile("AC1015", "ANSI_1252", lines));
    const std::string partly = folder.file("partly.dxf");
    const std::string expected = "kyhost: " + partly +
                                 ": 5 entities left out (the DXF reader does not take them): MTEXT 3, HATCH 1, "
                                 "SPLINE 1\n";
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "--verbose" : "quiet");
        std::vector<std::string> arguments{partly, "--png", folder.file("partly.png"), "--fonts", fonts()};
        if (verbose)
            arguments.push_back("--verbose");
        const HostRun run = runHost(arguments, folder);
        EXPECT_EQ(run.status, 0) << run.err;
        if (verbose) {
            EXPECT_NE(run.err.find(expected), std::string::npos) << run.err;
            EXPECT_EQ(run.err.find(expected), run.err.rfind(expected)) << "said twice: " << run.err;
            EXPECT_EQ(run.err.find("KyDxf: read "), std::string::npos) << run.err;
        } else {
            EXPECT_EQ(run.err, expected);
        }
        EXPECT_GT(hostInk(readPng(folder.file("partly.png"))), 100) << "the lines are not drawn";
    }
    const HostRun whole = runHost({folder.file("whole.dxf"), "--png", folder.file("whole.png"), "--fonts", fonts()},
                                  folder);
    EXPECT_EQ(whole.status, 0);
    EXPECT_EQ(whole.err, "");
}
