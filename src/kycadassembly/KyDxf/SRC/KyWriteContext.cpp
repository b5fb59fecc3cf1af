#include "KyWriteContext.h"

KyWriteContext::KyWriteContext(KcDbDatabase* database, DL_Dxf* dxf) : m_pDatabase(database), m_pDxf(dxf) {}

KyWriteContext::~KyWriteContext() = default;
