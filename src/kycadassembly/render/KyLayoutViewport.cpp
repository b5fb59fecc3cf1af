/*
 * Links a layout to a display handle and a view record. CreateDisplayHandle asks the document's
 * display table for a handle, measures the layout's block, fits or lays out the paper-sheet
 * object, and writes the resulting box into the view record as its width, height and centre.
 * sheetOf turns plot settings (margins, origin, scale, rotation) into a sheet box and margins in
 * drawing units. The document pointer is found through the view record's database when none was
 * given. The destructor clears the record's link back to this viewport and returns the handle
 * either to the table or to KyDisplay.
 */
#include "KyLayoutViewport.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "KcApDocument.h"
#include "KcDbAbstractViewTableRecord.h"
#include "KcDbAbstractViewTableRecordImp.h"
#include "KcDbDatabase.h"
#include "KcDbExtents.h"
#include "KcDbHostApplicationServices.h"
#include "KcDbLayout.h"
#include "KcDbLayoutBackground.h"
#include "KcDbObjectPointer.h"
#include "KcDbPlotSettings.h"
#include "KcDbViewportTableRecord.h"
#include "KcGeMatrix3d.h"
#include "KyArxScopeGuards.h"
#include "KyDatabaseBound.h"
#include "KyDispalyTable.h"
#include "KyDisplay.h"
#include "KyDocArx.h"
#include "KyIdList.h"
#include "KyUndo.h"
#include "KyViewData.h"

namespace
{
// Paper narrower or lower than this is taken as no paper.
constexpr double kLeastPaperSide = 10.0;
// A scale below this counts as 1.
constexpr double kLeastScale = 0.000001;
// Applied to the custom scale when the paper units are inches.
constexpr double kMillimetresToInches = 0.03937007874015748;

// Indexes the six-double bounds arrays: minimum x, y, z, then maximum x, y, z, matching
// GetKcDbDatabaseBound's argument order.
enum Bound
{
    kMinX = 0,
    kMinY,
    kMinZ,
    kMaxX,
    kMaxY,
    kMaxZ,
};

// The paper sheet of a plot: its box and its margins, in drawing units.
struct Sheet
{
    KcGePoint3d origin;
    double width;
    double height;
    double left;
    double right;
    double top;
    double bottom;
};

// The matrix shifts by minus the left and bottom margins, then scales, then shifts by minus the
// origin times the scale. Example: a 210 by 297 sheet, 5 margins, scale 2, origin 0: the paper
// maps to (-10,-10) to (410,584), and the printable box maps to (0,0) to (400,574). This gives an
// origin of (-10,-10), a size of 420 by 594, and 10 for each margin. The margins are measured
// again after mapping, so they come out scaled.
Sheet sheetOf(const KcDbPlotSettings& settings, double width, double height)
{
    double left = 0, bottom = 0, right = 0, top = 0;
    settings.getPlotPaperMargins(left, bottom, right, top);
    double originX = 0, originY = 0;
    settings.getPlotOrigin(originX, originY);
    double unused = 0, custom = 1.0;
    settings.getCustomPrintScale(unused, custom);
    if (settings.plotPaperUnits() == KcDbPlotSettings::kInches)
        custom *= kMillimetresToInches;
    double standard = 1.0;
    settings.getStdScale(standard);
    // A quarter turn swaps the sides and moves each margin to the next edge; a half turn swaps
    // opposite margins.
    switch (settings.plotRotation()) {
    case KcDbPlotSettings::k90degrees: {
        std::swap(width, height);
        const double l = left, b = bottom, r = right, t = top;
        left = t, bottom = l, right = b, top = r;
        break;
    }
    case KcDbPlotSettings::k180degrees:
        std::swap(left, right);
        std::swap(bottom, top);
        break;
    case KcDbPlotSettings::k270degrees: {
        std::swap(width, height);
        const double l = left, b = bottom, r = right, t = top;
        left = b, bottom = r, right = t, top = l;
        break;
    }
    default:
        break;
    }
    // A zero, negative or tiny scale would collapse the sheet, so it becomes 1.
    double scale = settings.useStandardScale() ? standard : custom;
    if (scale < kLeastScale)
        scale = 1.0;
    const KcGeMatrix3d toDrawing = KcGeMatrix3d::translation(KcGeVector3d(-originX * scale, -originY * scale, 0)) *
                                   KcGeMatrix3d::scaling(scale) *
                                   KcGeMatrix3d::translation(KcGeVector3d(-left, -bottom, 0));
    const auto boxOf = [&](double x1, double y1, double x2, double y2) {
        KcDbExtents box;
        box.set(KcGePoint3d(x1, y1, 0).transformBy(toDrawing), KcGePoint3d(x2, y2, 0).transformBy(toDrawing));
        return box;
    };
    const KcDbExtents paper = boxOf(0, 0, width, height);
    const KcDbExtents printable = boxOf(left, bottom, width - right, height - top);
    const KcGePoint3d low = paper.minPoint(), high = paper.maxPoint();
    return Sheet{low,
                 high.x - low.x,
                 high.y - low.y,
                 printable.minPoint().x - low.x,
                 high.x - printable.maxPoint().x,
                 high.y - printable.maxPoint().y,
                 printable.minPoint().y - low.y};
}
} // namespace

