/*
 * Keeps an entity's display graph unit in step with its database state. When an entity closes
 * after a write, OnObjectCloseEvent does one of three things: it deletes the OpenGL instance of a
 * hidden block reference, draws the entity straight into the document display, or queues the
 * entity so UpDisplay runs later. Attribute-modify events with the graphics bit remove the cached
 * unit so it can be rebuilt; with only the properties bit they mark the properties as modified.
 * UpDisplay removes the old unit, redraws when the entity is not erased and its layer is not
 * frozen, then applies any pending highlight change. The unit pointer m_graphUnit is stored by
 * SetGraphUnit and nulled each time its unit is removed here.
 */
#include "KyEntityDisplayDataControl.h"

#include "EntityWorldDrawOption.h"
#include "GraphUnitOpt.h"
#include "KcApDocument.h"
#include "KcDbBlockReference.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbEntity.h"
#include "KcDbEntityImp.h"
#include "KcDbLayerTableRecord.h"
#include "KcGiSubEntityTraitsImp.h"
#include "KyAppFunctionAbstract.h"
#include "KyArxAppFunction.h"
#include "KyDisplay.h"
#include "KyDocArx.h"
#include "KyDocBase.h"
#include "KyIdList.h"
#include "KyIdListDirectObject.h"
#include "KyViewArx.h"

namespace
{
// Bits of the write check's flag word.
constexpr uint32_t kPropertiesChanged = 0x01;
// Only these low bits are tested; a flag word with both property and graphics bits set takes the
// graphics path alone.
constexpr uint32_t kGraphicsChanged = 0x02;
// Read only together with kGraphicsChanged; it makes the entity drop its cached OpenGL drawing
// data before its unit is removed.
constexpr uint32_t kDropCachedRenderData = 0x10;

// The document base that shows the database, or null.
KyDocBase* displayDocumentOf(const KcDbDatabase* database)
{
    // A null database, or a database without a document, yields null.
    const KcApDocument* document = database ? database->GetDocument() : nullptr;
    return document ? document->GetDocBase() : nullptr;
}

// The engine document of the database, or null.
KyDocArx* arxDocumentOf(const KcDbDatabase* database)
{
    const KcApDocument* document = database ? database->GetDocument() : nullptr;
    return document ? document->arxDoc() : nullptr;
}

// Takes the units out through the installed hooks, which defer the work
// when called on the command thread; at once without hooks.
void removeUnits(SpaceData::stuGraphUnit* unit, void* displayHandle)
{
    if (KyAppFunctionAbstract* hooks = KyAppFunctionAbstract::getInstance())
        hooks->RemoveSpaceData(unit, displayHandle);
    else
        KyDisplay::RemoveSpaceData(unit, displayHandle);
}

// Compares the exact class descriptor, so classes derived from the block reference do not count.
bool isExactlyBlockReference(const KcDbEntity* entity)
{
    return entity->isA() == KcDbBlockReference::desc();
}
} // namespace

KyEntityDisplayDataControl::KyEntityDisplayDataControl(KcDbEntity* entity) : KcDbObjectImp(entity) {}

KyEntityDisplayDataControl::~KyEntityDisplayDataControl() = default;

KcDbEntity* KyEntityDisplayDataControl::entity() const
{
    // The public object given to the constructor, viewed as an entity.
    return static_cast<KcDbEntity*>(publicObject());
}

void KyEntityDisplayDataControl::SetGraphUnit(SpaceData::stuGraphUnit* unit)
{
    // Only stores the pointer. The unit is later removed by ClearGraphUnit, by a graphics
    // attribute event or by UpDisplay.
    m_graphUnit = unit;
}

void KyEntityDisplayDataControl::ClearGraphUnit(void* displayHandle)
{
    if (!m_graphUnit)
        return;
    // With no handle given, the handle of the document showing the database is used; with no such
    // document the unit stays set and nothing is removed.
    if (!displayHandle) {
        KyDocBase* document = displayDocumentOf(database());
        if (!document)
            return;
        displayHandle = document->DisplayHandle();
    }
    // Removes directly rather than through the hooks as removeUnits does, so here the removal is
    // never deferred.
    KyDisplay::RemoveSpaceData(m_graphUnit, displayHandle);
    m_graphUnit = nullptr;
}

