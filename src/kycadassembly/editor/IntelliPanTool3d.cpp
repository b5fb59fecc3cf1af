/*
 * Pans and zooms a document's view from touch and mouse input. m_lastPoints holds the points of
 * the previous event: one finger pans, and two fingers pan by the move of their centre and zoom by
 * the ratio of their spans. A middle-button drag pans, and the wheel zooms about the cursor. A
 * move too small to apply restores the old points, so small moves add up until they pass the
 * threshold. Changes go to the Ky zoom functions on the document's KcApDocument, and then the view
 * is invalidated and the change announced through KyDrawEventManager.
 */
#include "IntelliPanTool3d.h"

#include <cmath>

#include "KyDrawEventManager.h"
#include "KyNumeric.h"
#include "KyViewBase.h"
#include "KyZoomFunctions.h"
#include "database/KyDocumentResolution.h"

namespace
{
// Values compared with KyTouch::mouseButton and mouseAction.
constexpr int kMiddleButton = 2;
constexpr int kPress = 1;
// Moves up to this many pixels accumulate until they pass it.
constexpr double kMoveThreshold = 3.0;
// Fingers this close or closer make no pinch.
constexpr double kSmallestSpan = 10.0;

double distance(double x1, double y1, double x2, double y2)
{
    return std::hypot(x2 - x1, y2 - y1);
}

// The document interface the zoom functions work on; null for a document
// without a drawing, which then is left alone.
KcApDocument* zoomTarget(KyDocBase* doc)
{
    const KyDocArx* arx = dynamic_cast<KyDocArx*>(doc);
    return arx ? arx->KcApDoc() : nullptr;
}
} // namespace

IntelliPanTool3d::~IntelliPanTool3d() = default;

// One point per touch, in the set's order, in view coordinates with the touch's id; a null set
// gives an empty list.
std::vector<IntelliPanTool3d::TouchPoint> IntelliPanTool3d::pointsOf(const KyTouchSet* touches)
{
    std::vector<TouchPoint> points;
    if (!touches)
        return points;
    for (const KyTouch* touch : *touches) {
        const Ky2dPoint view = touch->getLocationInView();
        points.push_back({view.x, view.y, touch->getID()});
    }
    return points;
}

void IntelliPanTool3d::offsetView(double dx, double dy)
{
    // Does nothing for a document that zoomTarget maps to null.
    if (KcApDocument* target = zoomTarget(GetDoc()))
        Ky::ZoomOffset(dx, dy, target);
}

// invalidate repaints the view and announce dispatches onViewOperation; they are separate so that
// a pinch can offset and zoom but announce once.
void IntelliPanTool3d::viewChanged(bool invalidate, bool announce)
{
    if (announce)
        KyDrawEventManager::getInstance()->dispatchOnViewOperation(GetDoc());
    if (invalidate && GetDoc() && GetDoc()->GetView())
        GetDoc()->GetView()->Invalidate();
}

int64_t IntelliPanTool3d::TouchesBegan(KyTouchSet* touches, KyEvent*)
{
    m_lastPoints = pointsOf(touches);
    return 0;
}

int64_t IntelliPanTool3d::TouchesEnded(KyTouchSet*, KyEvent*)
{
    m_lastPoints.clear();
    return 0;
}

int64_t IntelliPanTool3d::TouchesCancelled(KyTouchSet*, KyEvent*)
{
    m_lastPoints.clear();
    return 0;
}

