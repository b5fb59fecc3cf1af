#include "KyEntityDisplayDataControl.h"

#include <atomic>

#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbEntity.h"
#include "KcDbEntityImp.h"
#include "KcDbLayerTableRecord.h"
#include "KyIdList.h"
#include "KyIdListDirectObject.h"

namespace
{
std::atomic<KyEntityDisplayHook*> g_displayHook{nullptr};

// Bits of the write check's flag word.
constexpr uint32_t kPropertiesChanged = 0x01;
constexpr uint32_t kGraphicsChanged = 0x02;
constexpr uint32_t kDropCachedRenderData = 0x10;

// The database has a document whose display follows its changes.
bool showsChanges(const KcDbDatabase* database)
{
    return database && database->GetDocument() && database->getImpDatabase()->IsAutoUpdateGraphics();
}
} // namespace

KyEntityDisplayHook::~KyEntityDisplayHook() = default;

KyEntityDisplayHook* KyEntityDisplayHook::Install(KyEntityDisplayHook* hook)
{
    return g_displayHook.exchange(hook);
}

KyEntityDisplayHook* KyEntityDisplayHook::Installed()
{
    return g_displayHook.load();
}

KyEntityDisplayDataControl::KyEntityDisplayDataControl(KcDbEntity* entity) : KcDbObjectImp(entity) {}

KyEntityDisplayDataControl::~KyEntityDisplayDataControl() = default;

KcDbEntity* KyEntityDisplayDataControl::entity() const
{
    return static_cast<KcDbEntity*>(publicObject());
}

void KyEntityDisplayDataControl::SetGraphUnit(SpaceData::stuGraphUnit* unit)
{
    m_graphUnit = unit;
}

void KyEntityDisplayDataControl::removeGraphUnit()
{
    if (!m_graphUnit)
        return;
    if (KyEntityDisplayHook* hook = KyEntityDisplayHook::Installed())
        hook->RemoveSpaceData(entity(), m_graphUnit);
    m_graphUnit = nullptr;
}

bool KyEntityDisplayDataControl::isOnDrawableLayer() const
{
    const KcDbObjectId layerId = static_cast<const KcDbEntityImp*>(this)->layerId();
    if (layerId.isNull())
        return true;
    // Read in place: the layer may be open for write while its entities close.
    KyIdListDirectReadObject reader(layerId);
    const KcDbLayerTableRecord* layer = KcDbLayerTableRecord::cast(reader.object());
    return layer && !layer->isFrozen();
}

bool KyEntityDisplayDataControl::isInDocumentCurrentSpace() const
{
    const KcDbDatabase* db = database();
    const KcDbObjectId owner = ownerId();
    return db && db->GetDocument() && !owner.isNull() && owner == db->currentSpaceId();
}

void KyEntityDisplayDataControl::applyPendingHighlight()
{
    const KcDbObjectId id = objectId();
    if (!KyIdList::TestFlags(id, KyIdFlag::kHighlightChanged))
        return;
    KyIdList::SetFlags(id, KyIdFlag::kHighlightChanged, false);
    if (KyEntityDisplayHook* hook = KyEntityDisplayHook::Installed())
        hook->ApplyHighlight(entity(), m_graphUnit, KyIdList::TestFlags(id, KyIdFlag::kHighlighted));
}

void KyEntityDisplayDataControl::OnObjectAttributeModiftEvent(uint32_t flags)
{
    if (flags & kGraphicsChanged) {
        if (flags & kDropCachedRenderData)
            static_cast<KcDbEntityImp*>(this)->clearODDrawingOpenGLData();
        if (m_graphUnit && isInDocumentCurrentSpace())
            removeGraphUnit();
    } else if (flags & kPropertiesChanged) {
        setModifyProp(true);
    }
}

void KyEntityDisplayDataControl::OnObjectCloseEvent()
{
    if (!isWriteEnabled())
        return;
    if (m_graphUnit) {
        applyPendingHighlight();
        setModifyProp(false);
        return;
    }
    setModifyProp(false);
    const KcDbObjectId id = objectId();
    const bool drawAtOnce = KyIdList::TestFlags(id, KyIdFlag::kUpdateGraphicsOnClose);
    const bool queued = KyIdList::TestFlags(id, KyIdFlag::kDisplayUpdateQueued);
    if ((flags() & KcDbEntityImp::kInvisible) || isErased() ||
        KyIdList::TestFlags(id, KyIdFlag::kGraphicsUpdateSuspended) || (queued && !drawAtOnce))
        return;
    KcDbDatabase* db = database();
    const KcDbObjectId owner = ownerId();
    if (!showsChanges(db) || owner.isNull() || owner != db->currentSpaceId())
        return;
    if (!drawAtOnce) {
        db->getImpDatabase()->addNeedUpDisplay(id);
        return;
    }
    if (!isOnDrawableLayer())
        return;
    if (KyEntityDisplayHook* hook = KyEntityDisplayHook::Installed())
        hook->DrawEntity(entity());
}

void KyEntityDisplayDataControl::UpDisplay()
{
    if (!isInDocumentCurrentSpace())
        return;
    removeGraphUnit();
    if (!isErased() && isOnDrawableLayer()) {
        if (KyEntityDisplayHook* hook = KyEntityDisplayHook::Installed())
            hook->DrawEntity(entity());
    }
    applyPendingHighlight();
}
