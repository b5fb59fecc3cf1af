/*
 * Wraps a KyIdListDirectReadObject made for one object id; the wrapper deletes it on destruction
 * and passes object and Close requests through to it.
 */
#include "KcDbDirectRead.h"

#include "KyIdListDirectObject.h"

KcDbDirectRead::KcDbDirectRead(const KcDbObjectId& id) : m_reader(new KyIdListDirectReadObject(id)) {}

KcDbDirectRead::~KcDbDirectRead()
{
    delete m_reader;
}

KcDbObject* KcDbDirectRead::GetObjectA() const
{
    return m_reader->object();
}

void KcDbDirectRead::Close()
{
    m_reader->Close();
}
