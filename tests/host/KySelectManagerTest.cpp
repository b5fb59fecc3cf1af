/*
 * Tests selection through KySelectManager on two windowless controls that share the fixture's
 * shell: point picks and range picks go through IntelliSelect_Point and IntelliSelect_RangeSelect,
 * and grip data is read back as JSON through getGridData. Each selection case passes an output
 * vector that already holds a value and compares the whole vector, so the calls are checked to
 * append rather than replace. Results are compared as 32-bit id indexes, in the form each call
 * reports them: point picks and flag-4 ranges give (index, lock flag) pairs, while the other
 * ranges give plain indexes sorted by id.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "../database/KyDrawingFixture.h"
#include "COcxDoc.h"
#include "KcDbHatch.h"
#include "KcDbPolyline.h"
#include "KrxDbgUtils.h"
#include "KyDocumentFunctions.h"
#include "KyHostShellFixture.h"
#include "KySelectManager.h"
#include "KyShownControl.h"

namespace
{
// Turns an object id into the 32-bit index the select manager reports, so expected results can be
// built from the ids the fixture keeps.
int32_t selectManagerTestIndex(const KcDbObjectId& id)
{
    return int32_t(KrxDbgUtils::objIdToIdIndex32(id));
}
} // namespace

// Two windowless controls with displays of their own (one drawing unit a
// pixel, the origin in the middle): the first holds a lone line, a group of
// three lines, a line on a locked layer, a group of an open line and a line
// on the locked layer, and 60 short lines each grouped with a partner far
// away; the second holds one line. The first control is active.
class SelectManager : public HostShellTest
{
protected:
    // The second control is built and regenerated before the first one. SetUp ends by making the
    // first control's document active, which the cases then take as their starting state.
    void SetUp() override
    {
        HostShellTest::SetUp();
        second = windowless();
        showControl(second);
        secondLine = addControlLine(second, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0));
        ASSERT_TRUE(regenerateCurrentSpace(*second->GetDoc()));

        first = windowless();
        showControl(first);
        KcDbDatabase* database = first->getDatabase();
        const KcDbObjectId locked = addLockedLayer(database, "LOCKED");
        lone = addControlLine(first, KcGePoint3d(-300, 200, 0), KcGePoint3d(-250, 200, 0));
        for (int i = 0; i < 3; ++i)
            trio.push_back(addControlLine(first, KcGePoint3d(-300, 100 - 20 * i, 0),
                                          KcGePoint3d(-250, 100 - 20 * i, 0)));
        addControlGroup(database, "TRIO", trio);
        lockedLine = addControlLine(first, KcGePoint3d(-100, 200, 0), KcGePoint3d(-50, 200, 0), locked);
        openMember = addControlLine(first, KcGePoint3d(-100, 100, 0), KcGePoint3d(-50, 100, 0));
        lockedMember = addControlLine(first, KcGePoint3d(-100, 0, 0), KcGePoint3d(-50, 0, 0), locked);
        addControlGroup(database, "HALF_LOCKED", {openMember, lockedMember});
        for (int i = 0; i < 60; ++i) {
            // Ten short lines per row, six rows: i = 0 gives (100,-280) to (102,-280), and i = 59
            // gives x = 100 + 4*9 = 136 and y = -280 + 20*5 = -180. Every line stays inside the
            // window from (90,-290) to (150,-170) used below.
            const double x = 100 + 4 * (i % 10), y = -280 + 20 * (i / 10);
            many.push_back(addControlLine(first, KcGePoint3d(x, y, 0), KcGePoint3d(x + 2, y, 0)));
        }
        for (int i = 0; i < 60; ++i) {
            // Partners run down the column x = 300 from y = 280 to y = 280 - 4*59 = 44, so no
            // partner lies inside that window and it can only be reached through its group.
            partners.push_back(addControlLine(first, KcGePoint3d(300, 280 - 4 * i, 0), KcGePoint3d(302, 280 - 4 * i, 0)));
            addControlGroup(database, "MANY" + std::to_string(i), {many[size_t(i)], partners.back()});
        }
        ASSERT_TRUE(regenerateCurrentSpace(*first->GetDoc()));
        Ky::SetActiveDoc(first->GetDoc());
    }

    KyOcxObject* first = nullptr;
    KyOcxObject* second = nullptr;
    KcDbObjectId secondLine, lone, lockedLine, openMember, lockedMember;
    std::vector<KcDbObjectId> trio, many, partners;
};

TEST_F(SelectManager, PointAndRangeSelectionsWidenToGroupsAndAppend)
{
    using Ids = std::vector<KcDbObjectId>;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Builds the (index, lock flag) layout that point picks and flag-4 ranges report, giving every
    // id the same flag.
    auto pairs = [](const Ids& ids, int locked) {
        std::vector<int32_t> out;
        for (const KcDbObjectId& id : ids) {
            out.push_back(selectManagerTestIndex(id));
            out.push_back(locked);
        }
        return out;
    };
    // Sorts the ids before mapping them to indexes, because plain range results are compared in
    // that order.
    auto indexes = [](Ids ids) {
        std::sort(ids.begin(), ids.end());
        std::vector<int32_t> out;
        for (const KcDbObjectId& id : ids)
            out.push_back(selectManagerTestIndex(id));
        return out;
    };
    // The window case expects all 60 boxed lines but the partners of only the first 50, which is
    // 110 indexes in all. Group widening is therefore expected to pull in only 50 partners.
    Ids expandedMany = many;
    expandedMany.insert(expandedMany.end(), partners.begin(), partners.begin() + 50);

    struct Case
    {
        const char* what;
        std::function<void(std::vector<int32_t>&)> call;
        std::vector<int32_t> expected;
    };
    KySelectManager* manager = first->GetDoc()->getSelectManager();
    const Case cases[] = {
        {"point on a lone entity", [&](auto& out) { manager->IntelliSelect_Point(KcGePoint3d(-275, 200, 0), out, 3); },
         pairs({lone}, 0)},
        {"point on a member of a group of three",
         [&](auto& out) { manager->IntelliSelect_Point(KcGePoint3d(-275, 80, 0), out, 3); }, pairs(trio, 0)},
        {"crossing over a locked entity",
         [&](auto& out) {
             // The same crossing box is used with flag 0, which must skip the locked line, and
             // with flag 4, which must report it as a pair with lock flag 1.
             manager->IntelliSelect_RangeSelect(KcGePoint3d(-110, 190, 0), KcGePoint3d(-40, 210, 0), 0, out);
         },
         {}},
        {"crossing over a locked entity with flag 4",
         [&](auto& out) {
             manager->IntelliSelect_RangeSelect(KcGePoint3d(-110, 190, 0), KcGePoint3d(-40, 210, 0), 4, out);
         },
         pairs({lockedLine}, 1)},
        {"window over 60 grouped entities",
         [&](auto& out) {
             manager->IntelliSelect_RangeSelect(KcGePoint3d(90, -290, 0), KcGePoint3d(150, -170, 0), 1, out);
         },
         indexes(expandedMany)},
        {"locked member reached through its group",
         [&](auto& out) {
             // Only the open member at y = 100 lies in this box, yet both members are expected. A
             // locked entity left out when it is picked alone is still returned when its group
             // brings it in.
             manager->IntelliSelect_RangeSelect(KcGePoint3d(-110, 90, 0), KcGePoint3d(-40, 110, 0), 0, out);
         },
         indexes({openMember, lockedMember})},
        {"range over the second control's drawing",
         [&](auto& out) {
             second->GetDoc()->getSelectManager()->IntelliSelect_RangeSelect(KcGePoint3d(-5, -5, 0),
                                                                            KcGePoint3d(15, 5, 0), 0, out);
         },
         indexes({secondLine})},
        {"point with a NaN coordinate",
         [&](auto& out) { manager->IntelliSelect_Point(KcGePoint3d(nan, 200, 0), out, 3); }, {}},
    };
    for (const Case& test : cases) {
        // Each case starts with the first document active, even the case that goes through the
        // second control's manager.
        Ky::SetActiveDoc(first->GetDoc());
        // The leading -7 has to survive every call, so a call that cleared the vector would fail
        // even when it returned the right ids.
        std::vector<int32_t> out{-7};
        test.call(out);
        std::vector<int32_t> expected{-7};
        expected.insert(expected.end(), test.expected.begin(), test.expected.end());
        EXPECT_EQ(out, expected) << test.what;
    }
}

TEST_F(SelectManager, GripDataIsCompactJsonOrEmpty)
{
    auto* polyline = new KcDbPolyline();
    polyline->addVertexAt(KcGePoint3d(0, 0, 0));
    polyline->addVertexAt(KcGePoint3d(10, 5, 0));
    const KcDbObjectId twoGrips = appendTo(first->getDatabase()->currentSpaceId(), polyline);
    const KcDbObjectId noGrips = appendTo(first->getDatabase()->currentSpaceId(), new KcDbHatch());
    KySelectManager* manager = first->GetDoc()->getSelectManager();

    const int32_t index = selectManagerTestIndex(twoGrips);
    // A two-vertex polyline yields one grip per vertex, numbered from 0, with coordinates written
    // as doubles in compact JSON without spaces.
    EXPECT_EQ(manager->getGridData(index),
              "{\"vecEntityData\":[{\"lIdIndex\":" + std::to_string(index) +
                  ",\"vecGrip\":[{\"iIndex\":0,\"ptx\":0.0,\"pty\":0.0,\"ptz\":0.0},"
                  "{\"iIndex\":1,\"ptx\":10.0,\"pty\":5.0,\"ptz\":0.0}]}]}");
    const int32_t hatchIndex = selectManagerTestIndex(noGrips);
    // A default hatch still gets an entry for its index, but with an empty grip array.
    EXPECT_EQ(manager->getGridData(hatchIndex),
              "{\"vecEntityData\":[{\"lIdIndex\":" + std::to_string(hatchIndex) + ",\"vecGrip\":[]}]}");

    // Indexes that resolve to no entity: never handed out, 0, negative, and
    // a non-entity object.
    EXPECT_EQ(manager->getGridData(0x7fffff00), "");
    EXPECT_EQ(manager->getGridData(0), "");
    EXPECT_EQ(manager->getGridData(-3), "");
    // The current space's id resolves to a block record rather than an entity, so it too yields an
    // empty string.
    EXPECT_EQ(manager->getGridData(selectManagerTestIndex(first->getDatabase()->currentSpaceId())), "");
}
