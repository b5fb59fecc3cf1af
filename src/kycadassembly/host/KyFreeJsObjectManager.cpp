/*
 * Hands out the free-object manager held in the shared arx data.
 */
#include "KyFreeJsObjectManager.h"

#include "ArxData.h"

KyFreeJsObjectManager::~KyFreeJsObjectManager() = default;

namespace Ky
{
KyFreeJsObjectManager* GetFreeJsObjectManager()
{
    return arxData().freeJsObjectManager;
}
} // namespace Ky
