#pragma once

#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KyExport.h"

class KcApDocument;
class KyDocArx;

// The window, buffers and placement of a document's view.
// thread: the OpenGL thread.
namespace Ky
{
// Forward to the window object of the document's view; nothing (or, for the
// close flag, true) without a document.
KYCAD_API void openGLPollEvents(KyDocArx* doc);
KYCAD_API void openGLWaitEvents(KyDocArx* doc);
KYCAD_API bool openGLWindowShouldClose(KyDocArx* doc);
KYCAD_API void openGLSetCallOnPaint(KyDocArx* doc, bool call);

// Drops the GPU buffers of the document's current display handle.
KYCAD_API void invalidVboVaoEbo(KyDocArx* doc);
// Reloads the default GL programs of the document's view.
KYCAD_API void rendererRecreated(KyDocArx* doc);

// Places and sizes the view window of the document (null: the active one):
// (width, height) at (x, y). False without a document or a drawing.
KYCAD_API bool setViewPosition(int x, int y, int width, int height, KcApDocument* doc = nullptr);

// The drawing point under the centre of a view (Ky::computeViewCenterPointImp).
KYCAD_API KcGePoint2d ZORUVIComputeViewCenterPoint_Do(const KcGePoint2d& center, const KcGeVector3d& direction,
                                                      double twist, const KcGePoint3d& target, double elevation);
} // namespace Ky
