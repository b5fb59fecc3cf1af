#include "KyDispalyTable.h"

KyDispalyTable::~KyDispalyTable()
{
    Clear();
}

void* KyDispalyTable::SetCurDisplayData(void* handle)
{
    void* previous = m_current;
    m_current = handle;
    return previous;
}

void KyDispalyTable::Clear()
{
    m_current = nullptr;
}
