// Opening, saving and preloading drawings through the host API.
#include "KyDraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "CCharCodePage.h"
#include "COcxDoc.h"
#include "IKyDwg.h"
#include "KcApDocument.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbObjectPointer.h"
#include "KcDbViewportTableRecord.h"
#include "KernelData.h"
#include "Ky3d.h"
#include "KyArxScopeGuards.h"
#include "KyFile.h"
#include "KyDrawingUsageLists.h"
#include "KyFileMd5Manager.h"
#include "KyFileOpt.h"
#include "KyFileUtils.h"
#include "KyInIData.h"
#include "KyLayoutViewport.h"
#include "KyNewLog.h"
#include "KyOcxObject.h"
#include "KyOrganizeImageObjects.h"
#include "KyRegen.h"
#include "KyShxFilesManage.h"
#include "KyTempDrawManage.h"
#include "KyTrueTypeFontManager.h"
#include "KyUndo.h"
#include "KyViewBase.h"
#include "KyViewData.h"
#include "KyZoomFunctions.h"
#include "host/KyDrawData.h"
#include "host/KyPreloadingJson.h"
#include "sutOpenFileParam.h"
#include "sutWriteFileParam.h"

namespace
{
// What the empty read that starts a new drawing asks of the DWG plug-in.
constexpr int kNewDrawingReadValue = 64;
constexpr int kNewDrawingReadContent = 0x301C0;
// The int every drawing open passes the DWG plug-in.
constexpr int kOpenReadValue = 64;
// A zoom window whose corners are this close shows the saved view instead.
constexpr double kSmallestZoomWindow = 1e-4;
// The kyweb format version every host save writes.
constexpr int kKywebFormatVersion = 6;
// The save kinds of the DWG plug-in.
constexpr KcDb::SaveType kSaveAsDwg = KcDb::SaveType(0);
constexpr KcDb::SaveType kSaveAsDxf = KcDb::SaveType(1);
// A PDF page narrower or lower than this gets the default size (A4 in tenths
// of a millimetre).
constexpr double kSmallestPdfSide = 10.0;
constexpr double kDefaultPdfWidth = 2100.0;
constexpr double kDefaultPdfHeight = 2970.0;
// The kind prefixes of font names in preloading answers.
constexpr const char kBigFontPrefix[] = "{big}";
constexpr const char kTrueTypePrefix[] = "{font}";

// `control` (null: the current one) when it is a live control of the
// started engine; else null.
KyOcxObject* liveControl(KyOcxObject* control)
{
    if (!control)
        control = KyDraw::GetCurOcxHandle();
    return KyDrawData::isLiveControl(control) ? control : nullptr;
}

// The document of the live control (null: the current one) with its
// temporary overlays cleared; null without a live control.
COcxDoc* clearedDocument(KyOcxObject* control)
{
    control = liveControl(control);
    if (!control)
        return nullptr;
    COcxDoc* doc = control->GetDoc();
    if (KyTempDrawManage* overlays = doc->GetView()->getTempDrawManager())
        overlays->clear();
    return doc;
}

void regenerate(COcxDoc* doc)
{
    Ky::Regen(doc->KcApDoc(), -1.0, KcDbObjectId::kNull, true, nullptr);
}

// The DWG plug-in's cache record of a drawing open: asked for by the open
// parameters and possible only when the file has a digest; left null
// otherwise. The cache lives beside the drawing, so a relative path is taken
// against the current folder first. False, with no record, when a relative
// path cannot be made absolute: the cache would land wherever its folder
// part happened to point.
bool makeDwgCacheRecord(const char* path, const sutOpenFileParam* param,
                        std::unique_ptr<Ky::stuReadDwgParam>& record)
{
    record.reset();
    if (!param || !param->useMd5Cache)
        return true;
    std::filesystem::path drawing(path);
    if (drawing.is_relative()) {
        std::error_code error;
        drawing = std::filesystem::absolute(drawing, error);
        if (error || drawing.is_relative()) {
            const KyStringA text = KyStringA("KyDraw::ReadFile no absolute path for the cache of ") + path;
            Ky::writeLog(text.c_str(), Ky::kLogError);
            return false;
        }
        drawing = drawing.lexically_normal();
    }
    const KyStringA md5 = KyFileMd5Manager::Instance()->getFileMd5(path);
    if (md5.empty())
        return true;
    KyStringA folder, name, extension;
    KyDraw::SplitPath(KyStringA(drawing.string()), folder, name, extension);
    record = std::make_unique<Ky::stuReadDwgParam>();
    record->cache = true;
    record->cachePath = folder + "/" + md5;
    return true;
}

// Shows what an open asked for: the host's window when it is wide enough,
// else the drawing's saved view, else (a reader that reads no view leaves
// the viewport record of a new drawing, no view of this one) the extents.
void placeView(COcxDoc* doc, const sutOpenFileParam* param, bool hasSavedView)
{
    if (param && param->zoomWindow && param->corner1.distanceTo(param->corner2) > kSmallestZoomWindow) {
        Ky::ZoomW(param->corner1.x, param->corner1.y, 0.0, param->corner2.x, param->corner2.y, 0.0, doc->KcApDoc());
        return;
    }
    if (hasSavedView) {
        doc->ShowSavedView();
        return;
    }
    bool regen = false;
    Ky::ZoomE(doc->KcApDoc(), regen, false, false);
}

// Stores the view the control shows in the drawing's current viewport record.
void storeCurrentView(KyOcxObject* control)
{
    KyViewData* view = KyLayoutViewport::ViewDataOf(control->GetDoc()->DisplayHandle());
    if (!view)
        return;
    KcGePoint3d p1, p2;
    view->GetViewDocBound(p1, p2);
    KcDbDatabase* database = control->getDatabase();
    CNoAutoUpdateGraphicsManager noAutoUpdate(database);
    CForbiddenEntityModifyEvent noModifyEvents;
    KcDbObjectPointer<KcDbViewportTableRecord> record(database->getCurrentViewportId(), KcDb::kForWrite);
    if (record.m_openStatus != Kcad::eOk)
        return;
    record.m_pObject->setWidth(std::fabs(p2.x - p1.x));
    record.m_pObject->setHeight(std::fabs(p2.y - p1.y));
    record.m_pObject->setCenterPoint(KcGePoint2d(p1.x + (p2.x - p1.x) * 0.5, p1.y + (p2.y - p1.y) * 0.5));
    record.m_pObject->setIsUpDisplay(false);
}

bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}
} // namespace

