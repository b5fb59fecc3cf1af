/*
 * Replaces the OLE frames that a caller-supplied map (old-style object id to picture file) lists
 * with raster images covering the same rectangle, and erases each frame once its image is in
 * place. DoOle handles the current space first and then every other record of the block table,
 * passing each to DoOleHelp. DoOleHelp collects the listed frame ids and releases its iterator
 * before it opens any frame or adds an image. DrawImage builds the image definition and entity,
 * copying layer, visibility and draw order from the frame. The constructor keeps the drawing's
 * path, folder and file name, from which InitMd5 and CreateSavePath lazily derive and cache a
 * digest-named folder beside the drawing.
 */
#include "KyOrganizeImageObjects.h"

#include <vector>

#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbDatabase.h"
#include "KcDbOle2Frame.h"
#include "KcDbRasterImage.h"
#include "KrxDbgUtils.h"
#include "KyDebugText.h"
#include "KyDraw.h"
#include "KyFileMd5Manager.h"
#include "KyFileUtils.h"
#include "KyInIData.h"
#include "KyOcxObject.h"
#include "KyStringUtils.h"
#include "KyUndo.h"

namespace
{
// Display options every placed picture gets.
constexpr int32_t kImageShown = 2;
constexpr int32_t kImageShownWhenUnaligned = 4;

// The folder part of `path` with forward slashes; "" without a folder.
KyStringA folderOf(const KyStringA& path)
{
    KyStringA folder, name, extension;
    KyDraw::SplitPath(path, folder, name, extension);
    return folder;
}

// The picture file the map lists for `id`; "" when none.
std::string listedFile(const std::map<int64_t, std::string>* map, const KcDbObjectId& id)
{
    // A null map makes every frame unlisted, so nothing in the drawing is converted.
    if (!map)
        return std::string();
    // The map is keyed by the id's old-style integer form, so ids must be converted the same way
    // when the map is filled.
    const auto found = map->find(id.asOldId());
    return found == map->end() ? std::string() : found->second;
}

// The frames of `record` that the map gives a picture for.
std::vector<KcDbObjectId> listedFrames(const KcDbBlockTableRecord* record, const std::map<int64_t, std::string>* map)
{
    std::vector<KcDbObjectId> frames;
    KcDbBlockTableRecordIterator* it = nullptr;
    // Without an iterator the record yields no frames, and DoOleHelp then changes nothing in it.
    if (record->newIterator(it) != Kcad::eOk || !it)
        return frames;
    for (; !it->done(); it->step()) {
        KcDbEntity* entity = nullptr;
        if (it->getEntity(entity, KcDb::kForRead) != Kcad::eOk || !entity)
            continue;
        // A map entry holding an empty file name counts as unlisted, so its frame stays.
        if (entity->isKindOf(KcDbOle2Frame::desc()) && !listedFile(map, entity->objectId()).empty())
            frames.push_back(entity->objectId());
        // Only ids are kept and each entity is closed here, so DoOleHelp can later reopen the
        // frames on their own.
        entity->close();
    }
    delete it;
    return frames;
}
} // namespace

KyOrganizeImageObjects::KyOrganizeImageObjects(const KyStringA& drawingPath,
                                               const std::map<int64_t, std::string>* oleMap)
    : m_path(drawingPath), m_folder(folderOf(drawingPath)), m_oleMap(oleMap)
{
    // Name part plus "." plus the extension taken from the full file name; a path ending in
    // "plan.dwg" gives "plan.dwg" again.
    m_fileName = KyT::AnalyzeFileName(drawingPath, false);
    const KyStringA extension = KyT::GetFileExtName(KyT::AnalyzeFileName(drawingPath, true));
    m_fileName += "." + extension;
}

bool KyOrganizeImageObjects::DoOle(KyOcxObject* control, double oleImageSize)
{
    KcDbDatabase* database = control ? control->getDatabase() : nullptr;
    if (!database)
        return false;
    CNoRecordUndoManager noUndo(database->undoController());
    const KcDbObjectId currentSpace = database->currentSpaceId();
    // If the block table cannot be opened below, false is returned, but the current space has
    // already been converted.
    DoOleHelp(control, currentSpace, oleImageSize);

    std::vector<KcDbObjectId> others;
    {
        // Scoped so that the table is closed before any other record is opened for write.
        KcDbSymbolTablePointer<KcDbBlockTable> blocks(database, KcDb::kForRead);
        if (blocks.m_openStatus != Kcad::eOk)
            return false;
        KcDbBlockTableIterator* it = nullptr;
        if (blocks.m_pObject->newIterator(it) != Kcad::eOk || !it)
            return false;
        for (; !it->done(); it->step()) {
            KcDbObjectId id;
            // The current space is skipped here because it was handled above.
            if (it->getRecordId(id) == Kcad::eOk && id != currentSpace)
                others.push_back(id);
        }
        delete it;
    }
    for (const KcDbObjectId& id : others)
        DoOleHelp(control, id, oleImageSize);
    return true;
}

