// The reader of a plain kyweb body (KyFileRead) and its record-scoped
// replacement scopes (KyFileReadTempRelpaceId, CDoKyFileReadTempRelpaceId).
// Do reads the inner head and the trailer's index, then the sections in body
// order (symbol tables, named objects, block records, system variables) with
// display updates, undo recording and open/close checks switched off, then
// resolves what waited (resolvePending), erases the placeholders of unknown
// records and restores the view.
// Invariants: references are fixed only after every section is read, through
// the one key map; an object's references are replaced by writing its fields
// out and reading them back with the new ids (replaceReferences), and when
// they are not as many as its references all become null. The reader makes
// itself the format context's reader again before each section, since a
// section may read through another object. It owns the chains it queued and
// frees those not handed on. One read at a time per process.
#include "fileformat/KyFileRead.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>

#include "KcArray.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordImp.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbDictionary.h"
#include "KcDbDimStyleTable.h"
#include "KcDbEntity.h"
#include "KcDbExtents.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLayout.h"
#include "KcDbLinetypeTable.h"
#include "KcDbLinetypeTableRecord.h"
#include "KcDbObjectPointer.h"
#include "KcDbRegAppTable.h"
#include "KcDbTextStyleTable.h"
#include "KcDbTextStyleTableRecord.h"
#include "KcDbViewportRecordCamera.h"
#include "KcDbViewportTable.h"
#include "KcDbViewportTableRecord.h"
#include "KcDbXrecord.h"
#include "KyArxScopeGuards.h"
#include "KyDabebaseSystemVariable.h"
#include "KyDatabaseBound.h"
#include "KyFileRelpaceIdFilter.h"
#include "KyIdListDirectObject.h"
#include "KyNumeric.h"
#include "KyResbufList.h"
#include "KyUndo.h"
#include "fileformat/KyFileBlockTableRecord.h"
#include "fileformat/KyFileContext.h"
#include "fileformat/KyFileDictionary.h"
#include "fileformat/KyFileHead.h"
#include "fileformat/KyFileResbufObject.h"
#include "fileformat/KyFileSymbolTable.h"
#include "fileformat/KyFileSystemVariable.h"
#include "fileformat/KyFileTrailer.h"
#include "fileformat/KyStream.h"

namespace
{
constexpr int kNewestVersion = 6;
constexpr int kNewestSubVersion = 2;
// A view narrower than this gets this size.
constexpr double kLeastViewSize = 0.001;

double viewSize(double size)
{
    return KyT::IsZero(size, kLeastViewSize) ? kLeastViewSize : size;
}

// Reads each symbol table of the database into itself.
struct TableReader
{
    KcDbDatabase* database;

    template <class Table, class Record, class Section>
    Kcad::ErrorStatus table(Kcad::ErrorStatus cannotOpen)
    {
        Table* table = nullptr;
        if (database->getSymbolTable(table, KcDb::kForWrite) != Kcad::eOk || !table)
            return cannotOpen;
        const Kcad::ErrorStatus status = Section(table, Record::desc()).read();
        table->close();
        return status;
    }
};

KcArray<KcDbObjectId> asArray(const std::vector<KcDbObjectId>& ids)
{
    KcArray<KcDbObjectId> array;
    for (const KcDbObjectId& id : ids)
        array.append(id);
    return array;
}

// Writes the object's fields out, gives their references `ids` in order and
// reads them back: eOk; eInvalidInput, changing nothing, when its references
// and the ids are not as many; the status of writing or reading the fields
// when that fails. An object that cannot be had is left alone: eOk.
Kcad::ErrorStatus replaceReferences(const KcDbObjectId& id, const std::vector<KcDbObjectId>& ids, int level)
{
    KyIdListDirectWriteObject direct(id);
    KcDbObject* object = direct.object();
    if (!object)
        return Kcad::eOk;
    KyFileRelpaceIdFilter filer{KcDb::KcDbKyEntityFileVersion(level)};
    const Kcad::ErrorStatus status = object->dwgOut(&filer);
    if (status != Kcad::eOk)
        return status;
    if (!filer.replaceId(asArray(ids)))
        return Kcad::eInvalidInput;
    filer.seek(0, 0);
    return object->dwgIn(&filer);
}

// Gives every reference of the object's fields the null id; the statuses as
// replaceReferences.
Kcad::ErrorStatus clearReferences(const KcDbObjectId& id, int level)
{
    size_t count = 0;
    {
        KyIdListDirectReadObject direct(id);
        if (!direct.object())
            return Kcad::eOk;
        KyFileRelpaceIdFilter filer{KcDb::KcDbKyEntityFileVersion(level)};
        const Kcad::ErrorStatus status = direct.object()->dwgOut(&filer);
        if (status != Kcad::eOk)
            return status;
        KcDbObjectId reference;
        while (filer.getNextDeepCloneObject(reference))
            ++count;
    }
    return replaceReferences(id, std::vector<KcDbObjectId>(count), level);
}

// Gives the chain's references the ids of its keys; false when they do not
// fit the chain.
bool resolveChain(const KyFileRead& reader, KyFilePendingChain& chain)
{
    std::vector<KcDbObjectId> ids;
    ids.reserve(chain.keys.size());
    for (int64_t key : chain.keys)
        ids.push_back(reader.idOfKey(key));
    return KyFileResbufObject::replaceIds(chain.chain, ids);
}
} // namespace

