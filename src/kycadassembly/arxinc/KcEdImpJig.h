#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

#include "KcEdJig.h"
#include "KcGePoint3d.h"
#include "KyExport.h"
#include "KyStringA.h"
#include "KyTouch.h"

class CKyMessage;
class KcDbDatabase;
class KcDbEntity;
class KcEdImpJigInputPointDraw;
class KcEdImpJigMessageDirector;
class KcEdJigOsnap;
class KyDocArx;

// The private part of a jig: the drag loop, the sampling, and the state the
// message director reads while it turns input into acquired points. Shared by
// the copies of a jig, counted, deleted with the last. thread: the command
// thread.
class KYCAD_API KcEdImpJig
{
public:
    explicit KcEdImpJig(KcEdJig* owner);
    virtual ~KcEdImpJig();
    KcEdImpJig(const KcEdImpJig& other);
    KcEdImpJig& operator=(const KcEdImpJig& other);

    // The drag; `touches` (a touch that began before the drag), `event` and
    // `start` may be null.
    KcEdJig::DragStatus drag(KyTouchSet* touches, KyEvent* event, KcGePoint3d* start);
    KcEdJig::DragStatus dragImp(KyTouchSet* touches, KyEvent* event, KcGePoint3d* start);
    // Samples the jig under the jig lock; `done` tells whether the drag ends.
    virtual KcEdJig::DragStatus sampler(bool& done);
    virtual int OnEnter() { return 1; }
    // The acquired point for the jig's sampler: a move gives it and the drag
    // goes on; an input kind that `touchType` accepts gives it and ends the
    // drag; others give kDragNoChange. Cancel and Enter end the drag.
    KcEdJig::DragStatus acquirePoint(KcGePoint3d& point, int touchType);
    // Redraws the entity at the next paint and asks for it.
    void UpDisplay(bool unused = false);
    // With the input kind: 2 a move (point copied), 3 a point from outside
    // (point copied and kept as LASTPOINT), 1 otherwise.
    int GetAcqurePoint(KcGePoint3d& point);
    // Where a drag of `doc` starts without a given point: the cursor when it
    // lies inside the view, else the view's centre (z 0).
    static KcGePoint3d defaultStartPoint(KyDocArx* doc);
    // The drawing's current linetype, linetype scale, colour and text style
    // on a dragged entity, and with `withLayer` its current layer unless that
    // is frozen or off. Nothing for a null entity.
    static void applyCurrentProperties(KcDbEntity* entity, KcDbDatabase& database, bool withLayer);
    // The command runner's cancel.
    bool isCancel() const;
    void Printf(const KyStringA&, int) {}

    void SetExitCyc(bool exit) { m_exitCycle = exit; }
    bool isExitCyc() const { return m_exitCycle; }
    KcEdJig::DragStatus status() const { return m_status; }
    KyDocArx* getDoc() const { return m_doc; }
    void* getDisplay() const { return m_display; }
    KcEdJigOsnap* getOsnap() const { return m_osnap; }
    KcEdImpJigInputPointDraw* inputPointDraw() const { return m_inputPoint; }
    // The jig sampled: the copy that drags; null once it is gone.
    KcEdJig* owner() const { return m_owner; }
    void setOwner(KcEdJig* owner) { m_owner = owner; }

    KyStringA getInputKeyword(int number) const;
    const char* keywordList() const { return m_keywordList.c_str(); }
    void setKeywordList(const char*) {}

    bool m_doubleClickExit = false;
    bool m_offsetInputPosition = false;
    bool m_longPressedCatch = false;
    KcEdJig::CursorType m_specialCursorType = 4;
    KcEdJig::UserInputControls m_userInputControls = 0;
    // The owners sharing this part.
    std::atomic<int> m_owners{1};

private:
    KcEdJig* m_owner;
    KcDbEntity* m_entity = nullptr;
    KcEdImpJigMessageDirector* m_director;
    bool m_exitCycle = false;
    KcEdJig::DragStatus m_status = KcEdJig::kDragCancel;
    void* m_display = nullptr;
    KyDocArx* m_doc = nullptr;
    std::map<int, KyStringA> m_keywords;
    std::string m_keywordList;
    KcEdImpJigInputPointDraw* m_inputPoint = nullptr;
    KcEdJigOsnap* m_osnap = nullptr;
};

