// The example host run as a newcomer runs it: its picture of the sample
// drawing, the same picture from the drawing it saved, and its one-line
// failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KyEngineFixture.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbDatabase.h"
#include "KcDbExtents.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KcDbText.h"
#include "KcDbTextStyleTable.h"
#include "KcDbTextStyleTableRecord.h"
#include "KernelData.h"
#include "KyFileOpt.h"
#include "KyHostFonts.h"
#include "KyHostRun.h"
#include "KyHostSample.h"
#include "KyRequireDisplay.h"
#include "KyShxFile.h"
#include "KyShxFilesManage.h"
#include "KyShxFontWriter.h"
#include "KyTestSupport.h"

namespace
{
// The extents of the sample's single-line texts, measured by the engine with
// the real font.
std::vector<KcDbExtents> sampleTextExtents(const std::string& fonts)
{
    ScratchFolder engine;
    std::filesystem::create_directory(engine.file("fonts"));
    std::filesystem::copy_file(fonts + "/" + KyHostSample::kFontFile,
                               engine.file(std::string("fonts/") + KyHostSample::kFontFile));
    Ky::SetDllPath(engine.path().c_str());
    KernelData::get().shxFilesManager->Init();
    Ky::InitArx();
    std::vector<KcDbExtents> boxes;
    {
        KcDbDatabase database;
        std::string step;
        EXPECT_EQ(KyHostSample::build(&database, step), Kcad::eOk) << step;
        KcDbObjectPointer<KcDbBlockTableRecord> space(database.modelSpace(), KcDb::kForRead);
        KcDbBlockTableRecordIterator* iterator = nullptr;
        if (space.m_openStatus == Kcad::eOk && space.m_pObject->newIterator(iterator) == Kcad::eOk) {
            for (; !iterator->done(); iterator->step()) {
                KcDbEntity* entity = nullptr;
                if (iterator->getEntity(entity, KcDb::kForRead) != Kcad::eOk)
                    continue;
                KcDbExtents box;
                if (entity->isA() == KcDbText::desc() && entity->getGeomExtents(box, false) == Kcad::eOk)
                    boxes.push_back(box);
                entity->close();
            }
            delete iterator;
        }
    }
    Ky::UnInitArx();
    KernelData::get().shxFilesManager->Clear();
    return boxes;
}

bool isRed(const Rgb& c) { return c.r > 200 && c.g < 60 && c.b < 60; }
bool isGreen(const Rgb& c) { return c.g > 200 && c.r < 60 && c.b < 60; }
bool isWhite(const Rgb& c) { return c.r > 200 && c.g > 200 && c.b > 200; }

// Writes a small PNG picture at `path`.
bool writeSmallPng(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 4;
    image.height = 4;
    image.format = PNG_FORMAT_RGB;
    const std::vector<uint8_t> pixels(4 * 4 * 3, 128);
    return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

// The green pixels (the sample's texts) of a picture of the sample, each
// text's apart: the Latin text left of the CJK text's start. The frame is
// the drawing's extents.
struct SampleTexts
{
    std::vector<std::vector<bool>> green{2, std::vector<bool>()};
    int count[2] = {0, 0};
};

SampleTexts sampleTexts(const Picture& picture)
{
    const Rgb background = picture.at(0, 0);
    int left = picture.width;
    int right = -1;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (!(picture.at(x, y) == background)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    const double scale = (right - left) / KyHostSample::kWidth;
    const int cjkStart = int(left + KyHostSample::kCjkX * scale) - 1;
    SampleTexts texts;
    for (auto& mask : texts.green)
        mask.assign(size_t(picture.width) * size_t(picture.height), false);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (isGreen(picture.at(x, y))) {
                const int text = x < cjkStart ? 0 : 1;
                texts.green[text][size_t(y) * size_t(picture.width) + size_t(x)] = true;
                ++texts.count[text];
            }
    return texts;
}

} // namespace

class KyHostGl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KY_REQUIRE_DISPLAY();
        if (fontFolder().empty())
            GTEST_SKIP() << "../shared/data is absent: the sample's SHX font is not there";
    }

    // Draws the sample (or `drawing`) at 640 x 400 into `png`.
    void drawFrame(const std::string& png, const std::vector<std::string>& more, const std::string& said = "")
    {
        std::vector<std::string> arguments{"--png", png, "--size", kFrameSize, "--fonts", fontFolder()};
        arguments.insert(arguments.end(), more.begin(), more.end());
        const HostRun run = runHost(arguments, folder);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, png + "\n");
        // A success says nothing else, the engine's diagnostics included,
        // but what a read left out (`said`).
        EXPECT_EQ(run.err, said);
    }

    ScratchFolder folder;
};

