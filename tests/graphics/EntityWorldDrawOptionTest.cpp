/*
 * Tests one entity drawing pass, EntityWorldDrawOption, against a builder that keeps every unit it
 * receives, and against a search-space store. The fixture opens a display handle and builds the
 * keeping builder on it. Each call to pass() makes a fresh pass. TearDown destroys the pass, frees
 * the kept units and only then releases the handle. The tests check which ids reach a unit and the
 * colour callback, how the cache flag hands units to entities, the traits of temporary drawing,
 * how draw order goes in and out, the run-time class links, and the boxes of filed units.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "../database/KyDrawingFixture.h"
#include "EntityWorldDrawOption.h"
#include "GraphUnitOpt.h"
#include "KcDbArc.h"
#include "KcDbCircle.h"
#include "KcDbEllipse.h"
#include "KcDbEntityImp.h"
#include "KcDbLine.h"
#include "KcDbPoint.h"
#include "KcGiSubEntityTraitsImp.h"
#include "KcGiWorldDrawImp.h"
#include "KcGiWorldGeometryImp.h"
#include "KcRxClass.h"
#include "KyDisplay.h"
#include "KyDisplayParam.h"
#include "KyKeepingBuilder.h"
#include "KyViewData.h"
#include "SpaceData.h"

namespace
{
using Unit = SpaceData::stuGraphUnit;

// Ids the colour callback was given, in order.
std::vector<int64_t> g_callbackExData;

// Colour callback that records the ex data it is handed and returns 0, so a test can compare the
// ids seen with the entities drawn.
int recordExData(const KcDbEntity*, KcCmColor*, int64_t exData)
{
    g_callbackExData.push_back(exData);
    return 0;
}

// A drawing with entities in model space, drawn by one pass over a builder
// that keeps what it is given, on a display handle without a window.
class WorldDrawPass : public DrawingTest
{
protected:
    // The pass holds the builder's address and the database, so it is destroyed first. The kept
    // units are freed through GraphUnitOpt before the handle they were built on is released, and
    // the base class tears down last.
    void TearDown() override
    {
        option.reset();
        for (Unit* unit : builder.received)
            GraphUnitOpt::FreeGraphUnitStatic(unit);
        builder.received.clear();
        KyDisplay::Release(handle);
        DrawingTest::TearDown();
    }

    // Each call replaces the pass made before it, so a reference returned by an earlier call is no
    // longer valid. The argument after the database is the cache flag; the rest are the same for
    // every test.
    EntityWorldDrawOption& pass(bool cacheGraphUnit = false)
    {
        option = std::make_unique<EntityWorldDrawOption>(&builder, database.get(), cacheGraphUnit,
                                                         KcDbObjectId::kNull, KcDbObjectId::kNull, 1.0, false,
                                                         nullptr, kKcGiRegenForDisplay, 0);
        return *option;
    }
    // Appends a line five long, parallel to x at height y, to model space and returns its id.
    KcDbObjectId addLine(double y)
    {
        return appendTo(modelSpaceId, new KcDbLine(KcGePoint3d(0, y, 0), KcGePoint3d(5, y, 0)));
    }

    // Declared before builder, so by member order the handle already exists when the builder is
    // constructed with it.
    void* handle = KyDisplay::InitDisplay(nullptr);
    KeepingBuilder builder{handle};
    std::unique_ptr<EntityWorldDrawOption> option;
};

TEST_F(WorldDrawPass, UnitsCarryTheGivenIdOrTheEntitysOwn)
{
    const KcDbObjectId line = addLine(0);
    const KcDbObjectId other = addLine(1);
    KcDbObjectPointer<KcDbEntity> entity(line, KcDb::kForRead);
    EntityWorldDrawOption& drawing = pass();

    // With a null id, the unit and the sub-entity id both carry the entity's own id.
    drawing.WorldDraw(entity.m_pObject, KcDbObjectId::kNull);
    ASSERT_EQ(builder.received.size(), 1u);
    EXPECT_EQ(builder.received[0]->llEntityId, line.asOldId());
    EXPECT_EQ(builder.GetSubEntityId(), line.asOldId());

    // A non-null id replaces the entity's id in the unit and in the ex data, while the sub-entity
    // id stays the entity's own.
    drawing.WorldDraw(entity.m_pObject, other);
    ASSERT_EQ(builder.received.size(), 2u);
    EXPECT_EQ(builder.received[1]->llEntityId, other.asOldId()) << "the given id as ex data";
    EXPECT_EQ(builder.GetExData(), other.asOldId());
    EXPECT_EQ(builder.GetSubEntityId(), line.asOldId()) << "the entity's own id as sub-entity id";
}

TEST_F(WorldDrawPass, TheCacheFlagHandsTheLastUnitToTheEntity)
{
    const KcDbObjectId lineId = addLine(0);
    const KcDbObjectId plainId = appendTo(modelSpaceId, new KcDbEntity());
    KcDbObjectPointer<KcDbEntity> line(lineId, KcDb::kForRead);
    KcDbObjectPointer<KcDbEntity> plain(plainId, KcDb::kForRead);
    Unit stale{};

    // A unit on the stack is placed in the entity's slot, so the test can see whether a pass
    // overwrites it.
    plain.m_pObject->getKcDbEntityImp()->SetGraphUnit(&stale);
    pass(false).WorldDraw(plain.m_pObject, KcDbObjectId::kNull);
    EXPECT_EQ(plain.m_pObject->getKcDbEntityImp()->GetGraphUnit(), &stale) << "untouched without the flag";

    EntityWorldDrawOption& caching = pass(true);
    // With the flag set, an entity that draws nothing has its slot cleared rather than left
    // holding the old unit.
    caching.WorldDraw(plain.m_pObject, KcDbObjectId::kNull);
    EXPECT_EQ(plain.m_pObject->getKcDbEntityImp()->GetGraphUnit(), nullptr) << "an entity that drew nothing";
    caching.WorldDraw(line.m_pObject, KcDbObjectId::kNull);
    ASSERT_FALSE(builder.received.empty());
    // The line's slot receives the last unit the builder was given.
    EXPECT_EQ(line.m_pObject->getKcDbEntityImp()->GetGraphUnit(), builder.received.back());
    // Cleared because TearDown frees every received unit, which would otherwise leave the line
    // holding a freed pointer.
    line.m_pObject->getKcDbEntityImp()->SetGraphUnit(nullptr);
}

TEST_F(WorldDrawPass, ColourCallbacksSeeTheEntityBeingDrawn)
{
    const KcDbObjectId first = addLine(0);
    const KcDbObjectId second = addLine(1);
    EntityWorldDrawOption& drawing = pass();
    drawing.GetEntityTraitsImp()->setColorCallback(&recordExData);
    // The global outlives each test, so it is emptied before the draws it is checked against.
    g_callbackExData.clear();
    for (const KcDbObjectId& id : {first, second}) {
        KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
        // Drawn with a null id, so each callback sees the entity's own id as ex data, in drawing
        // order.
        drawing.WorldDraw(entity.m_pObject, KcDbObjectId::kNull);
    }
    EXPECT_EQ(g_callbackExData, (std::vector<int64_t>{first.asOldId(), second.asOldId()}));
}

TEST_F(WorldDrawPass, TemporaryDrawingUsesTheTraitsAsTheyStand)
{
    KcDbLine line(KcGePoint3d(0, 0, 0), KcGePoint3d(3, 0, 0));
    EntityWorldDrawOption& drawing = pass();
    // InitTempWordDraw comes before TempWorldDraw. The line is not in the database and no id is
    // given, and the ex data comes out as 0.
    drawing.InitTempWordDraw();
    drawing.TempWorldDraw(&line);
    ASSERT_EQ(builder.received.size(), 1u);
    EXPECT_EQ(builder.GetExData(), 0);
    const KcGiSubEntityTraitsImp& traits = *drawing.GetEntityTraitsImp();
    EXPECT_EQ(traits.color(), 7);
    EXPECT_EQ(traits.lineWeight(), 0);
    EXPECT_EQ(traits.lineTypeScale(), 1.0);

    // An entity left the position at some height; x and y move, z stays.
    KcGiWorldDrawImp& draw = *drawing.GetWorldDraw();
    // The getter returns a const reference, so the height is set through a cast, to see whether
    // setCurrentPostion keeps it.
    const_cast<KcGePoint3d&>(draw.getCurrentPostion()).z = 5.0;
    draw.setCurrentPostion(1, 2);
    EXPECT_EQ(draw.getCurrentPostion(), KcGePoint3d(1, 2, 5));
}

TEST_F(WorldDrawPass, DrawOrderPassesNeverLowerTheCallersValue)
{
    const KcDbObjectId id = addLine(0);
    KcDbObjectPointer<KcDbEntity> line(id, KcDb::kForRead);
    EntityWorldDrawOption& drawing = pass();
    KcGiSubEntityTraitsImp& traits = *drawing.GetEntityTraitsImp();

    // order is passed in and out: the pass draws with it and may raise it to the traits'
    // m_dMaxDrawOrder.
    double order = 3.0;
    drawing.WorldDraw_DrawOrder(line.m_pObject, KcDbObjectId::kNull, order);
    EXPECT_EQ(builder.GetDisplayParam()->dDrawOrder, 3.0) << "the given order, not the entity's";
    EXPECT_EQ(order, 3.0);

    // Worked: 3.0 in with a largest of 10.0 gives 10.0 out. A largest of 2.0 then leaves 10.0, so
    // the value only grows.
    traits.m_dMaxDrawOrder = 10.0;
    drawing.WorldDraw_DrawOrder(line.m_pObject, KcDbObjectId::kNull, order);
    EXPECT_EQ(order, 10.0) << "raised to the pass's largest";
    traits.m_dMaxDrawOrder = 2.0;
    drawing.WorldDraw_DrawOrder(line.m_pObject, KcDbObjectId::kNull, order);
    EXPECT_EQ(order, 10.0) << "never lowered";

    // With mode 0 and no largest order set, the display parameter's order is 0 and the caller's
    // 5.0 comes back unchanged.
    traits.setDrawOrderMode(0);
    traits.m_dMaxDrawOrder = KcGiSubEntityTraitsImp::kNoDrawOrder;
    double unused = 5.0;
    drawing.WorldDraw_DrawOrder(line.m_pObject, KcDbObjectId::kNull, unused);
    EXPECT_EQ(builder.GetDisplayParam()->dDrawOrder, 0.0);
    EXPECT_EQ(unused, 5.0);
}

TEST_F(WorldDrawPass, RuntimeClassesOfTheEngineDrawingObjects)
{
    EntityWorldDrawOption& drawing = pass();
    KcGiWorldDrawImp& draw = *drawing.GetWorldDraw();
    // The world draw reports its own class name. It and the world geometry point at each other,
    // and the geometry uses the pass's traits.
    EXPECT_STREQ(draw.isA()->name(), "KcGiWorldDrawImp");
    EXPECT_EQ(draw.GetGeometry(), drawing.GetWorldGeometry());
    EXPECT_EQ(drawing.GetWorldGeometry()->GetWordDraw(), &draw);
    EXPECT_EQ(drawing.GetWorldGeometry()->GetTraits(), drawing.GetEntityTraitsImp());

    std::vector<std::string> parents;
    // Follows parent links from the geometry class's parent until a null parent, collecting names
    // nearest first.
    for (const KcRxClass* cls = KcGiWorldGeometryImp::desc()->GetParent(); cls; cls = cls->GetParent())
        parents.push_back(cls->name());
    EXPECT_EQ(parents, (std::vector<std::string>{"KcGiWorldGeometry", "KcGiGeometry", "KcRxObject"}));
}

// Each curve entity and the point, drawn through the engine's classes
// into the store of a display handle, leaves an OpenGL-object unit whose box
// covers what it draws.
TEST_F(WorldDrawPass, EntitiesFileUnitsIntoTheStoreThatCoverTheirGeometry)
{
    // A store on the same handle receives the units instead of the keeping builder. The cache flag
    // is on, so each entity keeps its unit for inspection.
    GraphUnitOptForSearchSpace store(handle);
    EntityWorldDrawOption drawing(&store, database.get(), true, KcDbObjectId::kNull, KcDbObjectId::kNull, 1.0,
                                  false, nullptr, kKcGiRegenForDisplay, 0);
    // The handle's view data converts the expected drawing-space corners to the logical units the
    // unit box is held in.
    const KyViewData& view = *static_cast<KyDisplay::stuDisplayHandle*>(handle)->pViewData;
    struct Case
    {
        const char* what;
        KcDbEntity* entity;
        KcGePoint3d low;
        KcGePoint3d high;
    };
    // The quarter arc runs from (7,5) to (5,7), so it spans 5 to 7 on both axes. The circle of
    // radius 1.5 spans -4.5..-1.5 and 0.5..3.5. The ellipse, with major axis 3 and ratio 0.5,
    // spans ±3 in x and ±1.5 around -4 in y. The point's box is the point itself.
    const Case cases[] = {
        {"line", new KcDbLine(KcGePoint3d(1, 1, 0), KcGePoint3d(4, 3, 0)), {1, 1, 0}, {4, 3, 0}},
        {"arc", new KcDbArc(KcGePoint3d(5, 5, 0), 2.0, 0.0, 3.14159265358979 / 2), {5, 5, 0}, {7, 7, 0}},
        {"circle", new KcDbCircle(KcGePoint3d(-3, 2, 0), KcGeVector3d::kZAxis, 1.5), {-4.5, 0.5, 0}, {-1.5, 3.5, 0}},
        {"ellipse",
         new KcDbEllipse(KcGePoint3d(0, -4, 0), KcGeVector3d::kZAxis, KcGeVector3d(3, 0, 0), 0.5, 0.0,
                         2 * 3.14159265358979),
         {-3, -5.5, 0},
         {3, -2.5, 0}},
        {"point", new KcDbPoint(KcGePoint3d(2, -1, 0)), {2, -1, 0}, {2, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const KcDbObjectId id = appendTo(modelSpaceId, c.entity);
        KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
        drawing.WorldDraw(entity.m_pObject, KcDbObjectId::kNull);
        const Unit* unit = entity.m_pObject->getKcDbEntityImp()->GetGraphUnit();
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->kind(), uint32_t(SpaceData::kOpenGLObject));
        EXPECT_EQ(unit->llEntityId, id.asOldId());
        const KcGePoint2d low = view.DToL(c.low.x, c.low.y);
        const KcGePoint2d high = view.DToL(c.high.x, c.high.y);
        // Logical units; chords of a dispersed curve may stay a little inside.
        const double slack = 0.01 * std::max(1.0, high.x - low.x);
        // The unit box runs from (dX, dY) over fWidth and fHeight, and must reach each expected
        // corner within the slack.
        EXPECT_LE(unit->dX, low.x + slack);
        EXPECT_LE(unit->dY, low.y + slack);
        EXPECT_GE(unit->dX + unit->fWidth, high.x - slack);
        EXPECT_GE(unit->dY + unit->fHeight, high.y - slack);
        // The unit is detached from the entity before the next case is drawn.
        entity.m_pObject->getKcDbEntityImp()->SetGraphUnit(nullptr);
    }
}
} // namespace
