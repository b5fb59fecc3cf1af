// The example host run as a newcomer runs it: its picture of the sample
// drawing, the same picture from the drawing it saved, and its one-line
// failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KyEngineFixture.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbDatabase.h"
#include "KcDbExtents.h"
#include "KcDbObjectPointer.h"
#include "KcDbText.h"
#include "KernelData.h"
#include "KyHostFonts.h"
#include "KyHostRun.h"
#include "KyHostSample.h"
#include "KyRequireDisplay.h"
#include "KyShxFilesManage.h"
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
    void drawFrame(const std::string& png, const std::vector<std::string>& more)
    {
        std::vector<std::string> arguments{"--png", png, "--size", kFrameSize, "--fonts", fontFolder()};
        arguments.insert(arguments.end(), more.begin(), more.end());
        const HostRun run = runHost(arguments, folder);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, png + "\n");
        // A success says nothing else, the engine's diagnostics included.
        EXPECT_EQ(run.err, "");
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

    std::map<Rgb, int> colours;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ++colours[picture.at(x, y)];
    const auto background =
        std::max_element(colours.begin(), colours.end(), [](auto& a, auto& b) { return a.second < b.second; });
    EXPECT_GT(background->second, kWidth * kHeight * 3 / 4) << "the background does not dominate";

    // The frame spans the drawing's extents: the box of every drawn pixel.
    int left = kWidth, right = -1, top = kHeight, bottom = -1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (!(picture.at(x, y) == background->first)) {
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
    drawFrame(png, {flange});
    const Picture picture = readPng(png);
    ASSERT_EQ(picture.width, kWidth);
    ASSERT_EQ(picture.height, kHeight);
    std::map<Rgb, int> colours;
    int red = 0;
    int white = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            ++colours[picture.at(x, y)];
            red += isRed(picture.at(x, y)) ? 1 : 0;
            white += isWhite(picture.at(x, y)) ? 1 : 0;
        }
    const auto background =
        std::max_element(colours.begin(), colours.end(), [](auto& a, auto& b) { return a.second < b.second; });
    EXPECT_GT(background->second, kWidth * kHeight / 2) << "the background does not dominate";
    EXPECT_GT(red, 100) << "no red centre lines";
    EXPECT_GT(white, 1000) << "no white outlines";
    EXPECT_EQ(background->second + red + white, kWidth * kHeight) << "colours the drawing does not have";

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
    // style, whose texts then draw with the fallback glyph.
    const std::string broken = folder.file("broken");
    std::filesystem::create_directory(broken);
    folder.write(std::string("broken/") + Ky::getDefaultTrueTypeFontFile().c_str(), "not a font");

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