TEST_F(KyHostGl, SampleFrameShowsTheDrawingAtItsExtents)
{
    const std::string png = folder.file("sample.png");
    drawFrame(png, {});
    const Picture picture = readPng(png);
    ASSERT_EQ(picture.width, kWidth) << "not a PNG of the asked size";
    ASSERT_EQ(picture.height, kHeight);

    const auto background = mostCommonColour(picture);
    EXPECT_GT(background.second, kWidth * kHeight * 3 / 4) << "the background does not dominate";

    // The frame spans the drawing's extents: the box of every drawn pixel.
    int left = kWidth, right = -1, top = kHeight, bottom = -1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (!(picture.at(x, y) == background.first)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GT(right, left);
    const double scaleX = (right - left) / KyHostSample::kWidth;
    const double scaleY = (bottom - top) / KyHostSample::kHeight;
    EXPECT_NEAR(scaleX, scaleY, 0.02 * scaleX) << "the extents are not shown at one scale";
    EXPECT_NEAR(left, kWidth - 1 - right, 1) << "the extents are not centred";
    EXPECT_NEAR(top, kHeight - 1 - bottom, 1) << "the extents are not centred";
    EXPECT_GT(right - left, kWidth * 9 / 10) << "the extents do not fill the view";
    auto column = [&](double x) { return int(left + x * scaleX + 0.5); };
    auto row = [&](double y) { return int(bottom - y * scaleY + 0.5); };

    // The red line, at pixels found from its drawing coordinates.
    int redSteps = 0;
    for (double x = KyHostSample::kRedStartX + 2; x < KyHostSample::kRedEndX - 2; x += 9) {
        const int px = column(x);
        const int py = row(KyHostSample::kRedY);
        bool red = false;
        for (int dy = -1; dy <= 1; ++dy)
            red = red || isRed(picture.at(px, py + dy));
        redSteps += red ? 1 : 0;
        EXPECT_TRUE(red) << "no red at drawing x " << x << " (pixel " << px << ", " << py << ")";
    }
    EXPECT_GT(redSteps, 30);

    // Green is the texts' colour alone: every green pixel lies in a text's
    // extents, and each text has green pixels.
    const std::vector<KcDbExtents> texts = sampleTextExtents(fontFolder());
    ASSERT_EQ(texts.size(), 2u);
    // The measured width of an SHX text leaves out the last glyph's left
    // bearing (it trims that glyph to its stroke width, not to its right
    // edge), so its strokes may reach up to half the height further.
    const int bearing = int(0.5 * KyHostSample::kTextHeight * scaleX + 0.5);
    std::vector<int> inside(texts.size(), 0);
    int outside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (!isGreen(picture.at(x, y)))
                continue;
            bool found = false;
            for (size_t i = 0; i < texts.size() && !found; ++i) {
                const KcGePoint3d low = texts[i].minPoint();
                const KcGePoint3d high = texts[i].maxPoint();
                found = x >= column(low.x) - 1 && x <= column(high.x) + bearing && y >= row(high.y) - 1 &&
                        y <= row(low.y) + 1;
                inside[i] += found ? 1 : 0;
            }
            outside += found ? 0 : 1;
            if (!found)
                ADD_FAILURE() << "green at pixel " << x << ", " << y;
        }
    EXPECT_EQ(outside, 0) << "green pixels outside the texts' extents";
    EXPECT_GT(inside[0], 50);
    EXPECT_GT(inside[1], 50);
}

TEST_F(KyHostGl, SavedSampleDrawsTheSameFrame)
{
    const std::string drawing = folder.file("sample.kyweb");
    const std::string first = folder.file("first.png");
    const std::string second = folder.file("second.png");
    drawFrame(first, {"--save", drawing});
    drawFrame(second, {drawing});
    const Picture built = readPng(first);
    const Picture read = readPng(second);
    ASSERT_EQ(built.width, kWidth);
    ASSERT_EQ(read.width, kWidth);
    EXPECT_TRUE(built.rgb == read.rgb) << "the saved drawing draws another picture";
}

