#include "database/CSetObjectFixHandle.h"

KcDbHandle CSetObjectFixHandle::s_handle;
