/*
 * Zoom entry points that find the view data of a document or display handle and ask it to zoom to
 * a window, about a center, by an offset, by a factor or to the drawing's extents. Most forms
 * reduce to KyViewData::ZoomW on two corner points, which also reports whether a regen is needed.
 * Each returns false when it finds no view to act on. ZoomScale refuses factors below 1e-5 before
 * any view is looked up.
 */
#include "KyZoomFunctions.h"

#include "KcDbDatabase.h"
#include "KyDatabaseBound.h"
#include "KyNumeric.h"
#include "KyViewData.h"
#include "database/KyDocumentResolution.h"

namespace
{
// A factor below this would zoom out to nothing.
constexpr double kSmallestZoomFactor = 1e-5;
// An extent this small, and the widening it gets on each side.
constexpr double kNoExtent = 1e-4;

// The view data of the document when it has a drawing; null otherwise.
KyViewData* drawingViewOf(KcApDocument* doc)
{
    const KyDocBase* document = KyDocumentResolution::documentOf(doc);
    if (!KyDocumentResolution::hasDrawing(document))
        return nullptr;
    return KyDocumentResolution::viewDataOf(document);
}

// Widens [low, high] by kNoExtent on each side when it has no extent.
void widenWhenFlat(double& low, double& high)
{
    // Example: low = high = 5 becomes [4.9999, 5.0001], so a single point or a flat axis still
    // yields a window with some size.
    if (KyT::IsZero(high - low, kNoExtent)) {
        low -= kNoExtent;
        high += kNoExtent;
    }
}
} // namespace

namespace Ky
{
bool ZoomW(double x1, double y1, double z1, double x2, double y2, double z2, KcApDocument* doc, bool* regen, bool)
{
    KyViewData* view = KyDocumentResolution::viewDataOf(KyDocumentResolution::documentOf(doc));
    if (!view)
        return false;
    bool needsRegen = false;
    // The view refuses corners that are not finite numbers.
    const bool zoomed = view->ZoomW(KcGePoint3d(x1, y1, z1), KcGePoint3d(x2, y2, z2), needsRegen);
    // regen may be null; the view's answer is copied out only when a place for it was given.
    if (regen)
        *regen = needsRegen;
    return zoomed;
}

bool ZoomWImp(double x1, double y1, double z1, double x2, double y2, double z2, void* displayHandle, bool& regen,
              bool, bool)
{
    regen = false;
    KyViewData* view = KyLayoutViewport::ViewDataOf(displayHandle);
    if (!view)
        return false;
    return view->ZoomW(KcGePoint3d(x1, y1, z1), KcGePoint3d(x2, y2, z2), regen);
}

bool ZoomCenter(double x, double y, KcApDocument* doc)
{
    KyDocArx* document = KyDocumentResolution::arxDocumentOf(doc);
    const KyViewData* view = KyDocumentResolution::viewDataOf(document);
    if (!KyDocumentResolution::hasDrawing(document) || !view)
        return false;
    // halfWidth and halfHeight are half of GetVxlong and GetVylong, scaled by VlongToDlong(1.0).
    // The window around (x, y) therefore keeps the current view size, and only its center moves.
    const double unitsPerPixel = view->VlongToDlong(1.0);
    const double halfWidth = unitsPerPixel * view->GetVxlong() / 2.0;
    const double halfHeight = unitsPerPixel * view->GetVylong() / 2.0;
    return ZoomW(x - halfWidth, y - halfHeight, 0.0, x + halfWidth, y + halfHeight, 0.0, document->KcApDoc());
}

bool ZoomOffset(double dx, double dy, KcApDocument* doc)
{
    KyViewData* view = drawingViewOf(doc);
    if (!view)
        return false;
    return view->ZoomOffset(dx, dy);
}

bool ZoomScale(double x, double y, double factor, KcApDocument* doc, bool*, bool)
{
    // Checked before the view lookup, so a zero or negative factor is refused without touching the
    // view.
    if (factor < kSmallestZoomFactor)
        return false;
    KyViewData* view = drawingViewOf(doc);
    if (!view)
        return false;
    return view->ZoomScale(x, y, factor);
}

bool ZoomScale(double factor, KcApDocument* doc, bool* regen, bool unused)
{
    const KyViewData* view = drawingViewOf(doc);
    if (!view)
        return false;
    // This form scales about the view's middle, (GetVxlong / 2, GetVylong / 2), by way of the
    // point form above.
    return ZoomScale(view->GetVxlong() / 2.0, view->GetVylong() / 2.0, factor, doc, regen, unused);
}

bool ZoomE(KcApDocument* doc, bool& regen, bool unused1, bool unused2)
{
    KyDocBase* document = KyDocumentResolution::documentOf(doc);
    if (!KyDocumentResolution::hasDrawing(document))
        return false;
    // regen is cleared only after the drawing check, so a false return for a missing drawing
    // leaves the caller's value as it was.
    regen = false;
    // A document with a drawing is taken to be a KyDocArx here; the extents come from its
    // database's current space.
    KcDbDatabase& database = static_cast<KyDocArx*>(document)->DataBase();
    return ZoomE(document->DisplayHandle(), database.currentSpaceId(), regen, &database, unused1, unused2);
}

bool ZoomE(KcApDocument* doc, bool unused1, bool unused2)
{
    bool regen = false;
    return ZoomE(doc, regen, unused1, unused2);
}

bool ZoomE(void* displayHandle, const KcDbObjectId& spaceId, bool& regen, KcDbDatabase* database, bool, bool)
{
    regen = false;
    KyViewData* view = KyLayoutViewport::ViewDataOf(displayHandle);
    if (!view)
        return false;
    double minX = 0.0, minY = 0.0, minZ = 0.0, maxX = 0.0, maxY = 0.0, maxZ = 0.0;
    // When no bounds are found, the view is left as it was and false is returned.
    if (!GetKcDbDatabaseBound(database, minX, minY, minZ, maxX, maxY, maxZ, spaceId))
        return false;
    // Each axis is widened on its own, so a drawing flat in z alone still gets a z range of 2e-4.
    widenWhenFlat(minX, maxX);
    widenWhenFlat(minY, maxY);
    widenWhenFlat(minZ, maxZ);
    return view->ZoomW(KcGePoint3d(minX, minY, minZ), KcGePoint3d(maxX, maxY, maxZ), regen);
}
} // namespace Ky
