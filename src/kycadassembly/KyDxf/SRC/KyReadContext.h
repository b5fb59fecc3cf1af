#pragma once

#include <map>
#include <set>
#include <vector>

#include <dl_attributes.h>
#include <dl_entities.h>

#include "KcDbObjectId.h"
#include "KyStringA.h"
#include "resbuf.h"

class DL_CreationInterface;
class DL_Dxf;
class KcDbDatabase;
class KcDbLinetypeTable;

// The state of one DXF read: the database, parser and filter it works with,
// the block that receives the entities now read, and what is applied only
// after the parse (linetypes named by layers and entities, header variables,
// block references read before their block). Owns the header variables' resbufs
// and nothing else.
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
    // A copy of the filter's current attributes; default ones without a filter.
    DL_Attributes attributes() const;

    const KcDbObjectId& modelSpaceId() const { return m_modelSpaceId; }
    // The block table record that receives new entities; null while the
    // entities of a refused block definition are read.
    const KcDbObjectId& currentBlockId() const { return m_currentBlockId; }
    void setCurrentBlockId(const KcDbObjectId& id) { m_currentBlockId = id; }

    // Records that the layer table record or entity `object` names the
    // linetype `name` (kept upper-cased; an object keeps its first name; an
    // empty name is not kept). The linetype is set by finish.
    void addLineTypeRef(const KcDbObjectId& object, KyStringA name);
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

    // After a successful parse: creates the kept block references, creates the
    // missing linetypes, assigns linetypes and sets the header variables.
    void finish();

    // The linetype names and the object references recorded so far.
    const std::set<KyStringA>& lineTypeNames() const { return m_lineTypeNames; }
    const std::map<KcDbObjectId, KyStringA>& lineTypeRefs() const { return m_lineTypeRefs; }
    // The header variables not yet applied.
    const std::map<KyStringA, resbuf*>& headerVariables() const { return m_headerVariables; }

protected:
    // The steps of finish, in order.
    void createForwardInserts();
    void createLineTypes();
    void setLineTypeIds();
    void applyHeaderVariables();

private:
    // A block reference read before its block's definition.
    struct ForwardInsert
    {
        KcDbObjectId blockId;
        DL_Attributes attributes;
        DL_InsertData data;
    };

    KcDbDatabase* m_pDatabase;
    DL_Dxf* m_pDxf;
    DL_CreationInterface* m_pFilter;
    std::set<KyStringA> m_lineTypeNames;
    std::map<KcDbObjectId, KyStringA> m_lineTypeRefs;
    std::map<KyStringA, resbuf*> m_headerVariables;
    KcDbObjectId m_modelSpaceId;
    KcDbObjectId m_currentBlockId;
    std::vector<ForwardInsert> m_forwardInserts;
    bool m_creatingForwardInserts = false;
};

// The id of the linetype record of `table` named `name`: the exact name first,
// then one equal to it ignoring ASCII case; null when there is none.
KcDbObjectId findLineTypeIgnoringCase(const KcDbLinetypeTable* table, const KyStringA& name);
