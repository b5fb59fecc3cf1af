/*
 * Owns one KcGiTextDataImp, allocated with non-throwing new, so m_imp may be null; it is deleted
 * with the object.
 */
#include "KcGiTextData.h"

#include <new>

KcGiTextData::KcGiTextData() : m_imp(new (std::nothrow) KcGiTextDataImp()) {}

KcGiTextData::~KcGiTextData()
{
    delete m_imp;
}