bool KyDraw::NewFile(KyOcxObject* control)
{
    COcxDoc* doc = clearedDocument(control);
    if (!doc)
        return false;
    KcDbDatabase* database = &doc->DataBase();
    // An empty name reads nothing: the database is rebuilt as a new drawing.
    database->readDwgFile("", kNewDrawingReadValue, false, nullptr, kNewDrawingReadContent, {});
    Ky3d::initDrawMode(false);
    regenerate(doc);
    // Starting a drawing is no modification the host should hear of.
    database->getImpDatabase()->ClearObjectModifiedData();
    return true;
}

bool KyDraw::ReadFile(const char* path, KyOcxObject* control, int readContent, bool regen, sutOpenFileParam* param,
                      bool organizeImages, bool resetDatabase)
{
    COcxDoc* doc = clearedDocument(control);
    if (!doc)
        return false;
    // Every read begins in 2D; the drawing chooses its mode once it is read.
    Ky3d::initDrawMode(false);
    KcDbDatabase* database = &doc->DataBase();
    KcDbDatabaseImp* imp = database->getImpDatabase();
    KcApDocument* document = database->GetDocument();
    if (!path || !*path) {
        Ky::writeLog("KyDraw::ReadFile FileName Emtpy", Ky::kLogError);
        NewFile(doc->GetOcxDlg());
        if (document)
            document->SetFileName("");
        return false;
    }

    bool read = false;
    bool savedView = true;
    switch (KyT::GetFileType(KyStringA(path), nullptr)) {
    case Ky::kFileTypeBmp:
        return false;
    case Ky::kFileTypeDwg:
    case Ky::kFileTypeDxf: {
        std::unique_ptr<Ky::stuReadDwgParam> cache;
        savedView = !resetDatabase || imp->readsSavedView(path);
        read = makeDwgCacheRecord(path, param, cache) &&
               imp->readDwgFile(path, kOpenReadValue, false, nullptr, true, Kcad::ReadContent(readContent),
                                resetDatabase, {}, cache.get()) == Kcad::eOk;
        if (read && organizeImages) {
            KyOrganizeImageObjects organiser(KyStringA(path), cache ? &cache->oleImages : nullptr);
            organiser.DoOle(doc->GetOcxDlg(), double(KyInIData::Instance()->oleImageSize));
        }
        if (read && param && cache)
            param->oleImageCount = int32_t(cache->oleImages.size());
        break;
    }
    case Ky::kFileTypeDwf:
        read = imp->readDwfFile(path, true, nullptr, resetDatabase) == Kcad::eOk;
        break;
    case Ky::kFileTypeKyWeb:
        read = imp->readKyFile(path, nullptr, resetDatabase, nullptr) == Kcad::eOk;
        break;
    default:
        break;
    }
    if (document)
        document->SetFileName(path);
    if (read) {
        Ky3d::initDrawModeFromDatabase(database);
        CCharCodePage::setCurrentCodePage(database->getCodePage());
        CNoRecordUndoManager noUndo(database->undoController(), true);
        placeView(doc, param, savedView);
        if (regen)
            regenerate(doc);
    } else {
        Ky::writeLog("ReadFile failed", Ky::kLogError);
        Ky::writeLog(path, Ky::kLogError);
    }
    // Reading a drawing is no modification the host should hear of.
    imp->ClearObjectModifiedData();
    return read;
}

