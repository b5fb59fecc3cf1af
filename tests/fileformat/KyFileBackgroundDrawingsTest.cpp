// Background drawings loaded from kyweb files the fetched-file registry
// names, and the paper sheet of a layout.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../database/KyDrawingFixture.h"
#include "ArxData.h"
#include "IKyFile.h"
#include "KcDbDatabase.h"
#include "KcDbDwgBackground.h"
#include "KcDbExtents.h"
#include "KcDbLayoutBackground.h"
#include "KcDbLine.h"
#include "KyEngineFixture.h"
#include "KyFetchFileManager.h"
#include "KyFetchRegistrar.h"
#include "KyRecordingWorldDraw.h"
#include "KyTestSupport.h"
#include "fileformat/KyFileImp.h"

namespace
{
// The engine's own file format installed, and small drawings saved as kyweb
// files and registered under names.
class BackgroundDrawings : public EngineTest
{
protected:
    // Swaps in the engine's own file format for each test and keeps the one installed before, so
    // that writeKyFile and addDwg go through KyFileImp and other tests still find the previous
    // interface afterwards.
    void SetUp() override
    {
        EngineTest::SetUp();
        registered = Ky::arxData().fileInterface;
        IKyFile::Init(&format);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order, and destroys the fetch-file manager instance so that
        // names registered by one test do not carry over into the next.
        IKyFile::Init(registered);
        KyFetchFileManager::destroyInstance();
        EngineTest::TearDown();
    }

    // A drawing with one line from (x, 0) to (x + 1, 0), registered as `name`.
    void addDrawing(const std::string& name, double x)
    {
        KcDbDatabase source;
        appendTo(source.modelSpace(), new KcDbLine(KcGePoint3d(x, 0, 0), KcGePoint3d(x + 1, 0, 0)));
        const std::string path = folder.file(name + ".kyweb");
        // The saved file's path is registered under `name` on the next line, which is how addDwg
        // later finds it by name alone.
        EXPECT_EQ(source.writeKyFile(path.c_str(), KcDb::KcDbKygVersion(0), nullptr, 0, 0, false, nullptr, nullptr),
                  Kcad::eOk);
        KyFetchRegistrar::add(KyStringA(name), KyStringA(path));
    }
    // The x of the start of each line drawn, in drawing order.
    static std::vector<double> lineStarts(KcDbDwgBackground& background)
    {
        KyRecordingWorldDraw draw;
        EXPECT_TRUE(background.worldDraw(&draw));
        std::vector<double> starts;
        // Primitives without arguments are skipped; for a line, the first argument is taken as the
        // x of its start point.
        for (const KyRecordedPrimitive& primitive : draw.primitives())
            if (!primitive.args.empty())
                starts.push_back(primitive.args[0]);
        return starts;
    }

