#pragma once

#include "KcDbEntity.h"
#include "KcDbObjectPointer.h"
#include "KyExport.h"

// The entity that shows other drawings as the background of a layout; the
// layout's viewport keeps its id. The least the regeneration needs: it holds
// no background drawing, so it is always empty and draws nothing.
// thread: its database's.
class KYCAD_API KcDbDwgBackground : public KcDbEntity
{
    KCRX_DECLARE_MEMBERS(KcDbDwgBackground);

public:
    KcDbDwgBackground();
    ~KcDbDwgBackground() override;

    // True while no background drawing is loaded.
    bool isEmpty() const;
    bool worldDraw(KcGiWorldDraw* worldDraw) override;
};

extern template class KcDbObjectPointerBase<KcDbDwgBackground>;
extern template class KcDbObjectPointer<KcDbDwgBackground>;