KyFileRead::KyFileRead(KyStream* stream, KcDbDatabase* database, KyFileProgress* progress, void*)
    : m_progress(progress), m_stream(stream), m_database(database)
{
}

KyFileRead::~KyFileRead()
{
    if (m_stream)
        m_stream->setKeyIdFunction(nullptr);
    // Nothing of a finished read stays current: no stream or database that
    // may be gone, and the current level, as before any read.
    KyFileContext& context = KyFileContext::current();
    if (context.reader == this)
        context = KyFileContext();
    for (auto& pending : m_pendingXrecordData)
        Ky::kcutRelRb(pending.second.chain);
    Ky::kcutRelRb(m_sysVarExData.chain);
}

void KyFileRead::makeCurrent()
{
    KyFileContext& context = KyFileContext::current();
    context.stream = m_stream;
    context.database = m_database;
    context.databaseImp = m_database ? m_database->getImpDatabase() : nullptr;
    context.reader = this;
    context.writer = nullptr;
    context.recordReader = this;
    context.recordWriter = nullptr;
    context.level = m_level;
}

KyFileRead& KyFileRead::current()
{
    return *KyFileContext::current().reader;
}

KcDbObjectId KyFileRead::idIn(const KeyTable& table, int64_t key)
{
    const auto found = table.find(key);
    return found == table.end() ? KcDbObjectId() : found->second;
}

int32_t KyFileRead::recordLength(int64_t key, int32_t fallback) const
{
    // The last entry with the key is the one that counts.
    const KyFileIndexEntry* begin = m_recordLengths.begin();
    const auto after = std::upper_bound(begin, m_recordLengths.end(), key,
                                        [](int64_t k, const KyFileIndexEntry& entry) { return k < entry.key; });
    if (after == begin || (after - 1)->key != key)
        return fallback;
    return (after - 1)->length;
}

void KyFileRead::addPendingKeyIds(const KcDbObjectId& id, std::vector<int64_t> keys)
{
    if (m_tempScope)
        m_tempScope->add(id, std::move(keys));
    else
        m_pendingKeyIds.emplace_back(id, std::move(keys));
}

void KyFileRead::addPendingHandleIds(const KcDbObjectId& id, std::vector<KcDbHandle> handles)
{
    m_pendingHandleIds.emplace_back(id, std::move(handles));
}

void KyFileRead::addPendingIdList(const KcDbObjectId& id, std::vector<int64_t> keys)
{
    if (!id.isNull())
        m_pendingIdLists.emplace_back(id, std::move(keys));
}

void KyFileRead::addPendingExData(const KcDbObjectId& id, KyFilePendingExData exData)
{
    m_pendingExData.emplace_back(id, std::move(exData));
}

void KyFileRead::addPendingXrecordData(const KcDbObjectId& id, KyFilePendingChain data)
{
    m_pendingXrecordData.emplace_back(id, std::move(data));
}

void KyFileRead::addEraseObject(const KcDbObjectId& id)
{
    m_eraseObjects.push_back(id);
}

void KyFileRead::setSysVarKeys(const std::vector<int64_t>& keys)
{
    m_sysVarKeys = keys;
}

void KyFileRead::setSysVarExData(KyFilePendingChain data)
{
    Ky::kcutRelRb(m_sysVarExData.chain);
    m_sysVarExData = std::move(data);
}

Kcad::ErrorStatus KyFileRead::readDictionaryBody(KcDbDictionary* dictionary)
{
    return KyFileDictionary(dictionary).read(nullptr, nullptr);
}

