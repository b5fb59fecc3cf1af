#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "KcArray.h"
#include "KcDbHandle.h"
#include "KcDbObject.h"
#include "KcDbObjectId.h"
#include "KcCmColor.h"
#include "KcGeMatrix3d.h"
#include "KcGePoint3d.h"
#include "KcadErrorStatus.h"
#include "KyStringA.h"
#include "KyExport.h"

namespace KcDb
{
enum LineWeight : int32_t;
}
// Passed through to the file plug-ins.
namespace KcDb
{
enum KcDbKygVersion : int32_t;
enum KcDbDwgVersion : int32_t;
enum SaveType : int32_t;
} // namespace KcDb
struct sutWriteFileParam;

class KcApDocument;
class KcDbEntity;
class KcDbExternalReferencesDatabaseManager;
class KcDbDatabaseReactor;
class KcDbDimStyleTable;
class KcDbBlockTable;
class KcDbDatabaseImp;
struct KcDbDatabaseInsertResult;
class KyJsonParamValue;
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
    Kcad::ErrorStatus getSymbolTable(KcDbDimStyleTable*& table, KcDb::OpenMode mode);
    // The active viewport of the current layout.
    KcDbObjectId getCurrentViewportId() const;

    // Header variables of the system variables; the setters announce the
    // change (recording the old value for undo) and answer 0.
    KcDbObjectId clayer() const;
    // 3 for a null id, which changes nothing.
    Kcad::ErrorStatus setClayer(const KcDbObjectId& id);
    KcDbObjectId celtype() const;
    Kcad::ErrorStatus setCeltype(const KcDbObjectId& id);
    KcDbObjectId textstyle() const;
    Kcad::ErrorStatus setTextstyle(const KcDbObjectId& id);
    KcCmColor cecolor() const;
    Kcad::ErrorStatus setCecolor(const KcCmColor& color);
    KcDb::LineWeight celweight() const;
    Kcad::ErrorStatus setCelweight(KcDb::LineWeight weight);
    double celtscale() const;
    // 3, changing nothing, for a NaN or infinite scale.
    Kcad::ErrorStatus setCeltscale(double scale);
    double ltscale() const;
    // 3, changing nothing, for a NaN or infinite scale.
    Kcad::ErrorStatus setLtscale(double scale);
    KcDbObjectId dimstyle() const;
    Kcad::ErrorStatus setDimstyle(const KcDbObjectId& id);
    // Stored without announcement; 3, changing nothing, for a NaN or infinite
    // coordinate.
    KcGePoint3d insbase() const;
    Kcad::ErrorStatus setInsbase(const KcGePoint3d& base);
    // `matrix` receives the UCS; 0.
    Kcad::ErrorStatus getUcsMatrix(KcGeMatrix3d* matrix) const;
    Kcad::ErrorStatus setUcsMatrix(const KcGeMatrix3d& matrix);
    KcDbObjectId currentLayoutId() const;

    // User variables USERI1..5 (low 16 bits; 0 when unreadable), USERR1..5
    // (0.0) and USERS1..5 (empty). USERS4 is set with the text form of
    // setUserr4. The setters answer 0, or 3 when the write is refused.
    short useri1() const;
    short useri2() const;
    short useri3() const;
    short useri4() const;
    short useri5() const;
    int setUseri1(short value);
    int setUseri2(short value);
    int setUseri3(short value);
    int setUseri4(short value);
    int setUseri5(short value);
    double userr1() const;
    double userr2() const;
    double userr3() const;
    double userr4() const;
    double userr5() const;
    int setUserr1(double value);
    int setUserr2(double value);
    int setUserr3(double value);
    int setUserr4(double value);
    int setUserr5(double value);
    KyStringA users1() const;
    KyStringA users2() const;
    KyStringA users3() const;
    KyStringA users4() const;
    KyStringA users5() const;
    int setUsers1(const char* value);
    int setUsers2(const char* value);
    int setUsers3(const char* value);
    int setUserr4(const char* value);
    int setUsers5(const char* value);

    // A reactor is added once; the database never deletes one.
    void addReactor(KcDbDatabaseReactor* reactor);
    void removeReactor(KcDbDatabaseReactor* reactor);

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

    // The layer "0" kept by the system variables.
    KcDbObjectId zeroLayerId() const;
    KcDbObjectId getZeroLayerId() const;
    // Always the null id.
    KcDbObjectId acitveViewportId() const;
    // DWGCODEPAGE (39 when it holds no integer).
    int getCodePage() const;
    // The block table record of the current layout, read without opening
    // the layout; null without a current layout.
    KcDbObjectId currentSpaceId() const;
    bool isCurrentModelSpace() const;
    // The first layout of the layout dictionary that shows model space; null
    // when none does or the dictionary cannot be opened.
    KcDbObjectId modelSpaceLayoutId() const;

    // Entities of every group (of the group dictionary) that holds `entityId`
    // are added to `entityIds`, and the group's name to `groupNames`; a group
    // whose name is already there is passed over, and with `selectableOnly`
    // so is an unselectable group. `groupNames` must be given. Answers whether
    // `entityIds` holds any id, also one it held before; false when the group
    // dictionary cannot be opened.
    bool getEntitiesInTheGroup(const KcDbObjectId& entityId, std::set<KcDbObjectId>& entityIds,
                               std::set<KyStringA>* groupNames, bool selectableOnly);

    // The next construction of the contents adds the entity `factory` makes
    // as the drawing's background. An empty callable makes none.
    void initCreateBackgroundObject(const std::function<KcDbEntity*()>& factory);
    // Does nothing: false.
    bool syncCustomEntityData(bool toCustom, bool all);
    // Whether a reader found special entities in the drawing.
    bool isHaveTzEntity() const;
    // The external-reference cache of the document's host services, or null.
    // lifetime: the host services'.
    KcDbExternalReferencesDatabaseManager* getKcDbExternalReferencesDatabaseManager() const;

    // Copying between drawings. Each answers 0 on success and 3 on failure;
    // a failure leaves no copy unplaced, and whatever was placed refers only
    // to objects of its own drawing. None records anything for undo in the
    // destination. Objects that do not open, or whose copy fails, are passed
    // over.
    //
    // Copies the whole of `source` into this drawing as the block `name`
    // (null or "": a new block named by a fresh identifier, redefine off),
    // which `blockId` receives. Without `redefine`, a block of that name this
    // drawing has is returned (un-erased) and nothing is copied; with it that
    // block is emptied and refilled, its origin the source's INSBASE. Every
    // other block of the source comes along: a named block this drawing has
    // is reused as it is (refilled only with `redefine`), an anonymous one
    // arrives under a fresh "*U" name, layout blocks never come and
    // references to them become null. A source block named `name` is renamed
    // to a fresh anonymous name first (3 when that is refused while an
    // iterator of its table lives, or when it is the source's model space or
    // a paper space, which keep their names). Layers, text styles, linetypes, dimension
    // styles and image definitions the copies use arrive by name: a name this
    // drawing has keeps its own record. `result` (may be null) receives the
    // new image definitions and whether a block drawn as one shared instance
    // changed; without it, or with its isRegenView, the document's view
    // rebuilds that display. 3 for a null source or this drawing itself.
    Kcad::ErrorStatus insert(KcDbObjectId& blockId, const char* name, KcDbDatabase* source, bool redefine,
                             KcDbDatabaseInsertResult* result);
    // Copies the entities `ids` of this drawing, and the blocks they use,
    // block by block, into the model space of `destination` (null: a new
    // drawing, returned through the pointer and owned by the caller, also
    // when the copy fails), whose INSBASE becomes `base`. `parameters` (may
    // be null) may set "clone_object_dictionary": then every copy gets its
    // source's extension dictionary, else only block references their clip;
    // block references keep their attributes either way. A referenced named
    // block whose name the destination has is not copied (the destination's
    // is used); an anonymous one arrives under a fresh "*U" name.
    // Entities of other drawings are passed over. 3 when `destination` is
    // this drawing or its model space does not open.
    Kcad::ErrorStatus wblock(KcDbDatabase*& destination, const KcArray<KcDbObjectId>& ids, const KcGePoint3d& base,
                             KyJsonParamValue* parameters);
    // The same for the entities of the block `block` of this drawing;
    // references to that block itself end up null. 3 also when `block` is no
    // block record of this drawing or holds no entity.
    Kcad::ErrorStatus wblock(KcDbDatabase*& destination, KcDbObjectId block, KyJsonParamValue* parameters);
    // Copies the model-space entities of `source` into this drawing's model
    // space, with the blocks, layers, linetypes, text styles, dimension
    // styles and image definitions they use, as insert does (existing named
    // blocks are never refilled). `transform` (may be null) moves the copied
    // model-space entities, not those inside blocks. `layerNames` (null or
    // empty: all layers) keeps only model-space entities on those layers of
    // the source; when it names none of them, "get marge layer empty" is
    // logged and nothing is copied (0). 3 for a null source, this drawing
    // itself, or a model space that does not open.
    Kcad::ErrorStatus Marge(KcDbDatabase* source, KcGeMatrix3d* transform, std::vector<KyStringA>* layerNames);
    // Adds the block record of every layout of the layout dictionary (model
    // space and paper spaces) to `ids`; entries that are no layout are passed
    // over. False when the layout dictionary does not open.
    bool GetAllLayoutBlockRecordId(std::set<KcDbObjectId>& ids);

    // Rebuilds the default contents in place (see KcDbDatabaseImp::ReInit).
    void ReInit();

    // Whole drawings through the file plug-ins; each read replaces the
    // contents first (see KcDbDatabaseImp for the statuses and what the
    // document's file name becomes). `content` is the DWG plug-in's read
    // content.
    Kcad::ErrorStatus readDwgFile(const char* fileName, int value, bool flag, const char* text, int content,
                                  const std::function<KyStringA(const KyStringA&)>& mapName);
    Kcad::ErrorStatus readKyFile(const char* fileName, const char* text, void* userData);
    Kcad::ErrorStatus writeKyFile(const char* fileName, KcDb::KcDbKygVersion version, const char* text, int value,
                                  int32_t contentHash, bool flag, void* userData, sutWriteFileParam* param);
    // Saves through the DWG plug-in; 3 without one, else its status. On
    // success the database is no longer modified and, unless both `buffer`
    // and `length` are given, the document's file name becomes the file
    // name; a failure changes nothing. `buffer` and `length` are not filled.
    Kcad::ErrorStatus saveAs(const char* fileName, const void* data, const char* text, KcDb::KcDbDwgVersion version,
                             KcDb::SaveType saveType, unsigned char** buffer, int32_t* length);

private:
    KcDbDatabase(const KcDbDatabase&) = delete;
    KcDbDatabase& operator=(const KcDbDatabase&) = delete;

    KcDbDatabaseImp* m_pImp;
};
