/*
 * Tests the drawing comparison between a current control and an earlier database. It checks which
 * entities come out added, erased, modified, recoloured or moved to another layer, where each
 * marker sits, and how windows, filters and a transform limit or align the two sides. The fixture
 * draws the current control into its display before comparing, because the comparison selects from
 * it. It builds twins in the same order in both databases so that they share handles. Subclasses
 * open the protected per-entity rules and the display colours to direct checks.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>

#include "KcDbLayout.h"
#include "KyDispalyTable.h"
#include "KyLayoutViewportComponent.h"
#include "KyRegen.h"
#include "KcDbBlockReference.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbDimension.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KcDbPoint.h"
#include "KcDbPolyline.h"
#include "KcDbRay.h"
#include "KcDbSpline.h"
#include "KcDbText.h"
#include "KcDbCircle.h"
#include "KcDbHatch.h"
#include "KcGeCircArc2d.h"
#include "KcGeLinearEnt2d.h"
#include "KcGeNurbCurve2d.h"
#include "KcGeMatrix3d.h"
#include "KyArxScopeGuards.h"
#include "KyCompareImp.h"
#include "KyCompareRegenDisplay.h"
#include "KyResbufList.h"
#include "KyFakeFilePlugins.h"
#include "KcDbHostApplicationServices.h"
#include "KyHostShellFixture.h"

namespace
{
// Opens the protected rules to the tests.
class OpenCompare : public KyCompareImp
{
public:
    using KyCompareImp::CompareEntity;
    using KyCompareImp::GetEraseFlagBlockRecId;
    using KyCompareImp::GetNewFlagBlockRecId;
    using KyCompareImp::IsNoEqualAngle;
    using KyCompareImp::IsNoEqualText;
};

// Two windowless controls: the first shows the current drawing, the second's
// database is the earlier state. Entities added to both in the same order
// carry the same handles.
class DrawingCompare : public HostShellTest
{
protected:
    // The earlier control is created first. Only the two databases and the current control's
    // display are used afterwards.
    void SetUp() override
    {
        HostShellTest::SetUp();
        earlierControl = windowless();
        currentControl = windowless();
        current = currentControl->getDatabase();
        earlier = earlierControl->getDatabase();
    }

    // Appends the entity to model space and closes it, so the database holds it and the caller
    // keeps only the id. The default colour 256 is the index that defers to the layer, so twins
    // made without a colour match.
    static KcDbObjectId add(KcDbDatabase* database, KcDbEntity* entity, uint16_t color = 256)
    {
        KcDbObjectPointer<KcDbBlockTableRecord> space(database->modelSpace(), KcDb::kForWrite);
        EXPECT_EQ(space.m_openStatus, Kcad::eOk);
        entity->setColorIndex(color);
        KcDbObjectId id;
        EXPECT_EQ(space.m_pObject->appendAcDbEntity(id, entity), Kcad::eOk);
        entity->close();
        return id;
    }
    // The same line in both drawings: (earlier id, current id).
    std::pair<KcDbObjectId, KcDbObjectId> twinLines(const KcGePoint3d& start, const KcGePoint3d& end)
    {
        // Braced initialisation evaluates left to right, and each call adds exactly one line to
        // each database, so the handle sequences of the two drawings stay in step.
        return {add(earlier, new KcDbLine(start, end)), add(current, new KcDbLine(start, end))};
    }
    // The change is applied while the entity is open for write. If the open fails, the failure is
    // reported and the change is skipped.
    static void edit(const KcDbObjectId& id, const std::function<void(KcDbEntity*)>& change)
    {
        KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForWrite);
        ASSERT_EQ(entity.m_openStatus, Kcad::eOk);
        change(entity.m_pObject);
    }
    // Adds a layer record with the given on/off state and returns its id. An off layer keeps its
    // entities out of the comparison on that side.
    static KcDbObjectId newLayer(KcDbDatabase* database, const char* name, bool off)
    {
        KcDbLayerTable* layers = nullptr;
        EXPECT_EQ(database->getLayerTable(layers, KcDb::kForWrite), Kcad::eOk);
        auto* layer = new KcDbLayerTableRecord();
        layer->setName(name);
        layer->setIsOff(off);
        KcDbObjectId id;
        EXPECT_EQ(layers->add(id, layer), Kcad::eOk);
        layer->close();
        layers->close();
        return id;
    }
    // Draws the current control's drawing into its display, where the
    // comparison selects.
    void drawCurrent()
    {
        KyDocArx* doc = currentControl->GetDoc();
        // The display handle is created only once, for the current layout's viewport component,
        // and it is made the current display data before the regen draws into it.
        if (!doc->DisplayHandle()) {
            KyLayoutViewportComponent* component = KcDbLayoutImp::GetViewprotComponent(doc->GetCurLayoutId());
            ASSERT_NE(component, nullptr);
            component->CreateDisplayHandle();
            doc->DispalyTable()->SetCurDisplayData(component->DisplayHandle());
        }
        Ky::Regen(doc->KcApDoc(), -1.0, KcDbObjectId::kNull, true);
    }
    bool compare(KcArray<KcGePoint3d>* points = nullptr)
    {
        drawCurrent();
        // The arguments are the control, the earlier database, an optional window, a selection
        // filter and a transform. The last two are null here.
        return result.Do(currentControl, earlier, points, nullptr, nullptr);
    }
    const KyCompareImp::stuCompareData& entry(const KcDbObjectId& id)
    {
        // A static empty entry is returned when the id is missing, so a failed lookup is reported
        // without dereferencing the end iterator.
        static const KyCompareImp::stuCompareData none{};
        const auto found = result.getDifferenceData().find(id);
        EXPECT_NE(found, result.getDifferenceData().end());
        return found == result.getDifferenceData().end() ? none : found->second;
    }

    KyOcxObject* earlierControl = nullptr;
    KyOcxObject* currentControl = nullptr;
    KcDbDatabase* current = nullptr;
    KcDbDatabase* earlier = nullptr;
    // Holds the results of the latest Do, which the accessors read back.
    OpenCompare result;
};

TEST_F(DrawingCompare, IdenticalDrawingsGiveNoDifferenceAndTheSameDatabaseIsRefused)
{
    twinLines(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0));
    twinLines(KcGePoint3d(0, 5, 0), KcGePoint3d(10, 8, 0));
    EXPECT_TRUE(compare());
    EXPECT_TRUE(result.getDifferenceData().empty());
    EXPECT_TRUE(result.GetCurveIdsOfTheDifferent().empty());

    EXPECT_FALSE(result.Do(currentControl, current, nullptr, nullptr, nullptr));
    EXPECT_FALSE(result.Do(nullptr, earlier, nullptr, nullptr, nullptr));
    EXPECT_FALSE(result.Do(currentControl, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(DrawingCompare, ThreePointsAreIgnoredAndBothDrawingsComparedWhole)
{
    twinLines(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0));
    const KcDbObjectId added = add(current, new KcDbLine(KcGePoint3d(500, 500, 0), KcGePoint3d(510, 500, 0)));
    // Three points do not form a two-corner window, so no window applies and the far-away added
    // line is still found.
    KcArray<KcGePoint3d> points;
    points.append(KcGePoint3d(0, 0, 0));
    points.append(KcGePoint3d(1, 0, 0));
    points.append(KcGePoint3d(1, 1, 0));
    EXPECT_TRUE(compare(&points));
    ASSERT_EQ(result.GetCurveIdsOfTheDifferent().size(), 1u);
    EXPECT_EQ(entry(added).type, KyCompareImp::kAdded);
}

TEST_F(DrawingCompare, MovedCopiedAndDeletedLines)
{
    const auto moved = twinLines(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0));
    const auto deleted = twinLines(KcGePoint3d(100, 0, 0), KcGePoint3d(110, 0, 0));
    twinLines(KcGePoint3d(200, 0, 0), KcGePoint3d(210, 0, 0));
    // Only the start point moves. The erased twin stays in the current database as erased, and the
    // copy gets a handle that the earlier drawing lacks.
    edit(moved.second, [](KcDbEntity* e) {
        KcDbLine::cast(e)->setStartPoint(KcGePoint3d(0, 50, 0));
    });
    edit(deleted.second, [](KcDbEntity* e) {
        e->erase();
    });
    const KcDbObjectId copy = add(current, new KcDbLine(KcGePoint3d(200, 20, 0), KcGePoint3d(210, 20, 0)));

    EXPECT_TRUE(compare());
    // There are three differences: the moved line, the copy and the erased line. The untouched
    // third twin is not listed.
    EXPECT_EQ(result.GetCurveIdsOfTheDifferent().size(), 3u);
    // A modification is filed under the earlier drawing's id and names both sides, which is why
    // the current id has no entry of its own.
    const auto& modified = entry(moved.first);
    EXPECT_EQ(modified.type, KyCompareImp::kModified);
    EXPECT_EQ(modified.curId, moved.second);
    EXPECT_EQ(modified.cmpId, moved.first);
    EXPECT_NEAR(modified.pos.y, 0.0, 1e-9); // on the old line
    EXPECT_EQ(result.getDifferenceData().count(moved.second), 0u);

    EXPECT_EQ(entry(copy).type, KyCompareImp::kAdded);
    EXPECT_TRUE(entry(copy).cmpId.isNull());

    EXPECT_EQ(entry(deleted.first).type, KyCompareImp::kErased);
    EXPECT_TRUE(entry(deleted.first).curId.isNull());
    EXPECT_TRUE(result.IsErase(deleted.first));
    EXPECT_FALSE(result.IsErase(moved.first));
    // The fixture's debug output records the erasure as it is found.
    EXPECT_NE(std::find(debug.lines().begin(), debug.lines().end(), std::string("object erase")), debug.lines().end());
}

TEST_F(DrawingCompare, PropertyChangesGiveTheirOutcome)
{
    const auto colored = twinLines(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0));
    const auto coloredMoved = twinLines(KcGePoint3d(0, 30, 0), KcGePoint3d(10, 30, 0));
    const auto layered = twinLines(KcGePoint3d(0, 60, 0), KcGePoint3d(10, 60, 0));
    const KcDbObjectId otherLayer = newLayer(current, "Walls", false);
    edit(colored.second, [](KcDbEntity* e) {
        e->setColorIndex(1);
    });
    edit(coloredMoved.second, [](KcDbEntity* e) {
        e->setColorIndex(1);
        KcDbLine::cast(e)->setEndPoint(KcGePoint3d(10, 31, 0));
    });
    edit(layered.second, [&](KcDbEntity* e) {
        e->setLayer(otherLayer);
    });

    EXPECT_TRUE(compare());
    EXPECT_EQ(entry(colored.first).type, KyCompareImp::kColorChanged);
    // Geometry takes precedence: a line that is both recoloured and moved is reported as modified.
    EXPECT_EQ(entry(coloredMoved.first).type, KyCompareImp::kModified);
    EXPECT_EQ(entry(layered.first).type, KyCompareImp::kLayerChanged);
    EXPECT_EQ(result.GetCurveIdsOfTheDifferent().size(), 3u);
}

TEST_F(DrawingCompare, UncomparedClassesAndHiddenLayersAreLeftOut)
{
    // Rays are not among the compared classes, so two quite different rays give no difference.
    auto* earlierRay = new KcDbRay();
    earlierRay->setBasePoint(KcGePoint3d(0, 0, 0));
    earlierRay->setUnitDir(KcGeVector3d(1, 0, 0));
    add(earlier, earlierRay);
    auto* currentRay = new KcDbRay();
    currentRay->setBasePoint(KcGePoint3d(0, 5, 0));
    currentRay->setUnitDir(KcGeVector3d(0, 1, 0));
    add(current, currentRay);
    // Off in the earlier drawing only: not compared there, so its twin is new.
    const KcDbObjectId hidden = newLayer(earlier, "Hidden", true);
    newLayer(current, "Hidden", false);
    // A layer was added to each database before these lines, which keeps their handle sequences in
    // step.
    const auto onHidden = twinLines(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0));
    edit(onHidden.first, [&](KcDbEntity* e) {
        e->setLayer(hidden);
    });

    EXPECT_TRUE(compare());
    ASSERT_EQ(result.GetCurveIdsOfTheDifferent().size(), 1u);
    // The difference is filed under the current id, because the earlier twin was never compared.
    EXPECT_EQ(result.GetCurveIdsOfTheDifferent()[0], onHidden.second);
    EXPECT_EQ(entry(onHidden.second).type, KyCompareImp::kAdded);
}

// The filter limits both drawings: layer names in any letter case and
// colour indexes; a condition the filter does not evaluate passes.
TEST_F(DrawingCompare, FiltersLimitBothDrawings)
{
    const KcDbObjectId walls = newLayer(earlier, "Walls", false);
    const KcDbObjectId currentWalls = newLayer(current, "Walls", false);
    const auto onZero = twinLines(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0));
    const auto onWalls = twinLines(KcGePoint3d(0, 20, 0), KcGePoint3d(10, 20, 0));
    edit(onWalls.first, [&](KcDbEntity* e) { e->setLayer(walls); });
    edit(onWalls.second, [&](KcDbEntity* e) {
        e->setLayer(currentWalls);
        e->setColorIndex(4);
    });
    // The zero-layer twin differs only in colour, so without a filter both pairs show up as
    // differences.
    edit(onZero.second, [](KcDbEntity* e) { e->setColorIndex(4); });
    // The unfiltered run gives the reference result for the case whose condition the filter does
    // not evaluate.
    drawCurrent();
    EXPECT_TRUE(result.Do(currentControl, earlier, nullptr, nullptr, nullptr));
    const std::vector<KcDbObjectId> unfiltered = result.GetCurveIdsOfTheDifferent();
    EXPECT_FALSE(unfiltered.empty());

    // Group 8 names a layer and group 62 a colour index, as in DXF. Group 40 carries a real-number
    // condition that the filter passes over, so that case expects the unfiltered result. WALLS
    // matches the layer Walls in both drawings, so only that pair is compared.
    const struct
    {
        resbuf* filter;
        std::vector<KcDbObjectId> found;
    } cases[] = {
        {Ky::kcutBuildList(8, "WALLS", 0), {onWalls.first}},
        // The later lines fail the filter: no counterpart, so the difference
        // is found against the entities with their handles.
        {Ky::kcutBuildList(62, 256, 0), {onZero.first, onWalls.first}},
        {Ky::kcutBuildList(40, 2.5, 0), unfiltered},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.filter, nullptr);
        // The display is redrawn before each Do, just as the fixture's compare does.
        drawCurrent();
        EXPECT_TRUE(result.Do(currentControl, earlier, nullptr, c.filter, nullptr));
        std::vector<KcDbObjectId> found = result.GetCurveIdsOfTheDifferent();
        std::vector<KcDbObjectId> expected = c.found;
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected);
        // Each filter list is released after its case, and the cases array only holds the
        // pointers.
        Ky::kcutRelRb(c.filter);
    }
}

TEST_F(DrawingCompare, UnknownIdsAndAWindowWithCornersInTheWrongOrder)
{
    const auto inside = twinLines(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0));
    const auto covering = twinLines(KcGePoint3d(-100, -100, 0), KcGePoint3d(100, 100, 0));
    edit(inside.second, [](KcDbEntity* e) {
        e->setColorIndex(3);
    });
    edit(covering.second, [](KcDbEntity* e) {
        e->setColorIndex(3);
    });

    // Ids with no entry answer with defaults rather than failing: the origin as position and not
    // erased.
    EXPECT_TRUE(result.GetPos(inside.first).isEqualTo(KcGePoint3d::kOrigin));
    EXPECT_FALSE(result.IsErase(inside.first));

    // Upper-right first: only extents that cover the whole box pass.
    KcArray<KcGePoint3d> window;
    window.append(KcGePoint3d(20, 20, 0));
    window.append(KcGePoint3d(-20, -20, 0));
    EXPECT_TRUE(compare(&window));
    // The inside line's extents, x 0 to 10 on y 0, do not cover the box from -20 to 20, so it is
    // left out even though its colour changed. The covering line's extents from -100 to 100 do
    // cover the box.
    EXPECT_EQ(result.getDifferenceData().count(inside.first), 0u);
    EXPECT_EQ(entry(covering.first).type, KyCompareImp::kColorChanged);
}

TEST_F(DrawingCompare, WithATransformPositionsStayInTheComparedDrawing)
{
    // The current drawing is the earlier one moved 100 to the right.
    const KcDbObjectId same = add(earlier, new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0)));
    add(current, new KcDbLine(KcGePoint3d(100, 0, 0), KcGePoint3d(110, 0, 0)));
    const KcDbObjectId changed = add(earlier, new KcDbLine(KcGePoint3d(0, 20, 0), KcGePoint3d(10, 20, 0)));
    add(current, new KcDbLine(KcGePoint3d(100, 20, 0), KcGePoint3d(110, 25, 0)));
    KcGeMatrix3d move;
    // The transform maps the earlier drawing onto the current one: (0, 0) goes to (100, 0), so the
    // first pair matches exactly.
    move.setToTranslation(KcGeVector3d(100, 0, 0));
    drawCurrent();
    EXPECT_TRUE(result.Do(currentControl, earlier, nullptr, nullptr, &move));
    EXPECT_EQ(result.getDifferenceData().count(same), 0u);
    ASSERT_EQ(result.GetCurveIdsOfTheDifferent().size(), 1u);
    // After the shift, the changed line ends at y 25 instead of 20, so it is modified. Its
    // position is given in the earlier drawing's coordinates, between x 0 and 10 on y 20, not
    // shifted by 100.
    const KcGePoint3d pos = result.GetPos(changed);
    EXPECT_EQ(entry(changed).type, KyCompareImp::kModified);
    EXPECT_GE(pos.x, 0.0);
    EXPECT_LE(pos.x, 10.0);
    EXPECT_NEAR(pos.y, 20.0, 1e-9);

    // Gone from the current drawing, with nothing near where it would be:
    // its marker still sits where it was in the compared drawing.
    const KcDbObjectId gone = add(earlier, new KcDbPoint(KcGePoint3d(0, 40, 0)));
    drawCurrent();
    // Adding the point to the earlier database needs a fresh comparison, and the current drawing
    // is redrawn first.
    EXPECT_TRUE(result.Do(currentControl, earlier, nullptr, nullptr, &move));
    EXPECT_EQ(entry(gone).type, KyCompareImp::kErased);
    EXPECT_TRUE(result.GetPos(gone).isEqualTo(KcGePoint3d(0, 40, 0))) << result.GetPos(gone).x;
}

TEST_F(DrawingCompare, AHatchMovedByTheTransformIsUnchanged)
{
    // Each hatch is a 10 by 10 square starting at x. The pair at 30 and 133 is 3 units apart once
    // the 100 shift is applied, so it differs.
    auto squareHatch = [](double x) {
        auto* made = new KcDbHatch();
        KcArray<KcGePoint2d> corners;
        for (const KcGePoint2d& p : {KcGePoint2d(x, 0), KcGePoint2d(x + 10, 0), KcGePoint2d(x + 10, 10), KcGePoint2d(x, 10)})
            corners.append(p);
        // This is an external loop of four corners with an empty bulge list, so every edge is
        // straight.
        made->appendLoop(KcDbHatch::kLoopExternal, corners, KcArray<double>());
        return made;
    };
    const KcDbObjectId same = add(earlier, squareHatch(0));
    add(current, squareHatch(100));
    const KcDbObjectId changed = add(earlier, squareHatch(30));
    add(current, squareHatch(133));
    KcGeMatrix3d move;
    move.setToTranslation(KcGeVector3d(100, 0, 0));
    EXPECT_TRUE(result.Do(currentControl, earlier, nullptr, nullptr, &move));
    EXPECT_EQ(result.getDifferenceData().count(same), 0u);
    EXPECT_EQ(result.getDifferenceData().count(changed), 1u);
}

TEST_F(DrawingCompare, ASplineMovedByTheTransformIsUnchanged)
{
    // Fit-point splines run through (x, 0), (x + 5, bend) and (x + 10, 0). The changed pair also
    // bends to 6 instead of 4.
    auto fitted = [](double x, double bend) {
        auto* made = new KcDbSpline();
        KcArray<KcGePoint3d> fit;
        for (const KcGePoint3d& p : {KcGePoint3d(x, 0, 0), KcGePoint3d(x + 5, bend, 0), KcGePoint3d(x + 10, 0, 0)})
            fit.append(p);
        made->setFitData(fit, 3, 1e-7, KcGeVector3d(), KcGeVector3d(), false, true);
        return made;
    };
    const KcDbObjectId same = add(earlier, fitted(0, 4));
    add(current, fitted(100, 4));
    const KcDbObjectId changed = add(earlier, fitted(30, 4));
    add(current, fitted(130, 6));
    KcGeMatrix3d move;
    move.setToTranslation(KcGeVector3d(100, 0, 0));
    drawCurrent();
    EXPECT_TRUE(result.Do(currentControl, earlier, nullptr, nullptr, &move));
    EXPECT_EQ(result.getDifferenceData().count(same), 0u);
    EXPECT_EQ(result.getDifferenceData().count(changed), 1u);
}

TEST_F(DrawingCompare, ARotatedDimensionMovedByTheTransformIsUnchanged)
{
    // Each dimension's block holds a line between its extension points, so
    // that it has extents wherever its block is placed.
    auto rotated = [](KcDbDatabase* database, double x, double height) {
        // Each dimension has rotation 0.25 and its text at the middle of the dimension line. The
        // changed pair differs in dimension-line height, 5 against 7.
        auto* made = new KcDbRotatedDimension(0.25, KcGePoint3d(x, 0, 0), KcGePoint3d(x + 10, 0, 0),
                                              KcGePoint3d(x, height, 0), "<>");
        made->setTextPosition(KcGePoint3d(x + 5, height, 0));
        const KcDbObjectId id = add(database, made);
        KcDbObjectId block;
        {
            KcDbObjectPointer<KcDbRotatedDimension> open(id, KcDb::kForWrite);
            EXPECT_EQ(open.m_pObject->recomputeDimBlock(true, false), Kcad::eOk);
            block = open.m_pObject->dimBlockId();
        }
        KcDbObjectPointer<KcDbBlockTableRecord> record(block, KcDb::kForWrite);
        EXPECT_EQ(record.m_openStatus, Kcad::eOk);
        auto* line = new KcDbLine(KcGePoint3d(x, 0, 0), KcGePoint3d(x + 10, 0, 0));
        EXPECT_EQ(record.m_pObject->appendAcDbEntity(line), Kcad::eOk);
        line->close();
        return id;
    };
    const KcDbObjectId same = rotated(earlier, 0, 5);
    rotated(current, 100, 5);
    const KcDbObjectId changed = rotated(earlier, 30, 5);
    rotated(current, 130, 7);
    KcGeMatrix3d move;
    move.setToTranslation(KcGeVector3d(100, 0, 0));
    drawCurrent();
    EXPECT_TRUE(result.Do(currentControl, earlier, nullptr, nullptr, &move));
    EXPECT_EQ(result.getDifferenceData().count(same), 0u);
    ASSERT_EQ(result.getDifferenceData().count(changed), 1u);
    EXPECT_EQ(entry(changed).type, KyCompareImp::kModified) << "compared with its moved counterpart";
}

struct RuleFixture : DrawingCompare
{
    // Adds left to the earlier drawing and right to the current one. It then applies the
    // per-entity rule with the left entity open for read and the right one given by id. True means
    // the two differ. The outcome starts as pending, so a caller can see whether the rule set it.
    bool differ(KcDbEntity* left, KcDbEntity* right, KyCompareImp::InfoType* outcome = nullptr,
                KcGePoint3d* position = nullptr)
    {
        const KcDbObjectId leftId = add(earlier, left);
        const KcDbObjectId rightId = add(current, right);
        KcDbObjectPointer<KcDbEntity> opened(leftId, KcDb::kForRead);
        KyCompareImp::InfoType type = KyCompareImp::kPending;
        KcGePoint3d pos;
        const bool result_ = result.CompareEntity(opened.m_pObject, rightId, type, pos);
        if (outcome)
            *outcome = type;
        if (position)
            *position = pos;
        return result_;
    }
    KcDbObjectId newBlock(KcDbDatabase* database, const char* name)
    {
        // An empty block record with the given name, so that block references can be compared by
        // the name of their block.
        KcDbBlockTable* blocks = nullptr;
        EXPECT_EQ(database->getBlockTable(blocks, KcDb::kForWrite), Kcad::eOk);
        auto* block = new KcDbBlockTableRecord();
        block->setName(name);
        KcDbObjectId id;
        EXPECT_EQ(blocks->add(id, block), Kcad::eOk);
        block->close();
        blocks->close();
        return id;
    }
    // A two-vertex straight polyline with width 1 throughout, except the end width of its last
    // vertex, which is the only value that varies between calls.
    static KcDbPolyline* polyline(double lastEndWidth)
    {
        auto* line = new KcDbPolyline();
        line->addVertexAt(0, KcGePoint2d(0, 0), 0, 1, 1);
        line->addVertexAt(1, KcGePoint2d(10, 0), 0, 1, lastEndWidth);
        return line;
    }
};

TEST_F(RuleFixture, LinesPolylinesAndBlockNames)
{
    // Direction is ignored: a line from A to B matches one from B to A.
    EXPECT_FALSE(differ(new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0)),
                        new KcDbLine(KcGePoint3d(10, 0, 0), KcGePoint3d(0, 0, 0))));
    KyCompareImp::InfoType outcome;
    // Widths count: an end width of 2 against 1 is a modification.
    EXPECT_TRUE(differ(polyline(1), polyline(2), &outcome));
    EXPECT_EQ(outcome, KyCompareImp::kModified);
    EXPECT_FALSE(differ(polyline(1), polyline(1)));

    const KcDbObjectId u1 = newBlock(earlier, "*U1");
    const KcDbObjectId u2 = newBlock(current, "*U2");
    // Anonymous block names such as *U1 and *U2 are not compared. Ordinary names are compared with
    // their letter case, so door and DOOR differ.
    EXPECT_FALSE(
        differ(new KcDbBlockReference(KcGePoint3d(0, 0, 0), u1), new KcDbBlockReference(KcGePoint3d(0, 0, 0), u2)));
    const KcDbObjectId lower = newBlock(earlier, "door");
    const KcDbObjectId upper = newBlock(current, "DOOR");
    EXPECT_TRUE(differ(new KcDbBlockReference(KcGePoint3d(0, 0, 0), lower),
                       new KcDbBlockReference(KcGePoint3d(0, 0, 0), upper)));
}

TEST_F(RuleFixture, SplinesCompareTheirNurbsData)
{
    // A clamped quadratic: three control points and degree 2 need 3 + 2 + 1 = 6 knots.
    auto spline = [](double middleY) {
        KcArray<KcGePoint3d> points;
        points.append(KcGePoint3d(0, 0, 0));
        points.append(KcGePoint3d(5, middleY, 0));
        points.append(KcGePoint3d(10, 0, 0));
        KcArray<double> knots;
        for (double knot : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0})
            knots.append(knot);
        auto* made = new KcDbSpline();
        made->setNurbsData(2, false, false, false, points, knots, KcArray<double>(), 1e-10, 1e-10);
        return made;
    };
    EXPECT_FALSE(differ(spline(5.0), spline(5.0)));
    KyCompareImp::InfoType outcome;
    // A control point moved by only 1e-6 already counts as a modification.
    EXPECT_TRUE(differ(spline(5.0), spline(5.0 + 1e-6), &outcome));
    EXPECT_EQ(outcome, KyCompareImp::kModified);
}

// A hatch of one loop: a half circle starting at `startAngle`, closed by a
// line, and a spline edge through a middle control point `(5, middleY)`.
KcDbHatch* hatch(double startAngle, double middleY)
{
    // A half circle of radius 5 runs from startAngle through about π, closed by its diameter, plus
    // a spline edge whose middle control point varies.
    auto* arc = new KcGeCircArc2d(KcGePoint2d(0, 0), 5, startAngle, startAngle + 3.14159, KcGeVector2d(1, 0), false);
    auto* line = new KcGeLineSeg2d(KcGePoint2d(-5, 0), KcGePoint2d(5, 0));
    KcArray<double> knots;
    for (double knot : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0})
        knots.append(knot);
    KcArray<KcGePoint2d> points;
    points.append(KcGePoint2d(0, 0));
    points.append(KcGePoint2d(5, middleY));
    points.append(KcGePoint2d(10, 0));
    auto* spline = new KcGeNurbCurve2d();
    spline->set(2, knots, points, KcArray<double>(), false);
    // The hatch owns the curves from here on.
    KcArray<KcGeCurve2d*> edges;
    edges.append(arc);
    edges.append(line);
    edges.append(spline);
    KcArray<int32_t> types;
    types.append(KcDbHatch::kCirArc);
    types.append(KcDbHatch::kLine);
    types.append(KcDbHatch::kSpline);
    auto* made = new KcDbHatch();
    EXPECT_EQ(made->appendLoop(1, edges, types), Kcad::eOk);
    return made;
}

TEST_F(RuleFixture, HatchLoopsPassOverSplineEdgesAndReduceArcAngles)
{
    // The spline edges differ in their middle point, 3 against 9, yet the hatches match, so spline
    // edges are not compared.
    EXPECT_FALSE(differ(hatch(0.5, 3), hatch(0.5, 9)));
    const struct
    {
        double left, right;
        bool differs;
    } angles[] = {{0.005, 0.012, false}, {0.1, 6.383, false}, {-0.1, 6.183, true}, {0.1, 0.2, true}};
    for (const auto& a : angles)
        EXPECT_EQ(differ(hatch(a.left, 3), hatch(a.right, 3)), a.differs) << a.left << " " << a.right;
}

// Left-aligned texts as a file may hold them, with alignment points the
// engine did not place: their extents sit at their positions and agree.
TEST_F(RuleFixture, TextsAtOnePlaceWithOtherAlignmentPointsCompareEqual)
{
    // The guard is held for the whole test and keeps the engine from adjusting the texts'
    // alignment points, so they stay as set.
    KyTempForbiddenAutoKcDbTextAdjustAlignment keepPlacement;
    auto text = [](KcDbDatabase* database, const KcGePoint3d& position, const KcGePoint3d& alignment) {
        auto* made = new KcDbText(position, "Door", database->textstyle(), 2.5, 0);
        made->setVerticalMode(KcDb::kTextBase);
        made->setHorizontalMode(KcDb::kTextLeft);
        made->setAlignmentPoint(alignment);
        return made;
    };
    const KcGePoint3d origin(0, 0, 0);
    // Same position with a different alignment point: the extents agree, so there is no
    // difference.
    EXPECT_FALSE(differ(text(earlier, origin, origin), text(current, origin, KcGePoint3d(7, 7, 0))));
    // Moving the position by 1 moves the extents, so the texts differ.
    EXPECT_TRUE(differ(text(earlier, origin, origin), text(current, KcGePoint3d(1, 0, 0), KcGePoint3d(1, 0, 0))));
    // Blank texts have no extents: they differ.
    auto* left = text(earlier, origin, origin);
    auto* right = text(current, origin, KcGePoint3d(7, 7, 0));
    left->setTextString("   ");
    right->setTextString("   ");
    EXPECT_TRUE(differ(left, right));
}

// A dimension of each kind with its text at (5, 5) and its points apart.
KcDbDimension* dimensionOf(KcRxClass* kind)
{
    // Each branch sets only the points its kind has, and any other class comes back with just its
    // text set.
    KcDbDimension* made = KcDbDimension::cast(kind->create());
    made->setTextPosition(KcGePoint3d(5, 5, 0));
    made->setDimensionText("<>");
    if (auto* rotated = KcDbRotatedDimension::cast(made)) {
        rotated->setXLine1Point(KcGePoint3d(0, 0, 0));
        rotated->setXLine2Point(KcGePoint3d(10, 0, 0));
        rotated->setDimLinePoint(KcGePoint3d(0, 5, 0));
        rotated->setRotation(0.25);
    } else if (auto* aligned = KcDbAlignedDimension::cast(made)) {
        aligned->setXLine1Point(KcGePoint3d(0, 0, 0));
        aligned->setXLine2Point(KcGePoint3d(10, 0, 0));
        aligned->setDimLinePoint(KcGePoint3d(0, 5, 0));
    } else if (auto* radial = KcDbRadialDimension::cast(made)) {
        radial->setCenter(KcGePoint3d(0, 0, 0));
        radial->setChordPoint(KcGePoint3d(3, 4, 0));
    } else if (auto* diametric = KcDbDiametricDimension::cast(made)) {
        diametric->setChordPoint(KcGePoint3d(-3, -4, 0));
        diametric->setFarChordPoint(KcGePoint3d(3, 4, 0));
    } else if (auto* angular = KcDb2LineAngularDimension::cast(made)) {
        angular->setXLine1Start(KcGePoint3d(0, 0, 0));
        angular->setXLine1End(KcGePoint3d(10, 0, 0));
        angular->setXLine2Start(KcGePoint3d(0, 0, 0));
        angular->setXLine2End(KcGePoint3d(0, 10, 0));
        angular->setArcPoint(KcGePoint3d(4, 4, 0));
    }
    return made;
}

TEST_F(RuleFixture, DimensionsCompareTheirTextAndTheirKindsGeometry)
{
    // away moves a point 1e-3 off the plane and within moves it 1e-8, so the point tolerance lies
    // between the two.
    const KcGePoint3d away(0, 0, 1e-3);
    const KcGePoint3d within(0, 0, 1e-8);
    const struct
    {
        const char* what;
        KcRxClass* kind;
        std::function<void(KcDbDimension*)> change;
        bool differs;
    } cases[] = {
        {"unchanged rotated", KcDbRotatedDimension::desc(), [](KcDbDimension*) {}, false},
        {"text moved within tolerance", KcDbRotatedDimension::desc(),
         [&](KcDbDimension* d) { d->setTextPosition(d->textPosition() + within.asVector()); }, false},
        {"text moved", KcDbRotatedDimension::desc(),
         [&](KcDbDimension* d) { d->setTextPosition(d->textPosition() + away.asVector()); }, true},
        {"other text", KcDbAlignedDimension::desc(), [](KcDbDimension* d) { d->setDimensionText("12"); }, true},
        {"text turned", KcDb2LineAngularDimension::desc(), [](KcDbDimension* d) { d->setTextRotation(0.5); },
         true},
        {"first extension line", KcDbRotatedDimension::desc(),
         [&](KcDbDimension* d) { KcDbRotatedDimension::cast(d)->setXLine1Point(away); }, true},
        {"second extension line", KcDbRotatedDimension::desc(),
         [&](KcDbDimension* d) { KcDbRotatedDimension::cast(d)->setXLine2Point(KcGePoint3d(10, 0, 0) + away.asVector()); },
         true},
        {"dimension line", KcDbRotatedDimension::desc(),
         [&](KcDbDimension* d) { KcDbRotatedDimension::cast(d)->setDimLinePoint(away); }, true},
        {"oblique", KcDbRotatedDimension::desc(), [](KcDbDimension* d) { KcDbRotatedDimension::cast(d)->setOblique(0.1); },
         true},
        {"rotation", KcDbRotatedDimension::desc(),
         [](KcDbDimension* d) { KcDbRotatedDimension::cast(d)->setRotation(0.2500002); }, true},
        {"rotation within tolerance", KcDbRotatedDimension::desc(),
         [](KcDbDimension* d) { KcDbRotatedDimension::cast(d)->setRotation(0.25 + 1e-8); }, false},
        {"unchanged aligned", KcDbAlignedDimension::desc(), [](KcDbDimension*) {}, false},
        {"aligned dimension line", KcDbAlignedDimension::desc(),
         [&](KcDbDimension* d) { KcDbAlignedDimension::cast(d)->setDimLinePoint(away); }, true},
        {"aligned oblique", KcDbAlignedDimension::desc(),
         [](KcDbDimension* d) { KcDbAlignedDimension::cast(d)->setOblique(0.1); }, true},
        {"unchanged radial", KcDbRadialDimension::desc(), [](KcDbDimension*) {}, false},
        {"radial leader", KcDbRadialDimension::desc(),
         [](KcDbDimension* d) { KcDbRadialDimension::cast(d)->setLeaderLength(2); }, true},
        {"radial centre", KcDbRadialDimension::desc(),
         [&](KcDbDimension* d) { KcDbRadialDimension::cast(d)->setCenter(away); }, true},
        {"radial chord point", KcDbRadialDimension::desc(),
         [](KcDbDimension* d) { KcDbRadialDimension::cast(d)->setChordPoint(KcGePoint3d(4, 3, 0)); }, true},
        {"unchanged diametric", KcDbDiametricDimension::desc(), [](KcDbDimension*) {}, false},
        {"diametric leader", KcDbDiametricDimension::desc(),
         [](KcDbDimension* d) { KcDbDiametricDimension::cast(d)->setLeaderLength(2); }, true},
        {"diametric chord point", KcDbDiametricDimension::desc(),
         [](KcDbDimension* d) { KcDbDiametricDimension::cast(d)->setChordPoint(KcGePoint3d(-4, -3, 0)); }, true},
        {"diametric far chord point", KcDbDiametricDimension::desc(),
         [](KcDbDimension* d) { KcDbDiametricDimension::cast(d)->setFarChordPoint(KcGePoint3d(4, 3, 0)); }, true},
        {"unchanged angular", KcDb2LineAngularDimension::desc(), [](KcDbDimension*) {}, false},
        {"angular arc point", KcDb2LineAngularDimension::desc(),
         [](KcDbDimension* d) { KcDb2LineAngularDimension::cast(d)->setArcPoint(KcGePoint3d(5, 5, 0)); }, true},
        {"angular first line start", KcDb2LineAngularDimension::desc(),
         [&](KcDbDimension* d) { KcDb2LineAngularDimension::cast(d)->setXLine1Start(away); }, true},
        {"angular first line end", KcDb2LineAngularDimension::desc(),
         [](KcDbDimension* d) { KcDb2LineAngularDimension::cast(d)->setXLine1End(KcGePoint3d(9, 0, 0)); }, true},
        {"angular second line start", KcDb2LineAngularDimension::desc(),
         [&](KcDbDimension* d) { KcDb2LineAngularDimension::cast(d)->setXLine2Start(away); }, true},
        {"angular second line end", KcDb2LineAngularDimension::desc(),
         [](KcDbDimension* d) { KcDb2LineAngularDimension::cast(d)->setXLine2End(KcGePoint3d(0, 9, 0)); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the right dimension is changed, and the left one is made afresh from the same kind.
        // Rotation 0.2500002 is 2e-7 from 0.25 and counts as a change, while 1e-8 does not, so the
        // angle tolerance lies between those two.
        KcDbDimension* right = dimensionOf(c.kind);
        c.change(right);
        KyCompareImp::InfoType outcome = KyCompareImp::kPending;
        // The position starts at (-1, -1, -1), so the check below shows that the rule sets the
        // marker even when nothing differs.
        KcGePoint3d pos(-1, -1, -1);
        EXPECT_EQ(differ(dimensionOf(c.kind), right, &outcome, &pos), c.differs);
        EXPECT_EQ(outcome, c.differs ? KyCompareImp::kModified : KyCompareImp::kNoDifference);
        EXPECT_EQ(pos, KcGePoint3d(5, 5, 0)) << "the marker sits on the compared text";
    }
    // Kinds are not compared with each other.
    KyCompareImp::InfoType outcome = KyCompareImp::kPending;
    // Different dimension kinds count as differing, but they get the no-counterpart outcome rather
    // than a modification.
    EXPECT_TRUE(differ(dimensionOf(KcDbRotatedDimension::desc()), dimensionOf(KcDbAlignedDimension::desc()),
                       &outcome));
    EXPECT_EQ(outcome, KyCompareImp::kNoCounterpart);
}

TEST_F(RuleFixture, AMovedDimensionIsModifiedWithItsMarkerOnItsOldText)
{
    // Both drawings are built in the same order, so twins share handles.
    KcDbObjectId ids[2][2];
    KcDbDatabase* databases[2] = {earlier, current};
    for (int side = 0; side < 2; ++side) {
        // Each side gets its own block named *D1 holding one line, so each dimension has extents.
        const KcDbObjectId block = newBlock(databases[side], "*D1");
        {
            KcDbObjectPointer<KcDbBlockTableRecord> record(block, KcDb::kForWrite);
            KcDbObjectId lineId;
            auto* line = new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 2, 0));
            EXPECT_EQ(record.m_pObject->appendAcDbEntity(lineId, line), Kcad::eOk);
            line->close();
        }
        for (int which = 0; which < 2; ++which) {
            KcDbDimension* dimension = dimensionOf(KcDbRotatedDimension::desc());
            // Both dimensions of a side point at the same block, placed 100 apart, with the second
            // one's text also 100 higher.
            dimension->setDimBlockId(block);
            dimension->setDimBlockPosition(KcGePoint3d(0, 100.0 * which, 0));
            dimension->setTextPosition(KcGePoint3d(5, 100.0 * which + 5, 0));
            ids[side][which] = add(databases[side], dimension);
        }
    }
    edit(ids[1][0], [](KcDbEntity* e) {
        auto* moved = KcDbRotatedDimension::cast(e);
        // Only the first current dimension moves, 40 to the right, with its block, text and
        // extension points together.
        moved->setDimBlockPosition(KcGePoint3d(40, 0, 0));
        moved->setTextPosition(KcGePoint3d(45, 5, 0));
        moved->setXLine1Point(KcGePoint3d(40, 0, 0));
        moved->setXLine2Point(KcGePoint3d(50, 0, 0));
    });

    EXPECT_TRUE(compare());
    ASSERT_EQ(result.GetCurveIdsOfTheDifferent().size(), 1u);
    const auto& modified = entry(ids[0][0]);
    EXPECT_EQ(modified.type, KyCompareImp::kModified);
    EXPECT_EQ(modified.curId, ids[1][0]);
    // The marker sits on the earlier text at (5, 5), not on the moved text at (45, 5).
    EXPECT_EQ(modified.pos, KcGePoint3d(5, 5, 0));
    EXPECT_EQ(result.getDifferenceData().count(ids[1][0]), 0u) << "the moved twin is not added";
}

TEST(CompareRules, AnonymousNames)
{
    const struct
    {
        const char* name;
        bool anonymous;
    } cases[] = {{"", true},     {"*", false}, {"*U1", true},  {"a$C1", true},
                 {"$dim", true}, {"A", false}, {"Door", false}};
    // The cases show that an empty name counts as anonymous, a lone * does not, *U1 does, and a $
    // anywhere in the name marks one.
    for (const auto& c : cases)
        EXPECT_EQ(KyCompareImp::IsAnonymous(c.name), c.anonymous) << c.name;
}

TEST(CompareRules, EscapedCharactersAndHatchArcAngles)
{
    // The character after a four-digit escape still counts, and so do the escape's own digits.
    EXPECT_TRUE(OpenCompare::IsNoEqualText("A\\U+0100B", "A\\U+0100C"));
    EXPECT_TRUE(OpenCompare::IsNoEqualText("\\U+0141", "\\U+0241"));
    // An escape written with a lower-case u matches the same escape with an upper-case U, and a
    // null text matches an empty one.
    EXPECT_FALSE(OpenCompare::IsNoEqualText("\\U+0041x", "\\u+0041x"));
    EXPECT_FALSE(OpenCompare::IsNoEqualText(nullptr, ""));

    // These repeat the hatch-arc cases: a small difference matches, an angle above 2π is brought
    // down and matches, and a negative angle is not wrapped.
    EXPECT_FALSE(OpenCompare::IsNoEqualAngle(0.005, 0.012));
    EXPECT_FALSE(OpenCompare::IsNoEqualAngle(0.1, 6.383));
    EXPECT_TRUE(OpenCompare::IsNoEqualAngle(-0.1, 6.183));
}

// The marker drawings are read through the DWG plug-in from the "blk"
// folder of the engine, in any letter case.
TEST_F(DrawingCompare, MarkerBlocksComeFromTheirOwnDrawings)
{
    // Without the blk folder neither marker drawing can be read, so both ids are null.
    EXPECT_TRUE(result.GetEraseFlagBlockRecId().isNull());
    EXPECT_TRUE(result.GetNewFlagBlockRecId().isNull());

    ASSERT_EQ(::mkdir(engineFolder.file("blk").c_str(), 0700), 0);
    // The fake plug-in answers each read by adding one line, whatever the file holds.
    engineFolder.write("blk/ErrorFlagErase.dwg", "x");
    engineFolder.write("blk/errorflagadd.DWG", "x");
    for (bool eraseFirst : {true, false}) {
        KyFakeDwg plugIn;
        std::vector<std::string> read;
        plugIn.onRead = [&](KcDbDatabase* database, const char* path) {
            read.push_back(path);
            add(database, new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0)));
            return Kcad::eOk;
        };
        KcDbDatabase* working = Ky::kcdbHostApplicationServices()->workingDatabase();
        ASSERT_NE(working, nullptr);
        // The first pass asks for the erase marker before the add marker, and both files are read.
        // The second pass asks for the add marker first and reads nothing, because both blocks
        // made in the first pass are found again.
        const KcDbObjectId erase = eraseFirst ? result.GetEraseFlagBlockRecId() : KcDbObjectId();
        const KcDbObjectId added = result.GetNewFlagBlockRecId();
        const KcDbObjectId eraseLater = eraseFirst ? erase : result.GetEraseFlagBlockRecId();
        ASSERT_FALSE(eraseLater.isNull());
        ASSERT_FALSE(added.isNull());
        EXPECT_NE(eraseLater, added);
        KcDbObjectPointer<KcDbBlockTableRecord> eraseBlock(eraseLater, KcDb::kForRead);
        KcDbObjectPointer<KcDbBlockTableRecord> addBlock(added, KcDb::kForRead);
        KyStringA name;
        eraseBlock.m_pObject->getName(name);
        // The blocks get fixed names that do not depend on the file names.
        EXPECT_EQ(name, "KyCompareDrawFlagErase");
        addBlock.m_pObject->getName(name);
        EXPECT_EQ(name, "KyCompareDrawFlagAdd");
        if (eraseFirst)
            EXPECT_EQ(read.size(), 2u);
        else
            EXPECT_TRUE(read.empty()); // both blocks are there already
    }
}

// Opens the colour choice to the tests.
class OpenDisplay : public KyCompareRegenDisplay
{
public:
    using KyCompareRegenDisplay::KyCompareRegenDisplay;
    // Asks for the colour the display gives an entity, by its old-style id. The call is expected
    // to answer 1 for every entity asked about.
    std::string colorOf(const KcDbObjectId& id)
    {
        KcCmColor color;
        EXPECT_EQ(GetEntityColor(nullptr, &color, id.asOldId()), 1);
        return std::to_string(color.red()) + "," + std::to_string(color.green()) + "," +
               std::to_string(color.blue());
    }
};

TEST_F(DrawingCompare, DisplayNeedsAComparisonAndADrawingBackground)
{
    // With no comparison yet there is nothing to show, so RegenDisplay fails.
    EXPECT_FALSE(result.RegenDisplay(""));
    twinLines(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0));
    ASSERT_TRUE(compare());
    // Every layout has a drawing background to show the erased ones.
    EXPECT_TRUE(result.RegenDisplay(""));
    // A null colour text behaves like an empty one.
    EXPECT_TRUE(result.RegenDisplay(nullptr));
}

TEST_F(DrawingCompare, DisplayColoursFollowTheStatusAndTheHostsJson)
{
    const auto recoloured = twinLines(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0));
    const auto unchanged = twinLines(KcGePoint3d(0, 20, 0), KcGePoint3d(10, 20, 0));
    const auto erased = twinLines(KcGePoint3d(0, 40, 0), KcGePoint3d(10, 40, 0));
    // Same handle, another class: the line counts as erased, the circle
    // as neither added nor modified.
    const KcDbObjectId lineWithHandle = add(earlier, new KcDbLine(KcGePoint3d(0, 60, 0), KcGePoint3d(10, 60, 0)));
    const KcDbObjectId circleWithHandle = add(current, new KcDbCircle(KcGePoint3d(5, 60, 0), KcGeVector3d::kZAxis, 2));
    const KcDbObjectId added = add(current, new KcDbLine(KcGePoint3d(0, 80, 0), KcGePoint3d(10, 80, 0)));
    // Only the recoloured and erased current twins are touched. The added line has a handle that
    // the earlier drawing lacks.
    edit(recoloured.second, [](KcDbEntity* e) { e->setColorIndex(2); });
    edit(erased.second, [](KcDbEntity* e) { e->erase(); });
    ASSERT_TRUE(compare());
    EXPECT_EQ(entry(lineWithHandle).type, KyCompareImp::kErased);

    const struct
    {
        const char* json;
        const char* added;
        const char* modified;
    } cases[] = {
        {"", "0,255,0", "225,0,225"},
        {"{\"add_color\":16711680}", "255,0,0", "225,0,225"},
        {"{\"modify_color\":\"255\"}", "0,255,0", "225,0,225"},
        {"{\"modify_color\":255.0}", "0,255,0", "225,0,225"},
        {"{\"modify_color\":-1}", "0,255,0", "255,255,255"},
        {"{\"add_color\":255,\"modify_color\":", "0,255,0", "225,0,225"},
        {"[1,2]", "0,255,0", "225,0,225"},
    };
    // The defaults are green for added, 225,0,225 for modified, grey 80,80,80 for unchanged and
    // red for erased. add_color 16711680 is 0xFF0000, which gives red. A colour given as a string
    // or a real is ignored, and -1 gives white. Text that is not a complete JSON object keeps
    // every default, even the add_color inside the truncated text.
    for (const auto& c : cases) {
        // A fresh display for each case, so colours set by one JSON text cannot carry over to the
        // next.
        OpenDisplay display(&result);
        display.setDisplayColor(c.json);
        EXPECT_TRUE(display.Regen()) << c.json << ": the layout has a drawing background";
        EXPECT_EQ(display.colorOf(added), c.added) << c.json;
        EXPECT_EQ(display.colorOf(recoloured.second), c.modified) << c.json;
        EXPECT_EQ(display.colorOf(unchanged.second), "80,80,80") << c.json;
        // The circle shares its handle with an erased line of another class, so it is shown as
        // unchanged.
        EXPECT_EQ(display.colorOf(circleWithHandle), "80,80,80") << c.json;
        EXPECT_EQ(display.colorOf(erased.first), "255,0,0") << c.json;
    }
}
} // namespace