bool KyOrganizeImageObjects::DoOleHelp(KyOcxObject*, const KcDbObjectId& recordId, double)
{
    // Opened for write because images are appended to this record.
    KcDbObjectPointer<KcDbBlockTableRecord> record(recordId, KcDb::kForWrite);
    if (record.m_openStatus != Kcad::eOk)
        return false;
    for (const KcDbObjectId& frameId : listedFrames(record.m_pObject, m_oleMap)) {
        KcDbObjectPointer<KcDbOle2Frame> frame(frameId, KcDb::kForRead);
        if (frame.m_openStatus != Kcad::eOk)
            continue;
        KcRectangle3d rectangle;
        // Corners (10,20) and (40,60) give an image at (10,20) that is 30 wide and 40 high.
        frame.m_pObject->position(rectangle);
        const KcGePoint3d& c1 = rectangle.lowLeft;
        const KcGePoint3d& c2 = rectangle.upRight;
        const std::string file = listedFile(m_oleMap, frameId);
        const KcDbObjectId image = DrawImage(c1.x, c1.y, c2.x - c1.x, c2.y - c1.y, file.c_str(), record.m_pObject,
                                             frame.m_pObject, nullptr);
        // The frame is erased only when its image was made and the frame could be upgraded to
        // write; otherwise both stay.
        if (!image.isNull() && frame.m_pObject->upgradeOpen() == Kcad::eOk)
            frame.m_pObject->erase();
    }
    return true;
}

KcDbObjectId KyOrganizeImageObjects::DrawImage(double x, double y, double width, double height, const char* file,
                                               KcDbBlockTableRecord* record, KcDbEntity* source, const char* key)
{
    // A null or empty file name or a null record yields a null id, and the frame is then kept.
    if (!file || !*file || !record)
        return KcDbObjectId::kNull;
    const KyStringA imageName = KyT::AnalyzeFileName(file, true);
    // Without an explicit key, the name part of the file becomes the dictionary key.
    const KyStringA dictionaryKey = key ? KyStringA(key) : KyT::AnalyzeFileName(file, false);
    if (dictionaryKey.empty())
        return KcDbObjectId::kNull;
    const KyInIData* settings = KyInIData::Instance();
    // The file path is handed to the definition only when the settings exist and their oleBase64
    // flag is set.
    const bool embed = settings && settings->oleBase64;
    // The record's own drawing: a definition elsewhere would leave the image
    // pointing into another database.
    const KcDbObjectId definition =
        KrxDbgUtils::addImageDefine(imageName, dictionaryKey.c_str(), record->database(), embed ? file : nullptr);
    if (definition.isNull())
        return KcDbObjectId::kNull;

    auto* image = new KcDbRasterImage();
    // Origin at (x, y, 0), with the u vector spanning the width along x and the v vector spanning
    // the height along y.
    image->setOrientation(KcGePoint3d(x, y, 0.0), KcGeVector3d(width, 0.0, 0.0), KcGeVector3d(0.0, height, 0.0));
    image->setImageDefId(definition);
    image->setDisplayOpt(kImageShown, true);
    image->setDisplayOpt(kImageShownWhenUnaligned, true);
    if (source) {
        image->setLayer(source->layerId());
        image->setVisibility(source->visibility());
    }
    KcDbObjectId id;
    // The record has not taken the image when the append fails, so it is deleted here.
    if (record->appendAcDbEntity(id, image) != Kcad::eOk) {
        delete image;
        return KcDbObjectId::kNull;
    }
    // The draw order is applied only once the image has been appended to the record.
    if (source)
        image->SetDrawOrder(source->DrawOrder());
    image->close();
    return id;
}

void KyOrganizeImageObjects::InitMd5()
{
    // Computed once; later calls keep the first digest.
    if (!m_md5.empty())
        return;
    m_md5 = KyFileMd5Manager::Instance()->getFileMd5(m_path.c_str());
    // The digest plus the drawing's extension, such as the digest followed by ".dwg".
    m_md5FileName = m_md5 + "." + KyT::GetFileExtName(KyT::AnalyzeFileName(m_path, true));
}

bool KyOrganizeImageObjects::CreateSavePath()
{
    if (!m_savePath.empty())
        return true;
    // Without a folder in the drawing path there is nowhere to create the save folder.
    if (m_folder.empty())
        return false;
    InitMd5();
    const KyStringA folder = m_folder + "/" + m_md5;
    // The folder is created only when missing; a failed creation is logged and leaves m_savePath
    // empty, so a later call tries again.
    if (!KyT::CheckFolderExist(folder) && !KyT::createDir(folder.c_str())) {
        KyT::Bug("kytip:createDir failed");
        return false;
    }
    m_savePath = folder;
    return true;
}

KyStringA KyOrganizeImageObjects::getImageFile(const KyStringA& path)
{
    if (KyT::isFileExist(path))
        return path;
    // A missing file is looked for by its file name in the drawing's folder; an empty string is
    // returned when neither path exists.
    const KyStringA beside(KyStringUtils::Format("%s//%s", m_folder.c_str(), KyT::AnalyzeFileName(path, true).c_str()));
    return KyT::isFileExist(beside) ? beside : KyStringA();
}
