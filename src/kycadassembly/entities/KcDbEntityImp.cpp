// KcDbEntityImp, the fields every entity shares (colour, layer, linetype
// and its scale, visibility, lineweight, normal, text style, draw order):
// their setters, the records by name, clear, and the common record. The
// display state it derives from lives in host/KyEntityDisplayDataControl.cpp,
// the cached extents in KcDbEntityImpExtentsCache.cpp, the foreign-drawing
// records in KcDbEntityImpODDrawing.cpp.
//
// A normal other than exactly +Z is kept in a process-wide table keyed by
// the Imp and guarded by its mutex; a flag bit says whether the entity has
// one there. The record differs by filer: in-memory filers carry the
// layer, linetype and text style ids, file filers do not, and the
// attributes filer (type 10) skips the draw order. Reading stops at the
// first failed field and answers its status; the fields after it keep
// their preset or earlier values. Files and undo rely on the order.
#include "KcDbEntityImp.h"

#include <cmath>
#include <mutex>
#include <unordered_map>

#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordImp.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbDwgFiler.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLinetypeTable.h"
#include "KcDbLinetypeTableRecord.h"
#include "KcDbObjectPointer.h"
#include "KcDbSymbolTableRecord.h"
#include "KcDbTextStyleTableRecord.h"
#include "KyIdList.h"
#include "KyIdListDirectObject.h"
#include "KyUndo.h"
#include "entities/stuODDrawingEntityGLExchangeData.h"

namespace
{
// Frees a heap vector of render records with every record and its arrays.
template <typename Record>
void freeRenderRecords(std::vector<Record*>* records)
{
    if (!records)
        return;
    for (Record* record : *records) {
        if (!record)
            continue;
        delete[] record->points;
        delete[] record->indices;
        delete[] record->linePoints;
        delete record;
    }
    delete records;
}
// The normals of the entities whose normal is not +Z, keyed by their
// implementation object. Never destroyed: entities may outlive the statics.
// thread: any; guarded by its mutex.
struct EntityNormalTable
{
    std::mutex mutex;
    std::unordered_map<const KcDbEntityImp*, KcGeVector3dFloat> normals;
};

EntityNormalTable& entityNormalTable()
{
    static auto* table = new EntityNormalTable();
    return *table;
}

// Exactly +Z as stored: a signed zero or any other bit pattern is kept as given.
bool entityNormalIsPlusZ(const KcGeVector3dFloat& normal)
{
    return normal.x == 0.0f && normal.y == 0.0f && normal.z == 1.0f && !std::signbit(normal.x) &&
           !std::signbit(normal.y);
}

constexpr KcGeVector3dFloat kEntityPlusZ{0.0f, 0.0f, 1.0f};

// Filer type that no filer of the engine makes but callers may pass: the
// common fields without references and without the draw order.
constexpr int32_t kAttributesFiler = 10;

// The id of the record of that exact name in a table of the entity's
// database, looked up for read without erased records; eInvalidInput when
// there is none.
template <class Table>
Kcad::ErrorStatus recordIdByName(KcDbDatabase* database,
                                 Kcad::ErrorStatus (KcDbDatabase::*openTable)(Table*&, KcDb::OpenMode),
                                 const char* name, KcDbObjectId& id)
{
    if (!name || !database)
        return Kcad::eInvalidInput;
    Table* table = nullptr;
    if ((database->*openTable)(table, KcDb::kForRead) != Kcad::eOk || !table)
        return Kcad::eInvalidInput;
    const Kcad::ErrorStatus found = table->getAt(name, id, false);
    table->close();
    return found == Kcad::eOk ? Kcad::eOk : Kcad::eInvalidInput;
}

// The name of the record `id` when it opens for read (erased too) and is a
// `Record`; null otherwise. The record is closed again.
template <class Record>
const char* openedRecordName(const KcDbObjectId& id)
{
    KcDbObject* opened = nullptr;
    if (Ky::kcdbOpenKcDbObject(opened, id, KcDb::kForRead, true) != Kcad::eOk || !opened)
        return nullptr;
    const char* name = nullptr;
    if (const Record* record = Record::cast(opened))
        record->getName(name);
    opened->close();
    return name;
}

// The name of the symbol table record `id`, read in place; "" without one.
KyStringA directRecordName(const KcDbObjectId& id)
{
    KyStringA name;
    KyIdListDirectReadObject reader(id);
    if (const KcDbSymbolTableRecord* record = KcDbSymbolTableRecord::cast(reader.object()))
        record->getName(name);
    return name;
}

// Reads the fields of one record in order until a read fails, and keeps the
// status of that read.
class FieldReader
{
public:
    explicit FieldReader(KcDbDwgFiler* filer) : m_filer(filer) {}

