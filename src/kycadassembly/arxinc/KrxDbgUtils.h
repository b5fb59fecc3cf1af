#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "KcDbHandle.h"
#include "KcDbObjectId.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"
#include "KyStringA.h"
#include "resbuf.h"

class KcCmColor;
class KcDbDatabase;
class KcDbDiametricDimension;
class KcDbEntity;
class KcDbExtents;
class KcDbObject;
class KcDbRadialDimension;

// Static helpers for the everyday drawing work of extension code, which the
// engine uses itself; the class has no data and cannot be made. A null
// database is the working database of the host application services unless
// a function says otherwise.
class KYCAD_API KrxDbgUtils
{
public:
    // selectEnt's answer for a picked name that holds no valid id.
    static constexpr int kNoValidEntity = 5101;

    // ---- system variables by name ----
    // A null `database` is the working database of the active document. Each
    // answers 0, or 3 when the name is null or unknown, the database cannot
    // be had, or the value is refused; a read that fails leaves `value`
    // alone.

    // A 32-bit answer (5010) as it is, a 16-bit one (5003) sign-extended;
    // 3 for an answer of any other type.
    static Kcad::ErrorStatus getSysVar(const char* name, long& value, KcDbDatabase* database = nullptr);
    // A real or angle answer; 3 for any other type.
    static Kcad::ErrorStatus getSysVar(const char* name, double& value, KcDbDatabase* database = nullptr);
    // The x and y of a 2D or 3D point answer; 3 for any other type.
    static Kcad::ErrorStatus getSysVar(const char* name, KcGePoint2d& value, KcDbDatabase* database = nullptr);
    // The three coordinates of a 2D or 3D point answer; 3 for any other type.
    static Kcad::ErrorStatus getSysVar(const char* name, KcGePoint3d& value, KcDbDatabase* database = nullptr);
    // A text answer ("" for an absent text); 3 for any other type.
    static Kcad::ErrorStatus getSysVar(const char* name, KyStringA& value, KcDbDatabase* database = nullptr);

    // Writes the value as a text (5005; null: ""), a 2D point (5002, z 0), a
    // 3D point (5009), a 32-bit integer (5010) or a real (5001). A variable
    // keeps its kind: a value of another kind is refused (3). A long outside
    // the 32-bit range is refused as well.
    static Kcad::ErrorStatus setSysVar(const char* name, const char* value, KcDbDatabase* database = nullptr);
    static Kcad::ErrorStatus setSysVar(const char* name, const KcGePoint2d& value, KcDbDatabase* database = nullptr);
    static Kcad::ErrorStatus setSysVar(const char* name, const KcGePoint3d& value, KcDbDatabase* database = nullptr);
    static Kcad::ErrorStatus setSysVar(const char* name, int value, KcDbDatabase* database = nullptr);
    static Kcad::ErrorStatus setSysVar(const char* name, long value, KcDbDatabase* database = nullptr);
    static Kcad::ErrorStatus setSysVar(const char* name, double value, KcDbDatabase* database = nullptr);

    // ---- dictionaries, layouts and the current space ----

    // The id of the "ACAD_IMAGE_DICT" entry of the named-objects dictionary
    // of `database` (null: the current drawing). Without `create` only a
    // live entry answers; with it an erased entry is un-erased and a missing
    // one made as an empty dictionary. The null id when the entry is missing
    // and not made, or when the named-objects dictionary does not open.
    static KcDbObjectId getImageDict(KcDbDatabase* database, bool create);

    // The id of the image definition under `name` (null or empty: the title
    // of `file`, without folder and extension) in the image dictionary of
    // `database` (null: the current drawing), both un-erased when erased and
    // made when missing: a new
    // definition names `file` as its source and, with `embedFrom` given,
    // embeds that file's picture as base64 text (nothing when it cannot be
    // read). The null id when there is no name, or when the dictionary or
    // the definition cannot be had.
    static KcDbObjectId addImageDefine(const KyStringA& file, const char* name, KcDbDatabase* database,
                                       const char* embedFrom = nullptr);

    // The layout `name` of the layout dictionary of `database` (null: the
    // current drawing); the null id without a drawing or a name, when no
    // live layout has the name, or when the dictionary does not open.
    static KcDbObjectId getLayoutId(KcDbDatabase* database, const char* name);

    // Appends `entity` to the current space of `database` (the block record
    // of its current layout); the entity stays open for write. 3 for a null
    // entity or database, or when the current space does not open for
    // write; else the status of appending.
    static Kcad::ErrorStatus addToCurrentSpace(KcDbEntity* entity, KcDbDatabase* database);
    // The same in the working database of the active document (3 when none
    // is active).
    static Kcad::ErrorStatus addToCurrentSpace(KcDbEntity* entity);
    // addToCurrentSpace (null `database`: the working database); on 0 the
    // entity is closed. Its status.
    static Kcad::ErrorStatus addToCurrentSpaceAndClose(KcDbEntity* entity, KcDbDatabase* database = nullptr);

