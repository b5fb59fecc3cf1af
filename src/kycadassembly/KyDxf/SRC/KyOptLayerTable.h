#pragma once

#include <dl_entities.h>

#include "KcDbObjectId.h"

class KyReadContext;

// Carries the LAYER records of a DXF file into the drawing's layer table.
// Made for one record by the read filter; owns nothing.
// thread: the one running the read.
class KyOptLayerTable
{
public:
    explicit KyOptLayerTable(KyReadContext* context);
    virtual ~KyOptLayerTable();
    KyOptLayerTable(const KyOptLayerTable&) = delete;
    KyOptLayerTable& operator=(const KyOptLayerTable&) = delete;

    // Creates the layer, or updates (and un-erases) the one of that name, with
    // the colour, lineweight and linetype of the filter's attributes and the
    // frozen (1) and locked (4) flags; the linetype is set when the read
    // finishes. The layer's id; null when nothing could be created.
    KcDbObjectId addLayer(const DL_LayerData& data);

private:
    KyReadContext* m_pReadContext;
};
