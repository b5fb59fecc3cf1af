/*
 * Holds the out-of-line virtual destructor of the empty registry class.
 */
#include "editor/KyFreeJsObjectManager.h"

KyFreeJsObjectManager::~KyFreeJsObjectManager() = default;
