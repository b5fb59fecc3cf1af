#pragma once

#include <dl_entities.h>

#include "KcDbObjectId.h"

class DL_WriterA;
class KcDbLayerTableRecord;
class KyReadContext;
class KyWriteContext;

// Carries layers between the LAYER table of a DXF file and the drawing's
// layer table. Made for one record by the read filter, or for the LAYER table
// of one write; owns nothing.
// thread: the one running the read or write.
class KyOptLayerTable
{
public:
    explicit KyOptLayerTable(KyReadContext* context);
    explicit KyOptLayerTable(KyWriteContext* context);
    virtual ~KyOptLayerTable();
    KyOptLayerTable(const KyOptLayerTable&) = delete;
    KyOptLayerTable& operator=(const KyOptLayerTable&) = delete;

    // Creates the layer, or updates (and un-erases) the one of that name, with
    // the colour, lineweight and linetype of the filter's attributes and the
    // frozen (1) and locked (4) flags; a negative colour number -n gives
    // colour n and a layer that is off. The linetype is set when the read
    // finishes. The layer's id; null when nothing could be created.
    KcDbObjectId addLayer(const DL_LayerData& data);

    // The whole LAYER table, its head counting the layers, in table order.
    // A table or iterator that does not open gives an empty table; a record
    // that does not open is left out (and not counted). False, writing
    // nothing, without a write context.
    bool writeLayers(DL_WriterA& writer);
    // One layer: flags 1 frozen plus 4 locked, its colour number (by block 0;
    // by layer, which a layer cannot carry, 7), negative for a layer that is
    // off, lineweight and linetype name ("CONTINUOUS" when its linetype record
    // does not open).
    bool writeLayer(const KcDbLayerTableRecord* layer, DL_WriterA& writer);

private:
    KyReadContext* m_pReadContext = nullptr;
    KyWriteContext* m_pWriteContext = nullptr;
};
