/*
 * Gives reactors empty default callbacks, plus a scoped guard that suspends a database's reactors
 * and restores the earlier suspension state when it is destroyed.
 */
#include "KcDbDatabaseReactor.h"

#include "KcDbDatabaseImp.h"

void KcDbDatabaseReactor::headerSysVarWillChange(const char*) {}

void KcDbDatabaseReactor::headerSysVarChanged(const char*, bool) {}

void KcDbDatabaseReactor::databaseReInit() {}

// Restoring the saved flag, rather than clearing it, lets guards nest.
KyDabebaseTempForbiddenReactors::KyDabebaseTempForbiddenReactors(KcDbDatabaseImp* database)
    : m_saved(database->IsReactorsSuspended()), m_database(database)
{
    m_database->SetReactorsSuspended(true);
}

KyDabebaseTempForbiddenReactors::~KyDabebaseTempForbiddenReactors()
{
    m_database->SetReactorsSuspended(m_saved);
}
