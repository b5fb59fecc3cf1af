#include "KcDbLayout.h"

#include "KcDbDatabase.h"
#include "KcDbDwgFiler.h"
#include "KcRxClass.h"
#include "KyIdList.h"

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

KcDbLayout::KcDbLayout() = default;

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

bool KcDbLayout::IsModelSpace() const
{
    const KcDbDatabase* owner = database();
    return owner && !m_blockTableRecordId.isNull() && owner->modelSpace() == m_blockTableRecordId;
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
} // namespace

KcDbObjectId KcDbLayoutImp::GetActiveViewportId(const KcDbObjectId& layoutId)
{
    const KcDbLayout* layout = layoutOf(layoutId);
    return layout ? layout->m_activeViewportId : KcDbObjectId::kNull;
}

bool KcDbLayoutImp::SetActiveViewportId(const KcDbObjectId& layoutId, const KcDbObjectId& viewportId)
{
    KcDbLayout* layout = layoutOf(layoutId);
    if (!layout)
        return false;
    layout->m_activeViewportId = viewportId;
    return true;
}
