#pragma once

#include <memory>

#include "KyExport.h"

class KyDispalyTable;
class KyViewBase;

// The base of every open document of the engine: it owns the document's view
// (none until a derived document makes one) and its table of display handles,
// and carries the map-box and black-and-white display switches. The least a
// drawing database and the free view functions need; input and painting come
// with the graphics pipeline.
class KYCAD_API KyDocBase
{
public:
    KyDocBase();
    virtual ~KyDocBase();

    KyDocBase(const KyDocBase&) = delete;
    KyDocBase& operator=(const KyDocBase&) = delete;

    // lifetime: as long as the document.
    KyViewBase* GetView() const { return m_view.get(); }
    // lifetime: as long as the document.
    KyDispalyTable* DispalyTable() const { return m_displayTable.get(); }
    // The current handle of the display table; null when none is current.
    void* DisplayHandle() const;
    // Called once per full frame after the scene is drawn, with the view's
    // context current. Does nothing here.
    virtual void onPaintEvent();

    // Map-box mode: the document shows a map background. Off at construction.
    bool isMapbox() const { return m_mapbox; }
    void setMabBox(bool mapbox) { m_mapbox = mapbox; }
    // Black-and-white display. Off at construction.
    bool getIsBlackWhiteDisplay() const { return m_blackWhiteDisplay; }
    void setBlackWhiteDisplay(bool blackWhite) { m_blackWhiteDisplay = blackWhite; }

protected:
    // Takes ownership of the view, deleting the previous one.
    void SetView(KyViewBase* view);

private:
    std::unique_ptr<KyViewBase> m_view;
    std::unique_ptr<KyDispalyTable> m_displayTable;
    bool m_mapbox = false;
    bool m_blackWhiteDisplay = false;
};