KyLayoutViewport::KyLayoutViewport(KcDbLayoutImp* layout, KcDbObjectId viewRecordId, KyDocArx* doc,
                                   KcDbObjectId layoutBackgroundId, KcDbObjectId dwgBackgroundId)
    : m_viewRecordId(viewRecordId), m_doc(doc), m_layout(layout), m_layoutBackgroundId(layoutBackgroundId),
      m_dwgBackgroundId(dwgBackgroundId)
{
}

// If no record is found, or it links another viewport, it is left alone.
KyLayoutViewport::~KyLayoutViewport()
{
    // A view record still linked here would zoom a freed viewport.
    const auto* record = KcDbAbstractViewTableRecord::cast(KyIdList::GetObjectPointer(m_viewRecordId));
    if (record && record->getAbstractViewTableRecordImp()->layoutViewport() == this)
        record->getAbstractViewTableRecordImp()->SetLayoutViewport(nullptr);
    if (!m_displayHandle)
        return;
    // With a table, the handle is removed only if the table still lists it; without one, KyDisplay
    // releases it directly.
    if (KyDispalyTable* table = m_doc ? m_doc->DispalyTable() : nullptr) {
        // A table that was cleared first has released the handle already.
        std::vector<void*> listed;
        table->GetAllDisplayHandle(listed);
        if (std::find(listed.begin(), listed.end(), m_displayHandle) != listed.end())
            table->RemoveRcord(m_displayHandle);
    } else {
        KyDisplay::Release(m_displayHandle);
    }
    m_displayHandle = nullptr;
}

// Opens the view record for read only when no document is cached. A failed lookup leaves m_doc
// null, so the next call tries again.
KyDocArx* KyLayoutViewport::document()
{
    if (m_doc)
        return m_doc;
    KcDbObjectPointer<KcDbAbstractViewTableRecord> record(m_viewRecordId, KcDb::kForRead);
    if (record.m_openStatus != Kcad::eOk)
        return nullptr;
    KcDbDatabase* database = record.m_pObject->database();
    KcApDocument* doc = database ? database->GetDocument() : nullptr;
    m_doc = doc ? dynamic_cast<KyDocArx*>(doc->GetDocBase()) : nullptr;
    return m_doc;
}

void KyLayoutViewport::CreateDisplayHandle()
{
    // A handle is created once; if CreateRecord returns null, a later call may try again.
    if (m_displayHandle || !document() || !m_doc->DispalyTable())
        return;
    m_displayHandle = m_doc->DispalyTable()->CreateRecord(m_doc->GetView());
    const KcDbObjectId blockId = getBlockTableRecordId();
    if (!m_displayHandle || !blockId.isValid())
        return;
    CForbiddenEntityModifyEvent noModifyEvents;
    const KcDbPlotSettings* settings = m_layout->GetOwner();
    // These defaults apply when the layout has no plot settings.
    double width = 210.0, height = 270.0;
    if (settings)
        settings->getPlotPaperSize(width, height);
    // Paper under 10 on either side makes placeSheet fit the sheet to the content, and the zoom
    // then skips the display update.
    const bool degenerate = width < kLeastPaperSide || height < kLeastPaperSide;
    double bounds[6] = {0, 0, 0, 0, 0, 0};
    const bool found = Ky::GetKcDbDatabaseBound(m_doc->AppServices().workingDatabase(), bounds[kMinX],
                                                bounds[kMinY], bounds[kMinZ], bounds[kMaxX], bounds[kMaxY],
                                                bounds[kMaxZ], blockId);
    const bool modelSpace = m_layout->IsModelSpace();
    // Model space with no measurable content leaves the view record as it is.
    if (!found && modelSpace)
        return;
    // In paper space, the bounds include the sheet: they are widened by it when content exists, or
    // set to the sheet alone when it does not. If the sheet's extents cannot be read, no zoom
    // happens.
    if (!modelSpace) {
        if (found)
            placeSheet(bounds, degenerate);
        else if (!sheetExtents(bounds))
            return;
    }
    zoomRecord(bounds, !degenerate);
}

