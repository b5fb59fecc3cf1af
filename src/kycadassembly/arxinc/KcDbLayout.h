#pragma once

#include <memory>

#include "KcDbObject.h"
#include "KcDbPlotSettings.h"
#include "KcDbObjectImp.h"
#include "KcDbObjectPointer.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcDbLayoutImp;
class KyLayoutViewportComponent;

// A layout of the layout dictionary: its name, the block table record it
// shows, its plot settings and its paper-space linetype scaling flag
// (PSLTSCALE, kept in memory only until the layout's own fields are filed).
// thread: its database's.
class KYCAD_API KcDbLayout : public KcDbPlotSettings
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
    // Paper-space linetype scaling. Off at construction.
    bool getPSLTSCALE() const;
    void setPSLTSCALE(bool scale);
    // Whether the layout shows the model space record.
    bool IsModelSpace() const;
    // lifetime: as long as the layout.
    KcDbLayoutImp* getLayoutImp() const;

    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;

private:
    friend class KcDbLayoutImp;

    KyStringA m_name;
    KcDbObjectId m_blockTableRecordId;
    bool m_psltscale = false;
};

// The implementation of a layout: it owns, in memory only, the layout's
// viewport display component. The least a drawing database needs: the
// default component is one viewport over the database's "*Active" view
// record, without background entities. Not copied: the component has one
// owner.
class KYCAD_API KcDbLayoutImp : public KcDbObjectImp
{
public:
    explicit KcDbLayoutImp(KcDbLayout* layout);
    ~KcDbLayoutImp() override;
    KcDbLayoutImp(const KcDbLayoutImp&) = delete;
    KcDbLayoutImp& operator=(const KcDbLayoutImp&) = delete;

    // Replaces the component by a new viewport over the "*Active" view
    // record, links the record to it when the record shows no viewport yet
    // and makes its display handle. lifetime: until the next call or the end
    // of the layout.
    KyLayoutViewportComponent* CreateDefOneViewport();
    // The component, made on the first request.
    KyLayoutViewportComponent* GetViewprotComponent();
    // The same for the layout with that id, reached without opening it;
    // null for a null id or a non-layout.
    static KyLayoutViewportComponent* GetViewprotComponent(const KcDbObjectId& layoutId);
    bool IsModelSpace() const;
    KcDbObjectId getBlockTableRecordId() const;
    // The layout object's id.
    KcDbObjectId GeLayoutId() const;
    // The layout object, whose plot settings the viewport reads.
    KcDbPlotSettings* GetOwner() const;

    // The active viewport of the layout's viewport display component; the
    // null id for a non-layout.
    static KcDbObjectId GetActiveViewportId(const KcDbObjectId& layoutId);
    // Replaces the layout's component by a viewport over the view record
    // `viewportId` and makes its display handle; read directly, the layout
    // need not be open. False for a non-layout.
    static bool SetActiveViewportId(const KcDbObjectId& layoutId, const KcDbObjectId& viewportId);

private:
    // The component becomes one viewport over the view record.
    KyLayoutViewportComponent* replaceViewport(const KcDbObjectId& viewRecordId);

    std::unique_ptr<KyLayoutViewportComponent> m_component;
};

extern template class KcDbObjectPointerBase<KcDbLayout>;
extern template class KcDbObjectPointer<KcDbLayout>;
