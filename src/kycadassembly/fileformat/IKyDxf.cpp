/*
 * Loads the DXF plug-in and gives it access to the host: IKyDxf's static helpers pass system
 * variable reads and writes, DXF code typing and a database's variable names to host code, while
 * KyDxfOpt forwards DXF file reads and writes to the registered plug-in. The registered pointer
 * lives in KyDxfOpt's own static, set by Init and cleared by Uinit, which UnLoad hands to the
 * module unloader.
 */
#include "IKyDxf.h"

#include "CKySysVar.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcadErrorStatus.h"
#include "KyArxScopeGuards.h"
#include "KyDabebaseSystemVariable.h"
#include "KyResbufUtils.h"
#include "fileformat/KyPlugInModule.h"
#include "fileformat/KyPlugInReadScope.h"

IKyDxf* KyDxfOpt::s_pKyDxf = nullptr;
void* KyDxfOpt::s_hKyDxfLib = nullptr;

IKyDxf::~IKyDxf() = default;

void IKyDxf::Init(IKyDxf* dxf)
{
    KyDxfOpt::s_pKyDxf = dxf;
}

void IKyDxf::Uinit()
{
    KyDxfOpt::s_pKyDxf = nullptr;
}

int IKyDxf::GetSysVar(const char* name, resbuf* out, KcDbDatabase* database)
{
    return CKySysVar::kcedGetVar(name, out, database);
}

int IKyDxf::SetSysVar(const char* name, const resbuf* value, KcDbDatabase* database)
{
    return CKySysVar::kcedSetVar(name, value, database);
}

int IKyDxf::DXFToType(int code)
{
    return Ky::DXFToType(code);
}

void IKyDxf::GetAllSysVarName(std::vector<KyStringA>& names, KcDbDatabase* database)
{
    // A null database, or one without a system variable table, leaves `names` untouched.
    if (!database)
        return;
    if (const KyDabebaseSystemVariable* variables = database->getImpDatabase()->SysVar())
        variables->GetAllSysVarName(names);
}

KyDxfOpt::KyDxfOpt() : m_dxf(s_pKyDxf) {}

KyDxfOpt::~KyDxfOpt() = default;

int KyDxfOpt::readDxfFile(KcDbDatabase* database, const char* fileName)
{
    // Without a plug-in both file calls answer eInvalidInput as an int; only reading holds the
    // assert and read scopes.
    if (!m_dxf)
        return Kcad::eInvalidInput;
    KyInteriorAssert interior;
    KyPlugInReadScope reading;
    return m_dxf->read(database, fileName);
}

int KyDxfOpt::writeDxfFile(KcDbDatabase* database, const char* fileName)
{
    return m_dxf ? m_dxf->write(database, fileName) : int(Kcad::eInvalidInput);
}

bool KyDxfOpt::AtuoLoad()
{
    return KyPlugInModule::Load("KyDxf", "DXF", s_hKyDxfLib);
}

void KyDxfOpt::UnLoad()
{
    KyPlugInModule::Unload(s_hKyDxfLib, &IKyDxf::Uinit);
}

namespace Ky
{
bool IsValidDxfModule()
{
    return KyDxfOpt::s_pKyDxf != nullptr;
}
} // namespace Ky
