#pragma once

#include <cstdint>
#include <memory>

#include "KcArray.h"
#include "KcDbObjectPointer.h"
#include "KcDbPlotSettings.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcDbLayoutImp;
class KyLayoutViewportComponent;

// One drawing space (the model space or a paper space) as an entry of the
// layout dictionary "ACAD_LAYOUT": its name, the block table record holding
// its entities, its plot settings, drawing limits, extents, insertion base
// and tab. The model layout is named "Model". At run time only, the layout
// owns its viewport display component, which shows it in a window.
// thread: the OpenGL thread; no locks.
class KYCAD_API KcDbLayout : public KcDbPlotSettings
{
    KCRX_DECLARE_MEMBERS(KcDbLayout);

public:
    // Unnamed, no block table record, limits and extents at the origin.
    KcDbLayout();
    ~KcDbLayout() override;

    // Stores the block table record whose entities the layout shows. Asserts
    // write access; 0.
    virtual Kcad::ErrorStatus setBlockTableRecordId(const KcDbObjectId& id);
    // Adds the layout to the layout dictionary of `database` under its name,
    // showing `blockTableRecordId`: the status of the dictionary's setAt; 26
    // when the layout already has an id; 3 for an empty name or when the
    // dictionary does not open for write.
    virtual Kcad::ErrorStatus addToLayoutDict(KcDbDatabase* database, const KcDbObjectId& blockTableRecordId);
    // A null name stores "". Asserts write access; 0.
    virtual Kcad::ErrorStatus setLayoutName(const char* name);

    // Getters assert read access; every setter asserts write access, so each
    // change is undone and marks the drawing modified.
    Kcad::ErrorStatus getLayoutName(KyStringA& name) const;
    int getTabOrder() const;
    void setTabOrder(int order);
    bool getTabSelected() const;
    void setTabSelected(bool selected);
    bool annoAllVisible() const;
    Kcad::ErrorStatus setAnnoAllVisible(bool visible);
    KcDbObjectId getBlockTableRecordId() const;
    // lifetime of the references: until the value changes.
    const KcGePoint2d& getLIMMIN() const;
    void setLIMMIN(const KcGePoint2d& point);
    KcGePoint2d getLIMMAX() const;
    void setLIMMAX(const KcGePoint2d& point);
    const KcGePoint3d& getEXTMIN() const;
    void setEXTMIN(const KcGePoint3d& point);
    const KcGePoint3d& getEXTMAX() const;
    void setEXTMAX(const KcGePoint3d& point);
    const KcGePoint3d& getINSBASE() const;
    void setINSBASE(const KcGePoint3d& point);
    bool getLIMCHECK() const;
    void setLIMCHECK(bool check);
    // Paper-space linetype scaling.
    bool getPSLTSCALE() const;
    void setPSLTSCALE(bool scale);
    // Always empty: a layout lists no viewport entities.
    KcArray<KcDbObjectId> getViewportArray() const;
    // True when the name is "Model" in any letter case.
    bool IsModelSpace() const;
    // The active view record of the layout's viewport display component,
    // made on demand; the null id without one.
    KcDbObjectId activeViewportId() const;

    // After the plot settings: for the file filer the name, tab order, tab
    // selected, annotation flag, limits, extents, insertion base, LIMCHECK
    // and PSLTSCALE; the copy and undo filers carry the same and then the
    // block table record id; other filers nothing more. Reading answers the
    // first failed read's status.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;

    // lifetime: as long as the layout.
    KcDbLayoutImp* getLayoutImp() const;
};

// The fields of a layout after its plot settings, and its viewport display
// component. Not copied: the component has one owner.
class KYCAD_API KcDbLayoutImp : public KcDbPlotSettingsImp
{
public:
    explicit KcDbLayoutImp(KcDbLayout* layout);
    ~KcDbLayoutImp() override;
    KcDbLayoutImp(const KcDbLayoutImp&) = delete;
    KcDbLayoutImp& operator=(const KcDbLayoutImp&) = delete;

    // Makes the default component again: a new view record (in no table), a
    // layout background and a drawing background are added to the layout's
    // database, without undo, and one viewport over them shows the layout.
    // Null when the layout is in no database or the view record cannot be
    // added; a background that cannot be added is left out (its id null).
    // lifetime: until the next call or the end of the layout.
    KyLayoutViewportComponent* CreateDefOneViewport();
    // The component, made on the first request; while one is being made a
    // nested request does not start another (and may answer null).
    KyLayoutViewportComponent* GetViewprotComponent();
    // The same for the layout with that id, reached without opening it; null
    // for a null id or a non-layout.
    static KyLayoutViewportComponent* GetViewprotComponent(const KcDbObjectId& layoutId);
    // The component's active view record, made on demand; null without one.
    static KcDbObjectId GetActiveViewportId(const KcDbObjectId& layoutId);
    KcDbObjectId activeViewportId();
    // Replaces the layout's component by a viewport over the view record
    // `viewportId` (no backgrounds) and makes its display handle; read
    // directly, the layout need not be open. False for a non-layout.
    static bool SetActiveViewportId(const KcDbObjectId& layoutId, const KcDbObjectId& viewportId);
    bool IsModelSpace() const;
    KcDbObjectId getBlockTableRecordId() const { return m_blockTableRecordId; }
    // The layout object's id.
    KcDbObjectId GeLayoutId() const;
    // The layout object, whose plot settings the viewport reads.
    KcDbPlotSettings* GetOwner() const;

    Kcad::ErrorStatus readLayoutFields(KcDbDwgFiler* filer);
    void writeLayoutFields(KcDbDwgFiler* filer) const;

    KcGePoint2d m_limMin;
    KcGePoint2d m_limMax;
    KcGePoint3d m_extMin;
    KcGePoint3d m_extMax;
    KcGePoint3d m_insBase;
    int32_t m_tabOrder = 0;
    std::unique_ptr<KyLayoutViewportComponent> m_component;
    KyStringA m_name;
    KcDbObjectId m_blockTableRecordId;
    bool m_tabSelected = false;
    bool m_annoAllVisible = false;
    bool m_limCheck = false;
    bool m_psltScale = false;
};

extern template class KcDbObjectPointerBase<KcDbLayout>;
extern template class KcDbObjectPointer<KcDbLayout>;
