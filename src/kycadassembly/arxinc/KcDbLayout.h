#pragma once

#include <memory>

#include "KcDbObject.h"
#include "KcDbObjectImp.h"
#include "KcDbObjectPointer.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcDbLayoutImp;
class KyLayoutViewportComponent;

// A layout of the layout dictionary: its name, the block table record it
// shows and its paper-space linetype scaling flag (PSLTSCALE, kept in memory
// only until the layout's own fields are filed). Plot settings and the
// viewport display component come with the layout subsystem.
// thread: its database's.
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
// component is made without view record, backgrounds or display handle.
// Not copied: the component has one owner.
class KYCAD_API KcDbLayoutImp : public KcDbObjectImp
{
public:
    explicit KcDbLayoutImp(KcDbLayout* layout);
    ~KcDbLayoutImp() override;
    KcDbLayoutImp(const KcDbLayoutImp&) = delete;
    KcDbLayoutImp& operator=(const KcDbLayoutImp&) = delete;

    // Replaces the component by a new default one. lifetime: until the
    // next call or the end of the layout.
    KyLayoutViewportComponent* CreateDefOneViewport();
    // The component, made on the first request.
    KyLayoutViewportComponent* GetViewprotComponent();
    // The same for the layout with that id, reached without opening it;
    // null for a null id or a non-layout.
    static KyLayoutViewportComponent* GetViewprotComponent(const KcDbObjectId& layoutId);
    bool IsModelSpace() const;

    // The active viewport of the layout's viewport display component; the
    // null id for a non-layout.
    static KcDbObjectId GetActiveViewportId(const KcDbObjectId& layoutId);
    // Gives the layout's component an active viewport as its view record
    // will; read directly, the layout need not be open. False for a
    // non-layout.
    static bool SetActiveViewportId(const KcDbObjectId& layoutId, const KcDbObjectId& viewportId);

private:
    std::unique_ptr<KyLayoutViewportComponent> m_component;
};

extern template class KcDbObjectPointerBase<KcDbLayout>;
extern template class KcDbObjectPointer<KcDbLayout>;
