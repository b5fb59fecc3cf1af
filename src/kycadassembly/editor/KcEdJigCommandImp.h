#pragma once

#include <string>

#include "CKyDrawDynamicDrawObject.h"
#include "CTempMessageCommandManager.h"
#include "KcEdJigCommand.h"
#include "KcGePoint3d.h"

class EntityWorldDrawOption;
class GraphUnitOptForSearchSpace;
class KcDbEntity;
class KyDocArx;
class KyOcxObject;

// The drawing of one drag of a jig command: the entity drawn into a
// temporary display handle of its own (a copy of the document's view) and
// shown over each paint, as the blocking jigs' draw director does, without
// its lock (a jig command lives on the OpenGL thread).
class KcEdJigCommandImpDraw
{
public:
    // Releases the display, the builder and the world-draw option.
    ~KcEdJigCommandImpDraw();

    // Prepares a drag in `doc` (`regenArgument` is the world draw's flag
    // word); nothing is shown until an entity is drawn.
    void readyWorldDraw(KyDocArx* doc, long regenArgument);
    // Has the next paint draw `entity` (not owned) anew.
    void worldDrawEntity(KcDbEntity* entity, bool applyCurrentProperties, int dimDragStatus);
    // Draws the entity again when asked to; then whether it is shown.
    bool rebuild();
    // Shows the entity's graphics over the frame when they are built.
    void show();

    KyDocArx* document() const { return m_doc; }
    void* displayHandle() const { return m_display; }
    bool isReady() const { return m_ready; }

private:
    void* m_display = nullptr;
    GraphUnitOptForSearchSpace* m_builder = nullptr;
    EntityWorldDrawOption* m_option = nullptr;
    bool m_ready = false;
    KyDocArx* m_doc = nullptr;
    KcDbEntity* m_entity = nullptr;
    bool m_applyCurrentProperties = true;
    int m_dimDragStatus = 0;
    bool m_needsRedraw = false;
};

// The private part of a jig command: the temporary message command that
// turns the document's input into samples of the public command, and the
// drawing of its entity after each paint. Owned by the public command's
// copies until run, then by the document's temporary command manager, which
// deletes it (and with it the public command) when the command ends.
// thread: the OpenGL thread.
class KcEdJigCommandImp : public CTempMessageCommand, public CKyDrawDynamicDrawObject
{
public:
    // Input kinds of the acquired point.
    enum InputType : int32_t
    {
        kInputNone = 0,
        kInputMove = 1,
        kInputTouchBegan = 2,
        kInputTouchEnded = 3,
        kInputCancel = 4,
        kInputButtonDown = 5,
        kInputButtonUp = 6,
    };

    // Remembers the name of the command running meanwhile.
    KcEdJigCommandImp();
    // Deletes the drawing part and, once run, the public command.
    ~KcEdJigCommandImp() override;

    // ---- the public command's operations ----
    bool run(KcEdJigCommand* command);
    KcEdJigCommand::DragStatus acquirePoint(KcGePoint3d& point, int touchType, bool* accepted);
    void sendEventTouchesBegan(KyTouchSet* touches, KyEvent* event);
    // A copy of the public command was made or went; true when the private
    // part is to be deleted with it (never run and no holder left).
    void addHolder() { ++m_holders; }
    bool dropHolder();
    bool isBeingDeleted() const { return m_deleting; }

    // ---- the temporary command ----
    void OnBeginCommand() override;
    void OnEndCommand(bool byDestruction) override;
    int64_t TouchesBegan(KyTouchSet* touches, KyEvent* event) override;
    int64_t TouchesMoved(KyTouchSet* touches, KyEvent* event) override;
    int64_t TouchesEnded(KyTouchSet* touches, KyEvent* event) override;
    int64_t TouchesCancelled(KyTouchSet* touches, KyEvent* event) override;
    int64_t mouseEvent(KyTouchSet* touches, KyEvent* event) override;
    int64_t mouseMove(KyTouchSet* touches, KyEvent* event) override;

    // After each paint of the document: the entity, then onDraw.
    void draw(KcApDocument* doc) override;

    bool isRunning() const { return m_running; }
    int lastStatus() const { return m_lastStatus; }
    const std::string& creatorCommandName() const { return m_creatorName; }
    KcEdJigCommandImpDraw* drawingPart() const { return m_draw; }

    int m_userInputControls = 0;

private:
    // Starts a drag; startDrag's answer.
    bool beginDrag();
    // Samples the public command after an input of `type` at `point`.
    KcEdJigCommand::DragStatus sample(int type, const KcGePoint3d& point);
    KyDocArx* arxDoc() const;

    // The public command, once run.
    KcEdJigCommand* m_command = nullptr;
    KcDbEntity* m_entity = nullptr;
    KcGePoint3d m_acquired;
    int m_inputType = kInputNone;
    int m_lastStatus = KcEdJigCommand::kCancel;
    bool m_accepted = false;
    KcEdJigCommandImpDraw* m_draw = nullptr;
    void* m_display = nullptr;
    KyOcxObject* m_host = nullptr;
    bool m_running = false;
    int m_trackedId = -1;
    int m_touchCount = 0;
    int m_lastTouchEvent = -1;
    int m_strayBegins = 0;
    KcGePoint3d m_lastLocation;
    bool m_moved = false;
    std::string m_creatorName;
    bool m_hasAcceptedPoint = false;
    KcGePoint3d m_lastAccepted;
    int m_holders = 1;
    bool m_deleting = false;
};
