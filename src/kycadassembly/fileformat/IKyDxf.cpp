#include "IKyDxf.h"

#include "KcadErrorStatus.h"
#include "KyArxScopeGuards.h"
#include "fileformat/KyPlugInReadScope.h"

IKyDxf* KyDxfOpt::s_pKyDxf = nullptr;

IKyDxf::~IKyDxf() = default;

void IKyDxf::Init(IKyDxf* dxf)
{
    KyDxfOpt::s_pKyDxf = dxf;
}

void IKyDxf::Uinit()
{
    KyDxfOpt::s_pKyDxf = nullptr;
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

namespace Ky
{
bool IsValidDxfModule()
{
    return KyDxfOpt::s_pKyDxf != nullptr;
}
} // namespace Ky
