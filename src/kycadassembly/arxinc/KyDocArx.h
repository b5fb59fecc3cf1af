#pragma once

#include <memory>

#include "KcDbObjectId.h"
#include "KyDocBase.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcApDocument;
class KcDbDatabase;
class KcDbHostApplicationServices;
class KyViewArx;

// The engine's own document: its host application services, which own its
// drawing database, and the document interface that the database and the
// extension API see (its GetDocBase is this document), its view (a
// KyViewArx), and the keyword input of its prompts: what the next prompt
// offers (flags 512, no keywords, cursor type 4 and touch type 7 at first)
// and the keyword the user typed at the last one.
// thread: the host's thread, or the command thread while it runs a command.
class KYCAD_API KyDocArx : public KyDocBase
{
public:
    KyDocArx();
    ~KyDocArx() override;

    // Does nothing until the host shell's document paints its own overlays.
    void onPaintEvent() override;
    // Draws the entities queued for display into the document's display
    // store, at the start of each refresh paint. The least the view's paint
    // needs: nothing is queued yet, so it only counts its calls.
    void WordDrawWaitDisplayEntity() { ++m_waitDisplayDraws; }
    // How many times WordDrawWaitDisplayEntity ran.
    int WaitDisplayDrawCount() const { return m_waitDisplayDraws; }

    // lifetime: as long as the document.
    KcDbDatabase& DataBase() const;
    // lifetime: as long as the document.
    KcDbHostApplicationServices& AppServices() const;
    // The document interface of this document, the database's document.
    // lifetime: as long as the document.
    KcApDocument* KcApDoc() const;
    // lifetime: as long as the document.
    KyViewArx* GetViewArx() const;
    // The current layout kept in the database's system variables.
    KcDbObjectId GetCurLayoutId() const;

    // Sets up the keyword input of the next prompt: the flags, the keyword
    // list (null: none), the cursor and touch types; clears the keyword typed
    // before. 5100.
    int KcedInitGet(int flags, const char* keywords, int cursorType, int touchType);
    // The keyword typed at the last prompt; it is cleared, so a second call
    // gives "".
    KyStringA KcedGetInput();
    // Stores the keyword the user typed at a prompt (the prompt machinery's).
    void SetKcedInput(const KyStringA& keyword) { m_keywordInput = keyword; }
    int GetKcedInitFlags() const { return m_keywordFlags; }
    const KyStringA& GetKcedKeywords() const { return m_keywords; }
    int GetKcedCursorType() const { return m_cursorType; }
    int GetKcedTouchType() const { return m_touchType; }

private:
    std::unique_ptr<KcDbHostApplicationServices> m_services;
    std::unique_ptr<KcApDocument> m_apDoc;
    int m_keywordFlags = 512;
    KyStringA m_keywords;
    KyStringA m_keywordInput;
    int m_cursorType = 4;
    int m_touchType = 7;
    int m_waitDisplayDraws = 0;
};
