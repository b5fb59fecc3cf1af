#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <dl_attributes.h>
#include <dl_entities.h>

#include "KcDbObjectId.h"
#include "KyDxfTextEncoding.h"
#include "KyStringA.h"
#include "resbuf.h"

class DL_CreationInterface;
class DL_Dxf;
class KcDbBlockTableRecord;
class KcDbDatabase;
class KcDbEntity;
class KcDbLinetypeTable;
class KyReadRollback;
template <class T>
class KcDbObjectPointer;

// The state of one DXF read: the database, parser and filter it works with,
// the block that receives the entities now read (held open for write while a
// run of entities goes into it), and what is applied only after the parse
// (linetypes named by layers, and by entities when the drawing does not have
// them yet; header variables; block references read before their block). Owns
// the header variables' resbufs and nothing else.
// thread: the one running the read.
class KyReadContext
{
public:
    // Starts with the database's "*Model_Space" as the current block (both ids
    // null when it cannot be opened).
    KyReadContext(KcDbDatabase* database, DL_Dxf* dxf, DL_CreationInterface* filter);
    virtual ~KyReadContext();
    KyReadContext(const KyReadContext&) = delete;
    KyReadContext& operator=(const KyReadContext&) = delete;

    KcDbDatabase* database() const { return m_pDatabase; }
    DL_Dxf* dxf() const { return m_pDxf; }
    // The read filter; its attributes (layer, colour, width, linetype) are
    // those of the layer or entity being read.
    DL_CreationInterface* filter() const { return m_pFilter; }
    // What keeps the state the read changes, for a refusal after the parse
    // began; null when nothing is kept. Not owned.
    KyReadRollback* rollback() const { return m_pRollback; }
    void setRollback(KyReadRollback* rollback) { m_pRollback = rollback; }
    // A copy of the filter's current attributes; default ones without a filter.
    DL_Attributes attributes() const;
    // The filter's current attributes, valid until the filter takes the next
    // record: in place when the filter has shown where it keeps them
    // (readAttributesFrom), else a copy kept here.
    const DL_Attributes& currentAttributes();
    // Where the filter keeps its current attributes; null: not shown.
    void readAttributesFrom(const DL_Attributes* attributes) { m_filterAttributes = attributes; }

    const KcDbObjectId& modelSpaceId() const { return m_modelSpaceId; }
    // The block table record that receives new entities; null while the
    // entities of a refused block definition are read. A change ends the run
    // of entities.
    const KcDbObjectId& currentBlockId() const { return m_currentBlockId; }
    void setCurrentBlockId(const KcDbObjectId& id);

    // The current block open for write. The first call of a run of entities
    // opens it, and it stays open until the run ends: the current block
    // changes, endEntityRun, finish or the end of the context. Null when there
    // is no current block or it does not open for write as a block.
    KcDbBlockTableRecord* openCurrentBlock();
    // Closes the entity held open (holdEntity) and the block held open for
    // the run, so that they open elsewhere.
    void endEntityRun();
    // Keeps `entity`, just appended to the current block as `id` and still open
    // for write, open for the records that add to it (the vertices of a
    // polyline), so that each does not open and close it again. It is closed
    // by the next holdEntity, closeHeldEntity or endEntityRun.
    void holdEntity(KcDbEntity* entity, const KcDbObjectId& id);
    // The entity held open as `id`; null when `id` is not the one held.
    KcDbEntity* heldEntity(const KcDbObjectId& id) const;
    void closeHeldEntity();
    // Whether the drawing records undo: its entities are then opened and
    // closed as each record asks, for the undo units they leave.
    bool recordsUndo() const;

    // Records that the layer table record or entity `object` names the
    // linetype `name` (kept upper-cased; an object keeps its first name; an
    // empty name is not kept). The linetype is set by finish.
    void addLineTypeRef(const KcDbObjectId& object, KyStringA name);
    // The linetype named `name` for `entity` (just appended as `id`, still
    // open for write): set now when the drawing has the linetype, else kept
    // for finish as addLineTypeRef keeps it. A drawing that records undo gets
    // every linetype from finish, whose opens for write leave the units the
    // read has always left.
    void setEntityLineType(KcDbEntity* entity, const KcDbObjectId& id, const std::string& name);
    // The linetype named `name` for `entity`, not yet appended: set when the
    // drawing has that linetype and records no undo, and true then; false,
    // leaving the entity as it was, for setEntityLineType after the append.
    bool setEntityLineTypeBeforeAppend(KcDbEntity* entity, const std::string& name);
    // The file's $ACADVER and $DWGCODEPAGE, which say how its strings are
    // encoded (dxfFileCodePage); noted as the header gives them.
    void noteFileVersion(const std::string& version) { m_fileVersion = version; }
    void noteFileCodePage(const std::string& name) { m_fileCodePageName = name; }
    // `text`, a string of the file, in the drawing's code page: `text` itself
    // when it is plain (dxfTextIsPlain), else the converted string, valid
    // until the next call.
    const std::string& drawingText(const std::string& text);

