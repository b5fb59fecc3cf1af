#pragma once

#include <cstdint>

#include "KcDbObjectImp.h"
#include "KyExport.h"
#include "SpaceData.h"

class KcDbEntity;

// The part of every entity's implementation object that keeps the entity's
// display up to date: the first of its graphic units in the store of its
// document's current display handle (not owned; null when it has none), and
// the reactions to a write check and to the close after a write open. Bit
// 0x40 of the object's flag word marks a change of properties only.
//
// The document is the one the database belongs to (its document base gives
// the view and the current display handle); an entity of a database without
// one never touches a view. Units are taken out through the installed
// application hooks (KyAppFunctionAbstract), and closed entities are queued
// through KyArxAppFunctionAbstract, so that a change on the command thread
// leaves the view to the OpenGL thread; without installed hooks both act at
// once. thread: the entity's database's.
class KYCAD_API KyEntityDisplayDataControl : public KcDbObjectImp
{
public:
    ~KyEntityDisplayDataControl() override;

    // The write check's flag word. With bit 2 the entity's graphics are stale:
    // with bit 0x10 too its cached render data go; then, when it has units,
    // its database has a document and it belongs to the current space, the
    // units go (the units of an entity elsewhere stay). Otherwise bit 1 marks
    // a change of properties only.
    virtual void OnObjectAttributeModiftEvent(uint32_t flags);
    // After a write open. With units: applies a pending highlight change (id
    // flags 0x80, 0x100), also to the instanced display of a block reference.
    // Without: an invisible or erased entity, one with graphic updates
    // suspended (0x2000) or one already queued (0x0010) without draw-at-once
    // (0x4000) is not drawn (a block reference leaves the view's instances);
    // else, for an entity of the current space of a database with a document
    // and automatic graphic updates, draws it at once (0x4000, its layer null
    // or not frozen) or queues it for the document's next paint.
    virtual void OnObjectCloseEvent();

    // Stores the first graphic unit of the entity (may be null).
    void SetGraphUnit(SpaceData::stuGraphUnit* unit);
    SpaceData::stuGraphUnit* GetGraphUnit() const { return m_graphUnit; }
    // Takes the units out of the store of `displayHandle` (null: the current
    // handle of the entity's document; nothing without one) and forgets them.
    // thread: the OpenGL thread.
    void ClearGraphUnit(void* displayHandle);
    // Draws the entity again now when its database has a document and it
    // belongs to the block of the document's current layout: its units go,
    // it is drawn unless erased or on a frozen layer, and a pending highlight
    // change is applied to the new units.
    void UpDisplay();

    // Whether entities of the layer are drawn: a null layer, or a layer
    // record that is not frozen (read in place: it may be open for write).
    static bool IsDrawableLayer(const KcDbObjectId& layerId);

    bool isModifyProp() const { return (flags() & kDisplayControl) != 0; }
    void setModifyProp(bool modified) { setFlags(kDisplayControl, modified); }

protected:
    // Only an entity's implementation object is a display control.
    explicit KyEntityDisplayDataControl(KcDbEntity* entity);
    // A copy shows another entity: it starts without units, and an assigned
    // object keeps its own.
    KyEntityDisplayDataControl(const KyEntityDisplayDataControl& other) : KcDbObjectImp(other) {}
    KyEntityDisplayDataControl& operator=(const KyEntityDisplayDataControl& other)
    {
        KcDbObjectImp::operator=(other);
        return *this;
    }

private:
    KcDbEntity* entity() const;
    // The database has a document and the owner is its current space.
    bool isInDocumentCurrentSpace() const;
    // The entity's layer is null, or a layer record that is not frozen.
    bool isOnDrawableLayer() const;
    // Draws the entity into `displayHandle` (null: the document's current
    // one) of the document of its database; nothing without either.
    void drawIntoDisplay(void* displayHandle);
    // Clears id flag 0x80 when set and shows the highlight state on the units.
    void applyPendingHighlight();

    SpaceData::stuGraphUnit* m_graphUnit = nullptr;
};
