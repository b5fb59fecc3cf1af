#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "KyExport.h"
#include "SpaceData.h"

class KyClipPoints;
class KyOpenGLRenderingManage;
class KyViewData;
namespace KyVBO
{
class KyGLVBOMemPoolsBase;
struct stuDrawParam;
enum KYGLVAODTYPE : unsigned;
} // namespace KyVBO

// The renderer's stencil clipping, the draw-order depth and thin forwarders
// to the GL entry points that the loader resolved, for callers that must not
// touch the loader's pointers themselves.
// thread: OpenGL thread only, with the view's context current.
class KYCAD_API KyGL
{
public:
    // Draws `content` clipped to the loops of `clip`. The stencil buffer is
    // cleared to 100 and each drawable loop moves the visible region one
    // step: a later loop keeps only its own area of it, an inverted loop
    // removes its area (a first inverted loop keeps everything outside it).
    // `trailing` points at the end of every loop are left out (2 drop a block
    // clip's box corners); the loops are in document coordinates, taken to
    // the view's small ones through `viewData` (null: taken as they are).
    // A loop with fewer than three distinct points, or
    // one that cannot be triangulated, is skipped; a boundary without a
    // drawable loop leaves the content unclipped. The loops' GL objects are
    // built on the first draw and cached in the boundary until its clearDraw.
    // Afterwards the colour mask is on, depth writes, depth test and blending
    // are as they were, the stencil test is off and its mask 0.
    // False, drawing nothing and not calling `content`, when the manager has
    // no plain-colour program, or the boundary is not drawn yet and `trailing`
    // is negative or one of its loops keeps more than 65,535 points.
    static bool drawClip(KyOpenGLRenderingManage* manager, KyViewData* viewData, KyClipPoints* clip,
                         const std::function<void()>& content, int trailing);
    // drawClip with each collection's instanced draw (or its instanced point
    // draw) as the content; true.
    static bool drawInstanceClip(KyOpenGLRenderingManage* manager, KyClipPoints* clip, uint32_t instanceBuffer,
                                 int instanceCount, const std::vector<KyVBO::KyGLVBOMemPoolsBase*>& pools,
                                 KyViewData* viewData, KyVBO::stuDrawParam* param, bool stipple);
    static bool drawInstanceClip_point(KyOpenGLRenderingManage* manager, KyClipPoints* clip, uint32_t instanceBuffer,
                                       int instanceCount, const std::vector<KyVBO::KyGLVBOMemPoolsBase*>& pools,
                                       KyViewData* viewData, KyVBO::stuDrawParam* param);
    // Appends the unit's vertex indices to its pools' lists of `type` and
    // `clipKey`, as SpaceData::stuGraphUnit::buildDrawIndices does.
    static void drawEBOIndex(SpaceData::stuGraphUnit* unit, bool onlyDirty, KyVBO::KYGLVAODTYPE type,
                             unsigned clipKey);
    // The z of a draw order: clamped to [-10240, 10240].
    static float calcDepthForDrawOrder(long order);
    static float calcDepthForDrawOrder(long long order);
    static float calcDepthForDrawOrder(double order);

    // The GL functions of the same names, through the loaded entry points.
    static void glad_glBindBuffer(unsigned target, unsigned buffer);
    static void glad_glBindVertexArray(unsigned array);
    static void glad_glBufferData(unsigned target, std::ptrdiff_t size, const void* data, unsigned usage);
    static void glad_glDeleteBuffers(int count, const unsigned* buffers);
    static void glad_glDeleteVertexArrays(int count, const unsigned* arrays);
    static void glad_glDrawElements(unsigned mode, int count, unsigned type, const void* indices);
    static void glad_glEnableVertexAttribArray(unsigned index);
    static void glad_glGenBuffers(int count, unsigned* buffers);
    static void glad_glGenVertexArrays(int count, unsigned* arrays);
    static unsigned glad_glGetError();
    static void glad_glVertexAttribPointer(unsigned index, int size, unsigned type, unsigned char normalized,
                                           int stride, const void* pointer);
};
