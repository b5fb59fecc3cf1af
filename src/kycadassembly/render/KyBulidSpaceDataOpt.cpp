#include "KyBulidSpaceDataOpt.h"

#include <set>
#include <utility>

namespace
{
struct RecordedRegenerations
{
    std::vector<KyBulidSpaceDataOpt::stuDoCall> doCalls;
    std::vector<KyBulidSpaceDataOpt::stuRebuildCall> rebuildCalls;
    std::set<KcDbObjectId> spacesWithFrozenLayers;
    KyBulidSpaceDataOpt::DoObserver observer;
};

RecordedRegenerations& recorded()
{
    static RecordedRegenerations calls;
    return calls;
}
} // namespace

bool KyBulidSpaceDataOpt::Do(void* displayHandle, const KcDbObjectId& blockId, const KcDbObjectId& ownerSpaceId,
                             bool linkUnitsToEntities, const CDisplayParam* parent, bool reserved,
                             double paperSpaceLinetype, KyDrawTextureManager* textures, int drawOrderMode,
                             KcArray<KcDbObjectId>* backgrounds, KcGiColorCallback colorCallback, bool unsorted,
                             bool forcedColor)
{
    stuDoCall call{displayHandle, blockId,      ownerSpaceId,          linkUnitsToEntities, parent,
                   reserved,      paperSpaceLinetype, textures, drawOrderMode, backgrounds != nullptr,
                   {},            colorCallback, unsorted,     forcedColor};
    if (backgrounds)
        for (int32_t i = 0; i < backgrounds->length(); ++i)
            call.backgrounds.push_back(backgrounds->at(i));
    recorded().doCalls.push_back(call);
    if (recorded().observer)
        recorded().observer(call);
    return true;
}

bool KyBulidSpaceDataOpt::DoRebuildSearchSpace(void* displayHandle, const KcGeMatrix2d& transform)
{
    recorded().rebuildCalls.push_back({displayHandle, transform});
    return true;
}

bool KyBulidSpaceDataOpt::IsViewportHaveFreezeLaye(const KcDbObjectId& blockId)
{
    return recorded().spacesWithFrozenLayers.count(blockId) != 0;
}

const std::vector<KyBulidSpaceDataOpt::stuDoCall>& KyBulidSpaceDataOpt::DoCalls()
{
    return recorded().doCalls;
}

const std::vector<KyBulidSpaceDataOpt::stuRebuildCall>& KyBulidSpaceDataOpt::RebuildCalls()
{
    return recorded().rebuildCalls;
}

void KyBulidSpaceDataOpt::ClearCalls()
{
    recorded().doCalls.clear();
    recorded().rebuildCalls.clear();
    recorded().spacesWithFrozenLayers.clear();
}

KyBulidSpaceDataOpt::DoObserver KyBulidSpaceDataOpt::SetDoObserver(DoObserver observer)
{
    std::swap(recorded().observer, observer);
    return observer;
}

void KyBulidSpaceDataOpt::SetViewportFreezesLayers(const KcDbObjectId& blockId, bool freezes)
{
    if (freezes)
        recorded().spacesWithFrozenLayers.insert(blockId);
    else
        recorded().spacesWithFrozenLayers.erase(blockId);
}
