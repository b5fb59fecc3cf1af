#include "KyDocArx.h"

#include "KcDbDatabase.h"

KyDocArx::KyDocArx() : m_database(new KcDbDatabase()) {}

KyDocArx::~KyDocArx()
{
    delete m_database;
}

KcDbDatabase& KyDocArx::DataBase() const
{
    return *m_database;
}
