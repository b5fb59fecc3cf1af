/*
 * Handles picking and grips for one document: a press on a shown grip sends the grip-editing
 * command and keeps that grip for startGripEdit, any other press selects the entity under it
 * alone, and a short tap on empty space clears the selection. KyDrawSelectDynamicDraw holds each
 * selected entity's grip points in heap arrays owned by its map, and draws them as filled squares.
 * KyDrawSelect owns that drawer and drives it through clearSelection, addEntities and hitGrip. For
 * touch, TouchesBegan and TouchesEnded share m_tapPending and m_pressInView, so a release is
 * judged against its press.
 */
#include "editor/KyDrawSelect.h"

#include <glad/gl.h>

#include <cmath>
#include <limits>

#include "COcxDoc.h"
#include "KcApDocManagerImp.h"
#include "KcDbEntity.h"
#include "KcDbObjectPointer.h"
#include "KernelData.h"
#include "KrxDbgUtils.h"
#include "KyDocumentFunctions.h"
#include "KyDrawGL.h"
#include "KyLayoutViewport.h"
#include "KyMessages.h"
#include "KyOcxObject.h"
#include "KyTouch.h"
#include "KyViewData.h"
#include "editor/KyDrawGridEdit.h"

namespace
{
// The grip-editing command a press on a grip sends.
constexpr const char* kGripEditCommand = "Ky_GridEdit";

KyViewData* drawSelectViewOf(const COcxDoc* doc)
{
    // Null for a null document; otherwise the view data the layout viewport gives for the
    // document's display handle.
    return doc ? KyLayoutViewport::ViewDataOf(doc->DisplayHandle()) : nullptr;
}
} // namespace

// ---- KyDrawSelectDynamicDraw ----

KyDrawSelectDynamicDraw::KyDrawSelectDynamicDraw(COcxDoc* doc) : m_doc(doc)
{
    // Only a non-null document is registered, so a drawer made with null never is.
    if (m_doc)
        Regist(m_doc);
}

KyDrawSelectDynamicDraw::~KyDrawSelectDynamicDraw()
{
    clearSelection();
}

void KyDrawSelectDynamicDraw::clearSelection()
{
    // Each value is a heap array owned by the map, so it is deleted before clear() drops the
    // pointer.
    for (auto& entry : m_grips)
        delete entry.second;
    m_grips.clear();
}

void KyDrawSelectDynamicDraw::addEntities(const KcArray<KcDbObjectId>& ids)
{
    for (const KcDbObjectId& id : ids) {
        KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
        // Ids that do not open as entities are skipped, and any grips already stored for them are
        // left in place.
        if (entity.m_openStatus != Kcad::eOk)
            continue;
        auto* points = new KcArray<KcGePoint3d>();
        KcArray<int> snapModes;
        KcArray<int> geomIds;
        entity.m_pObject->getGripPoints(*points, snapModes, geomIds);
        // operator[] makes a null slot for a new id, and deleting null does nothing. For an id
        // already selected, the old array is freed first, so a duplicate id still holds one array.
        KcArray<KcGePoint3d>*& slot = m_grips[id];
        delete slot;
        slot = points;
    }
}

bool KyDrawSelectDynamicDraw::hitGrip(const KcGePoint3d& point, double reach, KcDbObjectId& id, int& index,
                                      KcGePoint3d& grip) const
{
    // Starting at infinity, the strict < below keeps the first of equally near grips. For example,
    // two grips each 0.3 away with reach 0.5 keep the one met first.
    double best = std::numeric_limits<double>::infinity();
    for (const auto& entry : m_grips) {
        // An entity that no longer opens is skipped, though its grips stay stored.
        KcDbObjectPointer<KcDbEntity> entity(entry.first, KcDb::kForRead);
        if (entity.m_openStatus != Kcad::eOk)
            continue;
        const KcArray<KcGePoint3d>& points = *entry.second;
        for (int32_t i = 0; i < points.length(); ++i) {
            // Only x and y count; the z of either point is ignored.
            const double distance = std::hypot(points[i].x - point.x, points[i].y - point.y);
            if (distance < reach && distance < best) {
                best = distance;
                id = entry.first;
                index = i;
                grip = points[i];
            }
        }
    }
    // Only an accepted grip lowers best below infinity, so this is true exactly when one was
    // found.
    return best < std::numeric_limits<double>::infinity();
}

