/*
 * Loads and unloads the DWG plug-in library and forwards work to the interface it registers. Init
 * stores the interface in the shared ArxData and Uinit clears it; UnLoadOdbd hands Uinit to the
 * module unloader. Each CKyDwgOpt copies the pointer when built, and every forwarder falls back
 * when it is null: eInvalidInput for status calls, false for bool calls, kNoPlugIn for int calls
 * and the identity matrix for GetOCSToWCSMatrix.
 */
#include "IKyDwg.h"

#include "ArxData.h"
#include "KyArxScopeGuards.h"
#include "fileformat/KyPlugInModule.h"
#include "fileformat/KyPlugInReadScope.h"

namespace
{
// What the forwarders answer without a plug-in, where it is not a status.
constexpr int kNoPlugIn = -2;
} // namespace

// The library handle, null at first, shared by Load in AtuoLoadOdbd and Unload in UnLoadOdbd.
void* IKyDwg::s_hOdbdNewLib = nullptr;

IKyDwg::~IKyDwg() = default;

bool IKyDwg::AtuoLoadOdbd()
{
    return KyPlugInModule::Load("KyDwg", "DWG", s_hOdbdNewLib);
}

void IKyDwg::UnLoadOdbd()
{
    KyPlugInModule::Unload(s_hOdbdNewLib, &IKyDwg::Uinit);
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
    // Both scopes are held for the whole read and released in reverse order on return.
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

bool CKyDwgOpt::ImportDWF(KcDbDatabase* database, const char* fileName, uint32_t* result)
{
    if (!m_dwg)
        return false;
    // DWF import holds the interior-assert scope and marks the call as made from a read, but takes
    // no plug-in read scope.
    KyInteriorAssert interior;
    KySetCallReadOpt fromRead;
    return m_dwg->ImportDWF(database, fileName, result);
}

int CKyDwgOpt::PrintPdf(IKyDwg::stuPrintPdf* param)
{
    return m_dwg ? m_dwg->PrintPdf(param) : kNoPlugIn;
}

int CKyDwgOpt::CutDwg(KcDbDatabase* database, IKyDwg::stuClipData* clip)
{
    return m_dwg ? m_dwg->CutDwg(database, clip) : kNoPlugIn;
}

bool CKyDwgOpt::ExportPdf(KcDbDatabase* database, const char* first, const char* second, const char* third,
                          const char* fourth, const char* fifth, const char* sixth, double width, double height,
                          bool flag, std::map<std::string, std::string>* options)
{
    return m_dwg && m_dwg->ExportPdf(database, first, second, third, fourth, fifth, sixth, width, height, flag, options);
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

KcGeMatrix3d CKyDwgOpt::GetOCSToWCSMatrix(const KcGeVector3d& normal)
{
    return m_dwg ? m_dwg->GetOCSToWCSMatrix(normal) : KcGeMatrix3d::kIdentity;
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
// Reads the shared pointer itself rather than a copy, so it reflects the current registration.
bool IsValidDwgModule()
{
    return arxData().dwgInterface != nullptr;
}
} // namespace Ky
