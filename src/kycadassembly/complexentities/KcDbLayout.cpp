#include "KcDbLayout.h"

#include "KcDbDatabase.h"
#include "KcDbDwgFiler.h"
#include "KcRxClass.h"
#include "KyIdList.h"
#include "KcDbViewportTable.h"
#include "KyLayoutViewport.h"
#include "KcDbAbstractViewTableRecord.h"
#include "KcDbAbstractViewTableRecordImp.h"

namespace
{
KcRxObject* newLayout()
{
    return new KcDbLayout();
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbLayout, "KcDbPlotSettings", &newLayout, true)

template class KcDbObjectPointerBase<KcDbLayout>;
template class KcDbObjectPointer<KcDbLayout>;

KcDbLayout::KcDbLayout() : KcDbPlotSettings(new KcDbLayoutImp(this)) {}

KcDbLayout::~KcDbLayout() = default;

Kcad::ErrorStatus KcDbLayout::getLayoutName(KyStringA& name) const
{
    assertReadEnabled();
    name = m_name;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbLayout::setLayoutName(const char* name)
{
    assertWriteEnabled(true, true, true, true, true, true);
    m_name = name ? name : "";
    return Kcad::eOk;
}

KcDbObjectId KcDbLayout::getBlockTableRecordId() const
{
    return m_blockTableRecordId;
}

Kcad::ErrorStatus KcDbLayout::setBlockTableRecordId(const KcDbObjectId& id)
{
    assertWriteEnabled(true, true, true, true, true, true);
    m_blockTableRecordId = id;
    return Kcad::eOk;
}

bool KcDbLayout::getPSLTSCALE() const
{
    assertReadEnabled();
    return m_psltscale;
}

void KcDbLayout::setPSLTSCALE(bool scale)
{
    assertWriteEnabled(true, true, true, true, true, true);
    m_psltscale = scale;
}

bool KcDbLayout::IsModelSpace() const
{
    const KcDbDatabase* owner = database();
    return owner && !m_blockTableRecordId.isNull() && owner->modelSpace() == m_blockTableRecordId;
}

KcDbLayoutImp* KcDbLayout::getLayoutImp() const
{
    return static_cast<KcDbLayoutImp*>(getImpObject());
}

Kcad::ErrorStatus KcDbLayout::dwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = KcDbObject::dwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    filer->writeString(m_name);
    filer->writeHardPointerId(KcDbHardPointerId(m_blockTableRecordId));
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbLayout::dwgInFields(KcDbDwgFiler* filer)
{
    const Kcad::ErrorStatus status = KcDbObject::dwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    filer->readString(m_name);
    KcDbHardPointerId id;
    filer->readHardPointerId(&id);
    m_blockTableRecordId = id;
    return Kcad::eOk;
}

namespace
{
KcDbLayout* layoutOf(const KcDbObjectId& id)
{
    if (!id.isValid())
        return nullptr;
    return KcDbLayout::cast(KyIdList::GetObjectPointer(id));
}

// Set while a component is being made, so that a request made meanwhile does
// not start a second one.
thread_local bool t_makingDefaultViewport = false;
} // namespace

KcDbLayoutImp::KcDbLayoutImp(KcDbLayout* layout) : KcDbObjectImp(layout) {}

KcDbLayoutImp::~KcDbLayoutImp() = default;

namespace
{
// The "*Active" view record of the database, or the null id.
KcDbObjectId activeViewRecordOf(KcDbDatabase* database)
{
    KcDbObjectId id;
    if (!database)
        return id;
    KcDbSymbolTablePointer<KcDbViewportTable> table(database, KcDb::kForRead);
    if (table.m_openStatus == Kcad::eOk)
        table.m_pObject->getAt("*Active", id);
    return id;
}
} // namespace

KyLayoutViewportComponent* KcDbLayoutImp::replaceViewport(const KcDbObjectId& viewRecordId)
{
    m_component.reset();
    auto* viewport = new KyLayoutViewport(this, viewRecordId, nullptr, KcDbObjectId::kNull, KcDbObjectId::kNull);
    m_component.reset(viewport);
    auto* record = KcDbAbstractViewTableRecord::cast(KyIdList::GetObjectPointer(viewRecordId));
    if (record && !record->getAbstractViewTableRecordImp()->layoutViewport())
        record->getAbstractViewTableRecordImp()->SetLayoutViewport(viewport);
    viewport->CreateDisplayHandle();
    return viewport;
}

KyLayoutViewportComponent* KcDbLayoutImp::CreateDefOneViewport()
{
    return replaceViewport(activeViewRecordOf(database()));
}

KyLayoutViewportComponent* KcDbLayoutImp::GetViewprotComponent()
{
    if (!t_makingDefaultViewport && !m_component) {
        t_makingDefaultViewport = true;
        CreateDefOneViewport();
        t_makingDefaultViewport = false;
    }
    return m_component.get();
}

KyLayoutViewportComponent* KcDbLayoutImp::GetViewprotComponent(const KcDbObjectId& layoutId)
{
    KcDbLayout* layout = layoutOf(layoutId);
    return layout ? layout->getLayoutImp()->GetViewprotComponent() : nullptr;
}

bool KcDbLayoutImp::IsModelSpace() const
{
    const KcDbLayout* layout = KcDbLayout::cast(publicObject());
    return layout && layout->IsModelSpace();
}

KcDbObjectId KcDbLayoutImp::getBlockTableRecordId() const
{
    const KcDbLayout* layout = KcDbLayout::cast(publicObject());
    return layout ? layout->getBlockTableRecordId() : KcDbObjectId::kNull;
}

KcDbObjectId KcDbLayoutImp::GeLayoutId() const
{
    return objectId();
}

KcDbPlotSettings* KcDbLayoutImp::GetOwner() const
{
    return KcDbLayout::cast(publicObject());
}

KcDbObjectId KcDbLayoutImp::GetActiveViewportId(const KcDbObjectId& layoutId)
{
    KyLayoutViewportComponent* component = GetViewprotComponent(layoutId);
    return component ? component->ActiveViewRecordId() : KcDbObjectId::kNull;
}

bool KcDbLayoutImp::SetActiveViewportId(const KcDbObjectId& layoutId, const KcDbObjectId& viewportId)
{
    KcDbLayout* layout = layoutOf(layoutId);
    if (!layout)
        return false;
    layout->getLayoutImp()->replaceViewport(viewportId);
    return true;
}
