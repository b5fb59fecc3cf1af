/*
 * Provides the app-function singleton and two implementations of its display hooks. On the command
 * thread, KyArxAppFunction records the work in its KyArxAppMainThreadTask so it runs later on the
 * main thread. On any other thread it does the work at once, and KyArxNoAppFunction always does it
 * at once. Each destructor clears the registered singleton only while it still points to that
 * object.
 */
#include "KyArxAppFunction.h"

#include "CCmdRunDirector.h"
#include "KcDbDatabaseImp.h"
#include "KcDbEntity.h"
#include "KyDocArx.h"
#include "KyThreadLocal.h"
#include "KyViewArx.h"

namespace
{
// The display work of both kinds of hooks when it is done at once.
void queueForRedisplay(const KcDbObjectId& id, KcDbDatabaseImp* database)
{
    if (database)
        database->addNeedUpDisplay(id);
}

// Does nothing when the document, the entity or the document's view is missing.
void dropReferenceInstanceNow(KyDocArx* doc, KcDbEntity* entity)
{
    if (doc && entity && doc->GetViewArx())
        doc->GetViewArx()->deleteBlockRefForOpenGLInstance(entity);
}
} // namespace

KyArxAppFunctionAbstract* KyArxAppFunctionAbstract::s_pInstance = nullptr;

void KyArxAppFunctionAbstract::Init(KyArxAppFunctionAbstract* instance)
{
    s_pInstance = instance;
}

KyArxAppFunctionAbstract* KyArxAppFunctionAbstract::getIntance()
{
    return s_pInstance;
}

KyArxAppFunction::KyArxAppFunction() : m_task(new KyArxAppMainThreadTask()) {}

KyArxAppFunction::~KyArxAppFunction()
{
    if (getIntance() == this)
        KyArxAppFunctionAbstract::Init(nullptr);
}

bool KyArxAppFunction::isRuningThreadCommand()
{
    // getInstance(true) makes the runner if it does not exist yet. Without command data, no thread
    // command is reported as running.
    const CCmdRunDirectorSynchronizeData* data = CCmdRunDirector::getInstance(true)->getCmdData();
    return data && data->isRuningThreadCommand();
}

void KyArxAppFunction::callMain(const std::function<void()>& function, bool async)
{
    CCmdRunDirector::CallMain(function, async);
}

KyArxAppFunction* KyArxAppFunction::getInstance()
{
    // Null when the instance registered with KyAppFunctionAbstract is missing or is of another
    // type.
    return dynamic_cast<KyArxAppFunction*>(KyAppFunctionAbstract::getInstance());
}

void KyArxAppFunction::pushCall(const std::function<void()>& function)
{
    m_task->pushCall(function);
}

void KyArxAppFunction::addNeedUpDisplay(const KcDbObjectId& id, KcDbDatabaseImp* database)
{
    // On the command thread the id is queued for the main thread; elsewhere it goes straight into
    // the database's display queue.
    if (KyThreadLocal::isCommandThread())
        m_task->addNeedUpDisplay(id, database);
    else
        queueForRedisplay(id, database);
}

void KyArxAppFunction::deleteBlockRefForOpenGLInstance(KyDocArx* doc, KcDbEntity* entity)
{
    // A null entity is ignored on both paths.
    if (!entity)
        return;
    // The deferred path keeps only the object id. The entity is read again by id when the queued
    // work runs, so an object gone by then is skipped.
    if (KyThreadLocal::isCommandThread())
        m_task->addDeletedBlockRef(doc, entity->objectId());
    else
        dropReferenceInstanceNow(doc, entity);
}

KyArxNoAppFunction::~KyArxNoAppFunction()
{
    if (getIntance() == this)
        KyArxAppFunctionAbstract::Init(nullptr);
}

void KyArxNoAppFunction::addNeedUpDisplay(const KcDbObjectId& id, KcDbDatabaseImp* database)
{
    queueForRedisplay(id, database);
}

void KyArxNoAppFunction::deleteBlockRefForOpenGLInstance(KyDocArx* doc, KcDbEntity* entity)
{
    dropReferenceInstanceNow(doc, entity);
}
