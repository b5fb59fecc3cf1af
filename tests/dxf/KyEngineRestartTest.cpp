// The engine stopped and started again in one process, as a host that reloads
// its configuration does it: every start opens and draws the same drawings
// the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KcDbText.h"
#include "COcxDoc.h"
#include "KernelData.h"
#include "KyDraw.h"
#include "KyDxfTestSupport.h"
#include "KyFileOpt.h"
#include "KyOcxObject.h"
#include "KyShxFontWriter.h"
#include "KyStoredUnits.h"
#include "KyTestSupport.h"

namespace
{
// One drawn unit: its entity's class, the unit's kind and its box in the
// view's logical units.
using DrawnUnitSummary = std::tuple<std::string, uint32_t, uint32_t, double, double, float, float>;

// What one start of the engine drew of each drawing.
struct StartDrawing
{
    std::vector<DrawnUnitSummary> kyweb;
    std::vector<DrawnUnitSummary> dxf;
    bool operator==(const StartDrawing& other) const { return kyweb == other.kyweb && dxf == other.dxf; }
};

// The units in the display of a control's drawing, sorted.
std::vector<DrawnUnitSummary> unitsDrawnIn(KyOcxObject* control)
{
    std::vector<DrawnUnitSummary> drawn;
    for (const SpaceData::stuGraphUnit* unit : storedUnits(control->GetDoc()->DisplayHandle())) {
        KcDbObjectId id;
        id.setFromOldId(unit->llEntityId);
        KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
        const std::string name = entity.m_openStatus == Kcad::eOk ? entity.m_pObject->isA()->name() : "?";
        drawn.emplace_back(name, unit->kind(), unit->subkind(), unit->dX, unit->dY, unit->fWidth, unit->fHeight);
    }
    std::sort(drawn.begin(), drawn.end());
    return drawn;
}

size_t unitsOfClass(const std::vector<DrawnUnitSummary>& drawn, const std::string& name)
{
    return size_t(std::count_if(drawn.begin(), drawn.end(),
                                [&](const DrawnUnitSummary& unit) { return std::get<0>(unit) == name; }));
}

// An engine folder whose default text font "txt.shx" draws every printable
// character but the space as a bar of its advance, and the two drawings: a
// DXF file of a line and a text, and a kyweb file of the same, made by a
// first start of the engine.
class EngineRestart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(engine.file("fonts"));
        std::vector<ShxShape> glyphs;
        for (int code = 0x21; code < 0x7F; ++code)
            glyphs.push_back({uint16_t(code), "", ShxFontWriter::bytes({0x08, 20, 0x00, 0x00})});
        engine.write("fonts/txt.shx", ShxFontWriter::shapeFont('1', glyphs));
        engine.write("drawing.dxf", dxfEntitiesFile({{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"},
                                                     {11, "40"}, {21, "10"}, {31, "0"}, {0, "TEXT"}, {8, "0"},
                                                     {10, "5"}, {20, "2"}, {30, "0"}, {40, "2.5"}, {1, "Abc"}}));
        start();
        ASSERT_FALSE(HasFatalFailure());
        {
            KcDbDatabase database;
            {
                KcDbObjectPointer<KcDbBlockTableRecord> space(database.modelSpace(), KcDb::kForWrite);
                auto* line = new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(40, 10, 0));
                auto* text = new KcDbText(KcGePoint3d(5, 2, 0), "Abc", KcDbObjectId::kNull, 2.5, 0.0);
                for (KcDbEntity* entity : {static_cast<KcDbEntity*>(line), static_cast<KcDbEntity*>(text)}) {
                    KcDbObjectId id;
                    ASSERT_EQ(space.m_pObject->appendAcDbEntity(id, entity), Kcad::eOk);
                    entity->close();
                }
            }
            ASSERT_EQ(KyFileOpt::saveAs(&database, engine.file("drawing.kyweb").c_str(), nullptr, 0, false, 7,
                                        nullptr),
                      Kcad::eOk);
        }
        stop();
    }

    // Starts the engine as a host does on the scratch engine folder, with the
    // program's own DXF plug-in.
    void start()
    {
        Ky::SetDllPath(engine.path().c_str());
        started = true;
        ASSERT_TRUE(KyDraw::InitKyDraw(nullptr));
        ASSERT_TRUE(Init());
    }
    void stop()
    {
        Uninit();
        KyDraw::UnInitKyDraw();
        started = false;
    }
    void TearDown() override
    {
        if (started)
            stop();
    }

    // A windowless control opens each drawing and draws it.
    StartDrawing openAndDraw()
    {
        StartDrawing round;
        KyOcxObject* control = KyDraw::CreateKyDraw(800, 600, "", nullptr, true, 0, 0, nullptr);
        EXPECT_NE(control, nullptr);
        if (!control)
            return round;
        EXPECT_TRUE(KyDraw::ReadFile(engine.file("drawing.kyweb").c_str(), control, 0, true, nullptr, false, true));
        round.kyweb = unitsDrawnIn(control);
        EXPECT_TRUE(KyDraw::ReadFile(engine.file("drawing.dxf").c_str(), control, 0, true, nullptr, false, true));
        round.dxf = unitsDrawnIn(control);
        KyDraw::FreeKyDraw(control);
        return round;
    }

    ScratchFolder engine;
    bool started = false;
    // The engine reports the code-page data and the TrueType font it misses.
    CapturedDebugOutput debug;
};

TEST_F(EngineRestart, EveryStartOpensAndDrawsTheDrawingsAlike)
{
    std::vector<StartDrawing> rounds;
    for (int start = 0; start < 3; ++start) {
        this->start();
        ASSERT_FALSE(HasFatalFailure());
        rounds.push_back(openAndDraw());
        stop();
    }
    for (const std::vector<DrawnUnitSummary>* drawn : {&rounds[0].kyweb, &rounds[0].dxf}) {
        EXPECT_GT(unitsOfClass(*drawn, "KcDbLine"), 0u);
        EXPECT_GT(unitsOfClass(*drawn, "KcDbText"), 0u) << "the text is drawn in its SHX font's strokes";
    }
    EXPECT_TRUE(rounds[1] == rounds[0]) << "second start";
    EXPECT_TRUE(rounds[2] == rounds[0]) << "third start";
}
} // namespace
