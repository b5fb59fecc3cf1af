#pragma once

#include "KcDbEntity.h"
#include "KyExport.h"

// The base of entities that extension code defines. The least a drawing
// database needs: its runtime class, which marks a database that holds
// custom entities; the custom-entity protocol comes with the complex
// entities. thread: its database's.
class KYCAD_API KcDbCustomEntity : public KcDbEntity
{
    KCRX_DECLARE_MEMBERS(KcDbCustomEntity);

public:
    KcDbCustomEntity();
    ~KcDbCustomEntity() override;
};
