/*
 * Holds the state of one DXF read and the work put off to its end. While the parse runs, the
 * filter makes entities into the current block. That block is opened for write once per run of
 * entities and closed when the block changes or the run ends; an entity can be kept open the same
 * way for the records that extend it. Linetype names are looked up once per name, and those the
 * drawing lacks (or every one, when undo is recorded) are kept with the objects naming them.
 * finish then replays early block references, creates missing linetypes, assigns linetypes and
 * applies the header variables.
 */
#include "KyReadContext.h"

#include <algorithm>

#include <dl_creationinterface.h>

#include "CCharCodePage.h"
#include "IKyDxf.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbEntity.h"
#include "KcDbEntityImp.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLinetypeTable.h"
#include "KcDbObjectPointer.h"
#include "KyDxfData.h"
#include "KyLineTypeData.h"
#include "KyResbufList.h"
#include "KyResbufUtils.h"
#include "KyUndo.h"

namespace
{
// Compares upper-cased copies of both, so "dashed" and "DASHED" are equal.
bool readContextSameIgnoringCase(const char* a, const KyStringA& b)
{
    KyStringA upper(a);
    StringToUpper(upper);
    KyStringA other(b);
    StringToUpper(other);
    return upper == other;
}
} // namespace

KcDbObjectId findLineTypeIgnoringCase(const KcDbLinetypeTable* table, const KyStringA& name)
{
    KcDbObjectId id;
    if (!table || name.empty())
        return id;
    // The exact lookup comes first, and the walk over every record runs only when it fails.
    if (table->getAt(name.c_str(), id) == Kcad::eOk && !id.isNull())
        return id;
    id = KcDbObjectId();
    KcDbLinetypeTableIterator* iterator = nullptr;
    if (table->newIterator(iterator) != Kcad::eOk || !iterator)
        return id;
    for (; !iterator->done(); iterator->step()) {
        KcDbLinetypeTableRecord* record = nullptr;
        // A record that does not open is passed over.
        if (iterator->getRecord(record, KcDb::kForRead) != Kcad::eOk || !record)
            continue;
        const char* recordName = nullptr;
        const bool same = record->getName(recordName) == Kcad::eOk && recordName &&
                          readContextSameIgnoringCase(recordName, name);
        const KcDbObjectId recordId = record->objectId();
        // Each record is closed before the loop moves on or breaks, so none stays open.
        record->close();
        if (same) {
            id = recordId;
            break;
        }
    }
    // The first match ends the walk: of two names equal ignoring case, the earlier one in table
    // order wins.
    delete iterator;
    return id;
}

KyReadContext::KyReadContext(KcDbDatabase* database, DL_Dxf* dxf, DL_CreationInterface* filter)
    : m_pDatabase(database), m_pDxf(dxf), m_pFilter(filter)
{
    KcDbSymbolTableRecordPointer<KcDbBlockTableRecord> modelSpace("*Model_Space", database, KcDb::kForRead);
    if (modelSpace.m_openStatus == Kcad::eOk && modelSpace.m_pObject) {
        m_modelSpaceId = modelSpace.m_pObject->objectId();
        m_currentBlockId = m_modelSpaceId;
    }
}

KyReadContext::~KyReadContext()
{
    // Closes the held entity and block, and frees any header variables that finish never applied.
    endEntityRun();
    for (auto& entry : m_headerVariables)
        Ky::kcutRelRb(entry.second);
    m_headerVariables.clear();
    m_lineTypeRefs.clear();
}

DL_Attributes KyReadContext::attributes() const
{
    return m_pFilter ? m_pFilter->getAttributes() : DL_Attributes();
}

const DL_Attributes& KyReadContext::currentAttributes()
{
    if (m_filterAttributes)
        return *m_filterAttributes;
    // Without the filter's address, each call copies again, so the reference holds only until the
    // next call.
    m_copiedAttributes = attributes();
    return m_copiedAttributes;
}

void KyReadContext::setCurrentBlockId(const KcDbObjectId& id)
{
    // Staying in the same block keeps the block open; any change closes both the block and the
    // held entity.
    if (id != m_currentBlockId)
        endEntityRun();
    m_currentBlockId = id;
}

KcDbBlockTableRecord* KyReadContext::openCurrentBlock()
{
    // Later calls in a run return the block already open, without reopening it.
    if (m_openBlock)
        return m_openBlock->m_pObject;
    if (m_currentBlockId.isNull())
        return nullptr;
    auto block = std::make_unique<KcDbObjectPointer<KcDbBlockTableRecord>>(m_currentBlockId, KcDb::kForWrite);
    // A failed open leaves m_openBlock empty, so the next call tries again.
    if (block->m_openStatus != Kcad::eOk)
        return nullptr;
    m_openBlock = std::move(block);
    return m_openBlock->m_pObject;
}

void KyReadContext::endEntityRun()
{
    closeHeldEntity();
    m_openBlock.reset();
}

