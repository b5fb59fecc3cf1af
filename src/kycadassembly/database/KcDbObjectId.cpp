#include "KcDbObjectId.h"

const KcDbObjectId KcDbObjectId::kNull;
