#pragma once

#include <map>
#include <memory>
#include <set>

#include "KcCmColor.h"
#include "KcDbEntity.h"
#include "KcDbObjectPointer.h"
#include "KcGeMatrix3d.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcDbDatabase;

// The entity that shows other drawings behind a layout; the layout's
// viewport keeps its id. It loads drawings by name into databases of their
// own and keeps, for each, a transform, a replacement colour, a show flag
// and the set of entities to show, and draws their model spaces in byte
// order of the names. Nothing of it is filed or copied beyond the entity
// fields. thread: the OpenGL thread; no locks.
class KYCAD_API KcDbDwgBackground : public KcDbEntity
{
    KCRX_DECLARE_MEMBERS(KcDbDwgBackground);

public:
    struct stuDwgData
    {
        std::unique_ptr<KcDbDatabase> pDatabase;
        std::unique_ptr<KcGeMatrix3d> pMatrix;
        std::unique_ptr<KcCmColor> pReplaceColor;
        bool bShow = true;
        // Null: every entity.
        std::unique_ptr<std::set<KcDbObjectId>> pVisibleEntities;
    };

    KcDbDwgBackground();
    ~KcDbDwgBackground() override;

    // None of these asserts access. Loads the engine drawing that the fetched
    // files register for `name` (KyFetchFileManager) under that name, with a
    // copy of `matrix` (may be null); true when the name is already loaded,
    // false when the drawing does not read.
    bool addDwg(const KyStringA& name, const KcGeMatrix3d* matrix);
    // Unloads the drawing `name`: false when it is not loaded.
    bool clearDwg(const KyStringA& name);
    // Unloads every drawing; true.
    bool clearAll();
    // The drawing loaded under `name`, or null.
    KcDbDatabase* getDatabase(const KyStringA& name) const;
    // The record of the drawing `database` (first in name order), or null.
    stuDwgData* getData(const KcDbDatabase* database) const;
    // Shows only `entities` (owned from now on; null: all) of the drawing
    // `database`; false, and the set freed, when it is not one of these
    // drawings.
    bool setVisibilityEntitys(const KcDbDatabase* database, std::set<KcDbObjectId>* entities);
    // Draws the drawing `database` in a copy of `color` (null: its own
    // colours); false when it is not one of these drawings.
    bool setDwgReplaceColor(const KcDbDatabase* database, const KcCmColor* color);

    // Whether the drawing `name` is drawn; false when it is not loaded.
    bool isShow(const KyStringA& name) const;
    // Nothing for a name that is not loaded.
    void setShow(const KyStringA& name, bool show);
    // Draws the drawing `name` in a copy of `color` (null: its own colours);
    // false when it is not loaded.
    bool setDwgReplaceColor(const KyStringA& name, const KcCmColor* color);

    // True while no background drawing is loaded.
    bool isEmpty() const;
    // Draws, through the engine's world draw only, the model space of each
    // shown drawing in name order: through its matrix, in its replacement
    // colour, leaving out entities outside its entity set, invisible ones and
    // those on frozen layers of their drawing. True.
    bool worldDraw(KcGiWorldDraw* worldDraw) override;

private:
    std::map<KyStringA, std::unique_ptr<stuDwgData>> m_drawings;
};

extern template class KcDbObjectPointerBase<KcDbDwgBackground>;
extern template class KcDbObjectPointer<KcDbDwgBackground>;
