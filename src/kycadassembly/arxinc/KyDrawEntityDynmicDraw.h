#pragma once

#include "KyExport.h"

class COcxDoc;
class EntityWorldDrawOption;
class GraphUnitOptForSearchSpace;

// The drawing surface of a document for entities that a command shows while
// it runs (the dragged entity, a preview): a display handle of its own with a
// copy of the document's view, the builder that adds units to it and the
// world-draw option entities draw through. Each control's document owns one.
// The drawing pass comes with the entity display refresh; this keeps the
// surface's life.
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
