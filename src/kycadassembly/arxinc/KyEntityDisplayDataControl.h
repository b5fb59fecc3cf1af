#pragma once

#include <cstdint>

#include "KcDbObjectImp.h"
#include "KyExport.h"
#include "SpaceData.h"

class KcDbEntity;

// What the display control asks of the display of an entity's document. The
// least hook the entity base needs: nothing is installed when the engine
// starts, so the control decides and nothing is drawn or removed; tests
// install a recorder. thread: the entity's database's.
class KYCAD_API KyEntityDisplayHook
{
public:
    virtual ~KyEntityDisplayHook();

    // Take `unit`, the first graphic unit of `entity`, and the units after
    // it out of the document's display.
    virtual void RemoveSpaceData(KcDbEntity* entity, SpaceData::stuGraphUnit* unit) = 0;
    // Draw `entity` into the document's current display now.
    virtual void DrawEntity(KcDbEntity* entity) = 0;
    // Show the units from `unit` on highlighted or not.
    virtual void ApplyHighlight(KcDbEntity* entity, SpaceData::stuGraphUnit* unit, bool highlighted) = 0;

    // Installs `hook` (null: none) for the process and returns the one before.
    // lifetime of `hook`: until it is replaced.
    static KyEntityDisplayHook* Install(KyEntityDisplayHook* hook);
    // The installed hook, or null.
    static KyEntityDisplayHook* Installed();
};

// The part of every entity's implementation object that keeps the entity's
// display up to date: the first of its graphic units in the current view (not
// owned; null when it has none), and the reactions to a write check and to
// the close after a write open. Bit 0x40 of the object's flag word marks a
// change of properties only. The least control the entity base needs: it
// decides what is to be done, and the installed KyEntityDisplayHook removes,
// draws and highlights; queueing goes to the database's deferred display set.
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
    // flags 0x80, 0x100). Without: nothing for an invisible or erased entity,
    // one with graphic updates suspended (0x2000) or one already queued
    // (0x0010) without draw-at-once (0x4000); else, for an entity of the
    // current space of a database with a document and automatic graphic
    // updates, draws it at once (0x4000, its layer null or not frozen) or
    // queues it in the database's deferred display set.
    virtual void OnObjectCloseEvent();

    // Stores the first graphic unit of the entity (may be null).
    void SetGraphUnit(SpaceData::stuGraphUnit* unit);
    SpaceData::stuGraphUnit* GetGraphUnit() const { return m_graphUnit; }
    // Draws the entity again now when its database has a document and it
    // belongs to the current space: its units go, it is drawn unless erased
    // or on a frozen layer, and a pending highlight change is applied.
    void UpDisplay();

    bool isModifyProp() const { return (flags() & kDisplayControl) != 0; }
    void setModifyProp(bool modified) { setFlags(kDisplayControl, modified); }

protected:
    // Only an entity's implementation object is a display control.
    explicit KyEntityDisplayDataControl(KcDbEntity* entity);
    KyEntityDisplayDataControl(const KyEntityDisplayDataControl&) = default;
    KyEntityDisplayDataControl& operator=(const KyEntityDisplayDataControl&) = default;

private:
    KcDbEntity* entity() const;
    // The units go through the hook and are forgotten.
    void removeGraphUnit();
    // The database has a document and the owner is its current space.
    bool isInDocumentCurrentSpace() const;
    // The entity's layer is null, or a layer record that is not frozen.
    bool isOnDrawableLayer() const;
    // Clears id flag 0x80 when set and hands the highlight state to the hook.
    void applyPendingHighlight();

    SpaceData::stuGraphUnit* m_graphUnit = nullptr;
};