// Fills only the x and y entries; the z entries keep whatever the caller put there.
bool KyLayoutViewport::sheetExtents(double bounds[6]) const
{
    KcDbObjectPointer<KcDbLayoutBackground> sheet(m_layoutBackgroundId, KcDb::kForRead);
    KcDbExtents extents;
    if (sheet.m_openStatus != Kcad::eOk || sheet.m_pObject->getGeomExtents(extents, true) != Kcad::eOk)
        return false;
    bounds[kMinX] = extents.minPoint().x;
    bounds[kMinY] = extents.minPoint().y;
    bounds[kMaxX] = extents.maxPoint().x;
    bounds[kMaxY] = extents.maxPoint().y;
    return true;
}

// If the sheet cannot be opened for write, bounds stay unchanged. Otherwise it is fitted to the
// content or laid out from the plot settings, and bounds grow to cover its extents.
void KyLayoutViewport::placeSheet(double bounds[6], bool fit)
{
    KcDbObjectPointer<KcDbLayoutBackground> sheet(m_layoutBackgroundId, KcDb::kForWrite);
    if (sheet.m_openStatus != Kcad::eOk)
        return;
    if (fit) {
        sheet.m_pObject->fitPaperToExtents(bounds[kMinX], bounds[kMinY], bounds[kMaxX], bounds[kMaxY]);
    } else if (const KcDbPlotSettings* settings = m_layout->GetOwner()) {
        double width = 210.0, height = 270.0;
        settings->getPlotPaperSize(width, height);
        const Sheet paper = sheetOf(*settings, width, height);
        sheet.m_pObject->setPaper(paper.origin, paper.width, paper.height, paper.left, paper.right, paper.top,
                                  paper.bottom);
    }
    KcDbExtents extents;
    if (sheet.m_pObject->getGeomExtents(extents, true) != Kcad::eOk)
        return;
    bounds[kMinX] = std::min(bounds[kMinX], extents.minPoint().x);
    bounds[kMinY] = std::min(bounds[kMinY], extents.minPoint().y);
    bounds[kMaxX] = std::max(bounds[kMaxX], extents.maxPoint().x);
    bounds[kMaxY] = std::max(bounds[kMaxY], extents.maxPoint().y);
}

// Example: bounds x -10 to 410 and y -10 to 584 give width 420, height 594 and centre (200, 287).
// Auto-regen is off while the record is open and is turned back on after the inner block closes
// it.
void KyLayoutViewport::zoomRecord(const double bounds[6], bool updateDisplay)
{
    KcDbDatabase* database = m_doc->AppServices().workingDatabase();
    CNoRecordUndoManager noUndo(database ? database->undoController() : nullptr);
    CTempDisableKcDbAbstractViewTableRecordCloseEvent noCloseEvents;
    KcDbAbstractViewTableRecordImp* imp = nullptr;
    {
        KcDbObjectPointer<KcDbViewportTableRecord> record(m_viewRecordId, KcDb::kForWrite);
        if (record.m_openStatus != Kcad::eOk)
            return;
        imp = record.m_pObject->getAbstractViewTableRecordImp();
        imp->SetIsAutoRegenWhenClose(false);
        const double spanX = bounds[kMaxX] - bounds[kMinX];
        const double spanY = bounds[kMaxY] - bounds[kMinY];
        record.m_pObject->setWidth(std::fabs(spanX));
        record.m_pObject->setHeight(std::fabs(spanY));
        record.m_pObject->setCenterPoint(KcGePoint2d(spanX * 0.5 + bounds[kMinX], spanY * 0.5 + bounds[kMinY]));
        if (updateDisplay)
            record.m_pObject->setIsUpDisplay(true);
    }
    imp->SetIsAutoRegenWhenClose(true);
}

void* KyLayoutViewport::DisplayHandle()
{
    return m_displayHandle;
}

KcDbObjectId KyLayoutViewport::ActiveViewRecordId()
{
    return m_viewRecordId;
}

KcDbObjectId KyLayoutViewport::LayoutBackgroundId()
{
    return m_layoutBackgroundId;
}

KcDbObjectId KyLayoutViewport::DwgBackgroundId()
{
    return m_dwgBackgroundId;
}

KcDbObjectId KyLayoutViewport::getBlockTableRecordId()
{
    return m_layout ? m_layout->getBlockTableRecordId() : KcDbObjectId::kNull;
}

KcDbObjectId KyLayoutViewport::GeLayoutId()
{
    return m_layout ? m_layout->GeLayoutId() : KcDbObjectId::kNull;
}

// A null handle gives null; otherwise this reads pViewData from the handle's struct.
KyViewData* KyLayoutViewport::ViewDataOf(void* displayHandle)
{
    return displayHandle ? static_cast<KyDisplay::stuDisplayHandle*>(displayHandle)->pViewData : nullptr;
}
