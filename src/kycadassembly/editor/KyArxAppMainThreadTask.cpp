/*
 * Collects work recorded off the main thread and replays it there. There are three queues: ids to
 * redisplay per database, block references per document whose instanced display must go, and
 * pushed calls. The first two are guarded by m_objectsMutex and the calls by m_callsMutex.
 * callMainThreadTask invalidates the shown view and posts runRecordedWork to the main thread
 * without waiting. That run executes the pushed calls first, then swaps both object queues out
 * under the lock and works on the copies, so new records may arrive meanwhile. closeDocument drops
 * a document's entries before it goes.
 */
#include "KyArxAppMainThreadTask.h"

#include "CCmdRunDirector.h"
#include "KcApDocument.h"
#include "KcDbDatabaseImp.h"
#include "KcDbEntity.h"
#include "KyDocArx.h"
#include "KyDocumentFunctions.h"
#include "KyIdList.h"
#include "KyIdListDirectObject.h"
#include "KyViewArx.h"

namespace
{
// The engine document that shows `database`, or null.
KyDocArx* arxDocumentShowing(const KcDbDatabaseImp* database)
{
    // Null when the database has no application document, or that document has no engine document.
    const KcApDocument* document = database->GetDocument();
    return document ? document->arxDoc() : nullptr;
}

// The view of `doc` drops the instanced display of each block reference.
void dropReferenceInstances(KyDocArx& doc, const std::set<KcDbObjectId>& references)
{
    KyViewArx* view = doc.GetViewArx();
    if (!view)
        return;
    for (const KcDbObjectId& id : references) {
        // Each id is read without opening it; an id whose object is gone or is not an entity is
        // skipped.
        KyIdListDirectReadObject read(id);
        if (KcDbEntity* entity = KcDbEntity::cast(read.object()))
            view->deleteBlockRefForOpenGLInstance(entity);
    }
}
} // namespace

KyArxAppMainThreadTask::KyArxAppMainThreadTask() = default;

KyArxAppMainThreadTask::~KyArxAppMainThreadTask() = default;

void KyArxAppMainThreadTask::addNeedUpDisplay(const KcDbObjectId& id, KcDbDatabaseImp* database)
{
    if (!id.isValid() || !database)
        return;
    std::lock_guard<std::mutex> lock(m_objectsMutex);
    // The flag marks the id as waiting. For a database that no engine document shows,
    // runRecordedWork clears it again without redrawing.
    KyIdList::SetFlags(id, KyIdFlag::kDisplayUpdateQueued, true);
    // A set per database, so an id queued twice is redrawn once.
    m_needUpDisplay[database].insert(id);
}

void KyArxAppMainThreadTask::addDeletedBlockRef(KyDocArx* doc, const KcDbObjectId& id)
{
    if (!doc || id.isNull())
        return;
    std::lock_guard<std::mutex> lock(m_objectsMutex);
    m_deletedBlockRefs[doc].insert(id);
}

void KyArxAppMainThreadTask::pushCall(const std::function<void()>& function)
{
    // The wrapper is built outside the lock; only the push itself is guarded.
    auto call = std::make_unique<CCallMain>(function);
    std::lock_guard<std::mutex> lock(m_callsMutex);
    m_calls.push_back(std::move(call));
}

void KyArxAppMainThreadTask::callMainThreadTask(KyDocArx* doc)
{
    // Nothing is posted when every queue is empty or the application is exiting.
    if (!hasRecordedWork() || CCmdRunDirector::isExitApp())
        return;
    // A null document falls back to the active engine document. Its view is invalidated here, so
    // runRecordedWork does not invalidate it again.
    KyDocArx* shown = doc ? doc : Ky::ActiveArxDoc();
    if (shown && shown->GetView())
        shown->GetView()->Invalidate();
    // The lambda captures this, so the task must outlive the posted call.
    CCmdRunDirector::CallMain([this, shown] { runRecordedWork(shown); }, false);
}

void KyArxAppMainThreadTask::runPushedCalls()
{
    // takeCalls empties the queue under the lock, so the calls run unlocked. A call that pushes
    // new calls leaves them for the next run.
    for (const std::unique_ptr<CCallMain>& call : takeCalls())
        call->run();
}

void KyArxAppMainThreadTask::closeDocument(KyDocArx* doc)
{
    // Pending calls run before the document's queues are dropped. doc must not be null, because it
    // is dereferenced without a check.
    runPushedCalls();
    KcDbDatabaseImp* database = doc->DataBase().getImpDatabase();
    std::lock_guard<std::mutex> lock(m_objectsMutex);
    m_needUpDisplay.erase(database);
    m_deletedBlockRefs.erase(doc);
}

bool KyArxAppMainThreadTask::hasRecordedWork() const
{
    {
        std::lock_guard<std::mutex> lock(m_objectsMutex);
        if (!m_needUpDisplay.empty() || !m_deletedBlockRefs.empty())
            return true;
    }
    std::lock_guard<std::mutex> lock(m_callsMutex);
    return !m_calls.empty();
}

KyArxAppMainThreadTask::PushedCalls KyArxAppMainThreadTask::takeCalls()
{
    PushedCalls calls;
    std::lock_guard<std::mutex> lock(m_callsMutex);
    calls.swap(m_calls);
    return calls;
}

void KyArxAppMainThreadTask::runRecordedWork(KyDocArx* shown)
{
    runPushedCalls();
    std::map<KcDbDatabaseImp*, std::set<KcDbObjectId>> redisplay;
    std::map<KyDocArx*, std::set<KcDbObjectId>> deletedReferences;
    {
        std::lock_guard<std::mutex> lock(m_objectsMutex);
        redisplay.swap(m_needUpDisplay);
        deletedReferences.swap(m_deletedBlockRefs);
    }
    // Instanced displays are dropped before any redraw in the same round.
    for (const auto& [doc, references] : deletedReferences)
        dropReferenceInstances(*doc, references);
    for (const auto& [database, ids] : redisplay) {
        KyDocArx* doc = arxDocumentShowing(database);
        if (!doc) {
            for (const KcDbObjectId& id : ids)
                KyIdList::SetFlags(id, KyIdFlag::kDisplayUpdateQueued, false);
            continue;
        }
        // The set hands the ids to RedrawEntities in ascending order, each id once.
        doc->RedrawEntities(std::vector<KcDbObjectId>(ids.begin(), ids.end()));
        // The caller invalidated its document's view before the wait.
        if (doc != shown && doc->GetView())
            doc->GetView()->Invalidate();
    }
}