    // Runs `read` unless a read failed before; true when it succeeded.
    template <class Read>
    bool next(Read read)
    {
        if (m_status == Kcad::eOk)
            m_status = read(m_filer);
        return m_status == Kcad::eOk;
    }
    Kcad::ErrorStatus status() const { return m_status; }

private:
    KcDbDwgFiler* m_filer;
    Kcad::ErrorStatus m_status = Kcad::eOk;
};
} // namespace

KcDbEntityImp::KcDbEntityImp(KcDbEntity* entity) : KyEntityDisplayDataControl(entity)
{
    // A new entity has no colour of its own yet (method 9); the channels hold
    // those of index 7 until the current colour is applied.
    m_color.setColorIndex(7);
    m_color.setColorMethod(KcCmColor::kNone);
}

KcDbEntityImp::KcDbEntityImp(const KcDbEntityImp& other) : KyEntityDisplayDataControl(other)
{
    setFlags(kTableNormal, false);
    copyEntityFields(other);
}

KcDbEntityImp& KcDbEntityImp::operator=(const KcDbEntityImp& other)
{
    if (this == &other)
        return *this;
    const bool tableNormal = (flags() & kTableNormal) != 0;
    KyEntityDisplayDataControl::operator=(other);
    setFlags(kTableNormal, tableNormal);
    copyEntityFields(other);
    return *this;
}

void KcDbEntityImp::copyEntityFields(const KcDbEntityImp& other)
{
    m_layerId = other.m_layerId;
    m_linetypeId = other.m_linetypeId;
    m_textStyleId = other.m_textStyleId;
    m_linetypeScale = other.m_linetypeScale;
    m_drawOrder = other.m_drawOrder;
    m_lineWeight = other.m_lineWeight;
    m_color = other.m_color;
    setNormal(other.normal());
}

KcDbEntityImp::~KcDbEntityImp()
{
    if (!(flags() & kTableNormal))
        return;
    EntityNormalTable& table = entityNormalTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.normals.erase(this);
}

KcGeVector3d KcDbEntityImp::normal() const
{
    if (!(flags() & kTableNormal))
        return kEntityPlusZ;
    EntityNormalTable& table = entityNormalTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto found = table.normals.find(this);
    return found != table.normals.end() ? KcGeVector3d(found->second) : KcGeVector3d(kEntityPlusZ);
}

bool KcDbEntityImp::is2d() const
{
    if (!(flags() & kTableNormal))
        return true;
    return KcGeVector3dFloat(normal()).is2d();
}

void KcDbEntityImp::setNormal(const KcGeVector3d& normal)
{
    const KcGeVector3dFloat kept(normal);
    const bool plusZ = entityNormalIsPlusZ(kept);
    if (plusZ && !(flags() & kTableNormal))
        return;
    EntityNormalTable& table = entityNormalTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    if (plusZ)
        table.normals.erase(this);
    else
        table.normals[this] = kept;
    setFlags(kTableNormal, !plusZ);
}