bool KyEntityDisplayDataControl::IsDrawableLayer(const KcDbObjectId& layerId)
{
    // An entity with no layer id counts as drawable.
    if (layerId.isNull())
        return true;
    // Read in place: the layer may be open for write while its entities close.
    KyIdListDirectReadObject reader(layerId);
    const KcDbLayerTableRecord* layer = KcDbLayerTableRecord::cast(reader.object());
    // An id that cannot be read as a layer table record is not drawable; otherwise only frozen
    // layers are excluded.
    return layer && !layer->isFrozen();
}

bool KyEntityDisplayDataControl::isOnDrawableLayer() const
{
    return IsDrawableLayer(static_cast<const KcDbEntityImp*>(this)->layerId());
}

bool KyEntityDisplayDataControl::isInDocumentCurrentSpace() const
{
    const KcDbDatabase* db = database();
    const KcDbObjectId owner = ownerId();
    // True only when the database has a document and the entity's owner is the current space
    // block; an ownerless entity is never in it.
    return db && db->GetDocument() && !owner.isNull() && owner == db->currentSpaceId();
}

void KyEntityDisplayDataControl::drawIntoDisplay(void* displayHandle)
{
    KcDbDatabase* db = database();
    KyDocBase* document = displayDocumentOf(db);
    if (!document)
        return;
    // A null handle means the document's own handle; if that is null too, nothing is drawn.
    if (!displayHandle)
        displayHandle = document->DisplayHandle();
    if (!displayHandle)
        return;
    KyViewBase* view = document->GetView();
    // The builder collects drawn graphics into the search space of the given handle. The option
    // runs a display regen using the view's texture manager, or none when the document has no
    // view.
    GraphUnitOptForSearchSpace builder(displayHandle);
    EntityWorldDrawOption option(&builder, db, true, KcDbObjectId::kNull, KcDbObjectId::kNull, 1.0, false,
                                 view ? view->GetTextureManager() : nullptr, kKcGiRegenForDisplay, 0);
    // Draw order follows the document's draw order setting.
    option.GetEntityTraitsImp()->setDrawOrderMode(document->getDrawOrderPoroc());
    option.WorldDraw(entity(), KcDbObjectId::kNull);
}

void KyEntityDisplayDataControl::applyPendingHighlight()
{
    const KcDbObjectId id = objectId();
    // Does nothing unless the highlight-changed flag is set. The flag is cleared before the change
    // is applied, so a repeated call is a no-op.
    if (!KyIdList::TestFlags(id, KyIdFlag::kHighlightChanged))
        return;
    KyIdList::SetFlags(id, KyIdFlag::kHighlightChanged, false);
    const bool highlighted = KyIdList::TestFlags(id, KyIdFlag::kHighlighted);
    const KyDocBase* document = displayDocumentOf(database());
    void* handle = document ? document->DisplayHandle() : nullptr;
    // The unit is changed under the exclusive lock of the current display handle; without a unit
    // or a handle the unit part is skipped.
    if (m_graphUnit && handle) {
        // The unit lives in the store of the document's current handle.
        KyDisplayLock::Exclusive hold(&static_cast<KyDisplay::stuDisplayHandle*>(handle)->lock);
        KyDisplay::SetEntityDisplayDataVirtualFalg(m_graphUnit, highlighted);
    }
    // Exact block references also have an OpenGL instance, whose highlight is set separately
    // through the engine view.
    if (isExactlyBlockReference(entity())) {
        KyDocArx* arxDocument = arxDocumentOf(database());
        if (arxDocument && arxDocument->GetViewArx())
            arxDocument->GetViewArx()->highlightDisplayForOpenGLInstance(entity(), highlighted);
    }
}

