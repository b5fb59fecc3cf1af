/*
 * Scoped override of a system variable. The constructor saves the variable's current long value
 * and writes the new one, and the destructor writes the saved value back.
 */
#include "KrxDbgTempSetVar.h"

#include "KrxDbgUtils.h"

KrxDbgTempSetVar::KrxDbgTempSetVar(const char* name, long value) : m_name(name ? name : "")
{
    KrxDbgUtils::getSysVar(m_name.c_str(), m_saved, nullptr);
    KrxDbgUtils::setSysVar(m_name.c_str(), value, nullptr);
}

KrxDbgTempSetVar::~KrxDbgTempSetVar()
{
    KrxDbgUtils::setSysVar(m_name.c_str(), m_saved, nullptr);
}
