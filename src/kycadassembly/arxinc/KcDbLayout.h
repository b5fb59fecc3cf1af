#pragma once

#include "KcDbObject.h"
#include "KcDbObjectPointer.h"
#include "KyExport.h"
#include "KyStringA.h"

// A layout of the layout dictionary: its name and the block table record it
// shows. Plot settings and the viewport display component come with the
// layout subsystem. thread: its database's.
class KYCAD_API KcDbLayout : public KcDbObject
{
    KCRX_DECLARE_MEMBERS(KcDbLayout);

public:
    KcDbLayout();
    ~KcDbLayout() override;

    // 0.
    Kcad::ErrorStatus getLayoutName(KyStringA& name) const;
    // A null name is taken as "". 0.
    virtual Kcad::ErrorStatus setLayoutName(const char* name);
    KcDbObjectId getBlockTableRecordId() const;
    // 0.
    virtual Kcad::ErrorStatus setBlockTableRecordId(const KcDbObjectId& id);
    // Whether the layout shows the model space record.
    bool IsModelSpace() const;

    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;

private:
    friend class KcDbLayoutImp;

    KyStringA m_name;
    // Stands in for the viewport display component's active viewport.
    KcDbObjectId m_activeViewportId;
    KcDbObjectId m_blockTableRecordId;
};

// Layout services that do not need the layout open.
class KYCAD_API KcDbLayoutImp
{
public:
    // The active viewport of the layout's viewport display component; the
    // null id while the layout has none (or for a non-layout).
    static KcDbObjectId GetActiveViewportId(const KcDbObjectId& layoutId);
    // Gives the layout an active viewport as its display component will;
    // read directly, the layout need not be open. False for a non-layout.
    static bool SetActiveViewportId(const KcDbObjectId& layoutId, const KcDbObjectId& viewportId);
};

extern template class KcDbObjectPointerBase<KcDbLayout>;
extern template class KcDbObjectPointer<KcDbLayout>;
