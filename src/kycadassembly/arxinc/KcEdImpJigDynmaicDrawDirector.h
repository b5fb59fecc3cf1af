#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>

#include "KcGePoint3d.h"
#include "KyExport.h"

class KcEdImpJigDynmaicDrawObject;

// The other drawings a running jig shows after every paint besides its entity
// (its input point, its snap marker and cursor): a set of registered objects,
// ordered by address and not owned, each drawn once per paint. One per
// process, made on first use.
// thread: regist, unRegist and clearAll on the command thread, draw on the
// OpenGL thread.
class KYCAD_API KcEdImpJigDynmaicDrawDirector
{
public:
    // The coordinates an object draws in; 0 for document coordinates.
    using CoordType = int32_t;

    // The instance, made on first use. lifetime: until destroyInstance.
    static KcEdImpJigDynmaicDrawDirector* getInstance();
    // Deletes the instance; the next getInstance makes a new one.
    static void destroyInstance();

    virtual ~KcEdImpJigDynmaicDrawDirector() = default;
    KcEdImpJigDynmaicDrawDirector(const KcEdImpJigDynmaicDrawDirector&) = delete;
    KcEdImpJigDynmaicDrawDirector& operator=(const KcEdImpJigDynmaicDrawDirector&) = delete;

    // Adds `object` (once, however often it is given); null is ignored.
    void regist(KcEdImpJigDynmaicDrawObject* object);
    // Takes `object` out. When this returns no paint draws it any more, so
    // the caller may delete it (a draw under way on another thread is
    // waited for).
    void unRegist(KcEdImpJigDynmaicDrawObject* object);
    // Takes every object out, with the same promise as unRegist.
    void clearAll();
    // Draws each object in the order of the set. The objects' draw runs with
    // no lock of the director held; objects taken out meanwhile are still
    // drawn by this call, before unRegist returns.
    void draw();

protected:
    KcEdImpJigDynmaicDrawDirector() = default;

private:
    // Waits until no other thread is inside draw. The caller holds `lock`.
    void waitForDraws(std::unique_lock<std::mutex>& lock);

    std::set<KcEdImpJigDynmaicDrawObject*> m_objects;
    std::mutex m_mutex;
    std::condition_variable m_drawEnded;
    int m_drawing = 0;
    std::thread::id m_drawingThread;
};

// A drawing a running jig registers with the dynamic-draw director.
class KYCAD_API KcEdImpJigDynmaicDrawObject
{
public:
    explicit KcEdImpJigDynmaicDrawObject(KcEdImpJigDynmaicDrawDirector::CoordType type) : m_type(type) {}
    virtual ~KcEdImpJigDynmaicDrawObject() = default;
    KcEdImpJigDynmaicDrawObject(const KcEdImpJigDynmaicDrawObject&) = default;
    KcEdImpJigDynmaicDrawObject& operator=(const KcEdImpJigDynmaicDrawObject&) = default;

    // Draws the object over the frame. thread: the OpenGL thread.
    virtual void draw() = 0;

    KcEdImpJigDynmaicDrawDirector::CoordType getType() const { return m_type; }

private:
    KcEdImpJigDynmaicDrawDirector::CoordType m_type;
};

// The points of the running drag: the base point of its prompt, when it has
// one, and the point last moved to or accepted. The drag sets them on the
// command thread; the paint may read them. It draws nothing itself.
// Document coordinates (type 0).
// thread: any (its own lock).
class KYCAD_API KcEdImpJigInputPointDraw : public KcEdImpJigDynmaicDrawObject
{
public:
    // `display`: the display handle of the drag's document (not owned).
    explicit KcEdImpJigInputPointDraw(void* display) : KcEdImpJigDynmaicDrawObject(0), m_display(display) {}
    KcEdImpJigInputPointDraw(const KcEdImpJigInputPointDraw&) = delete;
    KcEdImpJigInputPointDraw& operator=(const KcEdImpJigInputPointDraw&) = delete;

    // Takes the lock; nothing is drawn.
    void draw() override;

    void setBasePoint(const KcGePoint3d& point);
    void setCurrentPoint(const KcGePoint3d& point);
    // The point and whether one was set; (0, 0, 0) and false before the first.
    bool getBasePoint(KcGePoint3d& point) const;
    bool getCurrentPoint(KcGePoint3d& point) const;
    void* display() const { return m_display; }

private:
    KcGePoint3d m_basePoint;
    KcGePoint3d m_currentPoint;
    bool m_hasBasePoint = false;
    bool m_hasCurrentPoint = false;
    mutable std::mutex m_mutex;
    void* m_display;
};
