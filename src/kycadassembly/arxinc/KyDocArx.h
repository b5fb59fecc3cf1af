#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "KcDbObjectId.h"
#include "KcGePoint3d.h"
#include "KyDocBase.h"
#include "KyExport.h"
#include "KyNativeWindow.h"
#include "KyStringA.h"

class KcApDocument;
class KcApDocumentImp;
class KcDbDatabase;
class KcDbEntity;
class KcDbHostApplicationServices;
class KyLayoutViewportComponent;
class KyViewArx;
namespace Ky
{
struct stuCreateKyDrawParam;
}
struct resbuf;

// The engine's own document: its host application services, which own its
// drawing database, and its document interface (KcApDocumentImp), which the
// database points to; its view (a KyViewArx); the input options of its
// prompts: what the next prompt offers (flags 512, no keywords, cursor type
// 4, touch type 7 and no selection callbacks at first) and the keyword the
// user typed at the last one; and the last cursor position in drawing
// coordinates.
// thread: the host's thread, or the command thread while it runs a command;
// the cursor position from either (it has its own lock).
class KYCAD_API KyDocArx : public KyDocBase
{
public:
    // Called by a selection prompt with the keyword the user typed; the
    // answer is the prompt's result list.
    typedef resbuf* (*SSGetKwordFunction)(const char* keyword);
    // Called by a selection prompt for an entity it is about to highlight
    // (true) or unhighlight (false), with the data given alongside; true
    // leaves that entity's highlight to the callback.
    typedef bool (*SSGetHighlightFunction)(KcDbEntity* entity, bool highlight, void* data);

    // The input options of a new document. The end of a prompt puts them
    // back, except the cursor type, which becomes kKcedCursorTypeAfterPrompt.
    static constexpr int kKcedInitFlags = 512;
    static constexpr int kKcedCursorType = 4;
    static constexpr int kKcedTouchType = 7;
    static constexpr int kKcedCursorTypeAfterPrompt = 0;

    KyDocArx();
    ~KyDocArx() override;

    // Does nothing here; the control's document paints its overlays.
    void onPaintEvent() override;

    // Creates the view's window and OpenGL context inside `parent`, then the
    // display handle of the current layout's viewport, which becomes the
    // current one. 0 when the window could not be made (the document stays
    // windowless), else 1.
    int CreateView(int width, int height, const std::string& title, KyNativeWindow parent, bool show, int x, int y,
                   const Ky::stuCreateKyDrawParam* param);

    // Whether entities wait in the database's deferred-display set; read from
    // any thread.
    bool IsNeedWordDrawWaitDisplayEntity() const;
    // Draws the entities of the database's deferred-display set again
    // (RedrawEntities), at the start of each refresh paint and display
    // update. A document whose view has no window draws nothing. Either way
    // the set is empty afterwards and its ids lose their mark. What the
    // command thread changed is not here: the application hooks draw it
    // while the command waits. thread: the OpenGL thread.
    void WordDrawWaitDisplayEntity();
    // Draws the entities `ids` of this document's drawing again into the
    // current display handle: each id loses its display-update mark; one
    // that is erased or gone, or not in the current space, is skipped; the
    // others lose their old units, are drawn again unless their layer is
    // frozen, and the view's instanced display of each follows. Without a
    // display handle only the marks go. thread: the OpenGL thread.
    void RedrawEntities(const std::vector<KcDbObjectId>& ids);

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
    // The block table record of the current layout; null when the layout id
    // is null or the layout cannot be read.
    KcDbObjectId GetCurLayoutBlockTableRecordId() const;
    // The viewport component of the first model-space layout, or null.
    KyLayoutViewportComponent* GetModelSpaceViewprotComponent() const;
    // Whether the current layout is model space; true also when it cannot
    // be read.
    bool IsModelSpace() const;

    // Shows the view its drawing saved: the centre, size and twist of the
    // current viewport record, or the extents when the record's centre is not
    // a number. Nothing without a view.
    void ShowSavedView();

    // Sets up the keyword input of the next prompt: the flags, the keyword
    // list (null: none), the cursor and touch types; clears the keyword typed
    // before. The selection callbacks stay. 5100.
    int KcedInitGet(int flags, const char* keywords, int cursorType, int touchType);
    // The keyword typed at the last prompt; it is cleared, so a second call
    // gives "".
    KyStringA KcedGetInput();
    // Stores the keyword the user typed at a prompt (the prompt machinery's).
    void SetKcedInput(const KyStringA& keyword) { m_keywordInput = keyword; }
    // The keyword typed at the last prompt, left in place.
    const KyStringA& GetKcedInput() const { return m_keywordInput; }
    int GetKcedInitFlags() const { return m_keywordFlags; }
    const KyStringA& GetKcedKeywords() const { return m_keywords; }
    int GetKcedCursorType() const { return m_cursorType; }
    int GetKcedTouchType() const { return m_touchType; }
    // The selection prompt's keyword callback, and its highlight callback
    // with the data passed to it; null when none is set.
    void SetSSGetKwordFunction(SSGetKwordFunction function) { m_ssgetKwordFunction = function; }
    void SetSSGetHighlightFunction(SSGetHighlightFunction function, void* data)
    {
        m_ssgetHighlightFunction = function;
        m_ssgetHighlightData = data;
    }
    SSGetKwordFunction GetSSGetKwordFunction() const { return m_ssgetKwordFunction; }
    SSGetHighlightFunction GetSSGetHighlightFunction() const { return m_ssgetHighlightFunction; }
    void* GetSSGetHighlightData() const { return m_ssgetHighlightData; }
    // Ends the input options of a prompt: flags 512, no keywords, cursor
    // type 0 (not the 4 of a new document), touch type 7 and no selection
    // callbacks. The keyword typed stays for KcedGetInput.
    void ResetKcedInitGet();

    // Stores the last cursor position (drawing coordinates) and marks it valid.
    void setCursorPostion(const KcGePoint3d& point);
    // The last cursor position and whether one was stored; (0, 0, 0) and
    // false before the first.
    void getCursorPostion(KcGePoint3d& point, bool& valid) const;

private:
    std::unique_ptr<KcDbHostApplicationServices> m_services;
    std::unique_ptr<KcApDocumentImp> m_apDoc;
    int m_keywordFlags = kKcedInitFlags;
    KyStringA m_keywords;
    KyStringA m_keywordInput;
    int m_cursorType = kKcedCursorType;
    int m_touchType = kKcedTouchType;
    SSGetKwordFunction m_ssgetKwordFunction = nullptr;
    SSGetHighlightFunction m_ssgetHighlightFunction = nullptr;
    void* m_ssgetHighlightData = nullptr;
    KcGePoint3d m_cursor;
    bool m_cursorValid = false;
    mutable std::mutex m_cursorLock;
};
