#pragma once

#include <cstdint>
#include <set>

#include "KcGePoint3d.h"
#include "Ky2dPoint.h"
#include "KyExport.h"

class KyViewData;

// One pointer position of an input event: its view (pixel) location, the view
// location it held before the last setTouchInfo, and the matching drawing
// location, converted through the view data on first use and cached. Mouse,
// key and wheel events carry their button, key, action and wheel amount as
// the window layer reports them (key 256 Escape; key actions 0 release,
// 1 press, 2 repeat; mouse actions 0 release, 1 press).
class KYCAD_API KyTouch
{
public:
    KyTouch() = default;
    KyTouch(const KyTouch&) = default;
    KyTouch& operator=(const KyTouch&) = default;
    virtual ~KyTouch() = default;

    // Sets the id, the view location (and the previous one) to the view
    // point, the drawing location to the drawing point, and the view data;
    // the drawing location counts as valid.
    void init(int id, const KcGePoint3d& viewPoint, const KcGePoint3d& drawingPoint, KyViewData* viewData);
    // The current view location becomes the previous one; the drawing
    // location is computed again on next use.
    void setTouchInfo(int id, float x, float y);
    void initKey(int key, int action);
    void initMouse(int button, int action);
    void setMouseDelta(double delta) { m_mouseDelta = delta; }
    // Not owned; must outlive the touch's conversions.
    void setKyViewData(KyViewData* viewData) { m_viewData = viewData; }
    // Sets the drawing location and the view location matching it (the
    // previous view location stays); nothing without view data.
    void setLocation(double x, double y);
    // Converts the view location to the drawing location and caches it;
    // nothing without view data.
    void upLocation();

    Ky2dPoint getLocation();
    KcGePoint3d getKcGeLocation();
    Ky2dPoint getLocationInView() const;
    KcGePoint3d getKcGeLocationInView() const;
    // The previous view location in drawing coordinates, converted on every
    // call; (0, 0) without view data.
    Ky2dPoint getPreviousLocation() const;
    KcGePoint3d getKcGePreviousLocation() const;
    Ky2dPoint getPreviousLocationInView() const;
    KcGePoint3d getKcGePreviousLocationInView() const;
    // Current minus previous drawing location.
    Ky2dPoint getDelta();

    int getID() const { return m_id; }
    int key() const { return m_key; }
    double keyAction() const { return m_keyAction; }
    int mouseButton() const { return m_mouseButton; }
    int mouseAction() const { return m_mouseAction; }
    double mouseDelta() const { return m_mouseDelta; }
    bool isLocationValid() const { return m_locationValid; }

private:
    Ky2dPoint viewToDrawing(double x, double y) const;

    int32_t m_id = 0;
    double m_x = 0.0;
    double m_y = 0.0;
    double m_previousX = 0.0;
    double m_previousY = 0.0;
    KyViewData* m_viewData = nullptr;
    double m_drawingX = 0.0;
    double m_drawingY = 0.0;
    bool m_locationValid = false;
    int32_t m_mouseButton = -1;
    int32_t m_mouseAction = -1;
    double m_mouseDelta = 0.0;
    int32_t m_key = -1;
    int32_t m_keyAction = -1;
};

// The touches of one input event, owned, ordered by address (the first touch
// is the first in that order). Copies are deep.
class KYCAD_API KyTouchSet : public std::set<KyTouch*>
{
public:
    KyTouchSet() = default;
    KyTouchSet(const KyTouchSet& other);
    KyTouchSet& operator=(const KyTouchSet& other);
    virtual ~KyTouchSet();

    // Deletes every touch and empties the set.
    void freeMemory();

    // The first touch's drawing location (computed when needed) with z 0;
    // false with `point` untouched for an empty set. The siblings give its
    // view location, previous drawing location and previous view location.
    bool getPoint(KcGePoint3d& point) const;
    bool getPointInView(KcGePoint3d& point) const;
    bool getPrePoint(KcGePoint3d& point) const;
    bool getPrePointInView(KcGePoint3d& point) const;
    // The first touch's values; -1 for an empty set.
    int mouseButton() const;
    int mouseAction() const;

private:
    void copyFrom(const KyTouchSet& other);
};

// A gesture code passed beside a touch set: 1 double tap, 3 long press; 6
// stands for none in a stored message.
class KYCAD_API KyEvent
{
public:
    explicit KyEvent(int64_t code = 6) : m_code(code) {}

    int64_t code() const { return m_code; }
    void setCode(int64_t code) { m_code = code; }

private:
    int64_t m_code;
};
