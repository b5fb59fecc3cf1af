#pragma once

#include "KcDbObjectId.h"
#include "KyExport.h"
#include "KyLayoutViewportComponent.h"

class KcDbLayoutImp;
class KyDocArx;
class KyViewData;

// One on-screen viewport of a layout: its display handle (made once by
// CreateDisplayHandle, owned), the view record whose centre, width and
// height hold the layout's zoom window, the layout's paper sheet and drawing
// background, and the document (found through the view record's database
// when not given). Not copied. thread: the host's.
class KYCAD_API KyLayoutViewport : public KyLayoutViewportComponent
{
public:
    // lifetime of `layout` and `doc` (may be null): at least the viewport's.
    KyLayoutViewport(KcDbLayoutImp* layout, KcDbObjectId viewRecordId, KyDocArx* doc,
                     KcDbObjectId layoutBackgroundId, KcDbObjectId dwgBackgroundId);
    // Hands the display handle back to the document's display table (frees
    // it without a document) and unlinks the view record from the viewport.
    ~KyLayoutViewport() override;

    // Once per viewport: makes the display handle in the document's display
    // table and sets the view record's window to the drawing's extents (in
    // paper space together with the sheet of the plot settings). Without a
    // document or a valid block record it stops early, silently.
    void CreateDisplayHandle() override;
    void* DisplayHandle() override;
    KcDbObjectId ActiveViewRecordId() override;
    KcDbObjectId LayoutBackgroundId() override;
    KcDbObjectId DwgBackgroundId() override;
    KcDbObjectId getBlockTableRecordId() override;
    KcDbObjectId GeLayoutId() override;

    // Called by the view record as it is destroyed (a database frees its
    // objects newest first, so the record may go before its layout): the
    // viewport forgets the record and its end does not reach it.
    void ViewRecordGone() { m_viewRecordId = KcDbObjectId::kNull; }

    // The view data of a display handle (KyDisplay::InitDisplay); null for a
    // null handle.
    static KyViewData* ViewDataOf(void* displayHandle);

private:
    // The document of the view record's database, looked up once.
    KyDocArx* document();
    // The sheet of the plot settings into the layout background, widening
    // the bounds (min x, y, z, max x, y, z) by its extents; `fit` fits the
    // sheet to the bounds instead.
    void placeSheet(double bounds[6], bool fit);
    // The bounds in x and y become the layout background's extents; false
    // when it has none.
    bool sheetExtents(double bounds[6]) const;
    // Writes the window of the bounds into the view record.
    void zoomRecord(const double bounds[6], bool updateDisplay);

    void* m_displayHandle = nullptr;
    KcDbObjectId m_viewRecordId;
    KyDocArx* m_doc;
    KcDbLayoutImp* m_layout;
    KcDbObjectId m_layoutBackgroundId;
    KcDbObjectId m_dwgBackgroundId;
};