// A DXF drawing opens through the DXF plug-in of the build's program folder:
// the picture of flange.dxf is mostly background with the drawing's two
// colours, its outlines (layer "0", colour 7) in white and its centre lines
// (layer "center", colour 1) in red, and nothing else.
TEST_F(KyHostGl, ADxfDrawingOpensThroughThePlugIn)
{
    const std::string flange = sharedDataFolder() + "dxf/qcad-examples/flange.dxf";
    if (!std::filesystem::exists(flange))
        GTEST_SKIP() << "../shared/data/dxf is absent: flange.dxf is not there";
    const std::string png = folder.file("flange.png");
    drawFrame(png, {flange},
              "kyhost: " + flange +
                  ": 63 entities left out (the DXF reader does not take them): MTEXT 37, DIMENSION 6, HATCH 6, "
                  "VIEWPORT 6, ATTDEF 4, ATTRIB 4\n");
    const Picture picture = readPng(png);
    ASSERT_EQ(picture.width, kWidth);
    ASSERT_EQ(picture.height, kHeight);
    int red = 0;
    int white = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            red += isRed(picture.at(x, y)) ? 1 : 0;
            white += isWhite(picture.at(x, y)) ? 1 : 0;
        }
    const auto background = mostCommonColour(picture);
    EXPECT_GT(background.second, kWidth * kHeight / 2) << "the background does not dominate";
    EXPECT_GT(red, 100) << "no red centre lines";
    EXPECT_GT(white, 1000) << "no white outlines";
    EXPECT_EQ(background.second + red + white, kWidth * kHeight) << "colours the drawing does not have";

    // A PNG named as DXF is refused by the plug-in, and the host says so.
    const std::string notDxf = folder.file("x.dxf");
    std::filesystem::copy_file(png, notDxf);
    const HostRun run = runHost({notDxf, "--png", folder.file("y.png"), "--fonts", fontFolder()}, folder);
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.err.rfind("kyhost: cannot read " + notDxf, 0), 0u) << run.err;
}

// The engine has its say about a file it cannot read; the host keeps to its
// one line unless asked for more.
TEST_F(KyHostGl, AnUnreadableDrawingIsOneLineAndVerboseAddsTheEnginesMessages)
{
    const std::string damaged = folder.file("damaged.kyweb");
    {
        std::ofstream file(damaged, std::ios::binary);
        file << "KyWeb10 but nothing a reader takes";
    }
    const std::vector<std::string> arguments{damaged, "--png", folder.file("x.png"), "--fonts", fontFolder()};
    const HostRun quiet = runHost(arguments, folder);
    EXPECT_NE(quiet.status, 0);
    EXPECT_EQ(quiet.err.rfind("kyhost: cannot read " + damaged, 0), 0u) << quiet.err;
    EXPECT_EQ(std::count(quiet.err.begin(), quiet.err.end(), '\n'), 1) << quiet.err;

    std::vector<std::string> verboseArguments = arguments;
    verboseArguments.push_back("--verbose");
    const HostRun verbose = runHost(verboseArguments, folder);
    EXPECT_NE(verbose.status, 0);
    EXPECT_NE(verbose.err.find("readKyFile error:"), std::string::npos) << verbose.err;
    EXPECT_NE(verbose.err.find("kyhost: cannot read " + damaged), std::string::npos) << verbose.err;
}

