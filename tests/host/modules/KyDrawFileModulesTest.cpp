/*
 * Tests how the engine's file reads, writes and PDF export reach a fake DWG plug-in placed in a
 * scratch engine folder. KyRecordingDwg records each call, so tests check counts, paths, the cache
 * record and sizes. With useMd5Cache set and a non-empty file, a read passes a cache path made of
 * the drawing's folder and the MD5 of its bytes, and the plug-in's OLE image count comes back in
 * the parameters. Relative paths resolve against the current folder, which KyCurrentFolderScope
 * changes for one scope and restores on exit.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <system_error>
#include <string>

#include "ArxData.h"
#include "COcxDoc.h"
#include "KcApDocument.h"
#include "KernelData.h"
#include "KyDraw.h"
#include "KyFakePlugInModules.h"
#include "KyOcxObject.h"
#include "sutOpenFileParam.h"

namespace
{
// The MD5 digest of the bytes "abc".
constexpr const char kAbcMd5[] = "900150983cd24fb0d6963f7d28e17f72";

// The engine started on a scratch engine folder that holds the fake DWG
// plug-in, with one windowless control.
class KyDrawWithDwgPlugIn : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(engine.path().empty());
        ASSERT_TRUE(engine.place("dwg", "KyDwg.so", "DWG"));
        Ky::SetDllPath(engine.path().c_str());
        ASSERT_TRUE(KyDraw::InitKyDraw());
        control = KyDraw::CreateKyDraw(1700, 1200, "", nullptr, true, 0, 0, nullptr);
        ASSERT_NE(control, nullptr);
        // The plug-in's interface kept in arxData is the recording fake, cast so its counters and
        // last values can be read.
        dwg = static_cast<KyRecordingDwg*>(Ky::arxData().dwgInterface);
        ASSERT_NE(dwg, nullptr);
    }
    void TearDown() override { KyDraw::UnInitKyDraw(); }

    // A file "abc" named `name` in the engine folder; its path.
    std::string drawingFile(const std::string& name) const
    {
        // The engine folder already ends in '/', so the name is appended directly.
        const std::string path = engine.path() + name;
        // Binary mode writes exactly the three bytes "abc", whose digest is kAbcMd5.
        std::ofstream(path, std::ios::binary) << "abc";
        return path;
    }

    KyScratchEngineFolder engine;
    KyOcxObject* control = nullptr;
    KyRecordingDwg* dwg = nullptr;
};
} // namespace

TEST_F(KyDrawWithDwgPlugIn, ReadingWithTheCacheFlagPassesTheFoldersMd5PathAndGetsTheOleCount)
{
    const std::string path = drawingFile("plan.DWG");
    sutOpenFileParam param;
    param.useMd5Cache = true;
    ASSERT_TRUE(KyDraw::ReadFile(path.c_str(), control, 0x301C0, true, &param, true, true));
    EXPECT_EQ(dwg->reads, 1);
    EXPECT_EQ(dwg->lastRead, path);
    ASSERT_TRUE(dwg->hadCacheRecord);
    // The engine folder ends in '/'; the cache path has the folder without it.
    EXPECT_EQ(dwg->cachePath, engine.path() + kAbcMd5);
    // The count handed back equals the number of OLE image names the fake reports.
    EXPECT_EQ(param.oleImageCount, int32_t(KyRecordingDwg::oleImageNames().size()));
    EXPECT_STREQ(control->GetDoc()->KcApDoc()->name(), path.c_str());
}

// Runs in `folder` as the current folder while it lives.
class KyCurrentFolderScope
{
public:
    // The current folder is saved in the initializer, before the constructor body changes it.
    explicit KyCurrentFolderScope(const std::filesystem::path& folder) : m_saved(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~KyCurrentFolderScope()
    {
        std::error_code ec;
        // The error_code overload reports a failure to return to the saved folder in `ec` instead
        // of throwing from the destructor.
        std::filesystem::current_path(m_saved, ec);
    }
    KyCurrentFolderScope(const KyCurrentFolderScope&) = delete;
    KyCurrentFolderScope& operator=(const KyCurrentFolderScope&) = delete;

private:
    std::filesystem::path m_saved;
};

TEST_F(KyDrawWithDwgPlugIn, ARelativePathKeepsTheCacheInTheDrawingsFolderNotAtTheRoot)
{
    const std::string absolute = drawingFile("plan.dwg");
    sutOpenFileParam param;
    param.useMd5Cache = true;
    {
        KyCurrentFolderScope inEngineFolder(engine.path());
        // The folder is read after the change, so the expected cache path is the current folder,
        // '/', then the digest, for both "plan.dwg" and "./plan.dwg".
        const std::string folder = std::filesystem::current_path().string();
        for (const char* relative : {"plan.dwg", "./plan.dwg"}) {
            SCOPED_TRACE(relative);
            ASSERT_TRUE(KyDraw::ReadFile(relative, control, 0x301C0, true, &param, false, true));
            ASSERT_TRUE(dwg->hadCacheRecord);
            EXPECT_EQ(dwg->cachePath, folder + "/" + kAbcMd5);
        }
    }

    // With the current folder gone a relative path names no folder: the read
    // fails without reaching the plug-in.
    const std::filesystem::path gone = engine.path() + "gone";
    ASSERT_TRUE(std::filesystem::create_directory(gone));
    KyCurrentFolderScope inGoneFolder(gone);
    // Removing the folder after entering it leaves the process in a folder that no longer exists.
    std::filesystem::remove(gone);
    const int before = dwg->reads;
    EXPECT_FALSE(KyDraw::ReadFile("plan.dwg", control, 0x301C0, true, &param, false, true));
    // An unchanged read count shows the failure came before the plug-in was called.
    EXPECT_EQ(dwg->reads, before);
}

TEST_F(KyDrawWithDwgPlugIn, WithoutTheCacheFlagOrOpenParametersNoCacheRecordIsPassed)
{
    const std::string path = drawingFile("plan.dwg");
    sutOpenFileParam noCache;
    // Both a null parameter block and one without the cache flag are tried.
    for (sutOpenFileParam* param : {static_cast<sutOpenFileParam*>(nullptr), &noCache}) {
        ASSERT_TRUE(KyDraw::ReadFile(path.c_str(), control, 0x301C0, true, param, true, true));
        EXPECT_FALSE(dwg->hadCacheRecord);
    }
    // Without the cache flag the OLE count stays 0.
    EXPECT_EQ(noCache.oleImageCount, 0);
    // A file without a digest (empty) is read without a cache record too.
    std::ofstream(engine.path() + "empty.dwg");
    sutOpenFileParam cache;
    cache.useMd5Cache = true;
    ASSERT_TRUE(KyDraw::ReadFile((engine.path() + "empty.dwg").c_str(), control, 0, false, &cache, false, true));
    EXPECT_FALSE(dwg->hadCacheRecord);
}

TEST_F(KyDrawWithDwgPlugIn, SavingDwgDxfAndUnknownKindsGoesThroughThePlugIn)
{
    const struct
    {
        const char* name;
        int32_t kind;
    } cases[] = {{"x.dwg", 0}, {"x.dxf", 1}, {"x.xyz", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = engine.path() + c.name;
        const int before = dwg->saves;
        EXPECT_TRUE(KyDraw::WriteFile(path.c_str(), control, nullptr, false, false));
        EXPECT_EQ(dwg->saves, before + 1);
        EXPECT_EQ(dwg->lastSave, path);
        EXPECT_EQ(dwg->lastSaveKind, c.kind);
    }
}

TEST_F(KyDrawWithDwgPlugIn, PdfExportTakesTheDefaultSizeForSidesBelowTen)
{
    const struct
    {
        double width, height;
        double expectedWidth, expectedHeight;
    } cases[] = {{0, 5, 2100, 2970}, {420, 297, 420, 297}, {9.99, 10, 2100, 10}};
    for (const auto& c : cases) {
        // A successful export returns 1.
        EXPECT_EQ(KyDraw::ExprotPdf(control, "/tmp/x.pdf", c.width, c.height, nullptr, 0), 1);
        EXPECT_EQ(dwg->lastPdf, "/tmp/x.pdf");
        EXPECT_EQ(dwg->pdfWidth, c.expectedWidth);
        EXPECT_EQ(dwg->pdfHeight, c.expectedHeight);
    }
}