Kcad::ErrorStatus KcDbEntityImp::clear()
{
    publicObject()->erase(true);
    const KcDbObjectId id = objectId();
    KcDbDatabase* db = database();
    if (id.isNull() || !db)
        return Kcad::eNotInDatabase;
    const KyUndo* undo = db->undoController();
    if (undo && undo->IsRecordUndo())
        return Kcad::eInvalidInput;
    if (!ownerId().isNull()) {
        KyIdListDirectReadObject owner(ownerId());
        const KcDbBlockTableRecord* block = KcDbBlockTableRecord::cast(owner.object());
        if (!block || block->getBlockTableRecordImp()->GetIteratorCount() > 0)
            return Kcad::eNotApplicable;
    }
    KyIdList::SetFlags(id, KyIdFlag::kRemoveAtClose, true);
    db->getImpDatabase()->EraseHandle(getAcDbHandle());
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbEntityImp::setColor(const KcCmColor& color, bool)
{
    m_color = color;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbEntityImp::setColorIndex(uint16_t colorIndex, bool)
{
    m_color.setColorIndex(colorIndex);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbEntityImp::setLayer(KcDbObjectId layerId, bool)
{
    m_layerId = layerId;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbEntityImp::setLayer(const char* name, bool)
{
    KcDbObjectId id;
    const Kcad::ErrorStatus status =
        recordIdByName<KcDbLayerTable>(database(), &KcDbDatabase::getLayerTable, name, id);
    if (status == Kcad::eOk)
        m_layerId = id;
    return status;
}

Kcad::ErrorStatus KcDbEntityImp::setLinetype(KcDbObjectId linetypeId, bool)
{
    m_linetypeId = linetypeId;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbEntityImp::setLinetype(const char* name, bool)
{
    KcDbObjectId id;
    const Kcad::ErrorStatus status =
        recordIdByName<KcDbLinetypeTable>(database(), &KcDbDatabase::getLinetypeTable, name, id);
    if (status == Kcad::eOk)
        m_linetypeId = id;
    return status;
}

Kcad::ErrorStatus KcDbEntityImp::setLinetypeScale(double scale, bool)
{
    m_linetypeScale = float(scale);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbEntityImp::setVisibility(KcDb::Visibility visibility, bool)
{
    seInVisibility(visibility == KcDb::kInvisible);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbEntityImp::setLineWeight(KcDb::LineWeight weight, bool)
{
    m_lineWeight = int16_t(uint16_t(uint32_t(weight) & 0xFFFFu));
    return Kcad::eOk;
}

void KcDbEntityImp::internalSetOpenGLData(void* records)
{
    clearODDrawingOpenGLDataImpHelp(static_cast<KyODDrawingRecords*>(records));
}

void KcDbEntityImp::internalSetOpenSimplifyData2d(KyODDrawingSimplifiedRecords* records)
{
    clearODDrawingOpenGLSimplifyData2dHelp(records);
}

void KcDbEntityImp::convertToSimplifyData2d() {}

void KcDbEntityImp::clearODDrawingOpenGLData() {}

KyODDrawingRecords* KcDbEntityImp::getInternalOpenGLData() const
{
    return nullptr;
}

KyODDrawingSimplifiedRecords* KcDbEntityImp::getInternalOpenGLSimplifyData2d() const
{
    return nullptr;
}

void KcDbEntityImp::clearODDrawingOpenGLDataImpHelp(KyODDrawingRecords* records)
{
    freeRenderRecords(records);
}

void KcDbEntityImp::clearODDrawingOpenGLSimplifyData2dHelp(KyODDrawingSimplifiedRecords* records)
{
    freeRenderRecords(records);
}

const char* KcDbEntityImp::layer() const
{
    return openedRecordName<KcDbLayerTableRecord>(m_layerId);
}

const char* KcDbEntityImp::linetype() const
{
    return openedRecordName<KcDbLinetypeTableRecord>(m_linetypeId);
}

KyStringA KcDbEntityImp::linetypeEx() const
{
    return directRecordName(m_linetypeId);
}

KyStringA KcDbEntityImp::textStyleEx() const
{
    return directRecordName(m_textStyleId);
}

Kcad::ErrorStatus KcDbEntityImp::dwgOutFields(KcDbDwgFiler* filer) const
{
    const int32_t type = filer->filerType();
    const bool inMemory = type != KcDb::kFileFiler && type != kAttributesFiler;
    const bool newerFile = filer->getEntityFileVersion() >= KcDb::kKyEntityFileVersion11;

    filer->writeColor(m_color);
    if (inMemory) {
        filer->writeHardPointerId(m_layerId);
        filer->writeHardPointerId(m_linetypeId);
    }
    filer->writeReal(m_linetypeScale);
    filer->writeLong(visibility() == KcDb::kInvisible ? 1 : 0);
    filer->writeLong(m_lineWeight);
    filer->writeVector3d(normal());
    if (inMemory)
        filer->writeHardPointerId(m_textStyleId);
    if (type == kAttributesFiler) {
        filer->writeUInt8(m_color.getN());
        return Kcad::eOk;
    }
    filer->writeLong(m_drawOrder);
    if (inMemory) {
        filer->writeUInt8(m_color.getN());
    } else if (newerFile) {
        filer->writeUInt8(m_color.getN());
        // An empty list of extension blocks.
        filer->writeUInt8(0);
    }
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbEntityImp::dwgInFields(KcDbDwgFiler* filer)
{
    const int32_t type = filer->filerType();
    const bool inMemory = type != KcDb::kFileFiler && type != kAttributesFiler;
    const bool newerFile = filer->getEntityFileVersion() >= KcDb::kKyEntityFileVersion11;

    // What a record that ends early leaves: these three their presets, the
    // colour and the rest of the fields what they held.
    m_linetypeScale = 1.0f;
    const bool readsN = type != KcDb::kFileFiler || newerFile;
    if (readsN)
        m_color.setN(0xFF);

    FieldReader reader(filer);
    reader.next([this](KcDbDwgFiler* f) { return f->readColor(m_color); });
    if (inMemory) {
        KcDbHardPointerId layer;
        KcDbHardPointerId linetype;
        if (reader.next([&](KcDbDwgFiler* f) { return f->readHardPointerId(&layer); }))
            m_layerId = layer;
        if (reader.next([&](KcDbDwgFiler* f) { return f->readHardPointerId(&linetype); }))
            m_linetypeId = linetype;
    }
    double scale = 1.0;
    if (reader.next([&](KcDbDwgFiler* f) { return f->readReal(&scale); }))
        m_linetypeScale = float(scale);
    int32_t invisible = 0;
    if (reader.next([&](KcDbDwgFiler* f) { return f->readLong(&invisible); }))
        seInVisibility(invisible == 1);
    int32_t weight = 0;
    if (reader.next([&](KcDbDwgFiler* f) { return f->readLong(&weight); }))
        m_lineWeight = int16_t(uint16_t(uint32_t(weight) & 0xFFFFu));
    // (0, 0, 0) when the record ends before it.
    KcGeVector3d normal(0.0, 0.0, 0.0);
    if (!reader.next([&](KcDbDwgFiler* f) { return f->readVector3d(&normal); }))
        normal = KcGeVector3d(0.0, 0.0, 0.0);
    setNormal(normal);
    if (inMemory) {
        KcDbHardPointerId style;
        if (reader.next([&](KcDbDwgFiler* f) { return f->readHardPointerId(&style); }))
            m_textStyleId = style;
    }
    if (type != kAttributesFiler) {
        int32_t drawOrder = 0;
        if (reader.next([&](KcDbDwgFiler* f) { return f->readLong(&drawOrder); }))
            m_drawOrder = drawOrder;
    }
    if (!readsN)
        return reader.status();
    uint8_t n = 0xFF;
    if (reader.next([&](KcDbDwgFiler* f) { return f->readUInt8(&n); }))
        m_color.setN(n);
    if (type == KcDb::kFileFiler)
        reader.next([](KcDbDwgFiler* f) { return readExtensionBlocks(f); });
    return reader.status();
}
