#include "IKyDwg.h"

#include "ArxData.h"
#include "KyArxScopeGuards.h"
#include "fileformat/KyPlugInReadScope.h"

IKyDwg::~IKyDwg() = default;

void IKyDwg::Init(IKyDwg* dwg)
{
    Ky::arxData().dwgInterface = dwg;
}

void IKyDwg::Uinit()
{
    Ky::arxData().dwgInterface = nullptr;
}

CKyDwgOpt::CKyDwgOpt() : m_dwg(Ky::arxData().dwgInterface) {}

CKyDwgOpt::~CKyDwgOpt() = default;

Kcad::ErrorStatus CKyDwgOpt::readDwgFile(KcDbDatabase* database, const char* fileName, int value, bool flag,
                                         const char* text, Kcad::ReadContent content, const IKyDwg::NameMap& mapName,
                                         Ky::stuReadDwgParam* param)
{
    if (!m_dwg)
        return Kcad::eInvalidInput;
    KyInteriorAssert interior;
    KyPlugInReadScope reading;
    return m_dwg->readDwgFile(database, fileName, value, flag, text, content, mapName, param);
}

Kcad::ErrorStatus CKyDwgOpt::saveAs(KcDbDatabase* database, const char* fileName, const void* data, const char* text,
                                    KcDb::KcDbDwgVersion version, KcDb::SaveType saveType)
{
    if (!m_dwg)
        return Kcad::eInvalidInput;
    return m_dwg->saveAs(database, fileName, data, text, version, saveType);
}

namespace Ky
{
bool IsValidDwgModule()
{
    return arxData().dwgInterface != nullptr;
}
} // namespace Ky