    // IKyFile::Init is given this member's address, so it has to live until TearDown reinstalls
    // the previous interface.
    KyFileImp format;
    IKyFile* registered = nullptr;
    ScratchFolder folder;
};

TEST_F(BackgroundDrawings, ADrawingIsLoadedOnceUnderItsNameWithItsFirstMatrix)
{
    addDrawing("plan", 0);
    KcDbDwgBackground background;
    // A name missing from the registry fails and leaves the background empty.
    EXPECT_FALSE(background.addDwg("unregistered", nullptr));
    EXPECT_TRUE(background.isEmpty()) << "nothing is added";

    const KcGeMatrix3d first = KcGeMatrix3d::translation(KcGeVector3d(100, 0, 0));
    const KcGeMatrix3d second = KcGeMatrix3d::translation(KcGeVector3d(200, 0, 0));
    ASSERT_TRUE(background.addDwg("plan", &first));
    KcDbDatabase* loaded = background.getDatabase("plan");
    ASSERT_NE(loaded, nullptr);
    // Adding a name a second time still succeeds, but it keeps the database already loaded and the
    // matrix from the first call.
    EXPECT_TRUE(background.addDwg("plan", &second));
    EXPECT_EQ(background.getDatabase("plan"), loaded) << "not loaded again";
    EXPECT_EQ(*background.getData(loaded)->pMatrix, first);

    EXPECT_FALSE(background.isShow("other"));
    // Showing a name that was never added has no effect, and clearDwg on it returns false.
    background.setShow("other", true);
    EXPECT_FALSE(background.isShow("other"));
    EXPECT_TRUE(background.isShow("plan"));
    background.setShow("plan", false);
    EXPECT_FALSE(background.isShow("plan"));
    EXPECT_FALSE(background.clearDwg("other"));
    EXPECT_TRUE(background.clearDwg("plan"));
    EXPECT_TRUE(background.isEmpty());
}

TEST_F(BackgroundDrawings, EntitySetsAndColoursChooseWhatIsDrawnInNameOrder)
{
    // The drawings are added as b, then a, yet the expected drawing order is a (x = 10) before b
    // (x = 20).
    addDrawing("b", 20);
    addDrawing("a", 10);
    KcDbDwgBackground background;
    ASSERT_TRUE(background.addDwg("b", nullptr));
    ASSERT_TRUE(background.addDwg("a", nullptr));
    EXPECT_EQ(lineStarts(background), (std::vector<double>{10.0, 20.0})) << "ascending byte order of the names";

    KcDbDatabase* a = background.getDatabase("a");
    // A set of visible entities limits what is drawn from that database, and nullptr restores all
    // of its entities.
    EXPECT_TRUE(background.setVisibilityEntitys(a, new std::set<KcDbObjectId>()));
    EXPECT_EQ(lineStarts(background), std::vector<double>{20.0}) << "an empty set hides every entity";
    EXPECT_TRUE(background.setVisibilityEntitys(a, nullptr));
    EXPECT_EQ(lineStarts(background), (std::vector<double>{10.0, 20.0}));
    background.setShow("a", false);
    EXPECT_EQ(lineStarts(background), std::vector<double>{20.0}) << "a hidden drawing is not drawn";
    background.setShow("a", true);
    KcDbDatabase unknown;
    // A database that was never added to this background is refused.
    EXPECT_FALSE(background.setVisibilityEntitys(&unknown, new std::set<KcDbObjectId>()));

    KcCmColor red;
    red.setRGB(255, 0, 0);
    // The replacement colour can be set by drawing name or by database pointer, and nullptr
    // removes it.
    EXPECT_TRUE(background.setDwgReplaceColor("a", &red));
    ASSERT_NE(background.getData(a)->pReplaceColor, nullptr);
    EXPECT_TRUE(background.setDwgReplaceColor(a, nullptr));
    EXPECT_EQ(background.getData(a)->pReplaceColor, nullptr) << "the drawing's own colours again";
    EXPECT_FALSE(background.setDwgReplaceColor("missing", &red));
}

TEST(LayoutSheet, TheDefaultSheetIsFittedAndCentredOnTheDrawing)
{
    KcDbLayoutBackground sheet;
    KcDbExtents extents;
    // The expected extents fit a 297 by 210 sheet grown on every side by a tenth of its size: 297
    // × 0.1 = 29.7, and 297 + 29.7 = 326.7; 210 × 0.1 = 21, and 210 + 21 = 231.
    ASSERT_EQ(sheet.getGeomExtents(extents, false), Kcad::eOk);
    EXPECT_NEAR(extents.minPoint().x, -29.7, 1e-9);
    EXPECT_NEAR(extents.minPoint().y, -21.0, 1e-9);
    EXPECT_NEAR(extents.maxPoint().x, 326.7, 1e-9);
    EXPECT_NEAR(extents.maxPoint().y, 231.0, 1e-9);

    // The expected paper is the default one scaled by 1/0.269: a width of 297 becomes 1104.1, a
    // height of 210 becomes 780.7, and a left margin of 14 becomes 52.0. It is centred on (500,
    // 250), the middle of the box.
    sheet.fitPaperToExtents(0, 0, 1000, 500);
    KcDbLayoutBackground::stuPaper paper;
    sheet.getPaper(paper);
    const double factor = 0.269;
    EXPECT_NEAR(paper.width, 297.0 / factor, 1e-9);
    EXPECT_NEAR(paper.height, 780.7, 0.05);
    EXPECT_NEAR(paper.left, 14.0 / factor, 1e-9);
    EXPECT_NEAR(paper.origin.x + paper.width / 2, 500.0, 1e-9);
    EXPECT_NEAR(paper.origin.y + paper.height / 2, 250.0, 1e-9);

    // A box of no size, and margins that leave no printable width: unchanged.
    for (const auto& box : {std::vector<double>{5, 5, 5, 5}, std::vector<double>{0, 0, 1000, 0}}) {
        KcDbLayoutBackground same;
        same.setPaper(KcGePoint3d(1, 2, 3), 20, 10, 10, 10, 0, 0);
        // {5, 5, 5, 5} is a single point and {0, 0, 1000, 0} has no height; in both cases the
        // width and origin stay as set.
        same.fitPaperToExtents(box[0], box[1], box[2], box[3]);
        same.getPaper(paper);
        EXPECT_EQ(paper.width, 20.0);
        EXPECT_EQ(paper.origin, KcGePoint3d(1, 2, 3));
    }
}
} // namespace
