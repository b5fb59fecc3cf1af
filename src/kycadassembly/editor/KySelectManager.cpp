#include "editor/KySelectManager.h"

KySelectManager::~KySelectManager() = default;
