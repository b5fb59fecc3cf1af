#pragma once

#include <functional>
#include <vector>

#include "KcCmColor.h"
#include "KcDbEntity.h"
#include "KcGiSubEntityTraits.h"

class CDisplayParam;
class KyDrawTextureManager;

// An entity that draws one line from (0, 0) to (1, 1) and notes, each time it
// draws, its id and the state of the pass it draws in; a hook (empty: none)
// runs while it draws. Tests register the class once the engine runs.
class KyProbeEntity : public KcDbEntity
{
    KCRX_DECLARE_MEMBERS(KyProbeEntity);

public:
    KyProbeEntity();
    static void registerClass();
    bool worldDraw(KcGiWorldDraw* worldDraw) override;

    // What one drawing saw.
    struct Seen
    {
        KcDbObjectId id;
        int drawOrderMode;
        double paperSpaceLinetype;
        bool forcedColor;
        double drawOrder;
        KcGiColorCallback colorCallback;
        const CDisplayParam* parent;
        KcCmColor color;
        int lineWeight;
        KyDrawTextureManager* textures;
    };
    static std::vector<Seen> s_seen;
    static std::function<void()> s_hook;
};
