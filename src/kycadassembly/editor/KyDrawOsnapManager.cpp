#include "editor/KyDrawOsnapManager.h"

KyDrawOsnapManager::~KyDrawOsnapManager() = default;
