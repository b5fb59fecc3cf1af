#pragma once

#include <cstdint>
#include <vector>

#include "KcArray.h"
#include "KcCmColor.h"
#include "KcDbObjectId.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcDbDatabase;
class KcDbProxyEntity;

// Paints a drawing, or a list of its entities, in one colour for a while and
// puts every old colour back later: layers, entities of every block (with
// the attributes of block references) and MText colour codes. Inherited
// colours inside block definitions are kept, so that the block's references
// show the new colour. Each change is recorded; DoRestore undoes the
// recorded change unless the database was initialised again (another drawing
// read into it) since, in which case the records are only dropped.
// The recorded database must outlive the object while records are held.
// thread: the host's; it opens one object at a time and holds no lock.
class KYCAD_API KyTempModifyColorImp
{
public:
    struct stuIdColor
    {
        KcDbObjectId id;
        KcCmColor color;
    };
    struct stuIdContents
    {
        KcDbObjectId id;
        KyStringA contents;
    };

    KyTempModifyColorImp() = default;
    KyTempModifyColorImp(const KyTempModifyColorImp&) = default;
    KyTempModifyColorImp& operator=(const KyTempModifyColorImp&) = default;
    // Restores first when asked to at the last Do or DoEntity.
    virtual ~KyTempModifyColorImp();

    // Drops the records of an earlier change (without restoring), then
    // recolours every layer and every entity of `database` in `color` (null:
    // colour index 7): in the current space all of them, in other blocks only
    // those with a colour of their own. With `restoreOnDestroy` the
    // destructor restores. False, nothing changed, for a null database or a
    // layer table that does not open; false, with the layers changed and
    // restorable, when the block table does not open; otherwise whether
    // anything was recoloured.
    bool Do(KcDbDatabase* database, bool restoreOnDestroy, const KcCmColor* color);
    // Recolours the entities `ids` (and the attributes of block references)
    // in `color` (null: colour index 7), adding to the current change; the
    // first that opens records its database when none is recorded yet.
    void DoEntity(const KcArray<KcDbObjectId>& ids, bool restoreOnDestroy, const KcCmColor* color);
    // Puts the recorded colours and contents back, unless the database was
    // initialised again since; then clears the records. Objects that do not
    // open are passed over.
    void DoRestore();
    // Drops the records and the recorded database; the restore-on-destroy
    // flag stays.
    void ClearRestoreData();

protected:
    // Recolours the entities of the block record `id`.
    void DoBlkRecord(KcDbObjectId id, KcCmColor color, bool keepInherited);
    // Recolours one entity: a block reference's attributes always, an
    // MText's colour codes always, a proxy with its pieces always, any other
    // entity unless `keepInherited` and its colour is by layer or by block.
    void ModifyEntityColor(KcDbObjectId id, KcCmColor color, bool keepInherited);

private:
    // Records the colours of the proxy's pieces that open.
    void recordPieceColors(KcDbProxyEntity* proxy);
    // Records `owner` (with its initialisation count) when no database is
    // recorded yet.
    void recordDatabase(KcDbDatabase* owner);

    std::vector<stuIdColor> layerColors;
    std::vector<stuIdColor> entityColors;
    std::vector<stuIdContents> mtextContents;
    bool restoreOnDestroy = false;
    KcDbDatabase* database = nullptr;
    uint16_t databaseCount = 0;
};
