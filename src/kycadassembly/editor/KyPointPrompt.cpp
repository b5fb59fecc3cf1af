/*
 * Asks the user for a point by dragging a jig. run sets up a CKyGetPointEntity that draws a line
 * from the optional base point to the current point in the current colour, plus any user drawing,
 * copies the input settings from the CKyKcedInitGet snapshot, and drags. sampler moves the current
 * point with each acquired position. kcedGetPointImp ties these together, and promptResultOf turns
 * the drag status into a result code, recording a picked keyword in the snapshot.
 */
#include "KyPointPrompt.h"

#include "CCmdRunDirector.h"
#include "CKyKcedInitGet.h"
#include "KcDbDatabase.h"
#include "KcEdImpJig.h"
#include "KcEdImpJigGlobalData.h"
#include "KcGiSubEntityTraits.h"
#include "KcGiWorldDraw.h"
#include "KcGiWorldGeometry.h"
#include "KyDocArx.h"
#include "KyDocumentFunctions.h"
#include "resbuf.h"

bool KcEdGetPointWorldDrawCallback::worldDraw(KcGiWorldDraw* draw)
{
    // Without a function nothing is drawn; the result is true either way.
    if (!m_function)
        return true;
    KcEdGetPointWorldDrawData data;
    data.currentPoint = getCurrentPoint();
    data.valid = isValidCurrentPoint();
    m_function(&data, draw);
    return true;
}

bool CKyGetPointEntity::worldDraw(KcGiWorldDraw* draw)
{
    if (!draw)
        return true;
    draw->subEntityTraits().setTrueColor(m_color);
    if (m_hasBasePoint)
        draw->geometry().line(m_basePoint, m_currentPoint);
    if (m_userDraw) {
        // The user drawing learns whether a current point exists before it draws.
        if (m_hasCurrentPoint)
            m_userDraw->setCurrentPoint(m_currentPoint);
        else
            m_userDraw->setInValidCurrentPoint();
        m_userDraw->worldDraw(draw);
    }
    return true;
}

CKyGetPointJig::~CKyGetPointJig()
{
    delete m_entity;
}

KcEdJig::DragStatus CKyGetPointJig::sampler()
{
    KcGePoint3d point;
    const DragStatus status = acquirePoint(point, m_touchType);
    // Only a normal status moves the current point; any other status leaves it where it was.
    if (status == kDragNormal && m_entity) {
        m_entity->m_currentPoint = point;
        m_entity->m_hasCurrentPoint = true;
    }
    return status;
}

KcEdJig::DragStatus CKyGetPointJig::run(const double* basePoint, const char* prompt, double* result,
                                        KcEdGetPointWorldDraw* draw, KyTouchSet* touch, KyEvent* event,
                                        KcGePoint3d* initialStart, CKyKcedInitGet& snapshot)
{
    KyDocArx* doc = Ky::ActiveArxDoc();
    if (!doc)
        return kDragCancel;
    // A previous entity is dropped, so each run draws afresh.
    delete m_entity;
    m_entity = new CKyGetPointEntity();
    if (basePoint) {
        const KcGePoint3d base(basePoint[0], basePoint[1], basePoint[2]);
        m_entity->m_basePoint = base;
        m_entity->m_currentPoint = base;
        m_entity->m_hasBasePoint = true;
        // The base point is also handed to the jig's global data.
        KcEdImpJigGlobalData::getInstance()->setBasePoint(base);
    }
    if (KcDbDatabase* database = Ky::kcdbCurDwg())
        m_entity->m_color = database->cecolor();
    m_entity->m_userDraw = draw;
    if (prompt)
        if (CCmdRunDirector* runner = CCmdRunDirector::getInstance(false))
            runner->callKyTip(prompt, true, false, false);

    setUserInputControls(snapshot.GetKcEdJigUserInputControls());
    setKeywordList(snapshot.GetInitKeyWordList().c_str());
    setSpecialCursorType(snapshot.getCursorType());
    setDoubleClickeExit(snapshot.isDoubleClickeExit());
    setLongPressedCatch(snapshot.isLongPressedCatch());
    setOffsetInputPostion(snapshot.isOffsetInputPostion());
    m_touchType = snapshot.getToucheType();

    // The drag starts at the given point or else at the document's default start, which also
    // becomes the current point.
    KcGePoint3d start = initialStart ? *initialStart : KcEdImpJig::defaultStartPoint(doc);
    m_entity->m_currentPoint = start;
    m_entity->m_hasCurrentPoint = true;
    imp()->setOwner(this);
    const DragStatus status = imp()->drag(touch, event, &start);
    // Only x and y are returned; z is always written as 0.
    if (status == kDragNormal && result) {
        result[0] = m_entity->m_currentPoint.x;
        result[1] = m_entity->m_currentPoint.y;
        result[2] = 0.0;
    }
    // The entity lives only for this run.
    delete m_entity;
    m_entity = nullptr;
    return status;
}

namespace Ky
{
int promptResultOf(int status, const KcEdJig& jig, CKyKcedInitGet& snapshot)
{
    switch (status) {
    case KcEdJig::kDragNormal:
        return KyRb::kNorm;
    case KcEdJig::kDragNull:
        return KyRb::kNone;
    case KcEdJig::kDragCancel:
        return KyRb::kCancel;
    default:
        break;
    }
    // Statuses 1 to 9 are looked up as keyword numbers; a found keyword is stored in the snapshot
    // and reported as kKeyword, while an empty one, like any other status, gives kError.
    if (status >= 1 && status <= 9) {
        const KyStringA keyword = jig.getInputKeyword(status);
        if (!keyword.IsEmpty()) {
            snapshot.SetInputString(keyword);
            return KyRb::kKeyword;
        }
    }
    return KyRb::kError;
}

int kcedGetPointImp(const double* basePoint, const char* prompt, double* result, KcEdGetPointWorldDraw* draw,
                    KyTouchSet* touch, KyEvent* event, KcGePoint3d* initialStart)
{
    // Without a result buffer no drag starts.
    if (!result)
        return KyRb::kError;
    CKyKcedInitGet snapshot(nullptr);
    CKyGetPointJig jig;
    const int status = jig.run(basePoint, prompt, result, draw, touch, event, initialStart, snapshot);
    return promptResultOf(status, jig, snapshot);
}
} // namespace Ky
