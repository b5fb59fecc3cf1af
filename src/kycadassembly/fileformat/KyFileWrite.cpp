/*
 * Saves a whole database to a stream. Do makes the writer current in the shared KyFileContext,
 * installs its key hook on the stream, and writes the head and preview. writeSections then writes
 * the seven symbol tables through forEachSymbolTable, the named objects dictionary, the block
 * table records and the system variables, calling makeCurrent before each. Record writers report
 * their sizes through addIndexEntry, and Do ends with the trailer holding that index and
 * m_progressCount. The destructor clears the context if this writer is still current.
 */
#include "fileformat/KyFileWrite.h"

#include <new>
#include <type_traits>

#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbDictionary.h"
#include "KcDbDimStyleTable.h"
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
#include "KyArxScopeGuards.h"
#include "KyDrawingUsageLists.h"
#include "KyFileOpt.h"
#include "KyNumeric.h"
#include "fileformat/KyFileBlockTableRecord.h"
#include "fileformat/KyFileContext.h"
#include "fileformat/KyFileDictionary.h"
#include "fileformat/KyFileHead.h"
#include "fileformat/KyFileSymbolTable.h"
#include "fileformat/KyFileSystemVariable.h"
#include "fileformat/KyStream.h"

namespace
{
constexpr double kLeastViewSize = 0.001;

double viewSize(double size)
{
    // A width or height that IsZero counts as zero within kLeastViewSize is raised to it: 0 gives
    // 0.001, while 12.5 stays 12.5.
    return KyT::IsZero(size, kLeastViewSize) ? kLeastViewSize : size;
}

// Writes each symbol table of the database; the "*Active" viewport record
// takes the current view just before the viewports are written.
struct TableWriter
{
    KyFileWrite* writer;

    template <class Table, class Record, class Section>
    Kcad::ErrorStatus table(Kcad::ErrorStatus cannotOpen)
    {
        // Only the viewport section syncs the active view, and it does so before makeCurrent, so
        // the writer is current again when the table is opened.
        if (std::is_same<Section, KyFileViewportTable>::value)
            writer->syncActiveView();
        writer->makeCurrent();
        Table* table = nullptr;
        if (writer->database()->getSymbolTable(table, KcDb::kForRead) != Kcad::eOk || !table)
            return cannotOpen;
        // Record::desc() is the record class the section expects; the table is closed whether or
        // not the write succeeded.
        const Kcad::ErrorStatus status = Section(table, Record::desc()).write();
        table->close();
        return status;
    }
};

// Puts the stream's previous write-key hook back when the save ends.
class InstalledKeys
{
public:
    InstalledKeys(KyFileWriteKeys& keys, KyStream& stream) : m_stream(stream) { keys.install(stream); }
    // The destructor clears the stream's write-key function, ending the hook that install put in
    // place.
    ~InstalledKeys() { m_stream.setWriteKeyFunction(nullptr); }
    InstalledKeys(const InstalledKeys&) = delete;
    InstalledKeys& operator=(const InstalledKeys&) = delete;

private:
    KyStream& m_stream;
};
} // namespace

KyFileWrite::KyFileWrite(KyStream* stream, KcDbDatabase* database) : m_stream(stream), m_database(database) {}

KyFileWrite::~KyFileWrite()
{
    // Nothing of a finished save stays current: no stream or database that
    // may be gone.
    KyFileContext& context = KyFileContext::current();
    // Only a context this writer set is reset; one that another writer or a reader made current is
    // left alone.
    if (context.writer == this)
        context = KyFileContext();
}

void KyFileWrite::makeCurrent()
{
    KyFileContext& context = KyFileContext::current();
    context.stream = m_stream;
    context.writer = this;
    context.recordWriter = this;
    context.database = m_database;
    // A null database also gives a null databaseImp.
    context.databaseImp = m_database ? m_database->getImpDatabase() : nullptr;
    // The reader fields are cleared so code working through the context sees only a save.
    context.reader = nullptr;
    context.recordReader = nullptr;
    context.level = KyFileContext::kCurrentLevel;
}

void KyFileWrite::makeCurrentAgain()
{
    // Does nothing when no writer is current.
    if (KyFileWrite* writer = KyFileContext::current().writer)
        writer->makeCurrent();
}

void KyFileWrite::reserveForRecords()
{
    // Every record with an id carries a handle of the database, so the
    // handle seed bounds their number; the bound of a drawing read from a
    // file with a far handle is capped, and a reservation refused is only
    // growth later.
    constexpr uint64_t kMostReserved = uint64_t(1) << 22;
    uint64_t seed = 0;
    m_database->getImpDatabase()->GetCurrentMaxHandle(seed);
    // A seed of 10000 reserves 10000 entries in both m_index and m_keys, while a seed of 2^40
    // reserves 4194304.
    const size_t expected = size_t(seed < kMostReserved ? seed : kMostReserved);
    // A bad_alloc from either reserve is swallowed, and the vectors then grow as entries come.
    try {
        m_index.reserve(expected);
        m_keys.reserve(expected);
    } catch (const std::bad_alloc&) {
    }
}

// Entries keep call order, which becomes their order in the trailer's index; the key is cut to 32
// bits to fit KyFileSaveIndexEntry.
void KyFileWrite::addIndexEntry(int64_t key, int32_t length)
{
    // The keys are this writer's own numbers, fewer than the body's bytes.
    m_index.push_back(KyFileSaveIndexEntry{length, uint32_t(key)});
}

Kcad::ErrorStatus KyFileWrite::writeDictionaryBody(const KcDbDictionary* dictionary)
{
    // const_cast because KyFileDictionary takes a non-const pointer.
    return KyFileDictionary(const_cast<KcDbDictionary*>(dictionary)).write();
}