Kcad::ErrorStatus KyFileRead::Do()
{
    if (!m_stream || !m_database)
        return Kcad::eInvalidInput;
    makeCurrent();
    m_keys.install(*m_stream);
    std::unique_ptr<KcDbExtents> extents;
    Kcad::ErrorStatus status = readHead(extents);
    if (status != Kcad::eOk)
        return status;
    if (KyFileTrailer::readProgressTotal(*m_stream, m_progressTotal) != Kcad::eOk ||
        KyFileTrailer::readIndex(*m_stream, m_recordLengths) != Kcad::eOk)
        return Kcad::eMemoryFilerExhausted;
    {
        // A body this engine wrote lists its records nearly always in key
        // order already.
        const auto byKey = [](const KyFileIndexEntry& a, const KyFileIndexEntry& b) { return a.key < b.key; };
        KyFileIndexEntry* first = m_recordLengths.data();
        KyFileIndexEntry* last = first + m_recordLengths.size();
        if (!std::is_sorted(first, last, byKey))
            std::stable_sort(first, last, byKey);
    }
    // A body this engine wrote numbers its records 1, 2, ...: their keys
    // fit a table as long as the index.
    m_keys.expectKeys(m_recordLengths.size());

    KcDbDatabaseImp* imp = m_database->getImpDatabase();
    CNoAutoUpdateGraphicsManager noDisplayUpdate(m_database);
    CNoRecordUndoManager noUndo(imp->UndoController());
    CTempDisableKcDbAbstractViewTableRecordCloseEvent noViewEvents;
    CDisableAssertWrite noWriteAssert;
    CDisableCloseOption noCloseEvents;
    CDisableAssertRead noReadAssert;
    CDisableSetDefValForAddObject noDefaults;

    status = readSections();
    if (status != Kcad::eOk)
        return status;
    resolvePending();
    if (m_resolveStatus != Kcad::eOk)
        return m_resolveStatus;
    eraseObjects();
    restoreView();
    setSpaceExtents(extents.get());
    return Kcad::eOk;
}

Kcad::ErrorStatus KyFileRead::readHead(std::unique_ptr<KcDbExtents>& extents)
{
    KyFileHead head;
    int version = 0;
    int subVersion = 0;
    int level = 0;
    uint64_t maxHandle = 0;
    bool floatCoordinates = false;
    bool twoDimensional = false;
    Kcad::ErrorStatus status = head.read(version, subVersion, maxHandle, level, floatCoordinates, twoDimensional,
                                         extents, nullptr, m_stream);
    if (status != Kcad::eOk)
        return status;
    m_stream->setOptions(floatCoordinates, twoDimensional);
    // Level 2 wrote nothing that level 1 did not.
    m_level = level == 2 ? 1 : level;
    m_newerLevel = m_level > KyFileContext::kCurrentLevel;
    KyFileContext::current().level = m_level;
    if (version < 1 || version > kNewestVersion)
        return Kcad::eKyWebBadVersion;
    if (subVersion < 1 || subVersion > kNewestSubVersion)
        return Kcad::eKyWebBadSubVersion;
    m_version = version;
    if (maxHandle == 0)
        return Kcad::eKyWebNoMaxHandle;
    status = KyFileHead::readPreview(nullptr, m_stream);
    if (status != Kcad::eOk)
        return status;
    m_database->getImpDatabase()->SetCurrentMaxHandle(maxHandle);
    m_nextHandle = KcDbHandle(maxHandle + 1);
    return Kcad::eOk;
}

Kcad::ErrorStatus KyFileRead::readSections()
{
    TableReader tables{m_database};
    Kcad::ErrorStatus status = forEachSymbolTable(tables);
    if (status != Kcad::eOk)
        return status;

    makeCurrent();
    KcDbDictionary* named = nullptr;
    if (m_database->getNamedObjectsDictionary(named, KcDb::kForWrite) != Kcad::eOk || !named)
        return Kcad::eKyWebNamedObjects;
    status = KyFileDictionary(named).read(nullptr, nullptr);
    named->close();
    if (status != Kcad::eOk)
        return status;

    makeCurrent();
    status = KyFileBlockTableRecord().read();
    if (status != Kcad::eOk)
        return status;
    makeCurrent();
    return KyFileSystemVariable().read();
}

