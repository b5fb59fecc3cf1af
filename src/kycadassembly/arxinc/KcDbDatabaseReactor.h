#pragma once

#include "KyExport.h"

class KcDbDatabaseImp;

// Told of system variable changes and of a rebuild of the contents; every
// operation does nothing unless overridden. The database never deletes one.
class KYCAD_API KcDbDatabaseReactor
{
public:
    virtual void headerSysVarWillChange(const char* name);
    virtual void headerSysVarChanged(const char* name, bool success);
    virtual void databaseReInit();
};

// Suspends the database's reactors for its lifetime.
class KYCAD_API KyDabebaseTempForbiddenReactors
{
public:
    explicit KyDabebaseTempForbiddenReactors(KcDbDatabaseImp* database);
    ~KyDabebaseTempForbiddenReactors();

private:
    bool m_saved;
    KcDbDatabaseImp* m_database;
};
