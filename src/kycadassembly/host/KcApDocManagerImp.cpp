#include "host/KcApDocManagerImp.h"

#include "ArxData.h"

KcApDocManagerImp::~KcApDocManagerImp() = default;

KcApDocManager* KcApDocManager::kcDocManager()
{
    return Ky::arxData().docManager;
}
