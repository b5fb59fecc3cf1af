#include "KcDbLayoutManager.h"

KcDbLayoutManager::~KcDbLayoutManager() = default;
