#pragma once

#include <cstdint>

#include "KcGePoint3d.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcDbEntity;
class KcEdImpJig;

// An interactive drag through which a command asks the user for a point
// while a temporary entity follows the cursor. Extension code derives from
// it, implements sampler, update and entity, and calls drag on the command
// thread; each acquired input is handed to sampler, which calls acquirePoint.
// Copies share the private part (it goes with the last of them).
// thread: the command thread.
class KYCAD_API KcEdJig
{
public:
    enum DragStatus : int32_t
    {
        kDragNormal = 0,     // a point was acquired (moved to or accepted)
        kDragNull = -1,      // Enter (right button released); a jig without an entity
        kDragCancel = -4,    // Escape, the command cancelled, or no drag possible
        kDragNoChange = -6,  // the input is not one the caller accepts
        kDragNoInput = -7,   // no input yet; treated like kDragNormal for redrawing
        kKW1 = 1,
        kKW2 = 2,
        kKW3 = 3,
        kKW4 = 4,
        kKW5 = 5,
        kKW6 = 6,
        kKW7 = 7,
        kKW8 = 8,
        kKW9 = 9,
    };

    // The input kinds that may accept a point (a bit set).
    enum ToucheType : int32_t
    {
        kAcceptTouchBegan = 0x01,
        kAcceptTouchEnded = 0x02,
        kAcceptButtonDown = 0x04,
        kAcceptButtonUp = 0x08,
        kAcceptByOffsetMode = 0x10,
        kAcceptSnappedOnly = 0x20,
    };

    // The cursor the jig asks for: 0 a dot, 1 a square, 3 a crosshair, other
    // values none; 4 is the default.
    using CursorType = int32_t;
    // Stored and returned only.
    using UserInputControls = int32_t;

    KcEdJig();
    KcEdJig(const KcEdJig& other);
    KcEdJig& operator=(const KcEdJig& other);
    virtual ~KcEdJig();

    // Called with each acquired input; returns what acquirePoint said (or a
    // status of its own). Runs under the jig's lock, which the OpenGL
    // thread's paint only tries: it must not wait for the OpenGL thread.
    virtual DragStatus sampler() = 0;
    // Brings the entity up to date after a normal sample; true to redraw it.
    virtual bool update() = 0;
    // The dragged entity (not owned); null ends the drag with kDragNull.
    virtual KcDbEntity* entity() const = 0;

    // The drag: returns the last sample's status, kDragNull for Enter,
    // kDragCancel for Escape or a cancelled command.
    DragStatus drag();
    DragStatus acquirePoint(KcGePoint3d& point, int touchType = 7);
    DragStatus acquireString(char* text);
    DragStatus acquireAngle(double& angle);
    DragStatus acquireAngle(double& angle, const KcGePoint3d& basePoint);
    DragStatus acquireDist(double& distance);
    DragStatus acquireDist(double& distance, const KcGePoint3d& basePoint, bool* unused = nullptr);
    DragStatus acquireInt(int& value);
    DragStatus acquireKeyword();

    KyStringA getInputKeyword(int number) const;
    const char* keywordList() const;
    void setKeywordList(const char* keywords);

    void setDoubleClickeExit(bool exit);
    bool isDoubleClickeExit() const;
    void setLongPressedCatch(bool catchLongPress);
    bool isLongPressedCatch() const;
    void setOffsetInputPostion(bool offset);
    bool isOffsetInputPostion() const;
    void setSpecialCursorType(CursorType type);
    CursorType specialCursorType() const;
    void setUserInputControls(UserInputControls controls);
    UserInputControls userInputControls() const;

    // Redraws the entity at the next paint.
    void upDisplay();

    // lifetime: as long as this jig or a copy of it.
    KcEdImpJig* imp() const { return m_pImp; }

private:
    KcEdImpJig* m_pImp;
};
