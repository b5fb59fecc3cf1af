/*
 * Background task that opens a drawing file into the control's database. onBeginRun clears the
 * view's background cache under its GL context, then empties the drawing through NewFile with the
 * database's reactors held off, and re-initialises the database. onRun reads the file, deletes it
 * and regenerates at once, unless the drawing has custom entities; in that case onEndRun
 * regenerates. onEndRun also overrides the status with kStatusCancelled when the run was aborted.
 */
#include "KyThreadOpenFileTask.h"

#include "COcxDoc.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbDatabaseReactor.h"
#include "KyBackGroundManage.h"
#include "KyDebugText.h"
#include "KyDraw.h"
#include "KyFileUtils.h"
#include "KyOcxObject.h"
#include "KyOpenGLWindows.h"
#include "KyRegen.h"
#include "KyViewBase.h"

namespace
{
} // namespace

KyThreadOpenFileTask::KyThreadOpenFileTask(const char* path, KyOcxObject* control, long value, sutOpenFileParam param)
    : m_path(path ? path : ""), m_control(control), m_value(value), m_param(param)
{
}

void KyThreadOpenFileTask::onBeginRun()
{
    if (!m_control)
        return;
    COcxDoc* doc = m_control->GetDoc();
    KyViewBase* view = doc->GetView();
    if (doc->DisplayHandle() && view && view->getGLWindows()) {
        KyGLTmpSetCurrentContext current(view->getGLWindows());
        view->getBackGroundManage()->fireClearCanche();
    }
    KcDbDatabase* database = m_control->getDatabase();
    {
        // The reactors stay off only for NewFile; ReInit runs after the scope ends.
        KyDabebaseTempForbiddenReactors quiet(database->getImpDatabase());
        KyDraw::NewFile(m_control);
    }
    database->ReInit();
}

void KyThreadOpenFileTask::onRun()
{
    m_hasCustomEntities = false;
    if (!m_control)
        return;
    const bool read =
        KyDraw::ReadFile(m_path.c_str(), m_control, KyDraw::kReadWholeDrawing, false, &m_param, false, false);
    // The file is deleted whether or not the read worked.
    KyT::DeleteFileA(m_path.c_str());
    if (!read) {
        m_status = kStatusUnreadable;
        KyT::Bug("ky:open file failed");
        return;
    }
    // With custom entities, regeneration waits for onEndRun.
    if (m_control->getDatabase()->getImpDatabase()->isHaveCustomEntity())
        m_hasCustomEntities = true;
    else
        regen();
    m_status = 0;
}

void KyThreadOpenFileTask::onEndRun()
{
    if (m_hasCustomEntities)
        regen();
    // Applied even after a successful read.
    if (isAbortExit())
        m_status = kStatusCancelled;
}

void KyThreadOpenFileTask::regen() const
{
    Ky::Regen(m_control->GetDoc()->KcApDoc(), -1.0, KcDbObjectId::kNull, true, nullptr);
}
