#include "KcDbProxyEntity.h"

#include <utility>

#include "KcDbObjectPointer.h"
#include "KcDbProxyEntityImp.h"
#include "KcRxClass.h"

namespace
{
KcRxObject* newProxyEntity()
{
    return new KcDbProxyEntity();
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbProxyEntity, "KcDbEntity", &newProxyEntity, true)

KcDbProxyEntity::KcDbProxyEntity() : KcDbEntity(new KcDbProxyEntityImp(this)) {}

KcDbProxyEntity::~KcDbProxyEntity() = default;

KcDbProxyEntityImp* KcDbProxyEntity::getKcDbProxyEntityImp() const
{
    return static_cast<KcDbProxyEntityImp*>(getImpObject());
}

Kcad::ErrorStatus KcDbProxyEntity::setSubEntityColor(const KcCmColor& color)
{
    assertWriteEnabled();
    std::list<KcDbObjectId> pieces;
    getKcDbProxyEntityImp()->GetEnttityIds(pieces);
    for (const KcDbObjectId& id : pieces) {
        KcDbObjectPointer<KcDbEntity> piece(id, KcDb::kForWrite);
        if (piece.m_openStatus == Kcad::eOk)
            piece.m_pObject->setColor(color, true);
    }
    return Kcad::eOk;
}

KcDbProxyEntityImp::KcDbProxyEntityImp(KcDbProxyEntity* proxy) : KcDbEntityImp(proxy) {}

KcDbProxyEntityImp::~KcDbProxyEntityImp() = default;

void KcDbProxyEntityImp::GetKyCustomEntityData(std::vector<KcDbHandle>& handles, std::list<KcDbObjectId>& ids,
                                               const uint8_t*& data, uint32_t& size) const
{
    handles = m_handles;
    ids = m_ids;
    data = m_data.empty() ? nullptr : m_data.data();
    size = static_cast<uint32_t>(m_data.size());
}

void KcDbProxyEntityImp::SetKyCustomEntityData(std::vector<KcDbHandle> handles, std::list<KcDbObjectId> ids,
                                               std::vector<uint8_t> data)
{
    m_handles = std::move(handles);
    m_ids = std::move(ids);
    m_data = std::move(data);
    m_kind = kCustomData;
}

void KcDbProxyEntityImp::SetKySystemEntityData()
{
    m_kind = kSystemPlaceholder;
}

void KcDbProxyEntityImp::GetProxyClass(KyStringA& name, int16_t& number) const
{
    name = m_className;
    number = m_classNumber;
}

void KcDbProxyEntityImp::SetProxyClass(const KyStringA& name, int16_t number)
{
    m_className = name;
    m_classNumber = number;
}
