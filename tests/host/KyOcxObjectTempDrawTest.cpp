/*
 * Tests the temporary-drawing helper that a windowless control keeps. It checks how the helper
 * makes, colours, orders and removes its two overlays in the view's overlay manager. The fixture
 * fetches the helper and the manager once per test and reads the lines overlay back through the id
 * the helper stores. The entity overlay's colour is seen by running a probe entity through the
 * world-draw sequence. Ids of zero mean no overlay has been made yet.
 */
#include <gtest/gtest.h>

#include "COcxDoc.h"
#include "KyCocosColor.h"
#include "KyHostShellFixture.h"
#include "KyOcxObjectTempDraw.h"
#include "KyProbeEntity.h"
#include "KyTempDrawManage.h"
#include "KyTempKcDbEntityDraw.h"
#include "KyTempOpenGLDraw.h"
#include "KyViewBase.h"

namespace
{
// The temporary drawing of a windowless control, whose view still keeps
// overlays.
class ControlTempDraw : public HostShellTest
{
protected:
    void SetUp() override
    {
        HostShellTest::SetUp();
        // The probe class is registered and its shared record of draws emptied, so no colours from
        // an earlier test are read back.
        KyProbeEntity::registerClass();
        KyProbeEntity::s_seen.clear();
        control = windowless();
        temp = control->getTemoDraw();
        overlays = control->GetDoc()->GetView()->getTempDrawManager();
        // Index 3 is the probe's own colour, which the last step of the colour test expects back
        // once the override is dropped with -1.
        probe.setColorIndex(3);
    }

    KyTempOpenGLDraw* lines() const
    {
        // Returns null both when no overlay has the id and when the one found is not an OpenGL
        // overlay. The second case happens once another owner's overlay has taken the id.
        KyTempDraw* found = overlays->get(uint32_t(temp->linesOverlayId()));
        return found && found->type() == KyTempDraw::kOpenGL ? static_cast<KyTempOpenGLDraw*>(found) : nullptr;
    }

    // The colour the entity overlay draws the probe in.
    KcCmColor drawnColor()
    {
        KyProbeEntity::s_seen.clear();
        // Ready, draw and end run in this order. The colour is the probe's last recorded draw, or
        // a default KcCmColor when nothing was recorded.
        temp->readyKcDbEntitysWorldDraw();
        temp->worldDrawKcDbEntitys(&probe);
        temp->endWorldDraw();
        return KyProbeEntity::s_seen.empty() ? KcCmColor() : KyProbeEntity::s_seen.back().color;
    }

    KyOcxObject* control = nullptr;
    KyOcxObjectTempDraw* temp = nullptr;
    KyTempDrawManage* overlays = nullptr;
    KyProbeEntity probe;
};

TEST_F(ControlTempDraw, IsMadeOnceAndKeptByItsControl)
{
    EXPECT_EQ(control->getTemoDraw(), temp);
    EXPECT_EQ(temp->linesOverlayId(), 0);
    EXPECT_EQ(temp->entityOverlayId(), 0);
}

TEST_F(ControlTempDraw, LineColourTakesTheChannelsAndEntityColourOnlyWhenAsked)
{
    // A zero top byte still gives full alpha: 0x00FF0000 is expected as red 255 with alpha 255.
    temp->setDrawColor(0x00FF0000u, -2);
    ASSERT_NE(lines(), nullptr);
    EXPECT_EQ(lines()->color(), ky_cocos2d::Color4F(255, 0, 0, 255));
    EXPECT_EQ(temp->entityOverlayId(), 0) << "-2 leaves the entity overlay alone";

    // 0x80112233 splits into alpha 0x80 and red, green, blue 0x11, 0x22, 0x33. The second argument
    // 255 reaches the entities as red 0, green 0, blue 255.
    temp->setDrawColor(0x80112233u, 255);
    EXPECT_EQ(lines()->color(), ky_cocos2d::Color4F(0x11, 0x22, 0x33, 0x80));
    KcCmColor drawn = drawnColor();
    EXPECT_TRUE(drawn.isByColor());
    EXPECT_EQ((std::vector<int>{drawn.red(), drawn.green(), drawn.blue()}), (std::vector<int>{0, 0, 255}));

    // -2 changes only the line colour, so the blue set by 255 before stays on the entities.
    temp->setDrawColor(0, -2);
    drawn = drawnColor();
    EXPECT_EQ((std::vector<int>{drawn.red(), drawn.green(), drawn.blue()}), (std::vector<int>{0, 0, 255}))
        << "-2 keeps the override";

    // -1 removes the override, and the probe is drawn with its own index 3 set in SetUp.
    temp->setDrawColor(0, -1);
    EXPECT_EQ(drawnColor().colorIndex(), 3) << "-1 gives the entities their own colour";
}

TEST_F(ControlTempDraw, ClearAllDropsBothOverlaysAndLaterCallsMakeNewOnes)
{
    temp->addLines({KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0)});
    // Setting the order also makes the entity overlay, which addLines alone does not. The first
    // value goes to the lines overlay and the second to the entity overlay.
    temp->setDrawOrder(5, 6);
    const int32_t firstLines = temp->linesOverlayId();
    const int32_t firstEntities = temp->entityOverlayId();
    ASSERT_NE(firstLines, 0);
    ASSERT_NE(firstEntities, 0);
    EXPECT_EQ(overlays->get(uint32_t(firstLines))->drawOrder(), 5);
    EXPECT_EQ(overlays->get(uint32_t(firstEntities))->drawOrder(), 6);

    temp->clearAll();
    // Repeated to show that clearAll is accepted when both ids are already zero.
    temp->clearAll();
    EXPECT_EQ(temp->linesOverlayId(), 0);
    EXPECT_EQ(temp->entityOverlayId(), 0);
    EXPECT_EQ(overlays->get(uint32_t(firstLines)), nullptr);
    EXPECT_EQ(overlays->get(uint32_t(firstEntities)), nullptr);

    // Only the overlay a call needs is made again: lines come back while the entity overlay stays
    // absent.
    temp->addLines({KcGePoint3d(0, 0, 0), KcGePoint3d(2, 2, 0)});
    EXPECT_NE(lines(), nullptr);
    EXPECT_EQ(temp->entityOverlayId(), 0);
}

TEST_F(ControlTempDraw, AnOverlayRemovedByOthersIsReplacedAndTheirNewOnesAreLeftAlone)
{
    temp->addTriangles({KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0), KcGePoint3d(0, 1, 0)});
    const int32_t lost = temp->linesOverlayId();
    // Clearing the manager removes the helper's overlays without telling it, so its stored lines
    // id no longer names anything it owns.
    overlays->clear();
    // Ids start again at 1 after a clear: another owner's entity overlay may
    // take the id this object kept.
    auto* others = new KyTempKcDbEntityDraw();
    ASSERT_TRUE(overlays->add(others));
    ASSERT_EQ(int32_t(others->id()), lost);

    // clear must see that the stored id now names the other owner's non-OpenGL overlay and make a
    // new lines overlay under a fresh id.
    temp->clear();
    ASSERT_NE(lines(), nullptr);
    EXPECT_NE(temp->linesOverlayId(), lost);
    temp->clearAll();
    // clearAll drops only what the helper made, so the other owner's overlay is still registered
    // under its id.
    EXPECT_EQ(overlays->get(others->id()), others);
}
} // namespace
