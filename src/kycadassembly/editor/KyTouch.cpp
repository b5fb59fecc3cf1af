/*
 * KyTouch holds one pointer, key or mouse input. It keeps the current and previous view
 * coordinates, and a drawing-space location that is filled lazily through KyViewData's DToV and
 * VToD. setTouchInfo makes the drawing location stale, and getLocation recomputes it on demand.
 * KyTouchSet is a std::set of KyTouch pointers that it owns: it deep-copies them on copy and
 * deletes them on destruction. Its point and mouse queries read only the touch that comes first in
 * the set's pointer order.
 */
#include "KyTouch.h"

#include "KyViewData.h"

// The previous view point is set equal to the current one, so the first getDelta is zero. The
// drawing point is taken as given and marked valid.
void KyTouch::init(int id, const KcGePoint3d& viewPoint, const KcGePoint3d& drawingPoint, KyViewData* viewData)
{
    m_id = id;
    m_x = m_previousX = viewPoint.x;
    m_y = m_previousY = viewPoint.y;
    m_drawingX = drawingPoint.x;
    m_drawingY = drawingPoint.y;
    m_viewData = viewData;
    m_locationValid = true;
}

// Moves the current view point into the previous one. The drawing location becomes stale until the
// next getLocation converts the new view point.
void KyTouch::setTouchInfo(int id, float x, float y)
{
    m_previousX = m_x;
    m_previousY = m_y;
    m_id = id;
    m_x = x;
    m_y = y;
    m_locationValid = false;
}

void KyTouch::initKey(int key, int action)
{
    m_key = key;
    m_keyAction = action;
}

void KyTouch::initMouse(int button, int action)
{
    m_mouseButton = button;
    m_mouseAction = action;
}

// The drawing point is given and the view point is derived from it. Without view data, nothing
// changes, not even the validity flag.
void KyTouch::setLocation(double x, double y)
{
    if (!m_viewData)
        return;
    m_drawingX = x;
    m_drawingY = y;
    m_locationValid = true;
    const KcGePoint3d view = m_viewData->DToV(KcGePoint3d(x, y, 0.0));
    m_x = view.x;
    m_y = view.y;
}

// Without view data the flag stays false, so each getLocation retries this and returns the old
// drawing coordinates.
void KyTouch::upLocation()
{
    if (!m_viewData)
        return;
    const Ky2dPoint drawing = viewToDrawing(m_x, m_y);
    m_drawingX = drawing.x;
    m_drawingY = drawing.y;
    m_locationValid = true;
}

Ky2dPoint KyTouch::viewToDrawing(double x, double y) const
{
    // A touch with no view data converts any point to a default-constructed Ky2dPoint.
    if (!m_viewData)
        return {};
    const KcGePoint3d drawing = m_viewData->VToD(KcGePoint3d(x, y, 0.0));
    return {drawing.x, drawing.y};
}

// Non-const because it may refresh the cached drawing location first.
Ky2dPoint KyTouch::getLocation()
{
    if (!m_locationValid)
        upLocation();
    return {m_drawingX, m_drawingY};
}

KcGePoint3d KyTouch::getKcGeLocation()
{
    const Ky2dPoint location = getLocation();
    return {location.x, location.y, 0.0};
}

Ky2dPoint KyTouch::getLocationInView() const
{
    return {m_x, m_y};
}

KcGePoint3d KyTouch::getKcGeLocationInView() const
{
    return {m_x, m_y, 0.0};
}

// Not cached: each call converts the stored previous view coordinates through the current view
// data.
Ky2dPoint KyTouch::getPreviousLocation() const
{
    return viewToDrawing(m_previousX, m_previousY);
}

KcGePoint3d KyTouch::getKcGePreviousLocation() const
{
    const Ky2dPoint location = getPreviousLocation();
    return {location.x, location.y, 0.0};
}

Ky2dPoint KyTouch::getPreviousLocationInView() const
{
    return {m_previousX, m_previousY};
}

KcGePoint3d KyTouch::getKcGePreviousLocationInView() const
{
    return {m_previousX, m_previousY, 0.0};
}

// Drawing-space motion since the last setTouchInfo. For example, with VToD as the identity,
// previous (10,10) and current (14,13) give (4,3).
Ky2dPoint KyTouch::getDelta()
{
    const Ky2dPoint current = getLocation();
    const Ky2dPoint previous = getPreviousLocation();
    return {current.x - previous.x, current.y - previous.y};
}

// The base starts empty, and copyFrom gives this set its own copies, so the two sets never delete
// the same touch.
KyTouchSet::KyTouchSet(const KyTouchSet& other) : std::set<KyTouch*>()
{
    copyFrom(other);
}

KyTouchSet& KyTouchSet::operator=(const KyTouchSet& other)
{
    // Without this guard, self-assignment would free the touches that it is about to copy.
    if (this != &other) {
        freeMemory();
        copyFrom(other);
    }
    return *this;
}

KyTouchSet::~KyTouchSet()
{
    freeMemory();
}

// Only inserts copies, so the caller must empty the set first or the old pointers stay alongside
// the new ones.
void KyTouchSet::copyFrom(const KyTouchSet& other)
{
    for (const KyTouch* touch : other)
        insert(new KyTouch(*touch));
}

void KyTouchSet::freeMemory()
{
    // Every touch is deleted before clear, so no dangling pointers remain in the set.
    for (KyTouch* touch : *this)
        delete touch;
    clear();
}

bool KyTouchSet::getPoint(KcGePoint3d& point) const
{
    // On an empty set the output point is left untouched and false is returned.
    if (empty())
        return false;
    // The element pointer is const but the touch is not, so this may update that touch's cached
    // drawing location.
    point = (*begin())->getKcGeLocation();
    return true;
}

bool KyTouchSet::getPointInView(KcGePoint3d& point) const
{
    if (empty())
        return false;
    point = (*begin())->getKcGeLocationInView();
    return true;
}

bool KyTouchSet::getPrePoint(KcGePoint3d& point) const
{
    if (empty())
        return false;
    point = (*begin())->getKcGePreviousLocation();
    return true;
}

bool KyTouchSet::getPrePointInView(KcGePoint3d& point) const
{
    if (empty())
        return false;
    point = (*begin())->getKcGePreviousLocationInView();
    return true;
}

int KyTouchSet::mouseButton() const
{
    // -1 stands for "no touch" when the set is empty.
    return empty() ? -1 : (*begin())->mouseButton();
}

int KyTouchSet::mouseAction() const
{
    return empty() ? -1 : (*begin())->mouseAction();
}
