#pragma once

#include <cstdint>

#include "KcDbHandle.h"
#include "KcDbObject.h"
#include "KcDbObjectId.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"

class KcApDocument;
class KcDbBlockTable;
class KcDbDatabaseImp;
class KcDbDictionary;
class KcDbSymbolTable;
class KcDbLayerTable;
class KcDbLinetypeTable;
class KcDbRegAppTable;
class KcDbTextStyleTable;
class KcDbViewportTable;
class KyIdList;
class KyUndo;

// A drawing database: its own object store, handle table and undo recorder,
// and the ids of its fixed tables and dictionaries. The database is itself an
// object of its store (an entry the store never deletes) without a handle.
// Objects enter it through addKcDbObject, which returns them open for write.
// thread: one at a time (the host's thread, or the command thread while it
// runs a command).
class KYCAD_API KcDbDatabase : public KcDbObject
{
    KCRX_DECLARE_MEMBERS(KcDbDatabase);

public:
    // Both arguments are ignored: every database is built the same way.
    explicit KcDbDatabase(bool buildDefaultDrawing = true, bool noDocument = false);
    // Destroys the store with every object of the database.
    ~KcDbDatabase() override;

    // A database is never cloned: null.
    KcRxObject* clone() const override;

    // Makes the object database-resident and open for write (the caller
    // closes it): owner the database unless it has one, a handle and an id in
    // the database's store, or in `list` (a block table record's store, not
    // null). 3 for a null object or one already in a database.
    Kcad::ErrorStatus addKcDbObject(KcDbObjectId& id, KcDbObject* object);
    Kcad::ErrorStatus addKcDbObject(KcDbObjectId& id, KcDbObject* object, KyIdList* list);
    Kcad::ErrorStatus addKcDbObject(KcDbObject* object);
    Kcad::ErrorStatus addKcDbObject(KcDbObject* object, KyIdList* list);

    // The id carrying the handle: 0, or 13 with the null id when no object
    // carries it. The bool and the unsigned are not used.
    Kcad::ErrorStatus getAcDbObjectId(KcDbObjectId& id, bool createIfNotFound, const KcDbHandle& handle,
                                      uint32_t reserved = 0);
    // 13 for a null id, else 0; looks nothing up.
    Kcad::ErrorStatus getAcDbObjectId(KcDbObjectId& id, uint32_t& reserved);

    KcDbObjectId blockTableId() const;
    KcDbObjectId layerTableId() const;
    KcDbObjectId linetypeTableId() const;
    KcDbObjectId textStyleTableId() const;
    KcDbObjectId dimStyleTableId() const;
    KcDbObjectId namedObjectsDictionaryId() const;
    KcDbObjectId groupDictionaryId() const;
    KcDbObjectId layoutDictionaryId() const;
    KcDbObjectId mLStyleDictionaryId() const;
    KcDbObjectId modelSpace() const;
    KcDbObjectId getBackgroundObjectId() const;

    // Open the block table: 0, the open status (16, 80, 83, 3), or 46 when
    // the object is not a block table (it is then closed again); null on
    // failure. lifetime of `table`: until it is closed.
    Kcad::ErrorStatus getBlockTable(KcDbSymbolTable*& table, KcDb::OpenMode mode);
    Kcad::ErrorStatus getBlockTable(KcDbBlockTable*& table, KcDb::OpenMode mode);
    Kcad::ErrorStatus getSymbolTable(KcDbBlockTable*& table, KcDb::OpenMode mode);
    // Open one of the fixed dictionaries, as getBlockTable.
    Kcad::ErrorStatus getNamedObjectsDictionary(KcDbDictionary*& dictionary, KcDb::OpenMode mode);
    Kcad::ErrorStatus getGroupDictionary(KcDbDictionary*& dictionary, KcDb::OpenMode mode);
    Kcad::ErrorStatus getLayoutDictionary(KcDbDictionary*& dictionary, KcDb::OpenMode mode);
    Kcad::ErrorStatus getMLStyleDictionary(KcDbDictionary*& dictionary, KcDb::OpenMode mode);
    // The same for the other tables. The typed forms give a null table with 0
    // when the object is of another class. The form of getTextStyleTable
    // with a linetype table opens the linetype table.
    Kcad::ErrorStatus getLayerTable(KcDbSymbolTable*& table, KcDb::OpenMode mode);
    Kcad::ErrorStatus getLayerTable(KcDbLayerTable*& table, KcDb::OpenMode mode);
    Kcad::ErrorStatus getSymbolTable(KcDbLayerTable*& table, KcDb::OpenMode mode);
    Kcad::ErrorStatus getLinetypeTable(KcDbSymbolTable*& table, KcDb::OpenMode mode);
    Kcad::ErrorStatus getLinetypeTable(KcDbLinetypeTable*& table, KcDb::OpenMode mode);
    Kcad::ErrorStatus getSymbolTable(KcDbLinetypeTable*& table, KcDb::OpenMode mode);
    Kcad::ErrorStatus getTextStyleTable(KcDbSymbolTable*& table, KcDb::OpenMode mode);
    Kcad::ErrorStatus getTextStyleTable(KcDbLinetypeTable*& table, KcDb::OpenMode mode);
    Kcad::ErrorStatus getSymbolTable(KcDbTextStyleTable*& table, KcDb::OpenMode mode);
    Kcad::ErrorStatus getViewportTable(KcDbSymbolTable*& table, KcDb::OpenMode mode);
    Kcad::ErrorStatus getSymbolTable(KcDbViewportTable*& table, KcDb::OpenMode mode);
    Kcad::ErrorStatus getRegAppTable(KcDbRegAppTable*& table, KcDb::OpenMode mode);
    Kcad::ErrorStatus getSymbolTable(KcDbRegAppTable*& table, KcDb::OpenMode mode);
    // The view record of the current viewport.
    KcDbObjectId getCurrentViewportId() const;

    bool isModifyed() const;
    // Becoming modified tells the system-event reactors when the database
    // belongs to a document; clearing tells nobody.
    void setModifyed(bool modified);

    // The document the database belongs to; null for a standalone database.
    KcApDocument* GetDocument() const;
    // lifetime: as long as the database.
    KyUndo* undoController() const;
    // The numeric value of the database's own id (0 after freeJsObject).
    int64_t getIdIndex() const;
    bool freeJsObject();

    // lifetime: as long as the database.
    KcDbDatabaseImp* getImpDatabase() const { return m_pImp; }

private:
    KcDbDatabase(const KcDbDatabase&) = delete;
    KcDbDatabase& operator=(const KcDbDatabase&) = delete;

    KcDbDatabaseImp* m_pImp;
};
