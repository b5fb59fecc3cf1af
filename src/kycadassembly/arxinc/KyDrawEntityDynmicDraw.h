#pragma once

#include <cstdint>

#include "KyExport.h"

class COcxDoc;
class CSetDimDragStatus;
class KcDbDatabase;
class KcDbEntity;
class EntityWorldDrawOption;
class GraphUnitOptForSearchSpace;
class KyDocArx;

// The drawing surface of a document for entities that a command shows while
// it runs (the dragged entity, a preview): a display handle of its own with a
// copy of the document's view, the builder that adds units to it and the
// world-draw option entities draw through. Each control's document owns one.
// A caller prepares a pass (readyWorldDraw), draws entities into it
// (worldDrawEntity) and the document's paint shows them (updateDisplay).
// thread: the host's (OpenGL) thread.
class KYCAD_API KyDrawEntityDynmicDraw
{
public:
    // Keeps `doc`; nothing prepared.
    explicit KyDrawEntityDynmicDraw(COcxDoc* doc) : m_doc(doc) {}
    // Releases the display handle, the builder and the option.
    virtual ~KyDrawEntityDynmicDraw();
    KyDrawEntityDynmicDraw(const KyDrawEntityDynmicDraw&) = delete;
    KyDrawEntityDynmicDraw& operator=(const KyDrawEntityDynmicDraw&) = delete;

    // Back to nothing prepared: releases the display handle, the builder and
    // the option, and clears the drawn flag.
    void onCommandStart();
    // The same as onCommandStart.
    void clearData() { onCommandStart(); }
    // Empties what was drawn into the display handle (the handle stays) and
    // clears the drawn flag.
    void clearDisplay();
    // Shows what was drawn over the document; false (nothing shown) while
    // nothing was drawn since the last preparation.
    bool updateDisplay();

    // Starts a new pass: makes the display handle the first time (for the
    // document's view, with a copy of its current view data; later passes
    // keep it), a new builder over it and a new world-draw option (temporary
    // regeneration, `flags` kept as 16 bits as the world draw's flag word,
    // the document's draw-order mode), clears the drawn flag and sets the
    // world draw's current position to (x, y).
    void readyWorldDraw(int32_t flags, double x, double y);
    // Draws `entity` into the pass; nothing before readyWorldDraw. An entity
    // without text style gets the database's current one, and with
    // `applyCurrentProperties` also the database's current properties. While
    // it draws, the graphic-unit counting scopes cap what a dragged block
    // reference may draw; once their block limit is reached the entity's
    // extents are drawn as a closed box so its place stays visible.
    // `dragStatus` goes to dimensions (ProcDimEntityDragStatus).
    void worldDrawEntity(KcDbEntity* entity, bool applyCurrentProperties, int dragStatus);

    // The dimension drag state for drawing `entity` with `dragStatus` (0 to
    // 3), set until the returned guard is deleted: for a rotated, aligned or
    // two-line angular dimension (exact class), first value 4, 5, 2, 2 for
    // statuses 0 to 3 while the text is at its default position, else 2;
    // second value 1 for a two-line angular one with status 1, else 0. Null
    // for any other entity or status. The caller deletes the guard.
    static CSetDimDragStatus* ProcDimEntityDragStatus(KcDbEntity* entity, int dragStatus);

    // The two steps every surface that shows dragged entities shares (this
    // one and the jig's).
    // A new pass over `builder` for `doc`: the document's database, temporary
    // regeneration for a drag, `flags` kept as 16 bits as the world draw's
    // flag word, the texture manager of the document's view (none without a
    // view) and the document's draw-order mode, prepared for temporary
    // drawing. The caller owns it. thread: any; reads no view value.
    static EntityWorldDrawOption* NewPassOption(GraphUnitOptForSearchSpace* builder, KyDocArx* doc, int32_t flags);
    // Draws `entity` (not null) into the pass of `option` as worldDrawEntity
    // says, the current properties being those of `database`.
    static void DrawDraggedEntity(EntityWorldDrawOption& option, KcDbDatabase& database, KcDbEntity* entity,
                                  bool applyCurrentProperties, int dragStatus);

    COcxDoc* document() const { return m_doc; }
    // The private display handle; null until a pass is prepared.
    void* displayHandle() const { return m_displayHandle; }
    bool isDrawn() const { return m_drawn; }

private:
    void* m_displayHandle = nullptr;
    GraphUnitOptForSearchSpace* m_builder = nullptr;
    EntityWorldDrawOption* m_option = nullptr;
    COcxDoc* m_doc;
    bool m_drawn = false;
};