void KyEntityDisplayDataControl::OnObjectAttributeModiftEvent(uint32_t flags)
{
    // Example: flags 0x03 runs only this branch, while 0x01 only marks the properties modified.
    if (flags & kGraphicsChanged) {
        if (flags & kDropCachedRenderData)
            static_cast<KcDbEntityImp*>(this)->clearODDrawingOpenGLData();
        // The unit is removed only for entities in a document's current space. Removal goes
        // through the hooks, with a null handle when no document is found.
        if (m_graphUnit && isInDocumentCurrentSpace()) {
            const KyDocBase* document = displayDocumentOf(database());
            removeUnits(m_graphUnit, document ? document->DisplayHandle() : nullptr);
            m_graphUnit = nullptr;
        }
    } else if (flags & kPropertiesChanged) {
        setModifyProp(true);
    }
}

void KyEntityDisplayDataControl::OnObjectCloseEvent()
{
    // Closes after read do nothing.
    if (!isWriteEnabled())
        return;
    // If a unit already exists, the close only applies a pending highlight and resets the
    // modified-properties mark; the unit itself is kept.
    if (m_graphUnit) {
        applyPendingHighlight();
        setModifyProp(false);
        return;
    }
    setModifyProp(false);
    const KcDbObjectId id = objectId();
    // "Draw at once" overrides an already queued display update; a queued entity without it is not
    // queued again.
    const bool drawAtOnce = KyIdList::TestFlags(id, KyIdFlag::kUpdateGraphicsOnClose);
    const bool queued = KyIdList::TestFlags(id, KyIdFlag::kDisplayUpdateQueued);
    KcDbDatabase* db = database();
    // Changes are shown only when the database has a document with automatic graphics update on.
    const bool showsChanges = db && db->GetDocument() && db->getImpDatabase()->IsAutoUpdateGraphics();
    // Invisible, erased or suspended entities, and queued ones not marked to draw at once, are not
    // drawn. Only an exact block reference in a document that shows changes has its OpenGL
    // instance deleted, through the hooks when installed, otherwise through the engine view.
    if ((flags() & KcDbEntityImp::kInvisible) || isErased() ||
        KyIdList::TestFlags(id, KyIdFlag::kGraphicsUpdateSuspended) || (queued && !drawAtOnce)) {
        if (showsChanges && isExactlyBlockReference(entity())) {
            if (KyArxAppFunctionAbstract* hooks = KyArxAppFunctionAbstract::getIntance())
                hooks->deleteBlockRefForOpenGLInstance(arxDocumentOf(db), entity());
            else if (KyDocArx* document = arxDocumentOf(db); document && document->GetViewArx())
                document->GetViewArx()->deleteBlockRefForOpenGLInstance(entity());
        }
        return;
    }
    const KcDbObjectId owner = ownerId();
    // From here on only entities of the current space in an auto-updating document go on.
    if (!showsChanges || owner.isNull() || owner != db->currentSpaceId())
        return;
    // Immediate drawing also needs a drawable layer. Otherwise the id is queued for a later
    // UpDisplay, through the hooks first.
    if (drawAtOnce) {
        if (isOnDrawableLayer())
            drawIntoDisplay(nullptr);
        return;
    }
    if (KyArxAppFunctionAbstract* hooks = KyArxAppFunctionAbstract::getIntance())
        hooks->addNeedUpDisplay(id, db->getImpDatabase());
    else
        db->getImpDatabase()->addNeedUpDisplay(id);
}

void KyEntityDisplayDataControl::UpDisplay()
{
    const KcDbDatabase* db = database();
    KyDocBase* document = displayDocumentOf(db);
    if (!document)
        return;
    const KyDocArx* arxDocument = arxDocumentOf(db);
    // The owner is compared with the engine's current layout block when an engine document exists,
    // else with the database's current space.
    const KcDbObjectId layoutBlock = arxDocument ? arxDocument->GetCurLayoutBlockTableRecordId() : db->currentSpaceId();
    if (ownerId().isNull() || ownerId() != layoutBlock)
        return;
    // The old unit is removed even when the entity is then not redrawn because it is erased or on
    // a frozen layer.
    ClearGraphUnit(document->DisplayHandle());
    if (!isErased() && isOnDrawableLayer())
        drawIntoDisplay(nullptr);
    // Applied after the redraw, so a pending highlight change also reaches the newly drawn
    // graphics.
    applyPendingHighlight();
}
