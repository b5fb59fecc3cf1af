#pragma once

#include <mutex>

#include "KcGePoint3d.h"
#include "KyExport.h"

// The point state that prompts and drags share across the process: whether a
// touch ended during the current command and where, the base point of the
// current prompt, the drawing's object-snap modes copied at the start of each
// drag, and the switch that turns snapping off for a scope. Made on first use;
// the engine's exit deletes it. thread: any (its own lock).
class KYCAD_API KcEdImpJigGlobalData
{
public:
    static KcEdImpJigGlobalData* getInstance();
    static void destroyInstance();

    virtual ~KcEdImpJigGlobalData() = default;
    KcEdImpJigGlobalData(const KcEdImpJigGlobalData&) = delete;
    KcEdImpJigGlobalData& operator=(const KcEdImpJigGlobalData&) = delete;

    // A touch ended at `point` during the current command (never cleared).
    void setTouchEnded(const KcGePoint3d& point);
    bool isTouchEnded() const;
    KcGePoint3d lastTouchEndedPoint() const;
    void setBasePoint(const KcGePoint3d& point);
    void clearBasePoint();
    bool hasBasePoint() const;
    KcGePoint3d basePoint() const;
    void setOsmode(int osmode);
    int osmode() const;
    void setSnapDisabled(bool disabled);
    bool isSnapDisabled() const;
    // Snapping is on: modes set, bit 0x4000 clear, not disabled.
    bool isOsnapActive() const;
    // Before a command runs on the command thread: no base point, snapping
    // not disabled.
    void startCommand();

protected:
    KcEdImpJigGlobalData() = default;

private:
    mutable std::mutex m_mutex;
    bool m_touchEnded = false;
    bool m_hasBasePoint = false;
    KcGePoint3d m_lastTouchEnded;
    KcGePoint3d m_basePoint;
    int m_osmode = 0;
    bool m_snapDisabled = false;
};

// Turns object snapping during drags off for its scope; nested guards
// restore in reverse order.
class KYCAD_API KcEdImpJigOsnapTmpDisable
{
public:
    KcEdImpJigOsnapTmpDisable();
    KcEdImpJigOsnapTmpDisable(const KcEdImpJigOsnapTmpDisable&) = default;
    KcEdImpJigOsnapTmpDisable& operator=(const KcEdImpJigOsnapTmpDisable&) = default;
    virtual ~KcEdImpJigOsnapTmpDisable();

private:
    bool m_previous;
};
