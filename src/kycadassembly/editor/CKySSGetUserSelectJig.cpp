/*
 * Selects objects interactively, with single picks and two-corner windows. Each round of run drags
 * a first point and runs a crossing query over a pick box around it. If that finds nothing and
 * single mode is off, run drags a second corner while the entity draws the rectangle, turned by
 * the view twist. The window query is crossing when the drag goes left. recordPicks keeps the
 * picks map in step with finds and numbers new entities in the order they arrive. On exit,
 * highlighting is removed from every found entity, and a null result or a single pick becomes
 * normal or null depending on whether anything was found.
 */
#include "editor/CKySSGetUserSelectJig.h"

#include <algorithm>
#include <cmath>

#include "CKyLogicTree.h"
#include "KcDbDatabase.h"
#include "KcDbObjectPointer.h"
#include "KcDbViewportTableRecord.h"
#include "KcGeMatrix3d.h"
#include "KcGiSubEntityTraits.h"
#include "KcGiWorldDraw.h"
#include "KcGiWorldGeometry.h"
#include "KyDocumentFunctions.h"
#include "KyLayoutViewport.h"
#include "KyResbufList.h"
#include "KyViewBase.h"
#include "KyViewData.h"

namespace
{
// The prompts of the two corners when the caller gives none.
constexpr const char* kUserSelectFirstPrompt = "\n 选择对象: ";
constexpr const char* kUserSelectSecondPrompt = "\n 指定对角点:";
constexpr int kUserSelectInputControls = 4;
constexpr int kUserSelectPickCursor = 1;
constexpr int kUserSelectWindowCursor = 2;

// Rotates in the XY plane about `about` by angle radians, dropping z to 0; turning (1,0) about the
// origin by pi/2 gives (0,1).
KcGePoint3d userSelectTurned(const KcGePoint3d& point, const KcGePoint3d& about, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    const double dx = point.x - about.x, dy = point.y - about.y;
    return KcGePoint3d(about.x + dx * c - dy * s, about.y + dx * s + dy * c, 0.0);
}

void userSelectInvalidate(KyDocArx* doc)
{
    if (KyViewBase* view = doc ? doc->GetView() : nullptr)
        view->Invalidate();
}

void userSelectPrompt(const std::string& prompt, const char* fallback)
{
    // A caller's prompt is text, never a format.
    if (prompt.empty())
        Ky::kcutPrintf("%s", fallback);
    else
        Ky::kcutPrintf("\n %s", prompt.c_str());
}
} // namespace

// ---- CKySSGetUserSelectEntity ----

void CKySSGetUserSelectEntity::rectangleCorners(const KcGePoint3d& first, const KcGePoint3d& second, double twist,
                                                KcGePoint3d corners[4])
{
    const KcGePoint3d a(first.x, first.y, 0.0);
    // The second corner is turned back by the twist about the first, so the box can be taken
    // axis-aligned in that frame.
    const KcGePoint3d b = userSelectTurned(second, a, -twist);
    const double minX = std::min(a.x, b.x), maxX = std::max(a.x, b.x);
    const double minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
    // Corners go top-left, top-right, bottom-right, bottom-left in the turned frame. With no
    // twist, (0,0) and (4,-2) give (0,0), (4,0), (4,-2), (0,-2).
    corners[0] = userSelectTurned(KcGePoint3d(minX, maxY, 0.0), a, twist);
    corners[1] = userSelectTurned(KcGePoint3d(maxX, maxY, 0.0), a, twist);
    corners[2] = userSelectTurned(KcGePoint3d(maxX, minY, 0.0), a, twist);
    corners[3] = userSelectTurned(KcGePoint3d(minX, minY, 0.0), a, twist);
}

bool CKySSGetUserSelectEntity::isCrossingStyle(const KyViewData& view, const KcGePoint3d& first,
                                               const KcGePoint3d& second)
{
    // The comparison uses view coordinates, so the twist and display mapping decide left and
    // right.
    return view.DToV(first).x > view.DToV(second).x;
}

bool CKySSGetUserSelectEntity::worldDraw(KcGiWorldDraw* worldDraw)
{
    // Nothing is drawn while the first point is being taken.
    if (m_firstStage || !worldDraw)
        return true;
    KcGiSubEntityTraits& traits = worldDraw->subEntityTraits();
    traits.setColor(7);
    traits.setLineType(KcDbObjectId::kNull);
    traits.setLayer(KcDbObjectId::kNull);
    traits.updateLineTypePattern();
    KcGePoint3d corners[4];
    rectangleCorners(m_first, m_second, m_viewTwist, corners);
    const KyViewData* view = m_doc ? KyLayoutViewport::ViewDataOf(m_doc->DisplayHandle()) : nullptr;
    // Refreshed on each draw, and false when the document has no view data.
    m_crossingStyle = view && isCrossingStyle(*view, m_first, m_second);
    KcGiWorldGeometry& geometry = worldDraw->geometry();
    for (int i = 0; i < 4; ++i)
        geometry.line(corners[i], corners[(i + 1) % 4]);
    return true;
}

// ---- CKySSGetUserSelectJig ----

CKySSGetUserSelectJig::CKySSGetUserSelectJig() : m_entity(new CKySSGetUserSelectEntity())
{
    // The document set here is replaced with the caller's document in run.
    m_entity->m_jig = this;
    m_entity->m_doc = Ky::ActiveArxDoc();
}

CKySSGetUserSelectJig::~CKySSGetUserSelectJig()
{
    // The jig owns its entity.
    delete m_entity;
}

