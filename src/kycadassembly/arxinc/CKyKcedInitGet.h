#pragma once

#include <string>

#include "KyDocArx.h"
#include "KyExport.h"
#include "KyStringA.h"

// The input options of one prompt: a snapshot of what Ky::kcedInitGet left
// in a document, taken as the prompt starts. Taking it clears the
// document's typed keyword; its end resets the document's options
// (KyDocArx::ResetKcedInitGet) but keeps the keyword the prompt stored, which
// the caller then reads with Ky::kcedGetInput. Copies hold the same document,
// and each resets it when it ends.
//
// The flags decode as follows; 0x8 and 0x20 belong to the point prompt.
//   0x1     clear: user input control 4
//   0x2     user input control 0x20
//   0x4     user input control 0x40
//   0x200   no XOR drag
//   0x400, 0x800, 0x1000   dynamic input type 2, 3 or 4, the first set bit
//                          in this order winning
//   0x4000  a double tap ends the prompt
//   0x8000  the input position is offset from the touch
//   0x10000 a long press is caught
// thread: the thread that runs the prompt. lifetime: the document outlives
// the snapshot.
class KYCAD_API CKyKcedInitGet
{
public:
    // Takes the options of `doc`, or of the active document when null.
    // Without either, the options are those of a new document (flags 512,
    // cursor type 4, touch type 7, no keywords, no callbacks), and the
    // snapshot reads and changes no document.
    explicit CKyKcedInitGet(KyDocArx* doc = nullptr);
    CKyKcedInitGet(const CKyKcedInitGet&) = default;
    CKyKcedInitGet& operator=(const CKyKcedInitGet&) = default;
    virtual ~CKyKcedInitGet();

    int GetInitFlag() const { return m_flags; }
    int getCursorType() const { return m_cursorType; }
    int getToucheType() const { return m_touchType; }
    KyStringA GetInitKeyWordList() const { return KyStringA(m_keywords); }
    KyDocArx::SSGetKwordFunction GetSSGetKwordFuncPtr() const { return m_kwordFunction; }
    KyDocArx::SSGetHighlightFunction GetSSGetHighlightFunPtr() const { return m_highlightFunction; }
    void* GetSSGetHighlightData() const { return m_highlightData; }

    // The document's typed keyword as it is now; "" without a document.
    KyStringA GetInputString() const;
    // Stores `text` as the document's typed keyword; nothing without a
    // document.
    void SetInputString(const KyStringA& text);

    // The user input controls of the prompt's jig: 4 unless flag 0x1, 0x20
    // with flag 0x2, 0x40 with flag 0x4.
    int GetKcEdJigUserInputControls() const;
    // True unless flag 0x200 is set.
    bool IsXorDrag() const;
    // 2, 3 or 4 for the first of flags 0x400, 0x800 and 0x1000 that is set;
    // 0 for none.
    int GetDynInputType() const;
    bool isDoubleClickeExit() const;
    bool isOffsetInputPostion() const;
    bool isLongPressedCatch() const;

private:
    KyDocArx* m_doc;
    int m_flags = KyDocArx::kKcedInitFlags;
    int m_cursorType = KyDocArx::kKcedCursorType;
    int m_touchType = KyDocArx::kKcedTouchType;
    std::string m_keywords;
    KyDocArx::SSGetKwordFunction m_kwordFunction = nullptr;
    KyDocArx::SSGetHighlightFunction m_highlightFunction = nullptr;
    void* m_highlightData = nullptr;
};
