#pragma once

#include <atomic>
#include <mutex>

#include "KcEdJig.h"
#include "KyExport.h"

class CSetDimDragStatus;
class EntityWorldDrawOption;
class GraphUnitOptForSearchSpace;
class KcDbEntity;
class KyDocArx;

// Shows the entity of the running jig after every paint of its document: the
// entity is drawn into a temporary display handle of its own (a copy of the
// document's view, kept across drags) and that handle's units are painted over
// the frame. The jig's sampler changes the entity on the command thread while
// the OpenGL thread draws it, so both hold the jig lock (recursive: a sampler
// may ask for a redraw, which takes it again). The paint only tries the lock:
// while a sampler holds it, that frame keeps the old picture and asks for
// another paint. One per process, made on first use.
//
// Per drag: readyWorldDraw (command thread) -> worldDrawEntity after each
// sample that changed the entity, updateDisplay at each paint (OpenGL
// thread) -> clearData (the handle is released on the OpenGL thread).
class KYCAD_API KcEdImpJigDrawDirector
{
public:
    // The instance, made on first use. lifetime: until destroyInstance.
    static KcEdImpJigDrawDirector* getInstance();
    // Deletes the instance; the next getInstance makes a new one.
    static void destroyInstance();

    // Releases the temporary display, the builder and the world-draw option.
    virtual ~KcEdImpJigDrawDirector();
    KcEdImpJigDrawDirector(const KcEdImpJigDrawDirector&) = delete;
    KcEdImpJigDrawDirector& operator=(const KcEdImpJigDrawDirector&) = delete;

    // Prepares a drag in `doc`: forgets the entity, makes the temporary
    // display the first time (for the document's view, with the view as a
    // snapshot shows it), starts a new pass over it (`regenArgument` as the
    // world draw's flag word) whose current position is the document's
    // cursor position, and shows nothing until an entity is drawn.
    // thread: the command thread (or the OpenGL thread); makes no GL call.
    void readyWorldDraw(KyDocArx* doc, long regenArgument);
    // Has the next paint draw `entity` (not owned; null draws nothing) anew,
    // with the database's current properties when `applyCurrentProperties`
    // and with `dimDragStatus` for dimensions (ProcDimEntityDragStatus).
    // Until then nothing is shown. thread: any; takes the jig lock.
    void worldDrawEntity(KcDbEntity* entity, bool applyCurrentProperties, int dimDragStatus);
    // The paint's part: draws the entity again when asked to, then shows the
    // temporary display over the frame once the entity is drawn. When
    // another thread holds the jig lock nothing is drawn and the document's
    // view is invalidated, so a later frame shows the entity.
    // thread: the OpenGL thread.
    void updateDisplay();
    // Ends a drag: forgets the entity, then releases the temporary display
    // on the OpenGL thread and waits for that, unless the application is
    // exiting (the display then stays until the director is destroyed).
    // thread: any that does not hold the jig lock (the OpenGL thread's
    // release takes it).
    void clearData();
    // Releases the temporary display, the builder and the world-draw option;
    // nothing is shown until the next readyWorldDraw and draw.
    // thread: the OpenGL thread.
    void clearDataImp();
    // Runs the jig's sampler under the jig lock and returns its status.
    // thread: the command thread.
    KcEdJig::DragStatus sample(KcEdJig* jig);

    // The jig lock, for the drag loop's sampling. lifetime: the director's.
    std::recursive_mutex& mutex() { return m_mutex; }
    // The temporary display handle; null until a drag prepared it.
    // thread: any, with the jig lock held.
    void* displayHandle() const { return m_display; }
    // Whether the entity's graphics are built and shown at each paint.
    // thread: any, with the jig lock held.
    bool isReady() const { return m_ready; }

    // The dimension drag state for drawing `entity` with `dragStatus`, as
    // KyDrawEntityDynmicDraw::ProcDimEntityDragStatus gives it; the caller
    // deletes the guard. Null for entities that are not dragged dimensions.
    static CSetDimDragStatus* ProcDimEntityDragStatus(KcDbEntity* entity, int dragStatus);

    // The steps of a drawing pass, shared with the jig commands' drawing.
    // A new pass in `doc` (nothing for null): `display` is made first when
    // null, for the document's view as a snapshot shows it; the earlier
    // builder and option are deleted and new ones made, the pass's current
    // position being the document's cursor.
    static void newPass(KyDocArx* doc, long regenArgument, void*& display, GraphUnitOptForSearchSpace*& builder,
                        EntityWorldDrawOption*& option);
    // Empties `display` and draws `entity` into the pass of `option`; false,
    // nothing drawn, without an entity, an option or a document.
    static bool drawIntoPass(void* display, EntityWorldDrawOption* option, KyDocArx* doc, KcDbEntity* entity,
                             bool applyCurrentProperties, int dimDragStatus);

protected:
    KcEdImpJigDrawDirector() = default;

private:
    // Rebuilds the entity's graphics when worldDrawEntity asked for it.
    // The caller holds the jig lock.
    void worldDrawEntityImp();

    std::recursive_mutex m_mutex;
    void* m_display = nullptr;
    GraphUnitOptForSearchSpace* m_builder = nullptr;
    EntityWorldDrawOption* m_option = nullptr;
    bool m_ready = false;
    // Also read without the lock by a paint that finds it taken.
    std::atomic<KyDocArx*> m_doc{nullptr};
    KcDbEntity* m_entity = nullptr;
    bool m_applyCurrentProperties = true;
    int m_dimDragStatus = 0;
    bool m_needsRedraw = false;
};
