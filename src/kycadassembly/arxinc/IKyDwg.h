#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "KcGeMatrix3d.h"
#include "KcGeVector3d.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcDbDatabase;

// What a DWG read brings in, the DWG version and the kind of a DWG save: the
// values are between the callers and the DWG plug-in; the engine passes them on.
namespace Kcad
{
enum ReadContent : int32_t;
}
namespace KcDb
{
enum KcDbDwgVersion : int32_t;
enum SaveType : int32_t;
} // namespace KcDb
namespace Ky
{
// What a drawing open hands the DWG plug-in besides the file: the plug-in may
// read a converted copy kept under `cachePath`, and fills `oleImages` with the
// image file of each OLE frame it read (keyed by the frame's id value), which
// the opener then turns into raster images.
struct stuReadDwgParam
{
    // True whenever the record is passed at all.
    bool cache = false;
    std::map<int64_t, std::string> oleImages;
    // The drawing's folder, "/" and the file's MD5 digest.
    std::string cachePath;
};
// Passed through to the DWG plug-in unread.
struct stuExportSVG;
} // namespace Ky

// The outside DWG plug-in as the engine reaches it. The plug-in's "Init"
// export registers its one object with Init and its "Uninit" withdraws it
// with Uinit; the engine never deletes a registered object.
// thread: registration at engine start-up and shut-down, on the host's thread.
class KYCAD_API IKyDwg
{
public:
    // Passed through to the plug-in unread.
    struct stuPrintPdf;
    struct stuClipData;
    using NameMap = std::function<KyStringA(const KyStringA&)>;

    IKyDwg() = default;
    IKyDwg(const IKyDwg&) = default;
    IKyDwg& operator=(const IKyDwg&) = default;
    virtual ~IKyDwg();

    virtual Kcad::ErrorStatus readDwgFile(KcDbDatabase* database, const char* fileName, int value, bool flag,
                                          const char* text, Kcad::ReadContent content, const NameMap& mapName,
                                          Ky::stuReadDwgParam* param) = 0;
    virtual Kcad::ErrorStatus saveAs(KcDbDatabase* database, const char* fileName, const void* data, const char* text,
                                     KcDb::KcDbDwgVersion version, KcDb::SaveType saveType) = 0;
    virtual bool ImportDWF(KcDbDatabase* database, const char* fileName, uint32_t* result) = 0;
    virtual int PrintPdf(stuPrintPdf* param) = 0;
    virtual int CutDwg(KcDbDatabase* database, stuClipData* clip) = 0;
    virtual bool ExportPdf(KcDbDatabase* database, const char* first, const char* second, const char* third,
                           const char* fourth, const char* fifth, const char* sixth, double width, double height,
                           bool flag, std::map<std::string, std::string>* options) = 0;
    virtual bool DwgToPdf(const char* source, const char* target, const char* third, double width, double height,
                          bool flag, std::map<std::string, std::string>* options) = 0;
    virtual bool DwgDxfInterconvert(const char* source, const char* target) = 0;
    virtual KcGeMatrix3d GetOCSToWCSMatrix(const KcGeVector3d& normal) = 0;
    virtual bool ProcTzFile(const char* fileName, bool& result) = 0;
    virtual bool DwgToSVG(const Ky::stuExportSVG* param) = 0;

    // Stores (Init) or clears (Uinit) the DWG slot of the engine state.
    static void Init(IKyDwg* dwg);
    static void Uinit();

    // Loads the plug-in module "KyDwg.so" of the engine folder, else of its
    // "DWG" sub-folder, once. True when it was loaded before, else what its
    // "Init" answers (the module stays loaded even when that is false).
    // False when neither file is there, it cannot be loaded or it exports no
    // "Init" (it is freed again).
    static bool AtuoLoadOdbd();
    // Calls the module's "Uninit" (when it has one) and frees it; nothing
    // when it is not loaded.
    static void UnLoadOdbd();

    // The module AtuoLoadOdbd loaded; null when none.
    static void* s_hOdbdNewLib;
};

// Forwards to the DWG plug-in registered when the forwarder was made; an
// object registered later is not seen by it. Made on the stack for one call
// sequence.
class KYCAD_API CKyDwgOpt
{
public:
    CKyDwgOpt();
    CKyDwgOpt(const CKyDwgOpt&) = default;
    CKyDwgOpt& operator=(const CKyDwgOpt&) = default;
    virtual ~CKyDwgOpt();

    // Whether the forwarder holds a plug-in.
    bool IsValid() const { return m_dwg != nullptr; }
    // The plug-in's read status, read as a plug-in read (interior operation,
    // called-from-read, no custom-entity relations); 3 without a plug-in.
    Kcad::ErrorStatus readDwgFile(KcDbDatabase* database, const char* fileName, int value, bool flag,
                                  const char* text, Kcad::ReadContent content, const IKyDwg::NameMap& mapName,
                                  Ky::stuReadDwgParam* param);
    // The plug-in's save status; 3 without a plug-in.
    Kcad::ErrorStatus saveAs(KcDbDatabase* database, const char* fileName, const void* data, const char* text,
                             KcDb::KcDbDwgVersion version, KcDb::SaveType saveType);
    // A DWF import run as a plug-in read (interior operation,
    // called-from-read); false without a plug-in.
    bool ImportDWF(KcDbDatabase* database, const char* fileName, uint32_t* result);
    // The plug-in's answers; -2 without a plug-in.
    int PrintPdf(IKyDwg::stuPrintPdf* param);
    int CutDwg(KcDbDatabase* database, IKyDwg::stuClipData* clip);
    // The plug-in's answer; false without a plug-in.
    bool ExportPdf(KcDbDatabase* database, const char* first, const char* second, const char* third,
                   const char* fourth, const char* fifth, const char* sixth, double width, double height, bool flag,
                   std::map<std::string, std::string>* options);
    // The conversions of the plug-in; each gives its answer, false without a
    // plug-in.
    bool DwgToPdf(const char* source, const char* target, const char* third, double width, double height, bool flag,
                  std::map<std::string, std::string>* options);
    bool DwgDxfInterconvert(const char* source, const char* target);
    // The plug-in's matrix from the object coordinate system of `normal` to
    // the world; the identity without a plug-in.
    KcGeMatrix3d GetOCSToWCSMatrix(const KcGeVector3d& normal);
    bool ProcTzFile(const char* fileName, bool& result);
    bool DwgToSVG(const Ky::stuExportSVG* param);

private:
    IKyDwg* m_dwg;
};

namespace Ky
{
// Whether a DWG plug-in has registered itself.
KYCAD_API bool IsValidDwgModule();
} // namespace Ky
