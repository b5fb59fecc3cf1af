#include "IKyDwg.h"

#include <utility>

#include "ArxData.h"
#include "KyArxScopeGuards.h"
#include "fileformat/KyPlugInReadScope.h"

namespace
{
IKyDwg::LoadFunction& dwgLoader()
{
    static IKyDwg::LoadFunction loader;
    return loader;
}
} // namespace

IKyDwg::~IKyDwg() = default;

bool IKyDwg::AtuoLoadOdbd()
{
    return dwgLoader() ? dwgLoader()() : false;
}

IKyDwg::LoadFunction IKyDwg::SetAtuoLoadOdbdFunction(LoadFunction loader)
{
    std::swap(dwgLoader(), loader);
    return loader;
}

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

bool CKyDwgOpt::DwgDxfInterconvert(const char* source, const char* target)
{
    return m_dwg && m_dwg->DwgDxfInterconvert(source, target);
}

bool CKyDwgOpt::DwgToPdf(const char* source, const char* target, const char* third, double width, double height,
                         bool flag, std::map<std::string, std::string>* options)
{
    return m_dwg && m_dwg->DwgToPdf(source, target, third, width, height, flag, options);
}

bool CKyDwgOpt::DwgToSVG(const Ky::stuExportSVG* param)
{
    return m_dwg && m_dwg->DwgToSVG(param);
}

bool CKyDwgOpt::ProcTzFile(const char* fileName, bool& result)
{
    return m_dwg && m_dwg->ProcTzFile(fileName, result);
}

namespace Ky
{
bool IsValidDwgModule()
{
    return arxData().dwgInterface != nullptr;
}
} // namespace Ky
