#pragma once

#include "KcArray.h"
#include "KcDbObjectId.h"
#include "KcGeMatrix2d.h"
#include "KcGiSubEntityTraits.h"
#include "KyExport.h"

class CDisplayParam;
class EntityWorldDrawOption;
class KcDbBlockTableRecord;
class KcDbEntity;
class KyDrawTextureManager;

// Regeneration of one block table record (model space, a paper-space layout
// or a block seen from a space) into the graphic-unit store of a display
// handle: the store is emptied, every entity that must show draws itself, in
// block order or in draw order, and then the background entities of the
// layout draw. Static operations only. The display handle is never freed
// here; each filing takes the handle's lock itself, so no lock is held here.
// thread: the drawing thread; nobody may change the database meanwhile
// (entities and layers are read without opening them).
class KYCAD_API KyBulidSpaceDataOpt
{
public:
    // Draws the record `blockId` seen from `ownerSpaceId` (the record itself
    // when equal), in block order when `unsorted`, else in draw order (mode
    // `drawOrderMode`, 1 hands each entity its place in the walk), then the
    // `backgrounds` entities (may be null). `reserved` is not read.
    // `paperSpaceLinetype` is kept with the traits (-1.0 none). False when
    // the record does not open as a block table record (the store is left as
    // it was) or its entities cannot be walked (the store is left empty).
    static bool Do(void* displayHandle, const KcDbObjectId& blockId, const KcDbObjectId& ownerSpaceId,
                   bool linkUnitsToEntities, const CDisplayParam* parent, bool reserved, double paperSpaceLinetype,
                   KyDrawTextureManager* textures, int drawOrderMode, KcArray<KcDbObjectId>* backgrounds,
                   KcGiColorCallback colorCallback, bool unsorted, bool forcedColor);
    // Empties the store and draws only `entityIds`, in their order, those on
    // frozen layers left out (and attribute definitions when the record is
    // seen from another space). The array's storage is freed before the call
    // returns, on every path. False when the record does not open.
    static bool DoEntitys(void* displayHandle, KcArray<KcDbObjectId> entityIds, const KcDbObjectId& blockId,
                          const KcDbObjectId& ownerSpaceId, bool linkUnitsToEntities, double linetypeScale,
                          double viewportLinetypeScale);
    // Files every unit of the store again under `transform` (old logic
    // coordinates to new ones) without drawing anything. True.
    static bool DoRebuildSearchSpace(void* displayHandle, const KcGeMatrix2d& transform);
    // True when a viewport entity of the record names a frozen layer in its
    // "ACAD" extended data (a non-empty 1003 entry); false when the record
    // does not open.
    static bool IsViewportHaveFreezeLaye(const KcDbObjectId& blockId);

protected:
    // The draw-order walk of Do, with Do's arguments less `unsorted`.
    static bool SortDo(void* displayHandle, const KcDbObjectId& blockId, const KcDbObjectId& ownerSpaceId,
                       bool linkUnitsToEntities, const CDisplayParam* parent, bool reserved,
                       double paperSpaceLinetype, KyDrawTextureManager* textures, int drawOrderMode,
                       KcArray<KcDbObjectId>* backgrounds, KcGiColorCallback colorCallback, bool forcedColor);

private:
    // Both walks: Do's arguments less `unsorted`.
    static bool walk(void* displayHandle, const KcDbObjectId& blockId, const KcDbObjectId& ownerSpaceId,
                     bool linkUnitsToEntities, const CDisplayParam* parent, double paperSpaceLinetype,
                     KyDrawTextureManager* textures, int drawOrderMode, KcArray<KcDbObjectId>* backgrounds,
                     KcGiColorCallback colorCallback, bool forcedColor, bool sorted);
};