std::vector<KyDrawSelectDynamicDraw::GripSquare> KyDrawSelectDynamicDraw::gripSquares(const KyViewData& view,
                                                                                       const GripMap& grips)
{
    std::vector<GripSquare> squares;
    // The 20-unit half size is passed through VlongToDlong and then DlongToSDlong to reach the
    // small coordinates the corners use.
    const double h = view.DlongToSDlong(view.VlongToDlong(kGripHalfPixels));
    int drawn = 0;
    for (const auto& entry : grips) {
        // drawn counts entities, not grips, in map order. With 25 selected, only the first 20 get
        // squares, and an entity with no grips still uses up a place.
        if (drawn++ >= kMostDrawnEntities)
            break;
        for (const KcGePoint3d& grip : *entry.second) {
            // The corners then go around the square in order, as a triangle fan needs them to fill
            // it.
            const KcGePoint3d at = view.getDocToSmallCoordinates() * grip;
            squares.push_back({{at.x - h, at.x - h, at.x + h, at.x + h}, {at.y - h, at.y + h, at.y + h, at.y - h},
                               kGripColor});
        }
    }
    return squares;
}

void KyDrawSelectDynamicDraw::draw(KcApDocument* doc)
{
    if (m_grips.empty() || !m_doc || doc != m_doc->KcApDoc())
        return;
    const KyViewData* view = drawSelectViewOf(m_doc);
    if (!view)
        return;
    for (const GripSquare& square : gripSquares(*view, m_grips)) {
        // The corners are packed as float x,y pairs in the square's order.
        const float corners[8] = {float(square.x[0]), float(square.y[0]), float(square.x[1]), float(square.y[1]),
                                  float(square.x[2]), float(square.y[2]), float(square.x[3]), float(square.y[3])};
        KyDrawGL::setDrawColor(KyPixel(square.color));
        KyDrawGL::drawSolid(corners, int(sizeof corners), 4, GL_TRIANGLE_FAN);
    }
}

// ---- KyDrawSelect ----

KyDrawSelect::KyDrawSelect(COcxDoc* doc, KyOcxObject* host)
    : MessagProcessor(doc), m_dynamicDraw(new KyDrawSelectDynamicDraw(doc)), m_host(host)
{
}

KyDrawSelect::~KyDrawSelect()
{
    dropSavedTouch();
    delete m_dynamicDraw;
}

void KyDrawSelect::dropSavedTouch()
{
    // Both pointers are reset to null, so a later call, including the destructor's, deletes
    // nothing twice.
    delete m_savedTouches;
    m_savedTouches = nullptr;
    delete m_savedEvent;
    m_savedEvent = nullptr;
}

bool KyDrawSelect::hitGrip(const KcGePoint3d& point)
{
    const KyViewData* view = drawSelectViewOf(document());
    // With no view or no grips nothing can be hit, and the kept grip fields stay as they were.
    if (!view || m_dynamicDraw->isEmpty())
        return false;
    // The reach is 1 millimetre, turned into pixels and then through VlongToDlong. A hit fills
    // m_gripId, m_gripIndex and m_gripPoint, which startGripEdit reads.
    const double reach = view->VlongToDlong(Ky::MillimeterToPixels(1.0));
    return m_dynamicDraw->hitGrip(point, reach, m_gripId, m_gripIndex, m_gripPoint);
}