Kcad::ErrorStatus KyFileWrite::Do(const void* previewData, uint32_t previewSize, int32_t contentHash,
                                  const KcDbExtents* extents, bool, void*, bool writeFonts, bool writeImages,
                                  bool writeXrefs, const char* paramText)
{
    // Checked before the context is touched or anything is written.
    if (!m_stream || !m_database)
        return Kcad::eInvalidInput;
    // Reset so a second Do on the same writer starts with an empty index and a zero progress
    // total.
    m_progressCount = 0;
    m_index.clear();
    reserveForRecords();
    // The three guards last for the whole save and end on any return, like the key hook below.
    CDisableAssertRead noReadAssert;
    CDisableAssertWrite noWriteAssert;
    CDisableCloseOption noCloseEvents;
    makeCurrent();
    // Installed after makeCurrent and before the head, so every key written in the body goes
    // through m_keys.
    InstalledKeys installed(m_keys, *m_stream);

    KyFileHead head;
    head.init(KyFileHead::kVersion, KyFileHead::kSubVersion, KyFileHead::kNotCompressed, false,
              KyFileOpt::GetVersionString(), contentHash);
    // Fonts, images (by name and embedded as base64) and external references are listed in the
    // head only when asked for; paramText is added only when not null.
    if (writeFonts) {
        std::vector<KyStringA> fonts;
        Ky::GetTheFontUsed(m_database, fonts);
        head.addFonts(fonts);
    }
    if (writeImages) {
        std::vector<KyStringA> images;
        Ky::GetTheImageUsed(m_database, images, true);
        head.addImages(images);
        std::vector<KyStringA> embedded;
        Ky::GetTheImageBase64Used(m_database, embedded);
        head.addBase64Images(embedded);
    }
    if (writeXrefs) {
        std::vector<KyStringA> xrefs;
        Ky::GetTheFromExternalReferenceUsed(m_database, xrefs);
        head.addXrefs(xrefs);
    }
    if (paramText)
        head.addParam(paramText);
    // Each step runs only after the previous one succeeded; the trailer is written only when the
    // head, preview and all sections are out.
    Kcad::ErrorStatus status = head.write(extents, nullptr, nullptr);
    if (status == Kcad::eOk)
        status = KyFileHead::writePreview(previewData, previewSize, nullptr, m_stream);
    if (status == Kcad::eOk)
        status = writeSections();
    if (status != Kcad::eOk)
        return status;
    // m_progressCount, reset above, is written as the trailer's progress total.
    return KyFileTrailer::write(*m_stream, m_index.data(), m_index.size(), m_progressCount);
}

Kcad::ErrorStatus KyFileWrite::writeSections()
{
    TableWriter tables{this};
    // The tables come first, in forEachSymbolTable's order, and the first failing table stops the
    // save.
    Kcad::ErrorStatus status = forEachSymbolTable(tables);
    if (status != Kcad::eOk)
        return status;

    makeCurrent();
    {
        KcDbDictionary* named = nullptr;
        if (m_database->getNamedObjectsDictionary(named, KcDb::kForRead) != Kcad::eOk || !named)
            return Kcad::eKyWebNamedObjects;
        status = KyFileDictionary(named).write();
        named->close();
        if (status != Kcad::eOk)
            return status;
    }
    makeCurrent();
    // Block table records follow the dictionary, and the system variables end the body.
    status = KyFileBlockTableRecord().write();
    if (status != Kcad::eOk)
        return status;
    makeCurrent();
    return KyFileSystemVariable().write();
}

void KyFileWrite::syncActiveView()
{
    // The source view is model space's active viewport, falling back to the database's current
    // viewport when that id is null.
    KcDbObjectId sourceId = KcDbLayoutImp::GetActiveViewportId(m_database->modelSpaceLayoutId());
    if (sourceId.isNull())
        sourceId = m_database->getCurrentViewportId();
    KcDbObjectId activeId;
    {
        KcDbViewportTable* table = nullptr;
        if (m_database->getSymbolTable(table, KcDb::kForRead) != Kcad::eOk || !table)
            return;
        const Kcad::ErrorStatus found = table->getAt("*Active", activeId);
        table->close();
        // Nothing is done without an "*Active" record or when that record already is the source.
        if (found != Kcad::eOk || activeId == sourceId)
            return;
    }
    KcDbObjectPointer<KcDbViewportTableRecord> active(activeId, KcDb::kForWrite);
    // A record that cannot be opened for write, or that is a 3D viewport, is left as it is.
    if (active.m_openStatus != Kcad::eOk || Ky3d::KcDbViewportRecordCamera::is3DViewport(active.m_pObject))
        return;
    KcDbObjectPointer<KcDbViewportTableRecord> source(sourceId, KcDb::kForRead);
    if (source.m_openStatus != Kcad::eOk)
        return;
    const KcDbViewportTableRecord* view = source.m_pObject;
    const KcGePoint2d centre = view->centerPoint();
    KcDbViewportTableRecord* target = active.m_pObject;
    // Width and height go through viewSize so a zero-size view does not come out as zero; the
    // centre comes from calcCenterPoint given the source's 2D centre at z 0.
    target->setWidth(viewSize(view->width()));
    target->setHeight(viewSize(view->height()));
    target->setCenterPoint(
        Ky3d::KcDbViewportRecordCamera::calcCenterPoint(view, KcGePoint3d(centre.x, centre.y, 0.0)));
    // Twist, direction, elevation and target are copied unchanged.
    target->setViewTwist(view->viewTwist());
    target->setViewDirection(view->viewDirection());
    target->setElevation(view->elevation());
    target->setTarget(view->target());
}