void KyReadContext::holdEntity(KcDbEntity* entity, const KcDbObjectId& id)
{
    // At most one entity is held; holding a new one closes the previous one.
    closeHeldEntity();
    m_heldEntity = entity;
    m_heldEntityId = id;
}

KcDbEntity* KyReadContext::heldEntity(const KcDbObjectId& id) const
{
    return m_heldEntity && id == m_heldEntityId ? m_heldEntity : nullptr;
}

void KyReadContext::closeHeldEntity()
{
    if (!m_heldEntity)
        return;
    // The fields are cleared before close, so nothing points at the entity once it is closed.
    KcDbEntity* entity = m_heldEntity;
    m_heldEntity = nullptr;
    m_heldEntityId = KcDbObjectId();
    entity->close();
}

bool KyReadContext::recordsUndo() const
{
    const KyUndo* undo = m_pDatabase ? m_pDatabase->undoController() : nullptr;
    return undo && undo->IsRecordUndo();
}

void KyReadContext::keepLineTypeRef(const KyStringA& upper, const KcDbObjectId& object)
{
    // Appends without the first-name check that addLineTypeRef makes.
    m_lineTypeRefs[upper].push_back(object);
}

void KyReadContext::addLineTypeRef(const KcDbObjectId& object, KyStringA name)
{
    // insert's second is false when the object is already kept, so a later name for the same
    // object is ignored.
    if (name.empty() || !m_lineTypeRefObjects.insert(object).second)
        return;
    StringToUpper(name);
    keepLineTypeRef(name, object);
}

const KyReadContext::NamedLineType& KyReadContext::namedLineType(const std::string& name)
{
    // Runs of entities usually name the same linetype, so the last entry is checked before the
    // map. A pointer into a std::map stays valid when later entries are added.
    if (m_lastNamedLineType && m_lastNamedLineType->first == name)
        return m_lastNamedLineType->second;
    auto found = m_namedLineTypes.find(name);
    if (found == m_namedLineTypes.end()) {
        // The cache key is the file's text. The upper-cased name is first converted to the
        // drawing's code page.
        NamedLineType answer{KyStringA(drawingText(name).c_str()), KcDbObjectId()};
        StringToUpper(answer.upper);
        KcDbSymbolTablePointer<KcDbLinetypeTable> table(m_pDatabase, KcDb::kForRead);
        if (table.m_openStatus == Kcad::eOk && table.m_pObject)
            answer.id = findLineTypeIgnoringCase(table.m_pObject, answer.upper);
        found = m_namedLineTypes.emplace(name, answer).first;
    }
    m_lastNamedLineType = &*found;
    return found->second;
}

void KyReadContext::setEntityLineType(KcDbEntity* entity, const KcDbObjectId& id, const std::string& name)
{
    if (name.empty() || !entity)
        return;
    const NamedLineType& named = namedLineType(name);
    // When undo is recorded, even a linetype the drawing has is deferred, so that finish opens the
    // entity for write.
    if (!named.id.isNull() && !recordsUndo())
        entity->setLinetype(named.id, true);
    else
        keepLineTypeRef(named.upper, id);
}

bool KyReadContext::setEntityLineTypeBeforeAppend(KcDbEntity* entity, const std::string& name)
{
    if (name.empty() || !entity || recordsUndo())
        return false;
    const NamedLineType& named = namedLineType(name);
    if (named.id.isNull())
        return false;
    // Set directly, as the reader's other properties of an entity it made.
    entity->getKcDbEntityImp()->setLinetype(named.id, true);
    return true;
}

void KyReadContext::setHeaderVariable(KyStringA name, resbuf* value)
{
    StringToUpper(name);
    // For a duplicate name, the new value is freed and the first is kept: two $CLAYER groups keep
    // the first.
    if (m_headerVariables.count(name)) {
        Ky::kcutRelRb(value);
        return;
    }
    m_headerVariables.emplace(name, value);
}

const KyDxfTextEncoding& KyReadContext::encoding()
{
    if (!m_encoding) {
        // Without a database, the process's current code page stands in for the drawing's.
        const int32_t drawing = m_pDatabase ? m_pDatabase->getCodePage() : CCharCodePage::getCurrentCodePage();
        // Built once, so $ACADVER and $DWGCODEPAGE count only if noted before the first string
        // that needs converting.
        m_encoding = std::make_unique<KyDxfTextEncoding>(dxfFileCodePage(m_fileVersion, m_fileCodePageName), drawing);
    }
    return *m_encoding;
}

const std::string& KyReadContext::drawingText(const std::string& text)
{
    // Plain text is returned as the argument itself. Converted text reuses one buffer, so the next
    // conversion overwrites an earlier result.
    if (dxfTextIsPlain(text))
        return text;
    encoding().convert(text, m_convertedText);
    return m_convertedText;
}

bool KyReadContext::keepForwardInsert(const DL_InsertData& data, const DL_Attributes& attributes)
{
    // During finish's replay, a block still missing is not kept again, so the replay cannot queue
    // its own references. While a refused block is read (null current id), nothing is kept.
    if (m_creatingForwardInserts || m_currentBlockId.isNull())
        return false;
    m_forwardInserts.push_back(ForwardInsert{m_currentBlockId, attributes, data});
    return true;
}

