#include "KcDbLayout.h"

#include "KcDbDatabase.h"
#include "KcDbDwgFiler.h"
#include "KcRxClass.h"
#include "KyIdList.h"
#include "KyLayoutViewportComponent.h"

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

KcDbLayout::KcDbLayout() : KcDbObject(new KcDbLayoutImp(this)) {}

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

KyLayoutViewportComponent* KcDbLayoutImp::CreateDefOneViewport()
{
    m_component.reset(new KyLayoutViewportComponent());
    m_component->CreateDisplayHandle();
    return m_component.get();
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

KcDbObjectId KcDbLayoutImp::GetActiveViewportId(const KcDbObjectId& layoutId)
{
    KyLayoutViewportComponent* component = GetViewprotComponent(layoutId);
    return component ? component->ActiveViewRecordId() : KcDbObjectId::kNull;
}

bool KcDbLayoutImp::SetActiveViewportId(const KcDbObjectId& layoutId, const KcDbObjectId& viewportId)
{
    KyLayoutViewportComponent* component = GetViewprotComponent(layoutId);
    if (!component)
        return false;
    component->SetActiveViewRecordId(viewportId);
    return true;
}