TEST(KyHost, FailuresAreOneLineAndANonZeroStatus)
{
    ScratchFolder folder;
    const std::string missing = folder.file("missing.kyweb");
    const struct
    {
        const char* name;
        std::vector<std::string> arguments;
        std::string line;
    } cases[] = {
        {"missing file", {missing}, "kyhost: cannot open " + missing + ": no such file\n"},
        {"folder", {folder.path()}, "kyhost: cannot open " + folder.path() + ": it is a folder\n"},
        {"bad size", {"--size", "640"}, "kyhost: --size wants WxH"},
        {"unknown option", {"--zoom"}, "kyhost: unknown option --zoom"},
        {"missing value", {"--png"}, "kyhost: --png needs a value"},
        {"font folder", {"--fonts", missing}, "kyhost: --fonts " + missing + ": no such folder\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HostRun run = runHost(c.arguments, folder);
        EXPECT_NE(run.status, 0);
        EXPECT_EQ(run.err.rfind(c.line, 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// The host as a newcomer meets it on a machine without ../shared.
class KyHostWithoutSharedGl : public ::testing::Test
{
protected:
    void SetUp() override { KY_REQUIRE_DISPLAY(); }

    ScratchFolder folder;
};

// Whatever the font options, a drawing the host cannot open or read is one
// line on stderr naming the reason, with the line of a DXF file where the
// fault is, and a non-zero status.
TEST_F(KyHostWithoutSharedGl, RefusedDrawingsAreOneLineNamingTheReason)
{
    const std::string picture = folder.file("picture.dxf");
    ASSERT_TRUE(writeSmallPng(picture));
    folder.write("cut.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n1.0\n");
    folder.write("word.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\nabc\n1.0\n0\nENDSEC\n0\nEOF\n");
    folder.write("binary.dxf", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + "\0\0SECTION");
    std::filesystem::create_directory(folder.file("fonts"));
    std::filesystem::create_directory(folder.file("plan.dxf"));
    const struct
    {
        const char* name;
        std::string file;
        std::string line;
    } cases[] = {
        {"missing file", folder.file("missing.dxf"), "cannot open " + folder.file("missing.dxf") + ": no such file"},
        {"folder", folder.file("plan.dxf"), "cannot open " + folder.file("plan.dxf") + ": it is a folder"},
        {"PNG named .dxf", picture, "cannot read " + picture + ": line 1: \"\\x89PNG\" is not a group code"},
        {"cut DXF", folder.file("cut.dxf"),
         "cannot read " + folder.file("cut.dxf") + ": file ends inside the ENTITIES section"},
        {"word for a group code", folder.file("word.dxf"),
         "cannot read " + folder.file("word.dxf") + ": line 9: \"abc\" is not a group code"},
        {"binary DXF", folder.file("binary.dxf"),
         "cannot read " + folder.file("binary.dxf") + ": binary DXF is not read"},
    };
    for (const auto& c : cases)
        for (const bool fonts : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (fonts ? " with --fonts" : " without --fonts"));
            std::vector<std::string> arguments{c.file, "--png", folder.file("x.png")};
            if (fonts) {
                arguments.push_back("--fonts");
                arguments.push_back(folder.file("fonts"));
            }
            const HostRun run = runHost(arguments, folder);
            EXPECT_NE(run.status, 0);
            EXPECT_EQ(run.err, "kyhost: " + c.line + "\n");
            EXPECT_EQ(run.out, "");
        }
}

// Without the sample's SHX font (an empty font folder, or none given) the
// sample's texts are drawn in the installed TrueType font: their pixels are
// glyphs, not the fallback glyph that the SHX style draws when neither font
// is there; and the engine misses no default TrueType font.
TEST_F(KyHostWithoutSharedGl, WithoutTheSampleFontItsTextsAreGlyphsNotTheFallback)
{
    ASSERT_TRUE(std::filesystem::is_regular_file(KyHostFonts::kInstalledTrueTypeFont))
        << "fonts-wqy-microhei is not installed";
    const std::string empty = folder.file("empty");
    std::filesystem::create_directory(empty);
    // A default TrueType font that does not load leaves the sample in its SHX
    // style; with a default SHX font that has none of its characters, its
    // texts then draw with the fallback glyph.
    const std::string broken = folder.file("broken");
    std::filesystem::create_directory(broken);
    folder.write(std::string("broken/") + Ky::getDefaultTrueTypeFontFile().c_str(), "not a font");
    folder.write(std::string("broken/") + KyShxFilesManage::GetDefTxtShx(),
                 ShxFontWriter::shapeFont('1', {{1, "", ShxFontWriter::bytes({0x01, 0x00})}}));

    const std::string glyphs = folder.file("glyphs.png");
    const std::string unnamed = folder.file("unnamed.png");
    const std::string fallback = folder.file("fallback.png");
    const struct
    {
        std::string png;
        std::vector<std::string> fonts;
    } runs[] = {{glyphs, {"--fonts", empty}}, {unnamed, {}}, {fallback, {"--fonts", broken}}};
    for (const auto& r : runs) {
        std::vector<std::string> arguments{"--png", r.png, "--size", kFrameSize, "--verbose"};
        arguments.insert(arguments.end(), r.fonts.begin(), r.fonts.end());
        const HostRun run = runHost(arguments, folder);
        ASSERT_EQ(run.status, 0) << run.err;
        if (r.png != fallback) {
            EXPECT_EQ(run.err.find("error:load"), std::string::npos) << run.err;
        }
    }

    const Picture drawn = readPng(glyphs);
    ASSERT_EQ(drawn.width, kWidth);
    EXPECT_TRUE(drawn.rgb == readPng(unnamed).rgb) << "without --fonts the sample draws another picture";
    const SampleTexts withGlyphs = sampleTexts(drawn);
    const SampleTexts withFallback = sampleTexts(readPng(fallback));
    for (int text = 0; text < 2; ++text) {
        SCOPED_TRACE(text == 0 ? "Latin text" : "CJK text");
        EXPECT_GT(withGlyphs.count[text], 50);
        EXPECT_GT(withFallback.count[text], 50);
        int both = 0;
        for (size_t i = 0; i < withGlyphs.green[text].size(); ++i)
            both += withGlyphs.green[text][i] && withFallback.green[text][i] ? 1 : 0;
        const int either = withGlyphs.count[text] + withFallback.count[text] - both;
        EXPECT_LT(2 * both, either) << "the text draws much as the fallback glyph does";
    }
}

namespace
{
// A picture's green pixels in rows and columns of ink: the text lines from
// the top, and in each line its glyphs from the left, as boxes.
struct InkBox
{
    int left = 0, right = 0, top = 0, bottom = 0;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

// Runs of indexes in [first, last] where `inked` holds, split by gaps.
std::vector<std::pair<int, int>> inkRuns(int first, int last, const std::function<bool(int)>& inked)
{
    std::vector<std::pair<int, int>> runs;
    for (int i = first; i <= last; ++i) {
        if (!inked(i))
            continue;
        if (runs.empty() || runs.back().second != i - 1)
            runs.emplace_back(i, i);
        else
            runs.back().second = i;
    }
    return runs;
}

std::vector<std::vector<InkBox>> greenGlyphs(const Picture& picture)
{
    const auto greenInRow = [&](int y) {
        for (int x = 0; x < picture.width; ++x)
            if (isGreen(picture.at(x, y)))
                return true;
        return false;
    };
    // A glyph in pieces (a '?' and its dot) keeps one line: rows apart by
    // less than half the tallest run are joined.
    const auto rowRuns = inkRuns(0, picture.height - 1, greenInRow);
    std::vector<std::pair<int, int>> lineRows;
    int tallest = 0;
    for (const auto& rows : rowRuns)
        tallest = std::max(tallest, rows.second - rows.first + 1);
    for (const auto& rows : rowRuns) {
        if (!lineRows.empty() && 2 * (rows.first - lineRows.back().second) < tallest)
            lineRows.back().second = rows.second;
        else
            lineRows.push_back(rows);
    }
    std::vector<std::vector<InkBox>> lines;
    for (const auto& rows : lineRows) {
        const auto greenInColumn = [&](int x) {
            for (int y = rows.first; y <= rows.second; ++y)
                if (isGreen(picture.at(x, y)))
                    return true;
            return false;
        };
        std::vector<InkBox> glyphs;
        for (const auto& columns : inkRuns(0, picture.width - 1, greenInColumn)) {
            InkBox box{columns.first, columns.second, rows.second, rows.first};
            for (int y = rows.first; y <= rows.second; ++y)
                for (int x = columns.first; x <= columns.second; ++x)
                    if (isGreen(picture.at(x, y))) {
                        box.top = std::min(box.top, y);
                        box.bottom = std::max(box.bottom, y);
                    }
            glyphs.push_back(box);
        }
        lines.push_back(glyphs);
    }
    return lines;
}

// Whether two glyphs of a picture have the same ink, give or take the
// pixels that a glyph's place on the pixel grid moves.
bool sameInk(const Picture& picture, const InkBox& a, const InkBox& b)
{
    constexpr int kGrid = 2;
    if (std::abs(a.width() - b.width()) > kGrid || std::abs(a.height() - b.height()) > kGrid)
        return false;
    const auto inkAt = [&](const InkBox& box, int x, int y) {
        return x >= 0 && y >= 0 && x < box.width() && y < box.height() &&
               isGreen(picture.at(box.left + x, box.top + y));
    };
    for (int dy = -kGrid; dy <= kGrid; ++dy)
        for (int dx = -kGrid; dx <= kGrid; ++dx) {
            int both = 0, either = 0;
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x) {
                    const bool inA = inkAt(a, x, y);
                    const bool inB = inkAt(b, x + dx, y + dy);
                    both += inA && inB ? 1 : 0;
                    either += inA || inB ? 1 : 0;
                }
            if (2 * both > either)
                return true;
        }
    return false;
}

// The mean distance between the left edges of successive glyphs.
double pitch(const std::vector<InkBox>& glyphs)
{
    return double(glyphs.back().left - glyphs.front().left) / double(glyphs.size() - 1);
}

// A new drawing with each of `lines` twice, in green: in the drawing's default
// style and in a style whose font file, simplex.shx, is nowhere, nor its big
// font file `bigFont` when one is named; a white frame around them makes the
// drawing's extents.
void writeTextDrawing(const std::string& path, const std::vector<std::string>& lines, double height,
                      const char* bigFont = "")
{
    ScratchFolder engine;
    Ky::SetDllPath(engine.path().c_str());
    Ky::InitArx();
    {
        KcDbDatabase database;
        KcDbObjectId missingFontStyle;
        {
            auto* style = new KcDbTextStyleTableRecord();
            style->setName("SIMPLEX");
            style->setFileName("simplex.shx");
            style->setBigFontFileName(bigFont);
            KcDbSymbolTablePointer<KcDbTextStyleTable> table(&database, KcDb::kForWrite);
            ASSERT_EQ(table.m_openStatus, Kcad::eOk);
            ASSERT_EQ(table.m_pObject->add(missingFontStyle, style), Kcad::eOk);
            style->close();
        }
        {
            KcDbObjectPointer<KcDbBlockTableRecord> space(database.modelSpace(), KcDb::kForWrite);
            ASSERT_EQ(space.m_openStatus, Kcad::eOk);
            const auto append = [&](KcDbEntity* entity, uint16_t colour) {
                entity->setColorIndex(colour);
                ASSERT_EQ(space.m_pObject->appendAcDbEntity(entity), Kcad::eOk);
                entity->close();
            };
            double y = 0.0;
            for (const KcDbObjectId& style : {database.textstyle(), missingFontStyle})
                for (const std::string& line : lines) {
                    y -= 2.0 * height;
                    append(new KcDbText(KcGePoint3d(0, y, 0), line.c_str(), style, height, 0.0), 3);
                }
            const double width = 20.0 * height;
            const KcGePoint3d corners[] = {{-height, height, 0}, {width, height, 0}, {width, y - height, 0},
                                           {-height, y - height, 0}};
            for (int i = 0; i < 4; ++i)
                append(new KcDbLine(corners[i], corners[(i + 1) % 4]), 7);
        }
        ASSERT_EQ(KyFileOpt::saveAs(&database, path.c_str(), nullptr, 0, false, 0, nullptr), Kcad::eOk);
    }
    Ky::UnInitArx();
}
} // namespace

// The host draws text legibly where the drawing's fonts are not at hand: in
// the default style of a new drawing and in a style whose font is missing,
// with a font folder that has no default font of its own, the glyphs are the
// default font's, not the fallback glyph, and as wide as their advances.
TEST_F(KyHostWithoutSharedGl, TextsWithoutTheirFontsDrawInTheDefaultFont)
{
    const std::string drawing = folder.file("texts.kyweb");
    // The glyph that no font has ends the second line: the fallback glyph.
    writeTextDrawing(drawing, {"QUICK BROWN FOX 1234", "MMMM IIII \\U+0E01"}, 10.0);
    ASSERT_FALSE(HasFatalFailure());
    const std::string noDefaultFont = folder.file("fonts");
    std::filesystem::create_directory(noDefaultFont);
    const std::string png = folder.file("texts.png");
    const HostRun run =
        runHost({drawing, "--png", png, "--size", "1040x520", "--fonts", noDefaultFont, "--verbose"}, folder);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("replace [simplex.shx] with [txt.shx]"), std::string::npos) << run.err;

    // The advances the host's default font gives I and M.
    KyShxFile font(0);
    ASSERT_TRUE(font.Open((std::filesystem::path(KY_KYHOST).parent_path() / "fonts/txt.shx").c_str()));
    double advanceI = 0, advanceM = 0, height = 0, realWidth = 0;
    bool found = false;
    font.Get('I', advanceI, height, realWidth, found);
    font.Get('M', advanceM, height, realWidth, found);
    ASSERT_LT(advanceI, advanceM);

    const Picture picture = readPng(png);
    const std::vector<std::vector<InkBox>> lines = greenGlyphs(picture);
    ASSERT_EQ(lines.size(), 4u) << "two lines in each style";
    for (size_t style = 0; style < 2; ++style) {
        SCOPED_TRACE(style == 0 ? "the default style" : "a style whose font is missing");
        const std::vector<InkBox>& words = lines[2 * style];
        const std::vector<InkBox>& bars = lines[2 * style + 1];
        ASSERT_EQ(words.size(), 17u) << "one run of ink a glyph";
        ASSERT_EQ(bars.size(), 9u);
        const InkBox& fallback = bars.back();
        for (size_t i = 0; i < words.size(); ++i)
            EXPECT_FALSE(sameInk(picture, words[i], fallback)) << "glyph " << i << " is the fallback glyph";
        const std::vector<InkBox> m(bars.begin(), bars.begin() + 4);
        const std::vector<InkBox> bar(bars.begin() + 4, bars.begin() + 8);
        EXPECT_FALSE(sameInk(picture, m[0], fallback));
        EXPECT_FALSE(sameInk(picture, bar[0], fallback));
        EXPECT_LT(bar[0].width(), m[0].width());
        EXPECT_NEAR(pitch(bar) / pitch(m), advanceI / advanceM, 0.05 * advanceI / advanceM);
    }
}

namespace
{
// The box of the ink of a run of glyphs.
InkBox inkOf(const std::vector<InkBox>& glyphs)
{
    InkBox box = glyphs.front();
    for (const InkBox& glyph : glyphs) {
        box.left = std::min(box.left, glyph.left);
        box.right = std::max(box.right, glyph.right);
        box.top = std::min(box.top, glyph.top);
        box.bottom = std::max(box.bottom, glyph.bottom);
    }
    return box;
}
} // namespace

// Chinese text reads where the drawing's fonts are not at hand: in the default
// style of a new drawing, whose big font is the engine's own, and in a style
// whose font and big font files are missing (replaced by the default fonts),
// with a font folder that has neither default font, no glyph is the fallback
// glyph, and the Chinese characters stand on the base line of the Latin ones
// at their height.
TEST_F(KyHostWithoutSharedGl, ChineseTextDrawsInTheDefaultBigFont)
{
    const std::string drawing = folder.file("chinese.kyweb");
    // "技术要求 ABC 123" in the drawing's code page, GBK; the glyph that no
    // font has makes the second line: the fallback glyph.
    const std::string line = "\xBC\xBC\xCA\xF5\xD2\xAA\xC7\xF3 ABC 123";
    writeTextDrawing(drawing, {line, "\\U+0E01"}, 10.0, "gbcbig.shx");
    ASSERT_FALSE(HasFatalFailure());
    const std::string noDefaultFonts = folder.file("fonts");
    std::filesystem::create_directory(noDefaultFonts);
    const std::string png = folder.file("chinese.png");
    const HostRun run = runHost({drawing, "--png", png, "--size", "1040x520", "--fonts", noDefaultFonts, "--verbose"},
                                folder);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("replace [gbcbig.shx] with [hztxt.shx]"), std::string::npos) << run.err;

    const Picture picture = readPng(png);
    const std::vector<std::vector<InkBox>> lines = greenGlyphs(picture);
    ASSERT_EQ(lines.size(), 4u) << "two lines in each style";
    for (size_t style = 0; style < 2; ++style) {
        SCOPED_TRACE(style == 0 ? "the default style" : "a style whose font files are missing");
        const std::vector<InkBox>& glyphs = lines[2 * style];
        ASSERT_EQ(lines[2 * style + 1].size(), 1u);
        const InkBox& fallback = lines[2 * style + 1].front();
        for (size_t i = 0; i < glyphs.size(); ++i)
            EXPECT_FALSE(sameInk(picture, glyphs[i], fallback)) << "glyph " << i << " is the fallback glyph";
        ASSERT_EQ(glyphs.size(), 10u) << "one run of ink a character";
        const std::vector<InkBox> hanzi(glyphs.begin(), glyphs.begin() + 4);
        const std::vector<InkBox> letters(glyphs.begin() + 4, glyphs.end());
        const InkBox chinese = inkOf(hanzi);
        const InkBox latin = inkOf(letters);
        EXPECT_GT(chinese.width(), 3 * latin.height()) << "four characters as wide as high";
        const double tolerance = 0.05 * latin.height();
        EXPECT_NEAR(chinese.bottom, latin.bottom, tolerance) << "one base line";
        EXPECT_NEAR(chinese.height(), latin.height(), tolerance) << "one height";
    }
}