void KyReadContext::finish()
{
    // The held entity and block are closed first so that each step can open what it needs. The
    // replayed references may keep linetype names, so they run before the linetypes are created,
    // and the linetypes are created before the ids are looked up.
    endEntityRun();
    createForwardInserts();
    createLineTypes();
    setLineTypeIds();
    applyHeaderVariables();
}

void KyReadContext::createForwardInserts()
{
    if (!m_pFilter || m_forwardInserts.empty())
        return;
    const KcDbObjectId blockBefore = m_currentBlockId;
    // The current block and attributes are saved so that the filter is left as the parse left it.
    const DL_Attributes attributesBefore = attributes();
    m_creatingForwardInserts = true;
    // The filter creates each reference as it would have during the parse,
    // into the block and with the attributes it was read with.
    for (const ForwardInsert& insert : m_forwardInserts) {
        setCurrentBlockId(insert.blockId);
        m_pFilter->setAttributes(insert.attributes);
        m_pFilter->addInsert(insert.data);
    }
    m_creatingForwardInserts = false;
    m_forwardInserts.clear();
    setCurrentBlockId(blockBefore);
    // When blockBefore equals the last reference's block, setCurrentBlockId closes nothing, so the
    // run is ended here.
    endEntityRun();
    m_pFilter->setAttributes(attributesBefore);
}

void KyReadContext::createLineTypes()
{
    KcDbSymbolTablePointer<KcDbLinetypeTable> table(m_pDatabase, KcDb::kForWrite);
    if (table.m_openStatus != Kcad::eOk || !table.m_pObject)
        return;
    for (const auto& ref : m_lineTypeRefs) {
        const KyStringA& name = ref.first;
        if (!findLineTypeIgnoringCase(table.m_pObject, name).isNull())
            continue;
        // A name the linetype data cannot build yields null and is skipped; setLineTypeIds then
        // finds no id and leaves its objects as they are.
        KcDbLinetypeTableRecord* record = KyLineTypeData::getInstance().createLinetypeRecord(name);
        if (!record)
            continue;
        KcDbObjectId id;
        // If the add fails, the record is deleted here; once added, it is only closed.
        if (table.m_pObject->add(id, record) != Kcad::eOk)
            delete record;
        else
            record->close();
    }
}

void KyReadContext::setLineTypeIds()
{
    KcDbSymbolTablePointer<KcDbLinetypeTable> table(m_pDatabase, KcDb::kForRead);
    if (table.m_openStatus != Kcad::eOk || !table.m_pObject)
        return;
    // By object id, as the objects were kept before they were kept by name:
    // a drawing that records undo gets its edit units in that order.
    std::vector<std::pair<KcDbObjectId, KcDbObjectId>> assignments;
    for (const auto& ref : m_lineTypeRefs) {
        const KcDbObjectId lineTypeId = findLineTypeIgnoringCase(table.m_pObject, ref.first);
        if (lineTypeId.isNull())
            continue;
        for (const KcDbObjectId& object : ref.second)
            assignments.emplace_back(object, lineTypeId);
    }
    // References DASHED → {40} and CENTER → {12, 55} are applied to objects 12, 40 and 55 in that
    // order, not in name order.
    std::sort(assignments.begin(), assignments.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [objectId, lineTypeId] : assignments) {
        KcDbObjectPointer<KcDbObject> object(objectId, KcDb::kForWrite);
        if (object.m_openStatus != Kcad::eOk || !object.m_pObject)
            continue;
        // A layer record gets the linetype id, an entity gets it through setLinetype, and any
        // other object is left unchanged.
        if (KcDbLayerTableRecord* layer = KcDbLayerTableRecord::cast(object.m_pObject))
            layer->setLinetypeObjectId(lineTypeId);
        else if (KcDbEntity* entity = KcDbEntity::cast(object.m_pObject))
            entity->setLinetype(lineTypeId, true);
    }
}

void KyReadContext::applyHeaderVariables()
{
    for (auto& entry : m_headerVariables) {
        resbuf*& value = entry.second;
        // Only strings that are not plain are converted, and a failed rebuild keeps the original
        // value.
        if (value && value->type == KyRb::kString && value->value.string &&
            !dxfTextIsPlain(value->value.string)) {
            const std::string text = encoding().convert(value->value.string);
            resbuf* converted = Ky::kcutBuildList(KyRb::kString, text.c_str(), 0);
            if (converted) {
                Ky::kcutRelRb(value);
                value = converted;
            }
        }
        // Each value is freed once set and its pointer nulled, so the later clear, and the
        // destructor, find nothing to free.
        IKyDxf::SetSysVar(entry.first.c_str(), entry.second, m_pDatabase);
        Ky::kcutRelRb(entry.second);
        entry.second = nullptr;
    }
    m_headerVariables.clear();
}