std::vector<KcDbObjectId> KyFileRead::idsOfKeys(const std::vector<int64_t>& keys) const
{
    std::vector<KcDbObjectId> ids;
    ids.reserve(keys.size());
    for (int64_t key : keys)
        ids.push_back(m_keys.idOf(key));
    return ids;
}

void KyFileRead::resolvePending()
{
    fixIdLists();
    fixKeyIds(m_pendingKeyIds);
    fixHandleIds();
    fixExData();
    fixXrecordData();
    fixSysVarIds();
    fixSysVarExData();
}

void KyFileRead::fixIdLists()
{
    for (const auto& pending : m_pendingIdLists) {
        const std::vector<KcDbObjectId> ids = idsOfKeys(pending.second);
        std::list<KcDbObjectId> list(ids.begin(), ids.end());
        KyIdListDirectWriteObject direct(pending.first);
        if (KcDbEntity* entity = KcDbEntity::cast(direct.object()))
            entity->SetInnerFileListId(&list);
    }
    m_pendingIdLists.clear();
}

void KyFileRead::resolveReferences(const KcDbObjectId& id, const std::vector<KcDbObjectId>& ids)
{
    // The object was read with placeholders for its references: when the
    // ids do not fit them, none of them is kept.
    Kcad::ErrorStatus status = replaceReferences(id, ids, m_level);
    if (status == Kcad::eInvalidInput)
        status = clearReferences(id, m_level);
    if (m_resolveStatus == Kcad::eOk)
        m_resolveStatus = status;
}

void KyFileRead::fixKeyIds(KeyReferences& references)
{
    for (const auto& pending : references)
        resolveReferences(pending.first, idsOfKeys(pending.second));
    references.clear();
}

void KyFileRead::fixHandleIds()
{
    for (const auto& pending : m_pendingHandleIds) {
        std::vector<KcDbObjectId> ids;
        ids.reserve(pending.second.size());
        for (const KcDbHandle& handle : pending.second) {
            KcDbObjectId id;
            if (handle.isNull() || m_database->getAcDbObjectId(id, false, handle) != Kcad::eOk)
                id = KcDbObjectId();
            ids.push_back(id);
        }
        resolveReferences(pending.first, ids);
    }
    m_pendingHandleIds.clear();
}

void KyFileRead::fixExData()
{
    for (auto& pending : m_pendingExData) {
        KyXdataMap xdata;
        for (auto& entry : pending.second.chains()) {
            if (resolveChain(*this, entry.second)) {
                xdata[entry.first] = entry.second.chain;
                entry.second.chain = nullptr;
            }
        }
        KyIdListDirectWriteObject direct(pending.first);
        if (direct.object()) {
            direct.object()->SetInnerExData(&xdata);
        } else {
            for (auto& entry : xdata)
                Ky::kcutRelRb(entry.second);
        }
    }
    m_pendingExData.clear();
}

void KyFileRead::fixXrecordData()
{
    for (auto& pending : m_pendingXrecordData) {
        if (!resolveChain(*this, pending.second))
            continue;
        KyIdListDirectWriteObject direct(pending.first);
        if (KcDbXrecord* xrecord = KcDbXrecord::cast(direct.object())) {
            xrecord->SetInnerData(pending.second.chain);
            pending.second.chain = nullptr;
        }
    }
    for (auto& pending : m_pendingXrecordData)
        Ky::kcutRelRb(pending.second.chain);
    m_pendingXrecordData.clear();
}

void KyFileRead::fixSysVarIds()
{
    if (m_sysVarKeys.empty())
        return;
    KyDabebaseSystemVariable* variables = m_database->getImpDatabase()->SysVar();
    KyFileRelpaceIdFilter filer{KcDb::KcDbKyEntityFileVersion(m_level)};
    variables->dwgOutFields(&filer);
    if (filer.replaceId(asArray(idsOfKeys(m_sysVarKeys)))) {
        filer.seek(0, 0);
        variables->dwgInFields(&filer);
    }
    m_sysVarKeys.clear();
}

void KyFileRead::fixSysVarExData()
{
    if (!m_sysVarExData.chain)
        return;
    if (resolveChain(*this, m_sysVarExData))
        m_database->getImpDatabase()->SysVar()->SetInnerExData(m_sysVarExData.chain);
    Ky::kcutRelRb(m_sysVarExData.chain);
    m_sysVarExData = KyFilePendingChain();
}

