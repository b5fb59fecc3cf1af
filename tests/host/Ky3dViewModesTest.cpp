/*
 * Tests how the engine chooses between its 2D and 3D draw modes and what the view-data JSON of
 * each mode holds. The mode is chosen again when initDrawModeFromDatabase runs and after a file is
 * read or a new one is made. It comes out 3D when 3D is allowed and the active viewport looks
 * along a non-plan direction. The JSON text is parsed here with rapidjson to check key sets and
 * their order, plan bounds, saved bounds and the matrix text.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "KcDbViewportTable.h"
#include "KcDbViewportTableRecord.h"
#include "Ky3d.h"
#include "KyFakeFilePlugins.h"
#include "KyHostShellFixture.h"
#include "KyWindowedControlFixture.h"

namespace
{
// The view modes for one test: 3D forbidden again at its end.
class ViewModesGl : public WindowedControlTest
{
protected:
    // The 3D permission is engine-wide, so it is withdrawn before the fixture's own teardown to
    // keep it from reaching the next test.
    void TearDown() override
    {
        KyDraw::Enable3D(false);
        WindowedControlTest::TearDown();
    }

    // Makes "*Active" look along `direction`, with its clipping as given.
    void lookAlong(const KcGeVector3d& direction, bool backClip)
    {
        KcDbSymbolTableRecordPointer<KcDbViewportTableRecord> active("*Active", control->getDatabase(),
                                                                     KcDb::kForWrite);
        ASSERT_EQ(active.m_openStatus, Kcad::eOk);
        active.m_pObject->setViewDirection(direction);
        active.m_pObject->setBackClipEnabled(backClip);
        // A fixed back-clip distance lets the tests tell a reported clip distance apart from the
        // sentinel used when clipping is off.
        active.m_pObject->setBackClipDistance(-7.5);
    }

    rapidjson::Document viewJson(bool useSavedBounds)
    {
        rapidjson::Document json;
        // The control returns a pointer into its mode's buffer. Parsing copies the text, so later
        // calls cannot change the returned document.
        json.Parse(control->getViewDataJsonParam(useSavedBounds));
        return json;
    }

    // Members come back in document order, so comparing with a vector checks the order the JSON
    // writes them in, not only which keys appear.
    static std::vector<std::string> keysOf(const rapidjson::Document& json)
    {
        std::vector<std::string> keys;
        for (auto it = json.MemberBegin(); it != json.MemberEnd(); ++it)
            keys.emplace_back(it->name.GetString());
        return keys;
    }
};

TEST_F(ViewModesGl, EngineStartsIn2dAndA3dDrawingStays2dUntil3dIsAllowed)
{
    ASSERT_NE(Ky3d::Ky3dBase::instance(), nullptr);
    EXPECT_FALSE(Ky3d::Ky3dBase::instance()->is3D());
    lookAlong(KcGeVector3d(1, 1, 1), false);

    // 3D is not yet allowed, so the tilted view still gives the 2D key set.
    Ky3d::initDrawModeFromDatabase(control->getDatabase());
    rapidjson::Document json = viewJson(false);
    ASSERT_TRUE(json.IsObject());
    EXPECT_FALSE(json["is3d"].GetBool());
    EXPECT_EQ(keysOf(json),
              (std::vector<std::string>{"pt1x", "pt1y", "pt2x", "pt2y", "viewangle", "is3d", "DToSMat", "layout"}));
    EXPECT_STREQ(json["layout"].GetString(), "[]");

    // Allowing 3D changes nothing until the mode is chosen again.
    KyDraw::Enable3D(true);
    EXPECT_FALSE(viewJson(false)["is3d"].GetBool());
    Ky3d::initDrawModeFromDatabase(control->getDatabase());
    EXPECT_TRUE(Ky3d::Ky3dBase::instance()->is3D());
    json = viewJson(false);
    ASSERT_TRUE(json.IsObject());
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"vecDirectionx", "vecDirectiony", "vecDirectionz", "vecUpx",
                                                      "vecUpy", "vecUpz", "targetx", "targety", "targetz", "height",
                                                      "width", "backClip", "frontClip", "is3d", "DToSMat",
                                                      "layout"}));
    EXPECT_TRUE(json["is3d"].GetBool());
    EXPECT_EQ(json["vecDirectionx"].GetDouble(), 1.0);
    EXPECT_EQ(json["vecDirectiony"].GetDouble(), 1.0);
    EXPECT_EQ(json["vecDirectionz"].GetDouble(), 1.0);
    // With back clipping disabled, both distances are reported as the sentinels ±1e20 rather than
    // the stored -7.5.
    EXPECT_EQ(json["backClip"].GetDouble(), -1e20);
    EXPECT_EQ(json["frontClip"].GetDouble(), 1e20);

    lookAlong(KcGeVector3d(1, 1, 1), true);
    EXPECT_EQ(viewJson(false)["backClip"].GetDouble(), -7.5);

    // A plan view stays 2D even with 3D allowed.
    lookAlong(KcGeVector3d(0, 0, 3), false);
    // The direction need not be a unit vector: (0, 0, 3) still counts as a plan view.
    Ky3d::initDrawModeFromDatabase(control->getDatabase());
    EXPECT_FALSE(Ky3d::Ky3dBase::instance()->is3D());
}

TEST_F(ViewModesGl, EveryReadAndNewDrawingChoosesTheModeAgain)
{
    // Each read gives a drawing whose active viewport looks along (1, 1, 1).
    KyFakeFileFormat format;
    format.onRead = [](KcDbDatabase* database, const char*) {
        KcDbSymbolTableRecordPointer<KcDbViewportTableRecord> active("*Active", database, KcDb::kForWrite);
        if (active.m_openStatus == Kcad::eOk)
            active.m_pObject->setViewDirection(KcGeVector3d(1, 1, 1));
        return active.m_openStatus;
    };
    const std::string tilted = engineFolder.path() + "tilted.kyweb";
    KyDraw::Enable3D(true);
    // 3D is allowed before the read, so choosing the mode after it gives 3D for the tilted
    // viewport.
    ASSERT_TRUE(KyDraw::ReadFile(tilted.c_str(), control, 0x301C0, true, nullptr, false, true));
    EXPECT_TRUE(Ky3d::Ky3dBase::instance()->is3D());
    EXPECT_EQ(viewJson(false)["vecDirectionx"].GetDouble(), 1.0);
    ASSERT_TRUE(KyDraw::NewFile(control));
    EXPECT_FALSE(Ky3d::Ky3dBase::instance()->is3D());

    // A failed read leaves the 2D mode it began with.
    ASSERT_TRUE(KyDraw::ReadFile(tilted.c_str(), control, 0x301C0, true, nullptr, false, true));
    format.onRead = [](KcDbDatabase*, const char*) { return Kcad::eInvalidInput; };
    EXPECT_FALSE(KyDraw::ReadFile(tilted.c_str(), control, 0x301C0, true, nullptr, false, true));
    EXPECT_FALSE(Ky3d::Ky3dBase::instance()->is3D());
}

TEST_F(ViewModesGl, PlanBoundsAreOrderedAndUnsavedBoundsGiveTheCurrentOnes)
{
    // Nothing kept yet: both corners of the saved bounds coincide.
    const std::string current = control->getViewDataJsonParam(false);
    EXPECT_EQ(std::string(control->getViewDataJsonParam(true)), current);

    const struct
    {
        KcGePoint3d corner1, corner2;
    } windows[] = {
        {{0, 0, 0}, {100, 50, 0}},
        {{100, 50, 0}, {-20, -10, 0}},
    };
    // The second window's corners are given upper-right first, yet the reported corners still come
    // out lower-left and then upper-right.
    for (const auto& w : windows) {
        bool regen = false;
        ASSERT_TRUE(view()->ZoomW(w.corner1, w.corner2, regen));
        rapidjson::Document json = viewJson(false);
        ASSERT_TRUE(json.IsObject());
        EXPECT_LE(json["pt1x"].GetDouble(), json["pt2x"].GetDouble());
        EXPECT_LE(json["pt1y"].GetDouble(), json["pt2y"].GetDouble());
        EXPECT_LT(json["pt1x"].GetDouble(), json["pt2x"].GetDouble());
    }

    // Kept bounds answer while the view moves on.
    view()->BakViewDocBound();
    const std::string saved = control->getViewDataJsonParam(true);
    bool regen = false;
    ASSERT_TRUE(view()->ZoomW(KcGePoint3d(0, 0, 0), KcGePoint3d(1000, 500, 0), regen));
    EXPECT_EQ(std::string(control->getViewDataJsonParam(true)), saved);
    EXPECT_NE(std::string(control->getViewDataJsonParam(false)), saved);
}

TEST_F(ViewModesGl, ASecondAnswerReplacesTheFirstText)
{
    const std::string first = control->getViewDataJsonParam(false);
    bool regen = false;
    ASSERT_TRUE(view()->ZoomW(KcGePoint3d(0, 0, 0), KcGePoint3d(7, 3, 0), regen));
    const std::string second = control->getViewDataJsonParam(false);
    EXPECT_NE(second, first);
    // The one buffer of the mode holds the latest answer.
    const char* again = control->getViewDataJsonParam(false);
    EXPECT_EQ(std::string(again), second);
    // The pointer comparison shows that each call writes into the same buffer. A caller must copy
    // the text before asking again, as first and second do.
    EXPECT_EQ(control->getViewDataJsonParam(false), again);
}

TEST_F(ViewModesGl, MatrixTextIgnoresTheProcessLocale)
{
    bool regen = false;
    ASSERT_TRUE(view()->ZoomW(KcGePoint3d(1000, 2000, 0), KcGePoint3d(1300, 2100, 0), regen));
    const std::string before = viewJson(false)["DToSMat"].GetString();
    EXPECT_NE(before.find('.'), std::string::npos);
    EXPECT_EQ(before.front(), '[');
    // The sixteen entries, column by column.
    rapidjson::Document entries;
    entries.Parse(before.c_str());
    ASSERT_TRUE(entries.IsArray());
    ASSERT_EQ(entries.Size(), 16u);
    const KcGeMatrix3d& matrix = view()->getDocToSmallCoordinates();
    // The entries are column-major, at index column × 4 + row. Entry 1 is row 1 of column 0, and
    // entry 4 is row 0 of column 1.
    for (unsigned column = 0; column < 4; ++column)
        for (unsigned row = 0; row < 4; ++row)
            EXPECT_NEAR(entries[column * 4 + row].GetDouble(), matrix(row, column), 1e-6) << row << "," << column;
    // The locale is saved so it can be restored. A decimal-comma locale changes how locale-aware
    // formatting writes numbers, and the matrix text must not follow it.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no decimal-comma locale here";
    const std::string after = viewJson(false)["DToSMat"].GetString();
    // The locale is restored before the comparison, so the rest of the process runs under the
    // previous locale whatever the result.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(after, before);
}

using WindowlessViewModes = HostShellTest;

TEST_F(WindowlessViewModes, AControlWithoutViewAnswersAnEmptyText)
{
    // A windowless control has no view, so the control and both mode objects answer with an empty
    // string rather than JSON.
    KyOcxObject* control = windowless();
    EXPECT_STREQ(control->getViewDataJsonParam(true), "");
    Ky3d::KyDraw3d threeD;
    EXPECT_STREQ(threeD.viewDataJson(control, false), "");
    Ky3d::KyDraw2d twoD;
    EXPECT_STREQ(twoD.viewDataJson(control, false), "");
}
} // namespace