bool KyDraw::WriteFile(const char* path, KyOcxObject* control, sutWriteFileParam* param, bool writePreloading,
                       bool storeViewFirst)
{
    control = liveControl(control);
    if (!control)
        return false;
    if (storeViewFirst)
        storeCurrentView(control);
    if (!WriteFileImp(path, control, param))
        return false;
    if (writePreloading) {
        KyStringA preloading;
        preloading.Format("%s_preloading.json", path);
        WritePreloadingData(preloading.c_str(), param ? param->text.c_str() : "", control,
                            param ? param->externalReferences : nullptr);
    }
    return true;
}

bool KyDraw::WriteFileImp(const char* path, KyOcxObject* control, sutWriteFileParam* param)
{
    control = liveControl(control);
    if (!control || !path)
        return false;
    KcDbDatabase* database = control->getDatabase();
    const KyStringA ownExtension = KyInIData::Instance()->webCadFileExtName;
    const Ky::FileType type = KyT::GetFileType(KyStringA(path), ownExtension.c_str());
    switch (type) {
    case Ky::kFileTypeNone:
    case Ky::kFileTypeDwg:
    case Ky::kFileTypeDxf:
        return database->saveAs(path, nullptr, nullptr, KcDb::KcDbDwgVersion(Ky::getDefaultDwgVersion()),
                                type == Ky::kFileTypeDxf ? kSaveAsDxf : kSaveAsDwg, nullptr, nullptr) == Kcad::eOk;
    default:
        return database->writeKyFile(path, KcDb::KcDbKygVersion(kKywebFormatVersion), nullptr, 1, 0, false, nullptr,
                                     param) == Kcad::eOk;
    }
}

