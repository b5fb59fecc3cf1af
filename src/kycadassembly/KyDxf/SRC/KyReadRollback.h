#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "KcCmColor.h"
#include "KcDbEntity.h"
#include "KcDbObjectId.h"
#include "KyStringA.h"

class KcDbDatabase;
class KcDbLayerTableRecord;
class KcDbObject;

// What a DXF read changed in a database and in the plug-in's table of
// header-variable codes, so that a file refused after its parse began leaves
// them as a file refused before it: the entities, blocks and layers the read
// added (those given a handle above the database's seed when the read began)
// are erased, and the records leave their table's name map; the layers it
// changed get their state back; the codes it recorded are forgotten; and the
// database is as modified as it was. Erased objects keep their handles.
// thread: the one running the read.
class KyReadRollback
{
public:
    // Notes the database's handle seed and whether it is modified.
    explicit KyReadRollback(KcDbDatabase* database);
    KyReadRollback(const KyReadRollback&) = delete;
    KyReadRollback& operator=(const KyReadRollback&) = delete;

    // Keeps the state of a layer that was there before the read, the first
    // time the read is about to change it.
    void keepLayer(const KcDbLayerTableRecord* layer);
    // Keeps the recorded header-variable codes, the first time the read is
    // about to record one.
    void keepGroupCodes();

    // Takes back what the read did. Called with no object of the read open.
    void takeBack();

private:
    struct LayerState
    {
        bool erased;
        bool off;
        bool frozen;
        bool locked;
        KcCmColor color;
        KcDb::LineWeight lineWeight;
    };

    // Whether the read added `object`.
    bool isNew(const KcDbObject* object) const;
    // The ids of the records of the table, and in `added` those the read added.
    template <class Table, class Record> std::vector<KcDbObjectId> records(std::vector<KcDbObjectId>& added) const;
    // Erases the entities of the block that the read added.
    void eraseNewEntities(const KcDbObjectId& blockId) const;
    void takeBackBlocks() const;
    void takeBackLayers() const;

    KcDbDatabase* m_database;
    uint64_t m_seed = 0;
    bool m_modified = false;
    std::map<KcDbObjectId, LayerState> m_layers;
    bool m_keptGroupCodes = false;
    std::map<KyStringA, int32_t> m_groupCodes;
};
