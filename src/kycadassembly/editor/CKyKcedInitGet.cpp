#include "CKyKcedInitGet.h"

#include "KyDocumentFunctions.h"

namespace
{
// Flag bits of Ky::kcedInitGet that decode to one option each.
constexpr int kInitGetNoXorDrag = 0x200;
constexpr int kInitGetDoubleClickExit = 0x4000;
constexpr int kInitGetOffsetInput = 0x8000;
constexpr int kInitGetLongPressCatch = 0x10000;

// A flag bit and the user input control of the jig that it stands for when
// it is set (`whenSet`) or clear.
struct KyInitGetControlBit
{
    int flag;
    bool whenSet;
    int control;
};
constexpr KyInitGetControlBit kControlBits[] = {{0x1, false, 0x4}, {0x2, true, 0x20}, {0x4, true, 0x40}};

// A flag bit and its dynamic input type, in the order the bits are tried.
struct KyInitGetDynInputBit
{
    int flag;
    int type;
};
constexpr KyInitGetDynInputBit kDynInputBits[] = {{0x400, 2}, {0x800, 3}, {0x1000, 4}};
} // namespace

CKyKcedInitGet::CKyKcedInitGet(KyDocArx* doc) : m_doc(doc ? doc : Ky::ActiveArxDoc())
{
    if (!m_doc)
        return;
    m_doc->SetKcedInput(KyStringA());
    m_flags = m_doc->GetKcedInitFlags();
    m_cursorType = m_doc->GetKcedCursorType();
    m_touchType = m_doc->GetKcedTouchType();
    m_keywords = m_doc->GetKcedKeywords();
    m_kwordFunction = m_doc->GetSSGetKwordFunction();
    m_highlightFunction = m_doc->GetSSGetHighlightFunction();
    m_highlightData = m_doc->GetSSGetHighlightData();
}

CKyKcedInitGet::~CKyKcedInitGet()
{
    if (m_doc)
        m_doc->ResetKcedInitGet();
}

KyStringA CKyKcedInitGet::GetInputString() const
{
    return m_doc ? m_doc->GetKcedInput() : KyStringA();
}

void CKyKcedInitGet::SetInputString(const KyStringA& text)
{
    if (m_doc)
        m_doc->SetKcedInput(text);
}

int CKyKcedInitGet::GetKcEdJigUserInputControls() const
{
    int controls = 0;
    for (const KyInitGetControlBit& bit : kControlBits) {
        if (((m_flags & bit.flag) != 0) == bit.whenSet)
            controls |= bit.control;
    }
    return controls;
}

bool CKyKcedInitGet::IsXorDrag() const
{
    return !(m_flags & kInitGetNoXorDrag);
}

int CKyKcedInitGet::GetDynInputType() const
{
    for (const KyInitGetDynInputBit& bit : kDynInputBits) {
        if (m_flags & bit.flag)
            return bit.type;
    }
    return 0;
}

bool CKyKcedInitGet::isDoubleClickeExit() const
{
    return (m_flags & kInitGetDoubleClickExit) != 0;
}

bool CKyKcedInitGet::isOffsetInputPostion() const
{
    return (m_flags & kInitGetOffsetInput) != 0;
}

bool CKyKcedInitGet::isLongPressedCatch() const
{
    return (m_flags & kInitGetLongPressCatch) != 0;
}
