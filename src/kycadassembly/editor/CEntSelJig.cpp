/*
 * Drags for one point, taking touch-end or button-down input. run loads input controls and
 * keywords from a CKyKcedInitGet snapshot of the active document and prints the prompt. A normal
 * drag returns the point that sampler stored. A status of 1 to 9 stores the matching keyword as
 * the document's input string.
 */
#include "CEntSelJig.h"

#include "CKyKcedInitGet.h"
#include "KyResbufList.h"

CEntSelJig::~CEntSelJig() = default;

KcEdJig::DragStatus CEntSelJig::sampler()
{
    setSpecialCursorType(1);
    KcGePoint3d point;
    const DragStatus status = acquirePoint(point, kAcceptTouchEnded | kAcceptButtonDown);
    if (status == kDragNormal)
        m_picked = point;
    return status;
}

int CEntSelJig::run(KcGePoint3d& point, const char* prompt)
{
    // The snapshot clears the document's input string now, and its destructor resets the
    // document's init-get state when run returns.
    CKyKcedInitGet snapshot(nullptr);
    setUserInputControls(snapshot.GetKcEdJigUserInputControls());
    setKeywordList(snapshot.GetInitKeyWordList().c_str());
    // The prompt is text to show, never a format.
    if (prompt)
        Ky::kcutPrintf("%s", prompt);
    const DragStatus status = drag();
    if (status == kDragNormal) {
        point = m_picked;
    } else if (status >= 1 && status <= 9) {
        const KyStringA keyword = getInputKeyword(status);
        // A keyword status with no keyword text is reported as a cancel.
        if (keyword.IsEmpty())
            return kDragCancel;
        snapshot.SetInputString(keyword);
    }
    return status;
}
