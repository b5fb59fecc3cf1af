#pragma once

#include <cstdint>
#include <functional>

#include "KcDbHandle.h"
#include "KcDbObjectId.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"
#include "KyStringA.h"
#include "resbuf.h"

class KcDbDatabase;
class KcDbEntity;

// Static helpers of extension code that the engine uses itself; the class
// has no data and cannot be made. The system variables are complete. The
// rest is the least the database, the free command-line functions and the
// host's layout functions need: the image dictionary and its definitions,
// layouts by name, appending to the current space; the ids, names and
// handles, and the entity under a point, are complete.
class KYCAD_API KrxDbgUtils
{
public:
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
    // of `database` (null: the current drawing); with `create` a missing
    // entry is made as an empty dictionary. The null id when the entry is
    // missing and not made, or when the named-objects dictionary does not
    // open.
    static KcDbObjectId getImageDict(KcDbDatabase* database, bool create);

    // The id of the image definition under `name` (null or empty: the title
    // of `file`, without folder and extension) in the image dictionary of
    // `database` (null: the current drawing), both made when missing: a new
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

    // The engine's own walk over a block record, not one of the helpers
    // offered to extension code: calls `visit` with the id of each entity of
    // the block record `blockId` that is not erased, in the record's order;
    // false when the record or its iterator cannot be had.
    static bool forEachEntityId(const KcDbObjectId& blockId, const std::function<void(const KcDbObjectId&)>& visit);

    // ---- ids and coordinates ----

    // The index a host knows an object by: 0 for the null id, else the id's
    // 64-bit value.
    static int64_t objIdToIdIndex(const KcDbObjectId& id);

    // `point` in the user coordinate system of `database`; drawings here
    // have no user coordinate system of their own, so the point comes back
    // unchanged.
    static KcGePoint3d wcsToUcs(const KcGePoint3d& point, KcDbDatabase* database);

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

protected:
    KrxDbgUtils() = default;

    // Writes the node `value` as the variable `name`; 0, or 3 as the
    // setSysVar forms.
    static Kcad::ErrorStatus setVar(const char* name, const resbuf& value, KcDbDatabase* database);
};