void KyFileRead::eraseObjects()
{
    for (const KcDbObjectId& id : m_eraseObjects) {
        KcDbObjectPointer<KcDbObject> object(id, KcDb::kForWrite);
        if (object.m_openStatus == Kcad::eOk)
            object.m_pObject->erase(true);
    }
    m_eraseObjects.clear();
}

void KyFileRead::restoreView()
{
    KcDbObjectId blockId;
    {
        KcDbObjectPointer<KcDbLayout> layout(m_database->getImpDatabase()->SysVar()->GetCurLayoutId(),
                                             KcDb::kForRead);
        if (layout.m_openStatus == Kcad::eOk)
            blockId = layout.m_pObject->getBlockTableRecordId();
    }
    KcDbObjectId activeId;
    {
        KcDbViewportTable* table = nullptr;
        if (m_database->getSymbolTable(table, KcDb::kForRead) != Kcad::eOk || !table)
            return;
        if (table->getAt("*Active", activeId) != Kcad::eOk)
            activeId = KcDbObjectId();
        table->close();
    }
    const KcDbObjectId currentId = m_database->getCurrentViewportId();
    // Only an "*Active" record of the file holds the drawing's view; one the
    // database had before the read does not.
    bool activeFromFile = false;
    for (const auto& entry : m_viewportKeys)
        activeFromFile = activeFromFile || (!activeId.isNull() && entry.second == activeId);
    if (activeFromFile) {
        KcDbObjectPointer<KcDbViewportTableRecord> current(currentId, KcDb::kForWrite);
        if (current.m_openStatus != Kcad::eOk)
            return;
        KcDbViewportTableRecord* view = current.m_pObject;
        if (currentId == activeId) {
            // The current view is the file's own record: only a view too
            // small to show anything is widened.
            view->setWidth(viewSize(view->width()));
            view->setHeight(viewSize(view->height()));
            return;
        }
        KcDbObjectPointer<KcDbViewportTableRecord> active(activeId, KcDb::kForRead);
        if (active.m_openStatus != Kcad::eOk)
            return;
        const KcDbViewportTableRecord* saved = active.m_pObject;
        view->setTarget(saved->target());
        view->setViewDirection(saved->viewDirection());
        view->setElevation(saved->elevation());
        view->setViewTwist(saved->viewTwist());
        view->setWidth(viewSize(saved->width()));
        view->setHeight(viewSize(saved->height()));
        const KcGePoint3d centre = Ky3d::KcDbViewportRecordCamera::getTarget(saved);
        view->setCenterPoint(KcGePoint2d(centre.x, centre.y));
        return;
    }
    double minX, minY, minZ, maxX, maxY, maxZ;
    if (!Ky::GetKcDbDatabaseBound(m_database, minX, minY, minZ, maxX, maxY, maxZ, blockId))
        return;
    KcDbObjectPointer<KcDbViewportTableRecord> current(currentId, KcDb::kForWrite);
    if (current.m_openStatus != Kcad::eOk)
        return;
    current.m_pObject->setWidth(viewSize(std::fabs(maxX - minX)));
    current.m_pObject->setHeight(viewSize(std::fabs(maxY - minY)));
    current.m_pObject->setCenterPoint(KcGePoint2d((maxX - minX) * 0.5 + minX, (maxY - minY) * 0.5 + minY));
}

void KyFileRead::setSpaceExtents(const KcDbExtents* extents)
{
    KyIdListDirectReadObject direct(m_database->currentSpaceId());
    if (KcDbBlockTableRecord* space = KcDbBlockTableRecord::cast(direct.object()))
        space->getBlockTableRecordImp()->setExtents(extents);
}

KyFileReadTempRelpaceId::KyFileReadTempRelpaceId(KyFileRead& reader) : m_reader(reader) {}

KyFileReadTempRelpaceId::~KyFileReadTempRelpaceId() = default;

void KyFileReadTempRelpaceId::add(const KcDbObjectId& id, std::vector<int64_t> keys)
{
    m_references.emplace_back(id, std::move(keys));
}

void KyFileReadTempRelpaceId::fixKeyIds()
{
    m_reader.fixKeyIds(m_references);
}

CDoKyFileReadTempRelpaceId::CDoKyFileReadTempRelpaceId(KyFileRead& reader) : m_reader(reader), m_scope(reader)
{
    m_reader.m_tempScope = &m_scope;
}

CDoKyFileReadTempRelpaceId::~CDoKyFileReadTempRelpaceId()
{
    m_reader.m_tempScope = nullptr;
    m_scope.fixKeyIds();
}
