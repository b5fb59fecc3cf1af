#include <gtest/gtest.h>

#include <functional>

#include "COcxDoc.h"
#include "KcApDocument.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KyHostShellFixture.h"
#include "KyTempDraw.h"
#include "KyTempDrawManage.h"
#include "KyViewBase.h"
#include "editor/KyArxSettings.h"

namespace
{
using KyDrawNewFile = HostShellTest;

// An overlay that notes that it was deleted.
class NotedOverlay : public KyTempDraw
{
public:
    explicit NotedOverlay(bool& deleted) : m_deleted(deleted) {}
    ~NotedOverlay() override { m_deleted = true; }
    void draw(KyDrawEventData*) override {}
    void regen() override {}

private:
    bool& m_deleted;
};

void addLine(KcDbDatabase& database, double x)
{
    KcDbObjectPointer<KcDbBlockTableRecord> space(database.currentSpaceId(), KcDb::kForWrite);
    ASSERT_EQ(space.m_openStatus, Kcad::eOk);
    auto* line = new KcDbLine(KcGePoint3d(x, 0, 0), KcGePoint3d(x, 1, 0));
    ASSERT_EQ(space.m_pObject->appendAcDbEntity(line), Kcad::eOk);
    line->close();
}

int entitiesInCurrentSpace(KcDbDatabase& database)
{
    KcDbObjectPointer<KcDbBlockTableRecord> space(database.currentSpaceId(), KcDb::kForRead);
    if (space.m_openStatus != Kcad::eOk)
        return -1;
    KcDbBlockTableRecordIterator* iterator = nullptr;
    space.m_pObject->newIterator(iterator, true, true);
    int count = 0;
    for (; iterator && !iterator->done(); iterator->step(true, true))
        ++count;
    delete iterator;
    return count;
}

bool hasPendingAddOrErase(KcDbDatabase& database)
{
    const KyObjectModifiedRecord* pending = database.getImpDatabase()->pendingObjectModifications();
    return pending && !pending->changes.empty();
}

// Add/erase notifications recorded for the scope.
struct RecordedAddOrErase
{
    RecordedAddOrErase() { Ky::SetEnableEntityAddOrEraseEvent(1); }
    ~RecordedAddOrErase() { Ky::SetEnableEntityAddOrEraseEvent(0); }
};
} // namespace

TEST_F(KyDrawNewFile, EmptiesTheDrawingItsOverlaysAndItsPendingNotifications)
{
    const struct
    {
        const char* entry;
        std::function<bool(KyOcxObject*)> newDrawing;
    } cases[] = {
        {"KyDraw::NewFile", [](KyOcxObject* control) { return KyDraw::NewFile(control); }},
        {"KyDraw::NewFile of the current control", [](KyOcxObject*) { return KyDraw::NewFile(nullptr); }},
        {"KyOcxObject::newFile", [](KyOcxObject* control) { return control->newFile(); }},
    };
    RecordedAddOrErase recorded;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        KyOcxObject* control = windowless();
        ASSERT_EQ(KyDraw::GetCurOcxHandle(), control);
        KcDbDatabase& database = *control->getDatabase();
        addLine(database, 0);
        addLine(database, 1);
        ASSERT_EQ(entitiesInCurrentSpace(database), 2);
        ASSERT_TRUE(hasPendingAddOrErase(database));
        control->GetDoc()->KcApDoc()->SetFileName("plan.dwg");
        KyTempDrawManage* overlays = control->GetDoc()->GetView()->getTempDrawManager();
        ASSERT_NE(overlays, nullptr);
        bool overlayDeleted = false;
        ASSERT_TRUE(overlays->add(new NotedOverlay(overlayDeleted)));

        EXPECT_TRUE(c.newDrawing(control));
        EXPECT_EQ(entitiesInCurrentSpace(database), 0);
        EXPECT_FALSE(hasPendingAddOrErase(database));
        EXPECT_FALSE(database.getImpDatabase()->IsModifyed());
        EXPECT_TRUE(overlayDeleted);
        EXPECT_STREQ(control->GetDoc()->KcApDoc()->name(), "");
        // The new drawing takes entities again.
        addLine(database, 2);
        EXPECT_EQ(entitiesInCurrentSpace(database), 1);
        KyDraw::FreeKyDraw(control);
    }
}

TEST_F(KyDrawNewFile, RefusedWithoutALiveControl)
{
    EXPECT_FALSE(KyDraw::NewFile(nullptr));   // no control at all
    KyOcxObject* freed = windowless();
    KyOcxObject* kept = windowless();
    addLine(*kept->getDatabase(), 0);
    KyDraw::FreeKyDraw(freed);
    // A freed control is only compared against the live ones, never read.
    EXPECT_FALSE(KyDraw::NewFile(freed));
    EXPECT_EQ(entitiesInCurrentSpace(*kept->getDatabase()), 1);
    KyDraw::UnInitKyDraw();
    EXPECT_FALSE(KyDraw::NewFile(kept));
}