int64_t IntelliPanTool3d::TouchesMoved(KyTouchSet* touches, KyEvent*)
{
    // Copied because m_lastPoints is replaced next and may have to be restored from it.
    std::vector<TouchPoint> old = m_lastPoints;
    m_lastPoints = pointsOf(touches);
    const std::vector<TouchPoint>& now = m_lastPoints;
    // No earlier point to compare with, for example when no touch began; the event still counts as
    // handled.
    if (old.empty() || now.empty())
        return 1;

    // Example: a finger at (100,100) moves to (102,101), about 2.24 px, so the old point is kept;
    // the next move to (104,101) is measured from (100,100), is 4.12 px, and offsets the view by
    // (-4,-1).
    if (old.size() == 1 && now.size() == 1 && old[0].id == now[0].id) {
        if (distance(old[0].x, old[0].y, now[0].x, now[0].y) > kMoveThreshold) {
            offsetView(-(now[0].x - old[0].x), -(now[0].y - old[0].y));
            viewChanged(true, true);
        } else {
            m_lastPoints = std::move(old);
        }
        return 1;
    }
    // A change in finger count, or one finger with a new id, pans nothing but makes the new points
    // the base.
    if (old.size() < 2 || now.size() < 2)
        return 1;

    // The first two new points, in the set's order, that were down before,
    // each with its old partner.
    const TouchPoint* pairNew[2] = {};
    const TouchPoint* pairOld[2] = {};
    int pairs = 0;
    for (const TouchPoint& point : now) {
        for (const TouchPoint& before : old) {
            if (before.id == point.id) {
                pairNew[pairs] = &point;
                pairOld[pairs] = &before;
                ++pairs;
                break;
            }
        }
        // At most two pairs fit in the arrays.
        if (pairs == 2)
            break;
    }
    if (pairs < 2)
        return 1;

    const double newSpan = distance(pairNew[0]->x, pairNew[0]->y, pairNew[1]->x, pairNew[1]->y);
    const double oldSpan = distance(pairOld[0]->x, pairOld[0]->y, pairOld[1]->x, pairOld[1]->y);
    // Fingers 10 px apart or closer are skipped and the old points are kept.
    if (newSpan <= kSmallestSpan || oldSpan <= kSmallestSpan) {
        m_lastPoints = std::move(old);
        return 1;
    }
    const double newCentreX = (pairNew[0]->x + pairNew[1]->x) / 2.0;
    const double newCentreY = (pairNew[0]->y + pairNew[1]->y) / 2.0;
    const double oldCentreX = (pairOld[0]->x + pairOld[1]->x) / 2.0;
    const double oldCentreY = (pairOld[0]->y + pairOld[1]->y) / 2.0;
    const double shift = distance(oldCentreX, oldCentreY, newCentreX, newCentreY);
    // Example: spans of 100 then 120 px give scale 1.2, a zoom about the new centre.
    const double scale = oldSpan > 0.0001 ? newSpan / oldSpan : 1.0;
    // A scale within 0.001 of 1 counts as no zoom.
    const bool scaled = !KyT::IsEqualInline(scale, 1.0, 0.001);
    // Neither a pan beyond 3 px nor a zoom: the old points are kept, so the gesture accumulates.
    if (shift <= kMoveThreshold && !scaled) {
        m_lastPoints = std::move(old);
        return 1;
    }
    bool offset = false;
    // A centre shift of 0.01 px or less is not applied, which leaves a pure pinch as a zoom only.
    if (shift > 0.01) {
        offsetView(oldCentreX - newCentreX, oldCentreY - newCentreY);
        viewChanged(true, false);
        offset = true;
    }
    if (scaled) {
        if (KcApDocument* target = zoomTarget(GetDoc()))
            Ky::ZoomScale(double(float(newCentreX)), double(float(newCentreY)), scale, target);
        viewChanged(true, true);
    } else if (offset) {
        // A pan alone was already invalidated above, so it only needs announcing.
        viewChanged(false, true);
    }
    return 1;
}

int64_t IntelliPanTool3d::mouseEvent(KyTouchSet* touches, KyEvent*)
{
    const KyTouch* first = touches && !touches->empty() ? *touches->begin() : nullptr;
    if (!first)
        return 0;
    // A middle press appends the press point as the base of the drag and turns on mouseMove
    // panning.
    if (first->mouseButton() == kMiddleButton && first->mouseAction() == kPress) {
        const Ky2dPoint view = first->getLocationInView();
        m_lastPoints.push_back({view.x, view.y, first->getID()});
        m_panning = true;
        return 1;
    }
    // Any other mouse event ends the drag; middle-button events such as the release return 1, and
    // other buttons return 0.
    const int64_t result = first->mouseButton() == kMiddleButton ? 1 : 0;
    m_lastPoints.clear();
    m_panning = false;
    return result;
}

int64_t IntelliPanTool3d::mouseMove(KyTouchSet* touches, KyEvent*)
{
    if (!m_panning)
        return 0;
    // Same accumulation as the one-finger pan: a move of 3 px or less restores the old point.
    std::vector<TouchPoint> old = m_lastPoints;
    m_lastPoints.clear();
    if (touches && !touches->empty()) {
        const KyTouch* first = *touches->begin();
        const Ky2dPoint view = first->getLocationInView();
        m_lastPoints.push_back({view.x, view.y, first->getID()});
    }
    if (old.size() == 1 && m_lastPoints.size() == 1 &&
        distance(old[0].x, old[0].y, m_lastPoints[0].x, m_lastPoints[0].y) > kMoveThreshold) {
        offsetView(old[0].x - m_lastPoints[0].x, old[0].y - m_lastPoints[0].y);
        viewChanged(true, true);
    } else {
        m_lastPoints = std::move(old);
    }
    return 1;
}

int64_t IntelliPanTool3d::mouseScroll(KyTouchSet* touches, KyEvent*)
{
    const KyTouch* first = touches && !touches->empty() ? *touches->begin() : nullptr;
    if (!first)
        return 0;
    const double delta = first->mouseDelta();
    if (!std::isfinite(delta))
        return 0;
    // Example: a delta of 120 gives 120/6/40+1 = 1.5, so a positive delta zooms by 1.5 and a
    // negative one by 1/1.5, about 0.667.
    const double step = std::fabs(delta) / 6.0 / 40.0 + 1.0;
    const double factor = delta > 0.0 ? step : 1.0 / step;
    const Ky2dPoint view = first->getLocationInView();
    if (KcApDocument* target = zoomTarget(GetDoc()))
        Ky::ZoomScale(view.x, view.y, factor, target);
    viewChanged(true, true);
    // Returns 0 even after zooming.
    return 0;
}
