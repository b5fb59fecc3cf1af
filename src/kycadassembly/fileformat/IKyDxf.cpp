#include "IKyDxf.h"

#include <utility>

#include "CKySysVar.h"
#include "KcadErrorStatus.h"
#include "KyArxScopeGuards.h"
#include "fileformat/KyPlugInReadScope.h"

IKyDxf* KyDxfOpt::s_pKyDxf = nullptr;

namespace
{
KyDxfOpt::LoadFunction& dxfLoader()
{
    static KyDxfOpt::LoadFunction loader;
    return loader;
}
} // namespace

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

KyDxfOpt::KyDxfOpt() : m_dxf(s_pKyDxf) {}

KyDxfOpt::~KyDxfOpt() = default;

int KyDxfOpt::readDxfFile(KcDbDatabase* database, const char* fileName)
{
    if (!m_dxf)
        return Kcad::eInvalidInput;
    KyInteriorAssert interior;
    KyPlugInReadScope reading;
    return m_dxf->read(database, fileName);
}

bool KyDxfOpt::AtuoLoad()
{
    return dxfLoader() ? dxfLoader()() : false;
}

KyDxfOpt::LoadFunction KyDxfOpt::SetAtuoLoadFunction(LoadFunction loader)
{
    std::swap(dxfLoader(), loader);
    return loader;
}

namespace Ky
{
bool IsValidDxfModule()
{
    return KyDxfOpt::s_pKyDxf != nullptr;
}
} // namespace Ky
