/*
 * Holds the settings of a point prompt and runs it. KrxDbgUiPrBase stores the message, the keyword
 * list, the picked keyword, explicit init flags and a drawing callback. KrxDbgUiPrPoint adds an
 * optional base point, an initial start point and a touch set and event. Callers set these first
 * and then call go(). go() passes the flags and keywords to kcedInitGet, calls kcedGetPoint, and
 * stores either the point or the keyword text before returning a status.
 */
#include "KrxDbgUiPrPoint.h"

#include <cstring>

#include "KyCommandLineFunctions.h"
#include "resbuf.h"

KrxDbgUiPrBase::KrxDbgUiPrBase(const char* message, const char* keywords)
    : m_keywords(keywords ? keywords : ""), m_message(message ? message : "")
{
}

KrxDbgUiPrBase::~KrxDbgUiPrBase()
{
    // The callback is deleted only when setUserDraw created it; a pointer set any other way is
    // left alone.
    if (m_ownsUserDraw)
        delete m_userDraw;
}

Kcad::ErrorStatus KrxDbgUiPrBase::setKeyWords(const char* keywords)
{
    m_keywords = keywords ? keywords : "";
    return Kcad::eOk;
}

Kcad::ErrorStatus KrxDbgUiPrBase::setMessage(const char* message)
{
    m_message = message ? message : "";
    return Kcad::eOk;
}

bool KrxDbgUiPrBase::isKeyWordPicked(const char* keyword) const
{
    // A null keyword never matches. The comparison is made against the text that go() stored after
    // a keyword answer.
    return keyword && m_keywordPicked == keyword;
}

void KrxDbgUiPrBase::setInitFlag(int flags)
{
    // Once set, these flags replace the ones initFlags() would otherwise build from the individual
    // options.
    m_initFlag = flags;
    m_initFlagSet = true;
}

void KrxDbgUiPrBase::setUserDraw(KcEdGetPointWorldDrawCallback::Function function)
{
    // A callback created by an earlier call is freed before the new one replaces it.
    if (m_ownsUserDraw)
        delete m_userDraw;
    m_userDraw = new KcEdGetPointWorldDrawCallback(std::move(function));
    m_ownsUserDraw = true;
}

KrxDbgUiPrPoint::KrxDbgUiPrPoint(const char* message, const char* keywords) : KrxDbgUiPrBase(message, keywords) {}

KrxDbgUiPrPoint::KrxDbgUiPrPoint(const char* message, const char* keywords, const KcGePoint3d& basePoint)
    : KrxDbgUiPrBase(message, keywords), m_basePoint(basePoint), m_useBasePoint(true)
{
}

void KrxDbgUiPrPoint::setBasePt(const KcGePoint3d& point)
{
    m_basePoint = point;
    // Setting a base point also turns its use on, so go() passes it to kcedGetPoint.
    m_useBasePoint = true;
}

void KrxDbgUiPrPoint::setUseInitStartPoint(const KcGePoint3d& point)
{
    m_initialStart = point;
    m_useInitialStart = true;
}

void KrxDbgUiPrPoint::InitEvent(KyTouchSet* touches, KyEvent* event)
{
    // The pointers are stored as given and handed unchanged to kcedGetPoint in go().
    m_touches = touches;
    m_event = event;
}

int KrxDbgUiPrPoint::initFlags() const
{
    if (m_initFlagSet)
        return m_initFlag;
    int flags = 0;
    // With m_allowNone false, m_useDashedLine true and all other options off, the result is 0x1 |
    // 0x20 = 0x21.
    if (!m_allowNone)
        flags |= 0x1;
    if (m_noLimitsCheck)
        flags |= 0x8;
    if (m_useDashedLine)
        flags |= 0x20;
    if (m_doubleClickExit)
        flags |= 0x4000;
    if (m_longPressedCatch)
        flags |= 0x10000;
    if (m_offsetInputPosition)
        flags |= 0x8000;
    return flags;
}

KrxDbgUiPrBase::Status KrxDbgUiPrPoint::go()
{
    // When double-click exit is on, 2 is passed in place of m_touchType.
    Ky::kcedInitGet(initFlags(), m_keywords.c_str(), m_cursorType, m_doubleClickExit ? 2 : m_touchType);
    double base[3] = {m_basePoint.x, m_basePoint.y, m_basePoint.z};
    double result[3] = {0.0, 0.0, 0.0};
    KcGePoint3d start = m_initialStart;
    // The base point and start point are passed only when their flags are set; otherwise null is
    // passed.
    const int code = Ky::kcedGetPoint(m_useBasePoint ? base : nullptr, m_message.c_str(), result, m_userDraw,
                                      m_touches, m_event, m_useInitialStart ? &start : nullptr);
    // m_value changes only on kNorm. Any result other than the three handled ones is reported as a
    // cancel.
    switch (code) {
    case KyRb::kNorm:
        m_value = KcGePoint3d(result[0], result[1], result[2]);
        return kPrOk;
    case KyRb::kNone:
        return kPrNone;
    case KyRb::kKeyword: {
        // The buffer starts zeroed, and kcedGetInput fills it with the keyword chosen. That text
        // is what isKeyWordPicked compares against.
        char keyword[Ky::kGetInputBufferSize] = {};
        Ky::kcedGetInput(keyword);
        m_keywordPicked = keyword;
        return kPrKeyword;
    }
    default:
        return kPrCancel;
    }
}
