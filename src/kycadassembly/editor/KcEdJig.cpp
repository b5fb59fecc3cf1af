/*
 * KcEdJig is a handle over a reference-counted KcEdImpJig. Copies share one private part, counting
 * themselves in m_owners, and the last copy to go deletes it. The part also records one owner, the
 * copy that last called drag, and a copy that goes or is reassigned clears that record if it holds
 * it. Point and keyword input pass through to the part, the other acquire methods answer
 * kDragNoChange, and the option setters write the shared part, so every copy sees each setting.
 */
#include "KcEdJig.h"

#include "KcEdImpJig.h"

KcEdJig::KcEdJig() : m_pImp(new KcEdImpJig(this)) {}

KcEdJig::KcEdJig(const KcEdJig& other) : m_pImp(other.m_pImp)
{
    ++m_pImp->m_owners;
}

KcEdJig& KcEdJig::operator=(const KcEdJig& other)
{
    // Assigning between copies of one part changes nothing; without this check the count could
    // reach zero and delete a part that is still in use.
    if (m_pImp == other.m_pImp)
        return *this;
    // A copy that leaves its part must not stay recorded as the part's dragging owner.
    if (m_pImp->owner() == this)
        m_pImp->setOwner(nullptr);
    // The new part is counted before the old one is released, and the old part is deleted only
    // when this copy was its last owner.
    ++other.m_pImp->m_owners;
    if (--m_pImp->m_owners == 0)
        delete m_pImp;
    m_pImp = other.m_pImp;
    return *this;
}

KcEdJig::~KcEdJig()
{
    // Same release as in assignment: clear the owner record if it is this copy, then delete the
    // part with its last owner.
    if (m_pImp->owner() == this)
        m_pImp->setOwner(nullptr);
    if (--m_pImp->m_owners == 0)
        delete m_pImp;
}

KcEdJig::DragStatus KcEdJig::drag()
{
    // The copy that drags is the one sampled.
    m_pImp->setOwner(this);
    return m_pImp->drag(nullptr, nullptr, nullptr);
}

KcEdJig::DragStatus KcEdJig::acquirePoint(KcGePoint3d& point, int touchType)
{
    return m_pImp->acquirePoint(point, touchType);
}

// Only points are acquired through the private part; string, angle, distance, integer and keyword
// input always report kDragNoChange here.
KcEdJig::DragStatus KcEdJig::acquireString(char*)
{
    return kDragNoChange;
}

KcEdJig::DragStatus KcEdJig::acquireAngle(double&)
{
    return kDragNoChange;
}

KcEdJig::DragStatus KcEdJig::acquireAngle(double&, const KcGePoint3d&)
{
    return kDragNoChange;
}

KcEdJig::DragStatus KcEdJig::acquireDist(double&)
{
    return kDragNoChange;
}

KcEdJig::DragStatus KcEdJig::acquireDist(double&, const KcGePoint3d&, bool*)
{
    return kDragNoChange;
}

KcEdJig::DragStatus KcEdJig::acquireInt(int&)
{
    return kDragNoChange;
}

KcEdJig::DragStatus KcEdJig::acquireKeyword()
{
    return kDragNoChange;
}

KyStringA KcEdJig::getInputKeyword(int number) const
{
    return m_pImp->getInputKeyword(number);
}

const char* KcEdJig::keywordList() const
{
    return m_pImp->keywordList();
}

void KcEdJig::setKeywordList(const char* keywords)
{
    m_pImp->setKeywordList(keywords);
}

void KcEdJig::setDoubleClickeExit(bool exit)
{
    m_pImp->m_doubleClickExit = exit;
}

bool KcEdJig::isDoubleClickeExit() const
{
    return m_pImp->m_doubleClickExit;
}

void KcEdJig::setLongPressedCatch(bool catchLongPress)
{
    m_pImp->m_longPressedCatch = catchLongPress;
}

bool KcEdJig::isLongPressedCatch() const
{
    return m_pImp->m_longPressedCatch;
}

void KcEdJig::setOffsetInputPostion(bool offset)
{
    m_pImp->m_offsetInputPosition = offset;
}

bool KcEdJig::isOffsetInputPostion() const
{
    return m_pImp->m_offsetInputPosition;
}

void KcEdJig::setSpecialCursorType(CursorType type)
{
    m_pImp->m_specialCursorType = type;
}

KcEdJig::CursorType KcEdJig::specialCursorType() const
{
    return m_pImp->m_specialCursorType;
}

void KcEdJig::setUserInputControls(UserInputControls controls)
{
    m_pImp->m_userInputControls = controls;
}

KcEdJig::UserInputControls KcEdJig::userInputControls() const
{
    return m_pImp->m_userInputControls;
}

void KcEdJig::upDisplay()
{
    m_pImp->UpDisplay(false);
}
