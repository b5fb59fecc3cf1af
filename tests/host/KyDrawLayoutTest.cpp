/*
 * Tests for KyDraw's layout, viewport, linetype and path-splitting helpers, run against windowless
 * controls from HostShellTest. Small helpers open objects by id: entitiesOf lists a block record's
 * entities, isErased and spaceOf can reach erased objects, layoutName reads a layout's name, and
 * makeCurrent switches the current layout through the layout manager. PaperSpace creates a layout
 * named "Sheet" and keeps its paper space open for write for the whole test, so CreateViewport1
 * and CreateViewport2 can append viewports into it and the test can count them. Linetype tests
 * parse dash lists, keyed text and shape elements, and every pattern line of a metric linetype
 * file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "COcxDoc.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbDatabase.h"
#include "KcDbHostApplicationServices.h"
#include "KcDbLayout.h"
#include "KcDbLayoutManager.h"
#include "KcDbLinetypeTableRecord.h"
#include "KcDbObjectPointer.h"
#include "KcDbPolyline.h"
#include "KcDbTextStyleTable.h"
#include "KcDbViewport.h"
#include "KrxDbgUtils.h"
#include "KyDocumentFunctions.h"
#include "KyHostShellFixture.h"
#include "KyUndo.h"

namespace
{
using KyDrawLayouts = HostShellTest;
using KyDrawViewports = HostShellTest;
using KyDrawLinetypes = HostShellTest;

// Used for the expected twist and rotation angles in radians.
const double kPi = 3.14159265358979323846;

std::vector<KcDbObjectId> entitiesOf(const KcDbObjectId& blockId)
{
    std::vector<KcDbObjectId> ids;
    // The third argument true lets erased records be opened as well, which the checks after
    // DeleteLayout rely on.
    KcDbObjectPointer<KcDbBlockTableRecord> block(blockId, KcDb::kForRead, true);
    KcDbBlockTableRecordIterator* walk = nullptr;
    // An empty list comes back when either the open or the iterator fails; unique_ptr then deletes
    // the iterator on the normal path.
    if (block.m_openStatus != Kcad::eOk || block.m_pObject->newIterator(walk) != Kcad::eOk)
        return ids;
    std::unique_ptr<KcDbBlockTableRecordIterator> owned(walk);
    for (; !walk->done(); walk->step()) {
        KcDbObjectId id;
        walk->getEntityId(id);
        ids.push_back(id);
    }
    return ids;
}

// False when the object cannot be opened, so a missing id is not reported as erased.
bool isErased(const KcDbObjectId& id)
{
    KcDbObjectPointer<KcDbObject> object(id, KcDb::kForRead, true);
    return object.m_openStatus == Kcad::eOk && object.m_pObject->isErased();
}

// Gives kNull when the layout cannot be opened, including an erased one reached through this open.
KcDbObjectId spaceOf(const KcDbObjectId& layoutId)
{
    KcDbObjectPointer<KcDbLayout> layout(layoutId, KcDb::kForRead, true);
    return layout.m_openStatus == Kcad::eOk ? layout.m_pObject->getBlockTableRecordId() : KcDbObjectId::kNull;
}

KyStringA layoutName(const KcDbObjectId& layoutId)
{
    // Opened without the erased flag, so an erased layout gives an empty name.
    KcDbObjectPointer<KcDbLayout> layout(layoutId, KcDb::kForRead);
    KyStringA name;
    if (layout.m_openStatus == Kcad::eOk)
        layout.m_pObject->getLayoutName(name);
    return name;
}

void makeCurrent(KyOcxObject* control, const KcDbObjectId& layoutId)
{
    // An ASSERT in a void helper stops only this helper; the test goes on with the failure
    // recorded.
    ASSERT_EQ(control->GetDoc()->AppServices().layoutManager()->setCurrentLayoutId(layoutId), Kcad::eOk);
}

// A layout made through a control and one made with nullptr, which uses the current control, each
// get their own "*PAPER…" space. Each space holds one viewport, switched off and not valid, 100
// wide with view height 100. An empty name gives a null id.
TEST_F(KyDrawLayouts, NewLayoutOwnsAPaperSpaceWithOneViewportSwitchedOffAndNotValid)
{
    KyOcxObject* control = windowless();
    KcDbDatabase* database = control->getDatabase();
    const KcDbObjectId first = KyDraw::CreateLayout(control, "Sheet");
    const KcDbObjectId second = KyDraw::CreateLayout(nullptr, "Second");
    ASSERT_TRUE(first.isValid());
    ASSERT_TRUE(second.isValid());
    EXPECT_EQ(KrxDbgUtils::getLayoutId(database, "Sheet"), first);
    EXPECT_EQ(KrxDbgUtils::getLayoutId(nullptr, "Second"), second);
    EXPECT_EQ(layoutName(first), "Sheet");

    KyStringA firstSpace;
    KyStringA secondSpace;
    {
        KcDbObjectPointer<KcDbBlockTableRecord> space(spaceOf(first), KcDb::kForRead);
        ASSERT_EQ(space.m_openStatus, Kcad::eOk);
        space.m_pObject->getName(firstSpace);
        KcDbObjectPointer<KcDbBlockTableRecord> other(spaceOf(second), KcDb::kForRead);
        ASSERT_EQ(other.m_openStatus, Kcad::eOk);
        other.m_pObject->getName(secondSpace);
    }
    // rfind with start 0 is a prefix test: the name must begin with "*PAPER".
    EXPECT_EQ(firstSpace.rfind("*PAPER", 0), 0u) << firstSpace;
    EXPECT_NE(firstSpace, "*PAPER");
    EXPECT_NE(firstSpace, secondSpace);

    const std::vector<KcDbObjectId> entities = entitiesOf(spaceOf(first));
    ASSERT_EQ(entities.size(), 1u);
    KcDbObjectPointer<KcDbViewport> viewport(entities[0], KcDb::kForRead);
    ASSERT_EQ(viewport.m_openStatus, Kcad::eOk);
    EXPECT_FALSE(viewport.m_pObject->isOn());
    EXPECT_FALSE(viewport.m_pObject->isValid());
    EXPECT_DOUBLE_EQ(viewport.m_pObject->width(), 100.0);
    EXPECT_DOUBLE_EQ(viewport.m_pObject->viewHeight(), 100.0);

    EXPECT_TRUE(KyDraw::CreateLayout(control, "").isNull());
}

// Deleting erases both the layout and its space, the name no longer resolves, and a second delete
// fails. Creating "sheet" afterwards revives the same id while the old space stays erased, and
// lookup by "Sheet" finds the revived layout.
TEST_F(KyDrawLayouts, DeletedLayoutComesBackUnderItsIdWhileItsSpaceStaysErased)
{
    KyOcxObject* control = windowless();
    const KcDbObjectId layout = KyDraw::CreateLayout(control, "Sheet");
    const KcDbObjectId space = spaceOf(layout);
    ASSERT_TRUE(KyDraw::DeleteLayout(control, "Sheet"));
    EXPECT_TRUE(isErased(layout));
    EXPECT_TRUE(isErased(space));
    EXPECT_TRUE(KrxDbgUtils::getLayoutId(control->getDatabase(), "Sheet").isNull());
    EXPECT_FALSE(KyDraw::DeleteLayout(control, "Sheet"));

    EXPECT_EQ(KyDraw::CreateLayout(control, "sheet"), layout);
    EXPECT_FALSE(isErased(layout));
    EXPECT_TRUE(isErased(space));
    EXPECT_EQ(KrxDbgUtils::getLayoutId(control->getDatabase(), "Sheet"), layout);
}

// Model and unknown names cannot be deleted. Deleting the current layout makes the model layout
// current, and the model layout stays unerased.
TEST_F(KyDrawLayouts, DeletingTheCurrentLayoutMakesTheModelLayoutCurrent)
{
    KyOcxObject* control = windowless();
    KcDbDatabase* database = control->getDatabase();
    const KcDbObjectId layout = KyDraw::CreateLayout(control, "Sheet");
    makeCurrent(control, layout);
    ASSERT_EQ(database->currentLayoutId(), layout);

    EXPECT_FALSE(KyDraw::DeleteLayout(control, "Model"));
    EXPECT_FALSE(KyDraw::DeleteLayout(control, "Unknown"));
    EXPECT_TRUE(KyDraw::DeleteLayout(control, "Sheet"));
    EXPECT_EQ(database->currentLayoutId(), database->modelSpaceLayoutId());
    EXPECT_FALSE(isErased(database->modelSpaceLayoutId()));
}

// Creating the layout adds undo units, but deleting it adds none, and recording is still on
// afterwards.
TEST_F(KyDrawLayouts, DeletingALayoutLeavesNoUndoStepAndRecordingOn)
{
    KyOcxObject* control = windowless();
    KyUndo* undo = control->getDatabase()->undoController();
    undo->EnableRecordUndo(true);
    const KcDbObjectId layout = KyDraw::CreateLayout(control, "Sheet");
    const size_t units = undo->UndoUnits().size();
    ASSERT_GT(units, 0u) << "creating a layout is recorded";

    ASSERT_TRUE(KyDraw::DeleteLayout(control, "Sheet"));
    EXPECT_TRUE(isErased(layout));
    EXPECT_EQ(undo->UndoUnits().size(), units);
    EXPECT_TRUE(undo->IsRecordUndo());
}

// The newer windowless control is the active one. Deleting the current layout of the other control
// switches only that control back to its model layout.
TEST_F(KyDrawLayouts, DeletingTheLayoutOfAnotherControlLeavesTheActiveDrawingAlone)
{
    KyOcxObject* other = windowless();
    const KcDbObjectId layout = KyDraw::CreateLayout(other, "Sheet");
    makeCurrent(other, layout);
    KyOcxObject* active = windowless();
    ASSERT_NE(Ky::ActiveOcxDoc(), other->GetDoc());
    const KcDbObjectId activeLayout = active->getDatabase()->currentLayoutId();

    EXPECT_TRUE(KyDraw::DeleteLayout(other, "Sheet"));
    EXPECT_EQ(other->getDatabase()->currentLayoutId(), other->getDatabase()->modelSpaceLayoutId());
    EXPECT_EQ(active->getDatabase()->currentLayoutId(), activeLayout);
}

// Rename fails for a name already taken in any case, an empty name, a leading "*", the Model
// layout and a missing source. After those failures every lookup is unchanged; a valid rename
// moves both the stored name and the lookup.
TEST_F(KyDrawLayouts, RenameRefusesTakenNamesAndTheModelLayout)
{
    KyOcxObject* control = windowless();
    KcDbDatabase* database = control->getDatabase();
    const KcDbObjectId first = KyDraw::CreateLayout(control, "First");
    const KcDbObjectId second = KyDraw::CreateLayout(control, "Second");

    EXPECT_FALSE(KyDraw::LayoutRename(control, "First", "Second"));
    EXPECT_FALSE(KyDraw::LayoutRename(control, "First", "SECOND"));
    EXPECT_FALSE(KyDraw::LayoutRename(control, "First", ""));
    // The dictionary would file a name beginning with "*" under a made-up key.
    EXPECT_FALSE(KyDraw::LayoutRename(control, "First", "*Plan"));
    EXPECT_FALSE(KyDraw::LayoutRename(control, "Model", "Plan"));
    EXPECT_FALSE(KyDraw::LayoutRename(control, "Missing", "Plan"));
    EXPECT_EQ(layoutName(first), "First");
    EXPECT_EQ(KrxDbgUtils::getLayoutId(database, "First"), first);
    EXPECT_EQ(KrxDbgUtils::getLayoutId(database, "Second"), second);
    EXPECT_EQ(KrxDbgUtils::getLayoutId(database, "Model"), database->modelSpaceLayoutId());

    EXPECT_TRUE(KyDraw::LayoutRename(control, "First", "Plan"));
    EXPECT_EQ(layoutName(first), "Plan");
    EXPECT_EQ(KrxDbgUtils::getLayoutId(database, "Plan"), first);
    EXPECT_TRUE(KrxDbgUtils::getLayoutId(database, "First").isNull());
}

// A paper space to place viewports in, open for write for the test's scope.
struct PaperSpace
{
    // id is declared before block, so it is set before block opens it; swapping the two fields
    // would open an unset id.
    explicit PaperSpace(KyOcxObject* control)
        : id(spaceOf(KyDraw::CreateLayout(control, "Sheet"))), block(id, KcDb::kForWrite)
    {
    }
    // The entities of the open record.
    size_t count() const
    {
        // Walks the record that is already open for write instead of opening it again, and counts
        // 0 when no iterator can be made.
        KcDbBlockTableRecordIterator* walk = nullptr;
        if (block.m_pObject->newIterator(walk) != Kcad::eOk)
            return 0;
        std::unique_ptr<KcDbBlockTableRecordIterator> owned(walk);
        size_t entities = 0;
        for (; !walk->done(); walk->step())
            ++entities;
        return entities;
    }

    KcDbObjectId id;
    // Stays open for write as long as the PaperSpace lives.
    KcDbObjectPointer<KcDbBlockTableRecord> block;
};

// Paper corners (0,0,0) and (200,100,2) give a 200 by 100 viewport centred at (100,50,1). The view
// height is the larger of the model height and model width × 100/200. For 50×100 that is max(100,
// 25) = 100; for 400×100 it is max(100, 200) = 200. The target is the model window's midpoint.
TEST_F(KyDrawViewports, ViewHeightShowsTheWholeModelWindow)
{
    struct Case
    {
        KcGePoint3d model2;
        double viewHeight;
        KcGePoint3d target;
    };
    const Case cases[] = {
        {KcGePoint3d(50, 100, 0), 100.0, KcGePoint3d(25, 50, 0)},
        {KcGePoint3d(400, 100, 0), 200.0, KcGePoint3d(200, 50, 0)},
    };
    PaperSpace paper(windowless());
    ASSERT_EQ(paper.block.m_openStatus, Kcad::eOk);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.viewHeight);
        const KcDbObjectId id = KyDraw::CreateViewport1(KcGePoint3d(0, 0, 0), KcGePoint3d(200, 100, 2),
                                                        KcGePoint3d(0, 0, 0), c.model2, paper.block.m_pObject, nullptr);
        KcDbObjectPointer<KcDbViewport> viewport(id, KcDb::kForRead);
        ASSERT_EQ(viewport.m_openStatus, Kcad::eOk);
        EXPECT_DOUBLE_EQ(viewport.m_pObject->viewHeight(), c.viewHeight);
        EXPECT_EQ(viewport.m_pObject->viewTarget(), c.target);
        EXPECT_EQ(viewport.m_pObject->centerPoint(), KcGePoint3d(100, 50, 1));
        EXPECT_DOUBLE_EQ(viewport.m_pObject->width(), 200.0);
        EXPECT_DOUBLE_EQ(viewport.m_pObject->height(), 100.0);
        EXPECT_TRUE(viewport.m_pObject->isOn());
        EXPECT_TRUE(viewport.m_pObject->isValid());
        EXPECT_EQ(viewport.m_pObject->visibility(), KcDb::kVisible);
        EXPECT_EQ(viewport.m_pObject->ownerId(), paper.id);
    }
}

// A zero or near-zero size on either side gives a null id. The entity count shows that neither a
// viewport nor a clip outline was added, even though clip points were passed.
TEST_F(KyDrawViewports, ZeroSizeGivesNullAndLeavesNoClipOutline)
{
    struct Case
    {
        const char* what;
        KcGePoint3d paper2;
        KcGePoint3d model2;
    };
    const Case cases[] = {
        {"paper width", KcGePoint3d(0, 100, 0), KcGePoint3d(50, 50, 0)},
        {"paper height", KcGePoint3d(200, 1e-9, 0), KcGePoint3d(50, 50, 0)},
        {"model width", KcGePoint3d(200, 100, 0), KcGePoint3d(0, 50, 0)},
        {"model height", KcGePoint3d(200, 100, 0), KcGePoint3d(50, 0, 0)},
    };
    PaperSpace paper(windowless());
    const size_t before = paper.count();
    KcArray<KcGePoint3d> clip;
    clip.append(KcGePoint3d(0, 0, 0));
    clip.append(KcGePoint3d(10, 0, 0));
    clip.append(KcGePoint3d(5, 5, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(KyDraw::CreateViewport1(KcGePoint3d(0, 0, 0), c.paper2, KcGePoint3d(0, 0, 0), c.model2,
                                            paper.block.m_pObject, &clip)
                        .isNull());
        EXPECT_EQ(paper.count(), before);
    }
}

// Three clip points give a closed three-vertex polyline in the same paper space, with its last
// vertex at (5,5). The viewport that uses it is made invisible.
TEST_F(KyDrawViewports, ClipPointsMakeTheClipOutlineAndHideTheViewportItself)
{
    PaperSpace paper(windowless());
    KcArray<KcGePoint3d> clip;
    clip.append(KcGePoint3d(0, 0, 0));
    clip.append(KcGePoint3d(10, 0, 0));
    clip.append(KcGePoint3d(5, 5, 0));
    const KcDbObjectId id = KyDraw::CreateViewport1(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 5, 0), KcGePoint3d(0, 0, 0),
                                                    KcGePoint3d(10, 5, 0), paper.block.m_pObject, &clip);
    KcDbObjectPointer<KcDbViewport> viewport(id, KcDb::kForRead);
    ASSERT_EQ(viewport.m_openStatus, Kcad::eOk);
    EXPECT_EQ(viewport.m_pObject->visibility(), KcDb::kInvisible);
    KcDbObjectPointer<KcDbPolyline> outline(viewport.m_pObject->nonRectClipEntityId(), KcDb::kForRead);
    ASSERT_EQ(outline.m_openStatus, Kcad::eOk);
    EXPECT_TRUE(outline.m_pObject->isClosed());
    ASSERT_EQ(outline.m_pObject->numVerts(), 3u);
    KcGePoint2d last;
    outline.m_pObject->getPointAt(2, last);
    EXPECT_EQ(last, KcGePoint2d(5, 5));
    EXPECT_EQ(outline.m_pObject->ownerId(), paper.id);
}

// With no record and model space current, the call is refused and model space stays empty. Once
// the layout is current, the viewport goes into that layout's paper space.
TEST_F(KyDrawViewports, WithoutARecordTheCurrentSpaceMustBeAPaperSpace)
{
    KyOcxObject* control = windowless();
    const KcGePoint3d paper(20, 10, 0);
    const KcGePoint3d model(40, 20, 0);
    EXPECT_TRUE(KyDraw::CreateViewport1(KcGePoint3d::kOrigin, paper, KcGePoint3d::kOrigin, model, nullptr, nullptr)
                    .isNull());
    EXPECT_TRUE(entitiesOf(control->getDatabase()->modelSpace()).empty());

    const KcDbObjectId layout = KyDraw::CreateLayout(control, "Sheet");
    makeCurrent(control, layout);
    const KcDbObjectId id =
        KyDraw::CreateViewport1(KcGePoint3d::kOrigin, paper, KcGePoint3d::kOrigin, model, nullptr, nullptr);
    KcDbObjectPointer<KcDbViewport> viewport(id, KcDb::kForRead);
    ASSERT_EQ(viewport.m_openStatus, Kcad::eOk);
    EXPECT_EQ(viewport.m_pObject->ownerId(), spaceOf(layout));
}

// The model rectangle is 40 along p1-p4 and 20 along p1-p2. The viewport is 80 wide, so its height
// is 80 × 20/40 = 40 and the view height is 20. The twist is −30°, and the target is the
// rectangle's centre, midway from p1 to p3.
TEST_F(KyDrawViewports, TurnedModelRectangleIsShownAlongItsFirstSide)
{
    PaperSpace paper(windowless());
    // A 40 by 20 rectangle whose side p1-p4 is turned 30 degrees.
    const double turn = kPi / 6.0;
    const KcGeVector3d along(40 * std::cos(turn), 40 * std::sin(turn), 0);
    const KcGeVector3d across(-20 * std::sin(turn), 20 * std::cos(turn), 0);
    const KcGePoint3d p1(10, 10, 0);
    const KcGePoint3d p4 = p1 + along;
    const KcGePoint3d p3 = p4 + across;
    const KcGePoint3d p2 = p1 + across;

    const KcDbObjectId id =
        KyDraw::CreateViewport2(KcGePoint3d(50, 50, 0), 80.0, p1, p2, p3, p4, paper.block.m_pObject);
    KcDbObjectPointer<KcDbViewport> viewport(id, KcDb::kForRead);
    ASSERT_EQ(viewport.m_openStatus, Kcad::eOk);
    EXPECT_NEAR(viewport.m_pObject->twistAngle(), -turn, 1e-12);
    EXPECT_NEAR(viewport.m_pObject->viewHeight(), 20.0, 1e-9);
    EXPECT_NEAR(viewport.m_pObject->height(), 40.0, 1e-9);
    EXPECT_DOUBLE_EQ(viewport.m_pObject->width(), 80.0);
    EXPECT_EQ(viewport.m_pObject->centerPoint(), KcGePoint3d(50, 50, 0));
    EXPECT_TRUE(viewport.m_pObject->viewTarget().isEqualTo(p1 + (p3 - p1) / 2.0));
    EXPECT_TRUE(viewport.m_pObject->isOn());

    // p1 repeated as p2 gives a degenerate rectangle and a null id, and so does a width of 0.
    EXPECT_TRUE(KyDraw::CreateViewport2(KcGePoint3d(50, 50, 0), 80.0, p1, p1, p1 + along, p4, paper.block.m_pObject)
                    .isNull());
    EXPECT_TRUE(KyDraw::CreateViewport2(KcGePoint3d(50, 50, 0), 0.0, p1, p2, p3, p4, paper.block.m_pObject).isNull());
}

std::vector<double> dashesOf(const KcDbLinetypeTableRecord& linetype)
{
    std::vector<double> dashes;
    // Dash lengths are read in index order, including elements that carry text or a shape.
    for (int i = 0; i < linetype.numDashes(); ++i)
        dashes.push_back(linetype.dashLengthAt(i));
    return dashes;
}

void expectDashes(const KcDbLinetypeTableRecord& linetype, const std::vector<double>& expected)
{
    const std::vector<double> dashes = dashesOf(linetype);
    // The ASSERT stops the element-by-element comparison when the counts differ.
    ASSERT_EQ(dashes.size(), expected.size());
    // A dot is kept as the record's smallest dash.
    for (size_t i = 0; i < dashes.size(); ++i)
        EXPECT_NEAR(dashes[i], expected[i], 1e-9) << i;
}

// Each number is multiplied by the scale: 0.5 and −0.25 at scale 2 give 1 and −0.5, and "abc" is
// skipped. An outer pair of parentheses is accepted and 0 stays a dash. A list with no numbers, or
// an empty one, gives nullptr.
TEST_F(KyDrawLinetypes, DashListNumbersAreScaledAndOtherItemsPassedOver)
{
    // Held in unique_ptr so the test deletes the record.
    std::unique_ptr<KcDbLinetypeTableRecord> dashes(KyDraw::LoadLinetype("x", "0.5,-0.25,abc", 2.0));
    ASSERT_TRUE(dashes);
    expectDashes(*dashes, {1.0, -0.5});
    KyStringA name;
    dashes->getName(name);
    EXPECT_EQ(name, "x");

    std::unique_ptr<KcDbLinetypeTableRecord> listed(KyDraw::LoadLinetype("y", "(1,-.5,0)", 1.0));
    ASSERT_TRUE(listed);
    expectDashes(*listed, {1.0, -0.5, 0.0});
    EXPECT_EQ(KyDraw::LoadLinetype("z", "abc,def", 1.0), nullptr);
    EXPECT_EQ(KyDraw::LoadLinetype("z", "", 1.0), nullptr);
}

TEST_F(KyDrawLinetypes, EveryPatternOfTheMetricLinetypeFileLoads)
{
    // KY_TEST_DATA_DIR is a path prefix joined to the file name; the test skips if the file cannot
    // be opened.
    std::ifstream file(KY_TEST_DATA_DIR "/linetypes/qcadiso.lin");
    if (!file)
        GTEST_SKIP() << "../shared/data is not here";
    std::string line;
    std::string name;
    int loaded = 0;
    while (std::getline(file, line)) {
        // A line starting with "*" sets the name to the text up to the first comma; "A," lines
        // hold the pattern for that name.
        if (line.rfind("*", 0) == 0) {
            name = line.substr(1, line.find(',') - 1);
            continue;
        }
        if (line.rfind("A,", 0) != 0)
            continue;
        SCOPED_TRACE(name);
        const std::string pattern = line.substr(2);
        std::unique_ptr<KcDbLinetypeTableRecord> linetype(KyDraw::LoadLinetype(name.c_str(), pattern.c_str(), 2.0));
        ASSERT_TRUE(linetype);
        ++loaded;
        // Patterns with a bracketed element must only load; their dashes are not compared
        // numerically.
        if (pattern.find('[') != std::string::npos)
            continue;
        std::vector<double> expected;
        for (const char* at = pattern.c_str(); *at;) {
            char* end = nullptr;
            expected.push_back(2.0 * std::strtod(at, &end));
            // After each number the walk moves past a comma, or else to the end of the text, which
            // ends the loop.
            at = *end == ',' ? end + 1 : end + std::string(end).size();
        }
        expectDashes(*linetype, expected);
        // Two named patterns are also compared against literal lists at scale 2.
        if (name == "BORDERX2")
            expectDashes(*linetype, {25.4 * 2, -12.7 * 2, 25.4 * 2, -12.7 * 2, 0, -12.7 * 2});
        if (name == "BORDER")
            expectDashes(*linetype, {25.4, -12.7, 25.4, -12.7, 0, -12.7});
    }
    // Every "A," line in the file must load, 50 in all.
    EXPECT_EQ(loaded, 50);
}

KcDbObjectId standardStyle(KcDbDatabase* database)
{
    // Returns a null id if the table cannot be opened or has no "Standard" entry.
    KcDbSymbolTablePointer<KcDbTextStyleTable> styles(database, KcDb::kForRead);
    KcDbObjectId id;
    if (styles.m_openStatus == Kcad::eOk)
        styles.m_pObject->getAt("Standard", id);
    return id;
}

// Four items give three dashes, because the group holding only X and Y adds no dash. The text
// element takes "t=" in lowercase, R=90 as π/2 radians, its own X=0.5 as offset (0.5,0), S=2 and
// style Standard, and is not UCS oriented. In "Box", I=3 and A=45 give shape 3, UCS oriented at
// π/4, with L=−2 as its dash.
TEST_F(KyDrawLinetypes, KeyedEntriesMakeTextAndShapeElements)
{
    KcDbDatabase* database = windowless()->getDatabase();
    const KcDbObjectId standard = standardStyle(database);
    ASSERT_TRUE(standard.isValid());

    std::unique_ptr<KcDbLinetypeTableRecord> text(KyDraw::LoadLinetypeEx(
        "Gas", "1,(\"X=0.5\",\"Y=2\"),(\"t=GAS\",\"R=90\",\"X=0.5\",\"S=2\",\"Q=1\"),-0.5", "Standard", database));
    ASSERT_TRUE(text);
    ASSERT_EQ(text->numDashes(), 3);
    EXPECT_DOUBLE_EQ(text->dashLengthAt(0), 1.0);
    const char* label = nullptr;
    ASSERT_EQ(text->textAt(1, label), Kcad::eOk);
    EXPECT_STREQ(label, "GAS");
    EXPECT_NEAR(text->shapeRotationAt(1), kPi / 2.0, 1e-15);
    EXPECT_FALSE(text->shapeIsUcsOrientedAt(1));
    EXPECT_EQ(text->shapeStyleAt(1), standard);
    EXPECT_EQ(text->shapeOffsetAt(1), KcGeVector2d(0.5, 0));
    EXPECT_DOUBLE_EQ(text->shapeScaleAt(1), 2.0);
    EXPECT_DOUBLE_EQ(text->dashLengthAt(2), -0.5);

    std::unique_ptr<KcDbLinetypeTableRecord> shape(
        KyDraw::LoadLinetypeEx("Box", "((\"T=x\",\"I=3\",\"A=45\",\"L=-2\"),(\"I=0\"))", "Standard", database));
    ASSERT_TRUE(shape);
    ASSERT_EQ(shape->numDashes(), 1);
    EXPECT_EQ(shape->shapeNumberAt(0), 3);
    EXPECT_TRUE(shape->shapeIsUcsOrientedAt(0));
    EXPECT_NEAR(shape->shapeRotationAt(0), kPi / 4.0, 1e-15);
    EXPECT_DOUBLE_EQ(shape->dashLengthAt(0), -2.0);

    // A lone ("I=0") group, an unknown style, a null database or a null name each give nullptr.
    EXPECT_EQ(KyDraw::LoadLinetypeEx("Dot", "(\"I=0\")", "Standard", database), nullptr);
    EXPECT_EQ(KyDraw::LoadLinetypeEx("Gas", "1,(\"T=GAS\")", "NoSuchStyle", database), nullptr);
    EXPECT_EQ(KyDraw::LoadLinetypeEx("Gas", "1,(\"T=GAS\")", "Standard", nullptr), nullptr);
    EXPECT_EQ(KyDraw::LoadLinetypeEx(nullptr, "1,-1", "Standard", database), nullptr);

    // Without a style name the text is a linetype file's pattern line.
    std::unique_ptr<KcDbLinetypeTableRecord> pattern(
        KyDraw::LoadLinetypeEx("Hw", "12.7,-5.08,[\"HW\",Standard,S=2.54],-5.08", nullptr, database));
    ASSERT_TRUE(pattern);
    KyStringA name;
    pattern->getName(name);
    EXPECT_EQ(name, "Hw");
    ASSERT_EQ(pattern->numDashes(), 3);
    ASSERT_EQ(pattern->textAt(1, label), Kcad::eOk);
    EXPECT_STREQ(label, "HW");
}

// Backslashes become "/" and the directory loses its trailing separator. Only the last dot splits
// off the extension, and a part the path lacks keeps its earlier "kept" value. "/x.tar.gz" gives
// an empty directory, "x.tar" and "gz". An empty path returns false and changes nothing.
TEST(KyDrawSplitPath, FillsOnlyThePartsThePathHas)
{
    struct Case
    {
        const char* path;
        const char* directory;
        const char* name;
        const char* extension;
    };
    const Case cases[] = {
        {"a\\b\\c.dwg", "a/b", "c", "dwg"},
        {"C:\\a\\b.dwg", "C:/a", "b", "dwg"},
        {"dir/file", "dir", "file", "kept"},
        {"name", "kept", "name", "kept"},
        {"/x.tar.gz", "", "x.tar", "gz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        KyStringA directory("kept");
        KyStringA name("kept");
        KyStringA extension("kept");
        EXPECT_TRUE(KyDraw::SplitPath(c.path, directory, name, extension));
        EXPECT_EQ(directory, c.directory);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(extension, c.extension);
    }
    KyStringA directory("kept");
    KyStringA name("kept");
    KyStringA extension("kept");
    EXPECT_FALSE(KyDraw::SplitPath("", directory, name, extension));
    EXPECT_EQ(directory + name + extension, "keptkeptkept");
}
} // namespace
