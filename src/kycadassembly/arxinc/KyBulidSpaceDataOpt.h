#pragma once

#include <functional>
#include <vector>

#include "KcArray.h"
#include "KcDbObjectId.h"
#include "KcGeMatrix2d.h"
#include "KcGiSubEntityTraits.h"
#include "KyExport.h"

class CDisplayParam;
class KyDrawTextureManager;

// Regeneration of one block table record into the graphic-unit store of a
// display handle. The least the free regeneration functions need: there is
// no graphic-unit store yet, so nothing is drawn and nothing is rebuilt; each
// operation records what it receives, and whether a record's viewports
// freeze layers is what a test said of it (no viewport entity exists yet).
// thread: the OpenGL thread.
class KYCAD_API KyBulidSpaceDataOpt
{
public:
    // Draws the record `blockId` seen from `ownerSpaceId`, then the
    // `backgrounds` entities (may be null). True.
    static bool Do(void* displayHandle, const KcDbObjectId& blockId, const KcDbObjectId& ownerSpaceId,
                   bool linkUnitsToEntities, const CDisplayParam* parent, bool reserved, double paperSpaceLinetype,
                   KyDrawTextureManager* textures, int drawOrderMode, KcArray<KcDbObjectId>* backgrounds,
                   KcGiColorCallback colorCallback, bool unsorted, bool forcedColor);
    // Rebuilds the store's spatial grid under `transform` (old logic to new
    // logic) without drawing again. True.
    static bool DoRebuildSearchSpace(void* displayHandle, const KcGeMatrix2d& transform);
    // Whether a viewport of the record freezes layers.
    static bool IsViewportHaveFreezeLaye(const KcDbObjectId& blockId);

    // What one Do call received.
    struct stuDoCall
    {
        void* displayHandle;
        KcDbObjectId blockId;
        KcDbObjectId ownerSpaceId;
        bool linkUnitsToEntities;
        const CDisplayParam* parent;
        bool reserved;
        double paperSpaceLinetype;
        KyDrawTextureManager* textures;
        int drawOrderMode;
        bool hasBackgrounds;
        std::vector<KcDbObjectId> backgrounds;
        KcGiColorCallback colorCallback;
        bool unsorted;
        bool forcedColor;
    };
    // What one DoRebuildSearchSpace call received.
    struct stuRebuildCall
    {
        void* displayHandle;
        KcGeMatrix2d transform;
    };
    typedef std::function<void(const stuDoCall&)> DoObserver;

    // The calls so far, oldest first.
    static const std::vector<stuDoCall>& DoCalls();
    static const std::vector<stuRebuildCall>& RebuildCalls();
    // Forgets the calls and what was said of the records.
    static void ClearCalls();
    // Called with each Do call as it is recorded (empty: none); returns the
    // observer it replaces.
    static DoObserver SetDoObserver(DoObserver observer);
    // Says whether a viewport of the record freezes layers.
    static void SetViewportFreezesLayers(const KcDbObjectId& blockId, bool freezes);
};
