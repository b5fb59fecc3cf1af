#pragma once

#include "KyExport.h"

class CTempMessageCommandManager;
class KyCursorPosPrecisionMag;
class KyDispalyTable;
class KyMessageManager;
class KyViewBase;

// The base of every document of the engine: it owns its drawing view, its
// table of display handles and its input machinery (cursor precision, the
// temporary message command manager and the message manager), and carries
// the browse, map-box and black-and-white switches. The concrete document
// makes its view first (with no document) and hands it to this constructor.
// Not copied: two copies would free the same view and handles.
// thread: the OpenGL thread (the host's).
class KYCAD_API KyDocBase
{
public:
    // Takes ownership of `view` (may be null) and becomes its document;
    // creates the display table and the input managers, then lets the view
    // finish (onInit).
    explicit KyDocBase(KyViewBase* view);
    // Releases the display handles (their stores free their GPU data in the
    // view's context), then destroys the view, the display table, the cursor
    // precision, the temporary message command manager and the message
    // manager, in this order.
    virtual ~KyDocBase();
    KyDocBase(const KyDocBase&) = delete;
    KyDocBase& operator=(const KyDocBase&) = delete;

    // Called once per full frame after the scene is drawn, with the view's
    // context current.
    virtual void onPaintEvent() = 0;

    // lifetime: as long as the document.
    KyViewBase* GetView() const { return m_view; }
    // lifetime: as long as the document.
    KyDispalyTable* DispalyTable() const { return m_displayTable; }
    // The current handle of the display table; null when none is current.
    void* DisplayHandle() const;
    // lifetime of the three: as long as the document.
    KyMessageManager* MsgManager() const { return m_msgManager; }
    CTempMessageCommandManager* GetTempMessageCommandManager() const { return m_tempMessageCommands; }
    KyCursorPosPrecisionMag* CursorPosPrecision() const { return m_cursorPrecision; }

    // Browse mode. Off at construction.
    bool isBrowse() const { return m_browse; }
    void setBrowse(bool browse) { m_browse = browse; }
    // Map-box mode: the document shows a map background, so frames are not
    // cleared to the background colour. Off at construction.
    bool isMapbox() const { return m_mapbox; }
    void setMabBox(bool mapbox) { m_mapbox = mapbox; }
    // 2 in map-box mode, else 1.
    int getDrawOrderPoroc() const { return m_mapbox ? 2 : 1; }
    // Black-and-white display. Off at construction.
    bool getIsBlackWhiteDisplay() const { return m_blackWhiteDisplay; }
    void setBlackWhiteDisplay(bool blackWhite) { m_blackWhiteDisplay = blackWhite; }
    // The side of the cursor's pick square, in pixels.
    float CursorRectWidth() const { return 20.0f; }

private:
    KyViewBase* m_view;
    KyDispalyTable* m_displayTable;
    bool m_browse = false;
    bool m_mapbox = false;
    KyMessageManager* m_msgManager;
    CTempMessageCommandManager* m_tempMessageCommands;
    KyCursorPosPrecisionMag* m_cursorPrecision;
    bool m_blackWhiteDisplay = false;
};
