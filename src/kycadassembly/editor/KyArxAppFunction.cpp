#include "KyArxAppFunction.h"

#include <vector>

#include "CCmdRunDirector.h"
#include "KcDbDatabaseImp.h"
#include "KcDbEntity.h"
#include "KyDocArx.h"
#include "KyIdList.h"
#include "KyIdListDirectObject.h"
#include "KyViewArx.h"
#include "KyThreadLocal.h"

namespace
{
// Takes the ids recorded for `owner` out of `recorded`, into `taken` when
// given. The caller holds the lock of `recorded`.
template <class Owner>
void takeRecordedFor(std::map<KcDbObjectId, Owner*>& recorded, const Owner* owner, std::vector<KcDbObjectId>* taken)
{
    for (auto entry = recorded.begin(); entry != recorded.end();) {
        if (entry->second != owner) {
            ++entry;
            continue;
        }
        if (taken)
            taken->push_back(entry->first);
        entry = recorded.erase(entry);
    }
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

KyArxAppFunction::~KyArxAppFunction()
{
    if (getIntance() == this)
        KyArxAppFunctionAbstract::Init(nullptr);
}

bool KyArxAppFunction::isRuningThreadCommand()
{
    return false;
}

void KyArxAppFunction::callMain(const std::function<void()>& function, bool async)
{
    CCmdRunDirector::getInstance(true)->callMain(function, async);
}

KyArxAppFunction* KyArxAppFunction::getInstance()
{
    return dynamic_cast<KyArxAppFunction*>(KyAppFunctionAbstract::getInstance());
}

void KyArxAppFunction::pushCall(const std::function<void()>& function)
{
    std::lock_guard<std::mutex> lock(m_callsMutex);
    m_calls.push_back(function);
}

void KyArxAppFunction::addNeedUpDisplay(const KcDbObjectId& id, KcDbDatabaseImp* database)
{
    if (!KyThreadLocal::isCommandThread()) {
        if (database)
            database->addNeedUpDisplay(id);
        return;
    }
    if (!id.isValid() || !database)
        return;
    std::lock_guard<std::mutex> lock(m_objectsMutex);
    KyIdList::SetFlags(id, KyIdFlag::kDisplayUpdateQueued, true);
    m_needUpDisplay.emplace(id, database);
}

void KyArxAppFunction::deleteBlockRefForOpenGLInstance(KyDocArx* doc, KcDbEntity* entity)
{
    if (!entity)
        return;
    if (!KyThreadLocal::isCommandThread()) {
        if (doc && doc->GetViewArx())
            doc->GetViewArx()->deleteBlockRefForOpenGLInstance(entity);
        return;
    }
    if (!doc)
        return;
    std::lock_guard<std::mutex> lock(m_objectsMutex);
    m_deletedBlockRefs[entity->objectId()] = doc;
}

void KyArxAppFunction::drainRecordedWork(KyDocArx* doc)
{
    std::list<std::function<void()>> calls;
    {
        std::lock_guard<std::mutex> lock(m_callsMutex);
        calls.swap(m_calls);
    }
    for (const std::function<void()>& call : calls)
        call();
    if (!doc)
        return;
    KcDbDatabaseImp* database = doc->DataBase().getImpDatabase();
    std::vector<KcDbObjectId> redisplay;
    std::vector<KcDbObjectId> deletedReferences;
    {
        std::lock_guard<std::mutex> lock(m_objectsMutex);
        takeRecordedFor(m_needUpDisplay, database, &redisplay);
        takeRecordedFor(m_deletedBlockRefs, doc, &deletedReferences);
    }
    KyViewArx* view = doc->GetViewArx();
    for (const KcDbObjectId& id : deletedReferences) {
        KyIdListDirectReadObject read(id);
        if (KcDbEntity* entity = KcDbEntity::cast(read.object()); entity && view)
            view->deleteBlockRefForOpenGLInstance(entity);
    }
    for (const KcDbObjectId& id : redisplay)
        database->addNeedUpDisplay(id);
}

void KyArxAppFunction::forgetRecordedWork(const KyDocArx* doc)
{
    const KcDbDatabaseImp* database = doc->DataBase().getImpDatabase();
    std::lock_guard<std::mutex> lock(m_objectsMutex);
    takeRecordedFor(m_needUpDisplay, database, nullptr);
    takeRecordedFor(m_deletedBlockRefs, doc, nullptr);
}

bool KyArxAppFunction::hasRecordedWork() const
{
    {
        std::lock_guard<std::mutex> lock(m_objectsMutex);
        if (!m_needUpDisplay.empty() || !m_deletedBlockRefs.empty())
            return true;
    }
    std::lock_guard<std::mutex> lock(m_callsMutex);
    return !m_calls.empty();
}

KyArxNoAppFunction::~KyArxNoAppFunction()
{
    if (getIntance() == this)
        KyArxAppFunctionAbstract::Init(nullptr);
}

void KyArxNoAppFunction::addNeedUpDisplay(const KcDbObjectId& id, KcDbDatabaseImp* database)
{
    if (database)
        database->addNeedUpDisplay(id);
}

void KyArxNoAppFunction::deleteBlockRefForOpenGLInstance(KyDocArx* doc, KcDbEntity* entity)
{
    if (doc && entity && doc->GetViewArx())
        doc->GetViewArx()->deleteBlockRefForOpenGLInstance(entity);
}
