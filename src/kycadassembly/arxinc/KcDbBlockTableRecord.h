#pragma once

#include "KcDbObjectPointer.h"
#include "KcDbSymbolTableRecord.h"
#include "KcGePoint3d.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"

class KcDbBlockTable;
class KcDbBlockTableRecordImp;
class KcDbBlockTableRecordIterator;
class KcDbEntity;

// A block of a drawing: model space, a layout's paper space, or a named or
// anonymous block definition. Besides its name it owns the store of its
// entities (KcDbBlockTableRecordImp), its base point, comments, the path of
// the drawing an external reference comes from and a few record flags. The
// entities are not among its filed fields: each is an object of its own.
// thread: its database's.
class KYCAD_API KcDbBlockTableRecord : public KcDbSymbolTableRecord
{
    KCRX_DECLARE_MEMBERS(KcDbBlockTableRecord);

public:
    typedef KcDbBlockTable TableType;

    // An empty record, explodable, with no name.
    KcDbBlockTableRecord();
    ~KcDbBlockTableRecord() override;

    // The object fields, the name, then origin, comments, path name and flags.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
    // Enters the record into the mapping's pending block set, so that its
    // entities are copied with it, then clones it as a symbol table record.
    // 0 without change when the mapping already holds it.
    Kcad::ErrorStatus deepClone(KcDbObject*& clone, KcDbCloneIdMapping& mapping) const override;

    // Adds the entity to the database in this block's store and numbers its
    // draw order. 3 for a null entity, 124 when the block is in no database,
    // else the database's status (3 for an entity already in one). On 0 the
    // entity is open for write; the caller closes it. Either way the cached
    // extents are dropped.
    Kcad::ErrorStatus appendAcDbEntity(KcDbObjectId& id, KcDbEntity* entity);
    Kcad::ErrorStatus appendAcDbEntity(KcDbEntity* entity);
    // An iterator over the entities, newest first; 0. lifetime of `iterator`:
    // the caller deletes it, before the block ends.
    Kcad::ErrorStatus newIterator(KcDbBlockTableRecordIterator*& iterator, bool atStart = true,
                                  bool skipErased = true) const;

    KcGePoint3d origin() const;
    void setOrigin(const KcGePoint3d& origin);
    // A new copy of the path ("" when none) that the caller frees with
    // Ky::kcutDelString; 0.
    Kcad::ErrorStatus pathName(char*& path) const;
    // The stored path, "" when none; 0. lifetime: until the path changes.
    Kcad::ErrorStatus pathName(const char*& path) const;
    // Stores a copy, as written (Windows paths keep their "\\"); 0.
    Kcad::ErrorStatus setPathName(const char* path);
    bool isFromExternalReference() const;
    bool isFromOverlayReference() const;
    // Drawn as one shared instance; always false in 3D mode.
    bool isInstanceworldDraw() const;
    // Needs no write open.
    void setIsInstanceworldDraw(bool instance);
    // False for every record; isAnonymity tells the name.
    bool isAnonymous() const;
    // The lowest and highest draw order of the entities that are not erased,
    // both starting from 0: a block of positive orders gives min 0. 0.
    Kcad::ErrorStatus getMinMaxDrawOrder(double& minOrder, double& maxOrder) const;

    // lifetime: as long as the record.
    KcDbBlockTableRecordImp* getBlockTableRecordImp() const;
};

extern template class KcDbObjectPointerBase<KcDbBlockTableRecord>;
extern template class KcDbObjectPointer<KcDbBlockTableRecord>;
extern template class KcDbSymbolTableRecordPointer<KcDbBlockTableRecord>;
