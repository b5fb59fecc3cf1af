#include "KyArxAppFunction.h"

#include "CCmdRunDirector.h"
#include "KcDbDatabaseImp.h"
#include "KcDbEntity.h"
#include "KyDocArx.h"
#include "KyIdList.h"
#include "KyViewArx.h"
#include "editor/KyThreadLocal.h"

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
    if (!id.isValid())
        return;
    std::lock_guard<std::mutex> lock(m_objectsMutex);
    KyIdList::SetFlags(id, KyIdFlag::kDisplayUpdateQueued, true);
    m_needUpDisplay.insert(id);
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
    std::lock_guard<std::mutex> lock(m_objectsMutex);
    m_deletedBlockRefs.insert(entity->objectId());
}
