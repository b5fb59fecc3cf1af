/*
 * Checks how a temporary-draw manager numbers, orders, finds, regenerates and deletes its
 * overlays, how the paint events of a document reach them, and how an entity overlay draws
 * entities between its ready and end calls. NotingDraw writes each draw, regeneration and
 * destruction to a log shared with the fixture, so a test reads the order of events as a list of
 * numbers. PlacedManage exposes the id counter so that ids near the top of the 32-bit range can be
 * tested. The EntityOverlay fixture adds an engine document, a manager with one entity overlay,
 * and a probe entity whose colour and line weight are the baselines the overrides are checked
 * against.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "KyEngineFixture.h"
#include "KcDbLine.h"
#include "KcGiSubEntityTraitsImp.h"
#include "KyDocArx.h"
#include "KyDrawEventManager.h"
#include "KyProbeEntity.h"
#include "KyTempDraw.h"
#include "KyTempDrawManage.h"
#include "KyTempKcDbEntityDraw.h"
#include "KyTestViews.h"

namespace
{
// An overlay that notes its draws, regenerations and end in a shared log.
class NotingDraw : public KyTempDraw
{
public:
    NotingDraw(std::vector<int>& log, int name) : m_log(log), m_name(name) {}
    // The log codes are the name on a draw, 100 + name on a regeneration and minus the name on
    // destruction, so overlay 1 logs 1, 101 and -1.
    ~NotingDraw() override { m_log.push_back(-m_name); }
    void draw(KyDrawEventData*) override { m_log.push_back(m_name); }
    void regen() override { m_log.push_back(100 + m_name); }

private:
    // The log is held by reference, so the fixture's log must outlive every overlay. The managers
    // here are locals, or are reset in TearDown before the fixture's members go.
    std::vector<int>& m_log;
    int m_name;
};

// A manager whose id counter a test can place.
class PlacedManage : public KyTempDrawManage
{
public:
    using KyTempDrawManage::KyTempDrawManage;
    // Sets the counter the next id is taken from; from 4294967289 the next add gets 4294967290.
    void placeCounter(uint32_t last) { m_lastId = last; }
};

class TempDrawManage : public EngineTest
{
protected:
    NotingDraw* noting(int name, int32_t kind = KyTempDraw::kOverContent)
    {
        auto* draw = new NotingDraw(log, name);
        draw->setDrawKind(kind);
        return draw;
    }
    // Dispatches the background paint and then the paint event for one document through the shared
    // event manager, so a single call covers a whole frame.
    static void frame(KyDocBase* doc)
    {
        KyDrawEventManager::getInstance()->dispatchOnBackGroundPaint(doc, nullptr);
        KyDrawEventManager::getInstance()->dispatchOnPaint(doc, nullptr);
    }

    KyTestDocBase doc{nullptr};
    // A second document, so a frame of it can be shown to reach none of the overlays bound to doc.
    KyTestDocBase other{nullptr};
    std::vector<int> log;
};

TEST_F(TempDrawManage, IdsOrdersLookupsAndClearing)
{
    PlacedManage overlays(&doc);
    // An empty manager finds nothing, removes nothing and refuses a null overlay.
    EXPECT_EQ(overlays.get(1), nullptr);
    EXPECT_FALSE(overlays.remove(1));
    EXPECT_FALSE(overlays.add(nullptr));
    NotingDraw* a = noting(1);
    NotingDraw* b = noting(2);
    ASSERT_TRUE(overlays.add(a));
    ASSERT_TRUE(overlays.add(b));
    // Ids start at 1 in add order, an overlay's default draw order equals its id, and adding binds
    // the overlay to the manager's document.
    EXPECT_EQ(a->id(), 1u);
    EXPECT_EQ(b->id(), 2u);
    EXPECT_EQ(b->drawOrder(), 2);
    EXPECT_EQ(b->document(), &doc);
    EXPECT_EQ(overlays.get(2), b);
    // regen() reaches every overlay in id order: 101 for a, then 102 for b.
    overlays.regen();
    EXPECT_EQ(log, (std::vector<int>{101, 102}));

    // Near the end of the ids the counter starts again past 0 and past ids
    // in use.
    overlays.placeCounter(4294967289u);
    NotingDraw* c = noting(3);
    NotingDraw* d = noting(4);
    overlays.add(c);
    overlays.add(d);
    EXPECT_EQ(c->id(), 4294967290u);
    // d wraps around: 0 is skipped, and ids 1 and 2 are still held by a and b, so it gets 3.
    EXPECT_EQ(d->id(), 3u);
    EXPECT_EQ(overlays.get(1), a) << "an id in use keeps its overlay";

    EXPECT_TRUE(overlays.remove(2));
    EXPECT_EQ(overlays.get(2), nullptr);
    log.clear();
    overlays.clear();
    // After b's removal, clear() deletes a (id 1, logs -1), then d (id 3, logs -4), then c (id
    // 4294967290, logs -3).
    EXPECT_EQ(log, (std::vector<int>{-1, -4, -3})) << "deleted in id order";
    NotingDraw* e = noting(5);
    overlays.add(e);
    // An emptied manager numbers from 1 again.
    EXPECT_EQ(e->id(), 1u);
}

TEST_F(TempDrawManage, FramesDrawEachKindAtItsEventInDrawOrderForTheirDocumentOnly)
{
    auto overlays = std::make_unique<KyTempDrawManage>(&doc);
    NotingDraw* over = noting(1);
    NotingDraw* under = noting(2, KyTempDraw::kUnderContent);
    NotingDraw* early = noting(3);
    overlays->add(over);
    overlays->add(under);
    overlays->add(early);
    // Order 0 puts early before over, whose order defaults to its id, 1. The expected log is under
    // (2) first, then early (3), then over (1).
    early->setDrawOrder(0);
    frame(&other);
    EXPECT_TRUE(log.empty());
    frame(&doc);
    EXPECT_EQ(log, (std::vector<int>{2, 3, 1}));

    // Once the manager is gone, frames reach nothing of it.
    overlays.reset();
    log.clear();
    frame(&doc);
    EXPECT_TRUE(log.empty());
}

// An entity overlay of an engine document.
class EntityOverlay : public TempDrawManage
{
protected:
    void SetUp() override
    {
        TempDrawManage::SetUp();
        // The probe class is registered, and its static record of seen draws is cleared because
        // s_seen outlives each test.
        KyProbeEntity::registerClass();
        KyProbeEntity::s_seen.clear();
        document = std::make_unique<KyDocArx>();
        overlays = std::make_unique<KyTempDrawManage>(document.get());
        overlay = new KyTempKcDbEntityDraw();
        overlays->add(overlay);
        // Colour index 3 and line weight kLnWt050 are what the probe keeps when no override is
        // set.
        probe.setColorIndex(3);
        probe.setLineWeight(KcDb::kLnWt050);
    }
    void TearDown() override
    {
        // The hook captures a test's locals by reference, so it is cleared first. The manager then
        // goes before the document it was bound to.
        KyProbeEntity::s_hook = nullptr;
        overlays.reset();
        document.reset();
        TempDrawManage::TearDown();
    }

    std::unique_ptr<KyDocArx> document;
    std::unique_ptr<KyTempDrawManage> overlays;
    KyTempKcDbEntityDraw* overlay = nullptr;
    KyProbeEntity probe;
};

TEST_F(EntityOverlay, EntitiesDrawOnlyBetweenReadyAndEnd)
{
    // Before readyWorldDraw an entity is not drawn and leaves no content.
    overlay->worldDrawEntity(&probe);
    EXPECT_TRUE(KyProbeEntity::s_seen.empty());
    EXPECT_FALSE(overlay->hasContent());

    std::vector<KyTempKcDbEntityDraw*> currentWhileDrawing;
    // The hook records the static current-overlay pointer while the probe draws. The checks below
    // expect it to be this overlay only during worldDrawEntity and null afterwards.
    KyProbeEntity::s_hook = [&] { currentWhileDrawing.push_back(KyTempKcDbEntityDraw::s_pCurrentTempKcDbEntityDraw); };
    overlay->readyWorldDraw();
    ASSERT_NE(overlay->displayHandle(), nullptr);
    overlay->worldDrawEntity(&probe);
    EXPECT_EQ(KyProbeEntity::s_seen.size(), 1u);
    EXPECT_TRUE(overlay->hasContent());
    EXPECT_EQ(currentWhileDrawing, std::vector<KyTempKcDbEntityDraw*>{overlay});
    EXPECT_EQ(KyTempKcDbEntityDraw::s_pCurrentTempKcDbEntityDraw, nullptr);
    overlay->endWorldDraw();
    // After endWorldDraw further entities are ignored, but what was drawn stays.
    overlay->worldDrawEntity(&probe);
    EXPECT_EQ(KyProbeEntity::s_seen.size(), 1u);
    EXPECT_TRUE(overlay->hasContent()) << "what was drawn stays";

    // A regeneration drops it until the entities are drawn again.
    overlays->regen();
    EXPECT_FALSE(overlay->hasContent());
    // The display handle made by readyWorldDraw is dropped along with the content.
    EXPECT_EQ(overlay->displayHandle(), nullptr);
}

TEST_F(EntityOverlay, DrawColourAndLineWeightOverrideOnlyWhenSet)
{
    // A value of -1 means unset for both fields, so the probe keeps index 3 and kLnWt050. 0x123456
    // gives a by-colour value with red 0x12, green 0x34, blue 0x56 and weight 30, and 0xFF0000
    // with weight -1 overrides the colour only.
    struct
    {
        int32_t color;
        int32_t lineWeight;
        bool ownColor;
        int red, green, blue;
        int drawnWeight;
    } cases[] = {
        {-1, -1, true, 0, 0, 0, KcDb::kLnWt050},
        {0x123456, 30, false, 0x12, 0x34, 0x56, 30},
        {0xFF0000, -1, false, 255, 0, 0, KcDb::kLnWt050},
    };
    // Each case sets both overrides and runs a whole ready, draw and end cycle, so no case depends
    // on an earlier one.
    for (const auto& c : cases) {
        KyProbeEntity::s_seen.clear();
        overlay->setDrawColor(c.color);
        overlay->setGlobalLineweight(c.lineWeight);
        overlay->readyWorldDraw();
        overlay->worldDrawEntity(&probe);
        overlay->endWorldDraw();
        ASSERT_EQ(KyProbeEntity::s_seen.size(), 1u);
        const KcCmColor& drawn = KyProbeEntity::s_seen[0].color;
        if (c.ownColor) {
            EXPECT_EQ(drawn.colorIndex(), 3);
        } else {
            EXPECT_TRUE(drawn.isByColor());
            EXPECT_EQ((std::vector<int>{drawn.red(), drawn.green(), drawn.blue()}),
                      (std::vector<int>{c.red, c.green, c.blue}));
        }
        EXPECT_EQ(KyProbeEntity::s_seen[0].lineWeight, c.drawnWeight);
    }
}
} // namespace