bool KyDraw::WritePreloadingData(const char* path, const char* sourceMd5, KyOcxObject* control,
                                 const std::set<std::string>* extraReferences)
{
    control = liveControl(control);
    if (!control)
        return false;
    KcDbDatabase* database = control->getDatabase();
    std::vector<KyStringA> images, references;
    Ky::GetTheImageUsed(database, images, true);
    Ky::GetTheFromExternalReferenceUsed(database, references);
    const std::string text = KyPreloadingJson::Build(database->isHaveTzEntity(), sourceMd5 ? sourceMd5 : "", images,
                                                     references, extraReferences);
    KyFile file;
    if (!file.Open(path, KyFile::modeCreate | KyFile::modeWrite))
        return false;
    file.Write(text.data(), uint32_t(text.size()));
    file.Close();
    return true;
}

bool KyDraw::GetPreloading(const char* path, std::vector<KyStringA>& fonts, std::vector<KyStringA>& images,
                           std::vector<KyStringA>& references, KyStringA& param,
                           std::vector<KyStringA>& embeddedImages)
{
    const bool read = KyFileOpt::readPreloading(path, fonts, images, references, param, embeddedImages) == Kcad::eOk;
    const KyDrawData* data = KyDrawData::existingInstance();
    if (data && !data->initializationFonts.empty()) {
        std::set<KyStringA> inFile;
        for (const KyStringA& font : fonts)
            inFile.insert(KyStringA(font).MakeLower());
        // Both sides compared lower-cased: the file keeps a typeface's case.
        for (const std::string& font : data->initializationFonts)
            if (inFile.count(KyStringA(font).MakeLower()) == 0)
                fonts.emplace_back(font);
    }
    return read;
}

bool KyDraw::GetTheFontsUse(const char* path, std::vector<KyStringA>& fonts)
{
    return KyFileOpt::readTheFontsUse(path, fonts) == Kcad::eOk;
}

bool KyDraw::GetTheImageUse(const char* path, std::vector<KyStringA>& images)
{
    return KyFileOpt::readTheImagesUse(path, images) == Kcad::eOk;
}

bool KyDraw::AddFontsLoadOnInitialization(const char* name, int kind)
{
    std::string font = kind == 1 ? kBigFontPrefix : kind == 2 ? kTrueTypePrefix : "";
    font += name ? name : "";
    KyDrawData::instance()->initializationFonts.push_back(font);
    return true;
}

bool KyDraw::isAlreadyNetworkLoaded(const char* name)
{
    const std::string font = name ? name : "";
    if (startsWith(font, kTrueTypePrefix))
        return Ky::TTFFilesManage().isAlreadyNetworkLoaded(font.c_str() + std::strlen(kTrueTypePrefix));
    const size_t skip = startsWith(font, kBigFontPrefix) ? std::strlen(kBigFontPrefix) : 0;
    return Ky::ShxFilesManager().isAlreadyNetworkLoaded(font.c_str() + skip);
}

void KyDraw::LoadFonts(const std::vector<std::string>&, const std::function<void(bool)>&) {}

std::string KyDraw::ReadTextFile(const char* path)
{
    return path ? KyT::ReadTextFile(path) : std::string();
}

bool KyDraw::WriteTextFile(const char* path, const std::string& text)
{
    KyFile file;
    if (!file.Open(path, KyFile::modeCreate | KyFile::modeWrite))
        return false;
    const bool written = file.Write(text.data(), uint32_t(text.size())) && file.Flush();
    file.Close();
    return written;
}

int KyDraw::ExprotPdf(KyOcxObject* control, const char* path, double width, double height, const char* text,
                      int flag)
{
    control = liveControl(control);
    if (!control)
        return 0;
    const bool exported = CKyDwgOpt().ExportPdf(
        control->getDatabase(), path, "", "", "", text ? text : "", "", width < kSmallestPdfSide ? kDefaultPdfWidth : width,
        height < kSmallestPdfSide ? kDefaultPdfHeight : height, flag != 0, nullptr);
    return exported ? 1 : 0;
}