    // ---- symbol tables and blocks ----

    // The layer `name` of `database`: the id of the record the table has
    // (left as it is), else a new layer (thawed, on, unlocked) with `color`
    // when given and `linetypeId` when not null, added and closed. The null
    // id for an empty name, without a database, or when the table does not
    // open (a new record is then deleted).
    static KcDbObjectId addLayer(const KyStringA& name, const KcDbObjectId& linetypeId, const KcCmColor* color,
                                 KcDbDatabase* database = nullptr);
    // The block `blockName` (null or empty: the title of `file`, without
    // folder and extension) of `database`: the block the table has, else the
    // drawing `file` read into a scratch database by its type (kyweb by the
    // engine's reader, DWG and DXF through the file plug-ins with `text` and
    // `content`) and inserted as a block of that name. The null id without a
    // name or database, for a file of another type, one that does not read,
    // or a failed insert; nothing is added then.
    static KcDbObjectId addBlockRecord(const KyStringA& file, const char* blockName, KcDbDatabase* database = nullptr,
                                       const char* text = nullptr, int content = 0);
    // A new block of the block table of `blockId`'s database, with the
    // source's fields and origin, named `newName` (null or empty: an
    // anonymous "*U" block), holding clones of the source's entities that
    // are not erased, in the source's order; a block reference's clone takes
    // the source reference's spatial filter. The null id when the source or
    // its table does not open or the record cannot be added.
    static KcDbObjectId cloneBlockRecord(const KcDbObjectId& blockId, const char* newName = nullptr);
    // The name of the symbol table record `id`: "" for the null id, an
    // object that does not open as a record, or an anonymous record unless
    // `includeAnonymous`.
    static KyStringA getSymbolTableRecordName(const KcDbObjectId& id, bool includeAnonymous);
    // Whether the entity's layer is locked; true as well when the layer (or,
    // for the id form, the entity) does not open for read, and for null.
    static bool isOnLockedLayer(const KcDbEntity* entity);
    static bool isOnLockedLayer(const KcDbObjectId& entityId);
    // Appends the layout names of `database` to
    // `names` in the dictionary's order, the model-space layout's name
    // passed over, or put at the front with `includeModel`. False when the
    // layout dictionary does not open; entries that are no layout are passed
    // over.
    static bool GetAllLayoutName(KcDbDatabase* database, std::vector<KyStringA>& names, bool includeModel);

    // ---- images ----

    // A raster image of `file` (its definition found or made by
    // addImageDefine in the working database) filling the box of the two
    // corners turned by `rotation` about Z at the box's lower left corner,
    // appended to the current space and closed. Its id, or the null id when
    // the definition cannot be had or the append fails (the image is then
    // deleted).
    static KcDbObjectId drawImage(const KyStringA& file, const KcGePoint3d& corner1, const KcGePoint3d& corner2,
                                  double rotation);
    // Not offered here: does nothing and returns the null id.
    static KcDbObjectId drawImage(const KyStringA& file, const KcGePoint3d& point, double width, double height);

    // The engine's own walk over a block record, not one of the helpers
    // offered to extension code: calls `visit` with the id of each entity of
    // the block record `blockId` that is not erased, in the record's order;
    // false when the record or its iterator cannot be had.
    static bool forEachEntityId(const KcDbObjectId& blockId, const std::function<void(const KcDbObjectId&)>& visit);

    // ---- ids and coordinates ----

    // The index a host knows an object by: 0 for the null id, else the id's
    // 64-bit value.
    static int64_t objIdToIdIndex(const KcDbObjectId& id);

    // `point` in the user coordinate system of `database`, and back; drawings
    // here have no user coordinate system of their own, so the point comes
    // back unchanged.
    static KcGePoint3d wcsToUcs(const KcGePoint3d& point, KcDbDatabase* database);
    static KcGePoint3d ucsToWcs(const KcGePoint3d& point, KcDbDatabase* database);

    // The 32-bit index a host knows an object by in 32-bit answers (snap and
    // selection texts): 0 for the null id, else a number from a table the
    // process keeps, the same for the same id for the life of the process
    // (ids are never cut to 32 bits). thread: any (the table has its own
    // lock).
    static uint32_t objIdToIdIndex32(const KcDbObjectId& id);
    // The id behind a number a host hands back: an index objIdToIdIndex32
    // gave out (its object's entry still live), else the value of a live id
    // entry; the null id for anything else.
    static KcDbObjectId IdIndexToObjId(int64_t index);

    // ---- names, handles and databases of ids ----
    // Values from outside are trusted only when the registry of live ids
    // knows them.

