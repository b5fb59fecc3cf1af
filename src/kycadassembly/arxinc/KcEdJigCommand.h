#pragma once

#include <cstdint>

#include "KcGePoint3d.h"
#include "KyExport.h"

class KcDbEntity;
class KcEdJigCommandImp;
class KyEvent;
class KyTouchSet;

// A jig that does not block: once run it is the temporary message command of
// the active document, each input event of that document calls its sampler
// at once on the OpenGL thread, its entity is drawn after each paint, and
// when a point is accepted (or the drag cancelled) `done` decides whether a
// new drag starts (0) or the jig command ends. Escape, another temporary
// command or the document's end also end it.
//
// Ownership: make it with new and call run; from then on the document's
// temporary command manager owns it and deletes it when it ends. Until it
// is run, copies share the private part, which goes with the last of them;
// copies of a run command must not outlive it.
// thread: the OpenGL thread.
class KYCAD_API KcEdJigCommand
{
public:
    // What acquirePoint answers: a point (acquired or accepted), cancelled,
    // an input the jig does not take.
    enum DragStatus : int32_t
    {
        kNormal = 0,
        kCancel = -4,
        kNoChange = -6,
    };
    // What done answers: 0 starts the next drag, anything else ends.
    using DoneStatius = int32_t;

    KcEdJigCommand();
    KcEdJigCommand(const KcEdJigCommand& other);
    KcEdJigCommand& operator=(const KcEdJigCommand& other);
    virtual ~KcEdJigCommand();

    // After the entity was drawn over a paint.
    virtual void onDraw() {}
    // Called with each input; returns what acquirePoint said.
    virtual DragStatus sampler() = 0;
    // The dragged entity (not owned); null draws nothing.
    virtual KcDbEntity* entity() = 0;
    // The drag accepted a point (kNormal) or was cancelled (kCancel).
    virtual DoneStatius done(DragStatus status) { (void)status; return 0; }
    virtual bool startDrag() { return true; }
    virtual bool endDrag(bool releasedEarly) { (void)releasedEarly; return true; }
    virtual bool startCommand() { return true; }
    // `byDestruction`: the temporary command manager itself goes.
    virtual bool exitCommand(bool byDestruction) { (void)byDestruction; return true; }
    // After a kNormal sample; true redraws the entity.
    virtual bool update() { return true; }

    // Makes this the active document's temporary message command; false, and
    // nothing run, without an active document or when it runs already.
    bool run();
    // The input point: moves give it without accepting; a touch began is
    // accepted with kAcceptTouchBegan (0x01) or 0x10 in `touchType`, a touch
    // ended with 0x02, or with 0x10 once this command accepted a point; a
    // left button press with 0x04, a release with 0x08; a cancelled finger
    // answers kCancel. `accepted` (may be null) tells whether it was
    // accepted.
    DragStatus acquirePoint(KcGePoint3d& point, int touchType, bool* accepted = nullptr);
    // Hands a touch that began before the command ran to its touch handler;
    // when that ended the command, the document's temporary command ends.
    void sendEventTouchesBegan(KyTouchSet* touches, KyEvent* event);

    void setUserInputControls(int controls);
    int userInputControls() const;

    // lifetime: until the command ends (run) or its last copy goes.
    KcEdJigCommandImp* imp() const { return m_pImp; }

private:
    friend class KcEdJigCommandImp;
    KcEdJigCommandImp* m_pImp;
};
