#pragma once

#include "KcDbObjectId.h"
#include "KyExport.h"

class KcApDocument;
class KcDbDatabase;

// Zooming the view of a document. A document argument of null means the
// active document; each answers false when there is no document, and the
// forms that require it when the document has no drawing or no view (no
// current display handle). The bools after the regeneration flag are
// accepted and not used. A regeneration flag is set when the new window
// needs the drawing to be regenerated. thread: the OpenGL thread.
namespace Ky
{
// Each zoom answers false, leaving the view as it was, when the view refuses
// an argument that is not a finite number.

// Shows the window of the corners (x1, y1, z1) and (x2, y2, z2); the
// regeneration flag goes to `regen` when given.
KYCAD_API bool ZoomW(double x1, double y1, double z1, double x2, double y2, double z2, KcApDocument* doc = nullptr,
                     bool* regen = nullptr, bool unused = false);
// The same on the view data of a display handle, `regen` cleared first;
// false for a null handle.
KYCAD_API bool ZoomWImp(double x1, double y1, double z1, double x2, double y2, double z2, void* displayHandle,
                        bool& regen, bool unused1, bool unused2);
// Centres the view on (x, y) at its present scale.
KYCAD_API bool ZoomCenter(double x, double y, KcApDocument* doc = nullptr);
// Pans the view by a pixel offset: the drawing moves by (-dx, -dy) pixels.
KYCAD_API bool ZoomOffset(double dx, double dy, KcApDocument* doc = nullptr);
// Zooms by `factor` about the pixel (x, y); false for a factor below 1e-5.
KYCAD_API bool ZoomScale(double x, double y, double factor, KcApDocument* doc = nullptr, bool* regen = nullptr,
                         bool unused = false);
// The same about the middle of the view.
KYCAD_API bool ZoomScale(double factor, KcApDocument* doc = nullptr, bool* regen = nullptr, bool unused = false);
// Shows the extents of the document's current space; false when the space
// has none.
KYCAD_API bool ZoomE(KcApDocument* doc, bool& regen, bool unused1, bool unused2);
KYCAD_API bool ZoomE(KcApDocument* doc, bool unused1, bool unused2);
// Shows the extents of the space (null: the database's current space) in
// the display handle's view data, an axis without extent widened by 1e-4 on
// each side; `regen` is cleared first. False without a space, extents or
// view data, the view untouched.
KYCAD_API bool ZoomE(void* displayHandle, const KcDbObjectId& spaceId, bool& regen, KcDbDatabase* database,
                     bool unused1, bool unused2);
} // namespace Ky