    // The id a two-long name holds (the null id for a value no live id has);
    // 0.
    static int enameToObjId(const ads_name name, KcDbObjectId& id);
    // The name of `id`, low half first; 0.
    static int objIdToEname(const KcDbObjectId& id, ads_name name);
    // The handle of the object of `id`, read without opening it; a zero
    // handle for the null id, an id the registry does not know or one
    // without object.
    static KcDbHandle objIdToHandle(const KcDbObjectId& id);
    // The database of the object of `id`, read without opening it; null as
    // for objIdToHandle.
    static KcDbDatabase* getObjectDatabase(const KcDbObjectId& id);
    // The same for the id of that 64-bit value.
    static KcDbDatabase* getObjectDatabase(int64_t idValue);
    // The object's handle as upper-case hexadecimal text; false (text
    // untouched) for a null object.
    static bool objToHandleStr(const KcDbObject* object, KyStringA& text);
    // The same for the object of `id`, opened for read; false when it does
    // not open.
    static bool objIdToHandleStr(const KcDbObjectId& id, KyStringA& text);
    // The id of the object of `database` (null: the working database) that
    // carries the handle the hexadecimal `text` reads as (as KcDbHandle
    // reads it): 0, else the lookup's status (13 for a handle no object
    // carries, the null handle of an empty or non-hexadecimal text
    // included), or 3 for a null text or no database.
    static Kcad::ErrorStatus handleStrToObjId(KcDbDatabase* database, const char* text, KcDbObjectId& id);
    // The same for a handle value.
    static Kcad::ErrorStatus handleToObjId(KcDbDatabase* database, const KcDbHandle& handle, KcDbObjectId& id);
    // The 64-bit value of the id carrying `handle`; 0 when none does.
    static int64_t handleToIdIndex(KcDbDatabase* database, const KcDbHandle& handle);

    // ---- text boxes and dimensions ----

    // The box of `text` laid out at the origin in the style `textStyleId`
    // with `height` and `widthFactor`, trimmed to the glyphs; false when it
    // cannot be measured (a height of 0, blanks only, or no such style).
    static bool getTextBox(const char* text, double height, double widthFactor, const KcDbObjectId& textStyleId,
                           KcDbExtents& extents);
    // The box of a text or MText entity (exactly those classes) in its own
    // style, `textBox` trimming it to the ink; false for other entities, null,
    // or when it cannot be measured.
    static bool getTextEntityBox(const KcDbEntity* entity, bool textBox, KcDbExtents& extents);
    // Lays `dimension` (open for write) out on `curve`, an arc or a circle:
    // the centre, the chord point closest to `pick`, the text at `pick`
    // (moved 5% of the radius outwards when it falls on the chord point) and
    // the extension arc over the arc's angles (the end past the start by
    // adding 2 pi) or over 0 to 2 pi for a circle. False for a null
    // dimension or a curve that is neither an arc nor a circle.
    static bool calculationRadialDimension(KcDbRadialDimension* dimension, const KcDbEntity* curve,
                                           const KcGePoint3d& pick);
    // The same for a diametric dimension: chord point and the far chord point
    // opposite it; a text on either point moves 10% of the radius outwards,
    // away from the other.
    static bool calculationDiametricDimension(KcDbDiametricDimension* dimension, const KcDbEntity* curve,
                                              const KcGePoint3d& pick);

    // ---- selection ----

    // The first entity under `point` that passes `filter` (null: any),
    // within `pickDistance` of it (negative: 10 view units of the active
    // document's display), passing over entities on locked layers, and those
    // whose layer does not open, when `skipLocked`. The null id when there is
    // none, without an active display, or for a point that is not finite.
    // Found by a pick selection of the active document's display.
    // thread: the caller's (the command thread or the host's).
    static KcDbObjectId findEntAtPoint(const KcGePoint3d& point, const resbuf* filter, double pickDistance,
                                       bool skipLocked);
    // Asks the user for one entity (Ky::kcedEntSel with `prompt`, `filter`,
    // entities on locked layers passed over unless `allowLocked`, and
    // `offsetInput`). 5100 with `id` and `point` set; 5101, `id` untouched,
    // when the picked name holds no valid id; any other answer of the prompt
    // as it is. thread: the command thread.
    static int selectEnt(const char* prompt, KcDbObjectId& id, KcGePoint3d& point, const resbuf* filter = nullptr,
                         bool allowLocked = true, bool offsetInput = false);

protected:
    KrxDbgUtils() = default;

    // Writes the node `value` as the variable `name`; 0, or 3 as the
    // setSysVar forms.
    static Kcad::ErrorStatus setVar(const char* name, const resbuf& value, KcDbDatabase* database);
    // The distance from `point` to the entity `id`: to its closest point for
    // a curve, else to the centre of its extents. False when the entity does
    // not open or the query fails.
    static bool getNearestDistance(const KcDbObjectId& id, const KcGePoint3d& point, double& distance);
};
