#pragma once

#include "KcDbEntity.h"
#include "KcDbObjectId.h"
#include "KcEdJigCommand.h"
#include "KcGePoint3d.h"

class KyDrawEvent;
class KyDrawSelect;
class KyEvent;
class KyTouchSet;

// What a grip edit drags: a clone of the edited entity (owned) drawn with the
// grip moved from `gripPoint` to `current`. Never in a database.
class KyDrawGridEditEntity : public KcDbEntity
{
public:
    KyDrawGridEditEntity(KcDbEntity* clone, const KcGePoint3d& gripPoint, int gripIndex)
        : m_clone(clone), m_gripPoint(gripPoint), m_gripIndex(gripIndex), m_current(gripPoint)
    {
    }
    ~KyDrawGridEditEntity() override;
    KyDrawGridEditEntity(const KyDrawGridEditEntity&) = delete;
    KyDrawGridEditEntity& operator=(const KyDrawGridEditEntity&) = delete;

    // Draws a copy of the clone with the grip moved; nothing while the
    // current point is the grip point or without a clone.
    bool worldDraw(KcGiWorldDraw* worldDraw) override;

    void setCurrent(const KcGePoint3d& point) { m_current = point; }
    const KcGePoint3d& current() const { return m_current; }
    const KcGePoint3d& gripPoint() const { return m_gripPoint; }

private:
    KcDbEntity* m_clone;
    KcGePoint3d m_gripPoint;
    int m_gripIndex;
    KcGePoint3d m_current;
};

// Grip editing, a jig command started by "Ky_GridEdit": the entity follows
// the cursor with one grip, and an accepted point (a finger lifting or a left
// press) farther than 2 pixels from the grip moves that grip in the database;
// the entity is then selected again. It ends after one point.
// thread: the OpenGL thread.
class KyDrawGridEdit : public KcEdJigCommand
{
public:
    // Accepted points closer to the grip than this many pixels change nothing.
    static constexpr double kStayPixels = 2.0;

    explicit KyDrawGridEdit(KyDrawSelect* select) : m_select(select) {}
    ~KyDrawGridEdit() override;

    // Runs a grip edit of the grip `index` at `grip` of the entity `id` for
    // `select`; `touches` and `event` (may be null, not taken) are the touch
    // on the grip, which becomes the first input.
    static void start(KyDrawSelect* select, const KcDbObjectId& id, int index, const KcGePoint3d& grip,
                      KyTouchSet* touches, KyEvent* event);

    // Clones the entity `id` for the drag; without an entity nothing is
    // drawn and nothing changes.
    void setUp(const KcDbObjectId& id, int index, const KcGePoint3d& grip);

    DragStatus sampler() override;
    KcDbEntity* entity() override { return m_edit; }
    DoneStatius done(DragStatus status) override;
    bool exitCommand(bool byDestruction) override;

    const KcDbObjectId& entityId() const { return m_id; }

private:
    KcDbObjectId m_id;
    KyDrawGridEditEntity* m_edit = nullptr;
    int m_gripIndex = -1;
    KyDrawSelect* m_select;
};

// Adds the command "Ky_GridEdit" (group "KyCmd", flags 0) when the engine
// has initialised (engine event 0); it lets the current document's
// pick-and-grip handler start grip editing. Its listener goes with it.
class KyDrawGridEditRegistrar
{
public:
    KyDrawGridEditRegistrar();
    ~KyDrawGridEditRegistrar();
    KyDrawGridEditRegistrar(const KyDrawGridEditRegistrar&) = delete;
    KyDrawGridEditRegistrar& operator=(const KyDrawGridEditRegistrar&) = delete;

    // The command's function.
    static void gripEditCommand();

private:
    KyDrawEvent* m_listener;
};
