#pragma once

#include "KcDbObjectId.h"
#include "KyExport.h"

class KcDbDatabase;

// Makes `layerId` the current layer of `database` (null: the current drawing)
// for its lifetime and puts the previous one back at its end. Without a
// database it does nothing.
class KYCAD_API KyTmpSetCurrentLayer
{
public:
    KyTmpSetCurrentLayer(const KcDbObjectId& layerId, KcDbDatabase* database = nullptr);
    ~KyTmpSetCurrentLayer();
    KyTmpSetCurrentLayer(const KyTmpSetCurrentLayer&) = default;
    KyTmpSetCurrentLayer& operator=(const KyTmpSetCurrentLayer&) = default;

private:
    KcDbObjectId m_saved;
    KcDbDatabase* m_database;
};