    // Keeps a header variable under `name` (upper-cased, no "$"); takes
    // ownership of `value`. The first value of a name is kept, later ones are
    // freed.
    void setHeaderVariable(KyStringA name, resbuf* value);

    // Keeps a block reference whose block is not defined yet, with the current
    // block and the attributes it was read with, for finish to create once the
    // whole file is read. False (nothing kept) while finish creates the kept
    // references: a block still missing then was never defined.
    bool keepForwardInsert(const DL_InsertData& data, const DL_Attributes& attributes);
    // Whether finish is creating the kept block references.
    bool creatingForwardInserts() const { return m_creatingForwardInserts; }
    // Notes that a block reference made outside model space shows the block
    // `blockId`. A block the read made that no such reference shows cannot be
    // reached from another block: the blocks a read makes are shown only by
    // references it makes.
    void noteInsertedInBlock(const KcDbObjectId& blockId) { m_insertedInBlocks.insert(blockId); }
    bool isInsertedInBlock(const KcDbObjectId& blockId) const { return m_insertedInBlocks.count(blockId) != 0; }

    // After a successful parse: creates the kept block references, creates the
    // missing linetypes, assigns linetypes and sets the header variables
    // (their strings in the drawing's code page).
    void finish();

    // The linetype names kept for finish, upper-cased, each with the objects
    // that named it in the order they did.
    const std::map<KyStringA, std::vector<KcDbObjectId>>& lineTypeRefs() const { return m_lineTypeRefs; }
    // The header variables not yet applied.
    const std::map<KyStringA, resbuf*>& headerVariables() const { return m_headerVariables; }

protected:
    // The steps of finish, in order.
    void createForwardInserts();
    void createLineTypes();
    void setLineTypeIds();
    void applyHeaderVariables();

private:
    // The strings of the file in the drawing's code page, settled at the
    // first string that needs it (the header comes before the tables and
    // entities) and kept for the rest of the read.
    const KyDxfTextEncoding& encoding();

    // A block reference read before its block's definition.
    struct ForwardInsert
    {
        KcDbObjectId blockId;
        DL_Attributes attributes;
        DL_InsertData data;
    };

    // What the drawing's linetype table answers for a name as a file gave
    // it: the name upper-cased and the linetype (null: none of that name yet).
    struct NamedLineType
    {
        KyStringA upper;
        KcDbObjectId id;
    };
    // The answer for `name`, looked up once per name and read.
    const NamedLineType& namedLineType(const std::string& name);
    void keepLineTypeRef(const KyStringA& upper, const KcDbObjectId& object);

    KcDbDatabase* m_pDatabase;
    DL_Dxf* m_pDxf;
    DL_CreationInterface* m_pFilter;
    const DL_Attributes* m_filterAttributes = nullptr;
    DL_Attributes m_copiedAttributes;
    KyReadRollback* m_pRollback = nullptr;
    std::map<KyStringA, std::vector<KcDbObjectId>> m_lineTypeRefs;
    // The objects addLineTypeRef kept, so that each keeps its first name.
    std::set<KcDbObjectId> m_lineTypeRefObjects;
    // The read adds no linetype before finish, so an answer holds for the
    // whole parse.
    std::map<std::string, NamedLineType> m_namedLineTypes;
    // The entry of the last name asked for: runs of entities name the same.
    const std::pair<const std::string, NamedLineType>* m_lastNamedLineType = nullptr;
    std::unique_ptr<KcDbObjectPointer<KcDbBlockTableRecord>> m_openBlock;
    KcDbEntity* m_heldEntity = nullptr;
    KcDbObjectId m_heldEntityId;
    std::map<KyStringA, resbuf*> m_headerVariables;
    KcDbObjectId m_modelSpaceId;
    KcDbObjectId m_currentBlockId;
    std::vector<ForwardInsert> m_forwardInserts;
    std::string m_fileVersion;
    std::string m_fileCodePageName;
    std::unique_ptr<KyDxfTextEncoding> m_encoding;
    std::string m_convertedText;
    bool m_creatingForwardInserts = false;
    std::set<KcDbObjectId> m_insertedInBlocks;
};

// The id of the linetype record of `table` named `name`: the exact name first,
// then one equal to it ignoring ASCII case; null when there is none.
KcDbObjectId findLineTypeIgnoringCase(const KcDbLinetypeTable* table, const KyStringA& name);
