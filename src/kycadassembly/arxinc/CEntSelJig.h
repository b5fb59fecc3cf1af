#pragma once

#include "KcGePoint3d.h"
#include "KyExport.h"

// The entity-pick jig: asks the user for a point at which an entity is then
// looked for. The least the free entity pick needs: there is no drag
// machinery yet, so a run gives the answer a test set (SetAnswer), or
// "cancelled" when none was set. thread: the command thread.
class KYCAD_API CEntSelJig
{
public:
    // The drag statuses a run gives besides keyword numbers 1 to 9.
    static constexpr int kDragNormal = 0;
    static constexpr int kDragNull = -1;
    static constexpr int kDragCancel = -4;

    CEntSelJig() = default;
    virtual ~CEntSelJig();
    CEntSelJig(const CEntSelJig&) = delete;
    CEntSelJig& operator=(const CEntSelJig&) = delete;

    // Whether a touch input is offset from the finger.
    void setOffsetInputPostion(bool offset) { m_offsetInput = offset; }
    bool isOffsetInputPostion() const { return m_offsetInput; }

    // Asks for a point with `prompt` (null: none): kDragNormal with `point`
    // set, a keyword number 1 to 9, kDragCancel, kDragNull when nothing was
    // entered, or another error; `point` is untouched unless a point was picked.
    int run(KcGePoint3d& point, const char* prompt);

    // The answer of the next runs: the status and, for kDragNormal, the point.
    static void SetAnswer(int status, const KcGePoint3d& point);
    // Back to no answer: runs are cancelled.
    static void ClearAnswer();
    // The offset-input switch of the last run.
    static bool LastRunOffsetInput();

private:
    bool m_offsetInput = false;
};
