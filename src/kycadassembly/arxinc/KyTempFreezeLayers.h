#pragma once

#include <utility>
#include <vector>

#include "KcDbObjectId.h"
#include "KyExport.h"

// Freezes a list of layers for the guard's life, as a viewport does while it
// draws the model: the layers' frozen flag is set without opening them
// (nothing is recorded for undo) and each flag is put back at the guard's
// end, for the layers that still exist. Ids without a layer are passed over.
// Not copied. thread: the drawing thread.
class KYCAD_API KyTempFreezeLayers
{
public:
    explicit KyTempFreezeLayers(const std::vector<KcDbObjectId>& layerIds);
    virtual ~KyTempFreezeLayers();
    KyTempFreezeLayers(const KyTempFreezeLayers&) = delete;
    KyTempFreezeLayers& operator=(const KyTempFreezeLayers&) = delete;

private:
    // Each layer the guard froze, with the frozen flag it had.
    std::vector<std::pair<KcDbObjectId, bool>> m_saved;
};