// Turns the input of a drag into acquired points and samples the jig with
// them. One per process, reset at the start of every command.
// thread: the command thread (inside the drag loop).
class KYCAD_API KcEdImpJigMessageDirector
{
public:
    // Input kinds of the acquired point.
    enum InputType : int32_t
    {
        kInputIdle = 1,
        kInputMove = 2,
        kInputTouchBegan = 3,
        kInputTouchEnded = 4,
        kInputCancel = 5,
        kInputExternal = 6,
        kInputButtonDown = 7,
        kInputButtonUp = 8,
    };

    struct stuAcquirePoint
    {
        KcGePoint3d point;
        int32_t inputType = kInputIdle;
        bool updated = true;
        bool longPressed = false;
        KcGePoint3d startPoint;
        int32_t snapped = 0;
    };

    static KcEdImpJigMessageDirector* getInstance();
    static void destroyInstance();

    virtual ~KcEdImpJigMessageDirector() = default;
    KcEdImpJigMessageDirector(const KcEdImpJigMessageDirector&) = delete;
    KcEdImpJigMessageDirector& operator=(const KcEdImpJigMessageDirector&) = delete;

    // Hands `message` to its handler. With `forward`, a message no handler
    // used goes back to the OpenGL thread, which then owns it (the pointer
    // is cleared).
    int64_t Message(CKyMessage*& message, bool forward);
    int64_t TouchesBegan(KyTouchSet* touches, KyEvent* event);
    int64_t TouchesMoved(KyTouchSet* touches, KyEvent* event);
    int64_t TouchesEnded(KyTouchSet* touches, KyEvent* event);
    int64_t TouchesCancelled(KyTouchSet* touches, KyEvent* event);
    int64_t TouchesEvent(KyTouchSet* touches, KyEvent* event);
    int64_t mouseEvent(KyTouchSet* touches, KyEvent* event);
    int64_t mouseMove(KyTouchSet* touches, KyEvent* event);
    int64_t mouseScroll(KyTouchSet*, KyEvent*) { return 0; }
    int64_t keyCallback(KyTouchSet* touches, KyEvent* event);
    // The finger bookkeeping of a touch began, shared with the jig commands:
    // true when it starts a fresh tracked finger (one touch while none is
    // down, or after more than three begins that followed ends).
    static bool trackTouchBegan(const KyTouchSet* touches, int& trackedId, int& touchCount, int& lastTouchEvent,
                                int& strayBegins);
    // Samples with Enter set; 1 unless the jig answered kDragNoChange.
    int64_t onEnter();
    // Samples, then marks the point idle and updated.
    KcEdJig::DragStatus NotifySampler();
    void reset();
    void setKcEdImpJig(KcEdImpJig* jig);
    stuAcquirePoint& AcqurePoint() { return m_acquired; }
    bool isAdyLongPressed() const { return m_adyLongPressed; }
    bool isEnter() const { return m_enter != 0; }

protected:
    KcEdImpJigMessageDirector() { reset(); }

private:
    // The drawing units of one pixel of the drag's view.
    double drawingPerPixel() const;
    // Reads the snap result for `location` into it and the snapped flag.
    void readSnapped(KcGePoint3d& location);
    void setRecordPoints();
    // A move of the tracked pointer to `location` (snapped in place) becomes
    // the acquired point; false for a move under one pixel.
    bool acquireMove(KcGePoint3d& location);

    stuAcquirePoint m_acquired;
    KcEdImpJig* m_jig = nullptr;
    int m_trackedId = -1;
    int m_touchCount = 0;
    int m_lastTouchEvent = -1;
    int m_strayBegins = 0;
    KcGePoint3d m_start;
    KcGePoint3d m_startInView;
    bool m_doubleTapArmed = false;
    void* m_display = nullptr;
    bool m_adyLongPressed = false;
    int m_enter = 0;
    std::map<int, KcGePoint3d> m_lastLocations;
};