KcEdJig::DragStatus CKySSGetUserSelectJig::sampler()
{
    setUserInputControls(kUserSelectInputControls);
    setSpecialCursorType(m_entity->m_firstStage ? kUserSelectPickCursor : kUserSelectWindowCursor);
    KcGePoint3d point;
    const DragStatus status = acquirePoint(point, kAcceptTouchBegan | kAcceptTouchEnded | kAcceptButtonDown);
    if (status == kDragNormal)
        (m_entity->m_firstStage ? m_entity->m_first : m_entity->m_second) = point;
    return status;
}

int CKySSGetUserSelectJig::recordPicks(const Ky::KySelectionFinds& before, const Ky::KySelectionFinds& finds,
                                       Ky::KySelectionPicks& picks, int count)
{
    // Picks whose entity has left finds are erased; the rest keep their numbers.
    for (auto pick = picks.begin(); pick != picks.end();)
        pick = finds.count(pick->first) ? std::next(pick) : picks.erase(pick);
    // One number for each entity, so that a window's finds all stay in the
    // ordered commit.
    for (const KcDbObjectId& id : finds)
        if (!before.count(id))
            picks[id] = count++;
    return count;
}

int CKySSGetUserSelectJig::run(KyDocArx* doc, const RunOptions& options, Ky::KySelectionFinds& finds,
                               Ky::KySelectionPicks& picks)
{
    KcDbDatabase* database = Ky::kcdbCurDwg();
    // Without a document or a current drawing there is nothing to select, and run cancels.
    if (!doc || !database)
        return kDragCancel;
    {
        // Scoped so the viewport record is closed before any dragging starts.
        KcDbObjectPointer<KcDbViewportTableRecord> viewport(database->getCurrentViewportId(), KcDb::kForRead);
        if (viewport.m_openStatus != Kcad::eOk)
            return kDragCancel;
        m_entity->m_viewTwist = viewport.m_pObject->viewTwist();
    }
    m_entity->m_doc = doc;
    void* display = doc->DisplayHandle();

    int count = 0;
    bool singlePicked = false;
    int status = kDragNormal;
    // Each pass takes a first point. The loop ends on a drag that is not normal, or on a success
    // when repeat is off.
    while (true) {
        userSelectPrompt(options.prompt1, kUserSelectFirstPrompt);
        m_entity->m_firstStage = true;
        status = drag();
        if (status != kDragNormal)
            break;

        const KcGePoint3d at = m_entity->m_first;
        bool found = false;
        {
            const Ky::KySelectionViewValues view(display);
            if (view.get()) {
                KcGePoint3d low, high;
                // The pick box is kPickHalfPixels on each side, converted to display units, around
                // the picked point.
                Ky::kcedSSPickCorners(*view.get(), at, view.get()->VlongToDlong(kPickHalfPixels), low, high);
                // A copy taken before the query, so recordPicks can tell which ids are new.
                const Ky::KySelectionFinds before = finds;
                Ky::kcedSSSelectInRect(low.x, low.y, high.x, high.y, finds, options.highlight, Ky::kSelectCrossing,
                                       display, options.tree, options.filterList, found, true, options.skipLocked,
                                       options.highlightData, options.highlightCallback);
                count = recordPicks(before, finds, picks, count);
            }
        }
        if (found) {
            if (options.firstPointOut)
                *options.firstPointOut = at;
            if (options.secondPointOut)
                *options.secondPointOut = at;
            userSelectInvalidate(doc);
            // A hit ends the loop in single mode or when repeat is off; otherwise the loop asks
            // for a new first point.
            if (options.single || !options.repeat) {
                singlePicked = true;
                break;
            }
            continue;
        }
        // In single mode a miss just asks again, with no window stage.
        if (options.single)
            continue;

        userSelectPrompt(options.prompt2, kUserSelectSecondPrompt);
        m_entity->m_firstStage = false;
        // The second corner starts at the first, so the rectangle is empty until the next sample.
        m_entity->m_second = m_entity->m_first;
        status = drag();
        if (status != kDragNormal)
            break;
        const KcGePoint3d first = m_entity->m_first;
        const KcGePoint3d second = m_entity->m_second;
        // Dragged to the left: crossing.
        const int queryKind = first.x > second.x ? Ky::kSelectCrossing : Ky::kSelectWindow;
        const Ky::KySelectionFinds before = finds;
        bool windowFound = false;
        Ky::kcedSSSelectInRect(first.x, first.y, second.x, second.y, finds, options.highlight, queryKind, display,
                               options.tree, options.filterList, windowFound, false, options.skipLocked,
                               options.highlightData, options.highlightCallback);
        count = recordPicks(before, finds, picks, count);
        if (windowFound) {
            if (options.firstPointOut)
                *options.firstPointOut = first;
            if (options.secondPointOut)
                *options.secondPointOut = second;
            userSelectInvalidate(doc);
            // Without repeat, a window that found something ends the selection; a window that
            // found nothing always loops back to the first prompt.
            if (!options.repeat) {
                status = kDragNormal;
                break;
            }
        }
    }

    int result = status;
    // A null drag or a single pick reports normal if anything is selected and null if nothing is;
    // cancels and other statuses pass through.
    if (status == kDragNull || singlePicked)
        result = finds.empty() ? kDragNull : kDragNormal;

    if (options.highlight && !finds.empty()) {
        for (const KcDbObjectId& id : finds) {
            KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForWrite);
            if (entity.m_openStatus != Kcad::eOk)
                continue;
            // A callback that returns true keeps that entity's highlight; all others are
            // unhighlighted.
            if (options.highlightCallback && options.highlightCallback(entity.m_pObject, false, options.highlightData))
                continue;
            entity.m_pObject->unhighlight(KcDbFullSubentPath::kNullSubent, false);
        }
        userSelectInvalidate(doc);
    }
    return result;
}
