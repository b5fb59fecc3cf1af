#pragma once

#include "KcDbObjectId.h"
#include "KcGiSubEntityTraits.h"
#include "KyExport.h"

class KcApDocument;
class KyDrawTextureManager;

// Regenerating a layout of a document into its view. thread: the OpenGL thread.
namespace Ky
{
// Regenerates the layout `layoutId` (null: the current one) of the document
// (null: the active one) into its view: the view drops its OpenGL data, the
// layout's block record is drawn anew into the layout's display handle (with
// `value` re-basing the view first when `recomputeView`), letting
// `colorCallback` override entity colours, and the view rebuilds the
// record's instanced display. Nothing without a document or when the layout
// does not open.
KYCAD_API void Regen(KcApDocument* doc, double value, const KcDbObjectId& layoutId, bool recomputeView,
                     KcGiColorCallback colorCallback = nullptr);
// Rebuilds the spatial search data of the document's current layout after
// the view's logic mapping moved (re-based with `value`), without drawing
// the entities again.
KYCAD_API void RegenSearchSapce(KcApDocument* doc, double value);
// Draws the block record of the layout into the layout's display handle
// with the paper-space linetype setting (-1 for model space, else 0 or 1),
// the draw-order mode and the forced-colour switch, then its drawing
// background; the temporary overlays of the drawing's view drop their GL
// data; with `recomputeView` the view data is re-based with `value` first.
// The unit removals the command thread left with the application hooks run
// before the store is rebuilt. Nothing when the layout does not open, has no
// block record or has no display handle.
KYCAD_API void BulidSpaceData(const KcDbObjectId& layoutId, double value, bool recomputeView,
                              double paperSpaceLinetype, KyDrawTextureManager* textures, int drawOrderMode,
                              KcGiColorCallback colorCallback, bool forcedColor);
} // namespace Ky
