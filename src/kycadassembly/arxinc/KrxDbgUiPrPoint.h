#pragma once

#include <string>

#include "KcGePoint3d.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"
#include "KyPointPrompt.h"

class KyEvent;
class KyTouchSet;

// A prompt of extension code: its message, its keywords and the input options
// it sets before it asks. thread: the command thread.
class KYCAD_API KrxDbgUiPrBase
{
public:
    enum Status : int32_t
    {
        kPrCancel = 0,   // cancelled, or an error
        kPrOk = 1,
        kPrNone = 2,     // ended without a value
        kPrKeyword = 3,
    };

    virtual const char* keyWords() const { return m_keywords.c_str(); }
    virtual Kcad::ErrorStatus setKeyWords(const char* keywords);
    virtual const char* message() const { return m_message.c_str(); }
    virtual Kcad::ErrorStatus setMessage(const char* message);
    virtual const char* keyWordPicked() const { return m_keywordPicked.c_str(); }
    // Exactly the picked keyword: letter case and length count.
    virtual bool isKeyWordPicked(const char* keyword) const;
    virtual Status go() = 0;
    virtual ~KrxDbgUiPrBase();
    KrxDbgUiPrBase(const KrxDbgUiPrBase&) = delete;
    KrxDbgUiPrBase& operator=(const KrxDbgUiPrBase&) = delete;

    void setCursorType(int type) { m_cursorType = type; }
    int getCursorType() const { return m_cursorType; }
    void setToucheType(int type) { m_touchType = type; }
    int getToucheType() const { return m_touchType; }
    void setDoubleClickExit(bool exit) { m_doubleClickExit = exit; }
    bool isDoubleClickExit() const { return m_doubleClickExit; }
    void setLongPressedCatch(bool catchLongPress) { m_longPressedCatch = catchLongPress; }
    bool isLongPressedCatch() const { return m_longPressedCatch; }
    void setOffsetInputPostion(bool offset) { m_offsetInputPosition = offset; }
    bool isOffsetInputPostion() const { return m_offsetInputPosition; }
    void setAllowNone(bool allow) { m_allowNone = allow; }
    bool allowNone() const { return m_allowNone; }
    // Replaces the flags the prompt would derive from its options.
    void setInitFlag(int flags);
    // A drawing made of `function` (an empty one draws nothing), owned.
    void setUserDraw(KcEdGetPointWorldDrawCallback::Function function);

protected:
    // Null texts are empty.
    KrxDbgUiPrBase(const char* message, const char* keywords);

    std::string m_keywords;
    std::string m_message;
    std::string m_keywordPicked;
    bool m_allowNone = true;
    bool m_initFlagSet = false;
    int m_initFlag = 0;
    int m_cursorType = 4;
    int m_touchType = 16;
    bool m_doubleClickExit = false;
    bool m_longPressedCatch = false;
    bool m_offsetInputPosition = false;
    KcEdGetPointWorldDrawCallback* m_userDraw = nullptr;
    bool m_ownsUserDraw = false;
};

// A point prompt, optionally with a rubber band from a base point.
class KYCAD_API KrxDbgUiPrPoint : public KrxDbgUiPrBase
{
public:
    KrxDbgUiPrPoint(const char* message, const char* keywords);
    KrxDbgUiPrPoint(const char* message, const char* keywords, const KcGePoint3d& basePoint);

    // Sets the input options, asks for the point and gives kPrOk (the point
    // in value()), kPrNone, kPrKeyword (its text in keyWordPicked()) or
    // kPrCancel.
    Status go() override;

    KcGePoint3d value() const { return m_value; }
    KcGePoint3d basePt() const { return m_basePoint; }
    void setBasePt(const KcGePoint3d& point);
    void setUseBasePt(bool use) { m_useBasePoint = use; }
    void setUseDashedLine(bool use) { m_useDashedLine = use; }
    void setNoLimitsCheck(bool noCheck) { m_noLimitsCheck = noCheck; }
    void setUseInitStartPoint(const KcGePoint3d& point);
    // A touch that began before the prompt (not owned; must outlive go).
    void InitEvent(KyTouchSet* touches, KyEvent* event);
    // The flags go hands to the input options.
    int initFlags() const;

private:
    KcGePoint3d m_value;
    KcGePoint3d m_basePoint;
    KcGePoint3d m_initialStart;
    bool m_useInitialStart = false;
    bool m_useBasePoint = false;
    bool m_useDashedLine = false;
    bool m_noLimitsCheck = false;
    KyTouchSet* m_touches = nullptr;
    KyEvent* m_event = nullptr;
};