bool KyDrawSelect::selectAtPoint(const KcGePoint3d& point)
{
    COcxDoc* doc = document();
    if (!doc || !doc->DisplayHandle())
        return false;
    // The pick looks in the active document's display.
    Ky::SetActiveDoc(doc);
    const KcDbObjectId picked = KrxDbgUtils::findEntAtPoint(point, nullptr, -1.0, false);
    // A miss returns false and leaves the current selection alone; the callers decide whether to
    // clear it.
    if (picked.isNull())
        return false;
    selectAgain(picked);
    return true;
}

void KyDrawSelect::selectAgain(const KcDbObjectId& id)
{
    // The old selection always goes first, so the result is one entity or none.
    m_dynamicDraw->clearSelection();
    if (id.isNull())
        return;
    KcArray<KcDbObjectId> ids;
    ids.append(id);
    m_dynamicDraw->addEntities(ids);
}

void KyDrawSelect::sendGripEdit()
{
    COcxDoc* doc = document();
    KcApDocManagerImp* manager = Ky::kcDocManagerImp();
    if (doc && manager)
        manager->sendStringToExecute(doc->KcApDoc(), kGripEditCommand, true, true, nullptr, false);
}

int64_t KyDrawSelect::MouseEvent(KyMessages* messages)
{
    KcGePoint3d point;
    // Only a press with mouseButton 0, mouseAction 1 and a readable point is handled; anything
    // else returns 0.
    if (messages->mouseButton() != 0 || messages->mouseAction() != 1 || !messages->getPoint(point))
        return 0;
    // A grip press returns 1 and leaves the selection as it is. A mouse press keeps no touch, so
    // any saved touch is dropped.
    if (hitGrip(point)) {
        dropSavedTouch();
        sendGripEdit();
        return 1;
    }
    messages->getPointInView(m_pressInView);
    // selectAtPoint leaves the selection alone on a miss, so a click on empty space clears it
    // here.
    if (!selectAtPoint(point) && !m_dynamicDraw->isEmpty())
        m_dynamicDraw->clearSelection();
    NotifyUpDisplay();
    return 0;
}

int64_t KyDrawSelect::TouchesBegan(KyMessages* messages)
{
    // Reset first, so a tap pending from an earlier touch never carries over.
    m_tapPending = false;
    KyTouchSet* touches = messages->touches();
    KcGePoint3d point;
    // Only a single touch with a readable point is handled; others return 0 with nothing pending.
    if (!touches || touches->size() != 1 || !messages->getPoint(point))
        return 0;
    if (hitGrip(point)) {
        dropSavedTouch();
        // Grip editing takes this touch as its first input.
        m_savedTouches = new KyTouchSet(*touches);
        // The event is copied too when there is one. Both copies are owned here until
        // startGripEdit or dropSavedTouch frees them.
        m_savedEvent = messages->event() ? new KyEvent(*messages->event()) : nullptr;
        sendGripEdit();
        return 1;
    }
    messages->getPointInView(m_pressInView);
    // A hit selects at once and returns 1. A miss waits for the release, and only a tap then
    // clears the selection.
    if (selectAtPoint(point)) {
        NotifyUpDisplay();
        return 1;
    }
    m_tapPending = true;
    return 0;
}

int64_t KyDrawSelect::TouchesEnded(KyMessages* messages)
{
    KcGePoint3d released;
    // Press and release are compared in view coordinates. For example, a press at (100,100)
    // released at (103,104) is 5 away and clears the selection, while a release at (110,100) is 10
    // away and keeps it.
    if (m_tapPending && messages->getPointInView(released) &&
        std::hypot(released.x - m_pressInView.x, released.y - m_pressInView.y) <= kTapPixels) {
        m_dynamicDraw->clearSelection();
        NotifyUpDisplay();
    }
    m_tapPending = false;
    return 0;
}

void KyDrawSelect::startGripEdit()
{
    // m_gripId is set only by a grip hit and is nulled below, so a second call does nothing.
    if (m_gripId.isNull())
        return;
    KyDrawGridEdit::start(this, m_gripId, m_gripIndex, m_gripPoint, m_savedTouches, m_savedEvent);
    m_gripId.setNull();
    // The saved copies are freed as soon as start returns.
    dropSavedTouch();
}
