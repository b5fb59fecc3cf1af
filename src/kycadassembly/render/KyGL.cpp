/*
 * Clips drawing to the region of a set of polygon loops through the stencil buffer, and also maps
 * draw orders to clamped depths and forwards to glad calls. drawClip draws each loop into the
 * stencil with colour and depth writes off, then runs the caller's content where the stencil
 * equals the final reference. On a clip's first use each loop is converted to small view
 * coordinates and, when not convex, triangulated; the vertex-array records of these loops go to
 * the clip through initDraw. Once the clip reports isInit those records are replayed instead. The
 * instance variants run pool draws as that content.
 */
#include "KyGL.h"

#include <glad/gl.h>

#include <cstdlib>

#include "Ky2dPoint.h"
#include "KyClipPoints.h"
#include "KyGLProgram.h"
#include "KyGLProgramCache.h"
#include "KyGLVBOMemPools.h"
#include "KyOpenGLRenderingManage.h"
#include "KyPolygonHelpers.h"
#include "KyViewData.h"

namespace
{
// The colour set with this program never reaches the screen, since colour writes are masked off
// while loops are drawn.
constexpr int kPlainProgram = 6;
constexpr int kColourSlot = 0;
// The stencil value of the whole buffer before the first loop.
constexpr GLint kStencilStart = 100;
// Bound of calcDepthForDrawOrder: orders beyond ±10240 are clamped to it.
constexpr float kMaxDepth = 10240.0f;
// The most points a clip loop may have: a loop that is not convex is drawn
// through 16-bit indices.
constexpr int kMostClipLoopPoints = 65535;

// One loop in small coordinates ready to draw: its points and, when it is not
// convex, the triangles' indices. Frees what it holds.
struct LoopMesh
{
    // A malloc'd block of pointCount points; after triangulation it is the triangulator's point
    // array instead.
    Ky2dPointGL* points = nullptr;
    int pointCount = 0;
    // Null for a loop drawn as a fan of its points; otherwise indexCount 16-bit indices into
    // points, taken three at a time.
    uint16_t* indices = nullptr;
    int indexCount = 0;

    LoopMesh() = default;
    LoopMesh(const LoopMesh&) = delete;
    LoopMesh& operator=(const LoopMesh&) = delete;
    // Both blocks are released with std::free, so anything stored here must come from malloc or an
    // allocator std::free can release.
    ~LoopMesh()
    {
        std::free(points);
        std::free(indices);
    }
};

// The first `count` points of `loop` in the view's small coordinates without
// repeats, triangulated when not convex. False for fewer than three distinct
// points or a loop that cannot be triangulated.
bool buildLoopMesh(const KcArray<KcGePoint2d>& loop, int count, const KyViewData* viewData, LoopMesh& mesh)
{
    auto* points = static_cast<Ky2dPointGL*>(std::malloc(sizeof(Ky2dPointGL) * size_t(count)));
    if (!points)
        return false;
    for (int i = 0; i < count; ++i) {
        double x = loop[i].x;
        double y = loop[i].y;
        // Without view data the document coordinates are used as they are.
        if (viewData)
            viewData->FastDocToSmallCoordinates(x, y);
        points[i].x = float(x);
        points[i].y = float(y);
    }
    KyRemoveRepeatedPoints(points, count);
    // The mesh owns the block from here, so every later false return still frees it.
    mesh.points = points;
    mesh.pointCount = count;
    if (count < 3)
        return false;
    // Three points or a convex loop are drawn directly as a triangle fan; only other loops go
    // through the triangulator.
    if (count == 3 || KyIsConvexPolygon(points, count) == 1)
        return true;
    Ky2dPointGL* triangulated = nullptr;
    uint16_t* indices = nullptr;
    int indexCount = 0;
    int pointCount = 0;
    // On failure the source points stay in the mesh and are freed with it.
    if (!KyTriangulatePolygon(points, count, triangulated, indices, indexCount, pointCount))
        return false;
    // The triangulator's own point array replaces the source points, and its indices refer to that
    // array.
    std::free(mesh.points);
    mesh.points = triangulated;
    mesh.pointCount = pointCount;
    mesh.indices = indices;
    mesh.indexCount = indexCount;
    return true;
}

// Uploads and draws one loop into the stencil; the record that draws it again.
KyClipPoints::stuOpenGLDraw drawLoopMesh(const LoopMesh& mesh, bool inverted)
{
    // The record starts as a fan over all points with no element buffer; a triangulated loop
    // switches it to indexed triangles below.
    KyClipPoints::stuOpenGLDraw record{0, 0, 0, GL_TRIANGLE_FAN, mesh.pointCount, inverted};
    glGenVertexArrays(1, &record.uiVao);
    GL::kyBindVAO(record.uiVao);
    glGenBuffers(1, &record.uiVbo);
    glBindBuffer(GL_ARRAY_BUFFER, record.uiVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(Ky2dPointGL)) * mesh.pointCount, mesh.points, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, GLsizei(sizeof(Ky2dPointGL)), nullptr);
    glEnableVertexAttribArray(0);
    if (!mesh.indices) {
        glDrawArrays(GL_TRIANGLE_FAN, 0, mesh.pointCount);
    } else {
        record.uiMode = GL_TRIANGLES;
        record.iCount = mesh.indexCount;
        // The element buffer is bound while the vertex array is, so that binding is kept in the
        // vertex array and drawRecord can draw indexed without binding it again.
        glGenBuffers(1, &record.uiEbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, record.uiEbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(sizeof(uint16_t)) * mesh.indexCount, mesh.indices,
                     GL_STATIC_DRAW);
        glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr);
    }
    // Only the bindings are undone; the vertex array and buffers stay alive in the record for
    // later replay.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    GL::kyBindVAO(0);
    return record;
}

// Replays a stored loop under whatever stencil state the caller has just set.
void drawRecord(const KyClipPoints::stuOpenGLDraw& record)
{
    // A record without a vertex array draws with whichever one is bound.
    if (record.uiVao)
        GL::kyBindVAO(record.uiVao);
    if (record.uiEbo)
        glDrawElements(record.uiMode, record.iCount, GL_UNSIGNED_SHORT, nullptr);
    else
        glDrawArrays(record.uiMode, 0, record.iCount);
    GL::kyBindVAO(0);
}

// The stencil step of one loop: the first sets its area to one step from the
// start, later ones step the pixels of the visible region they cover; an
// inverted loop steps down, and only a step up moves the reference.
class StencilSteps
{
public:
    // Example with an outer loop and then a hole: the outer loop writes 101 over its area and the
    // reference becomes 101; the inverted hole passes only where the stencil is 101 and decrements
    // those pixels to 100, leaving the reference at 101, so content lands in the outer area minus
    // the hole. A second plain loop would instead increment to 102 and move the reference, keeping
    // only the overlap.
    void apply(bool inverted)
    {
        if (m_first) {
            // GL_ALWAYS with GL_REPLACE writes the stepped value over every covered pixel; an
            // inverted first loop writes 99 and leaves the reference at 100, so content is drawn
            // only outside it.
            glStencilFunc(GL_ALWAYS, inverted ? m_reference - 1 : m_reference + 1, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
            m_first = false;
        } else {
            // Only pixels still at the current reference change, so areas already left out stay
            // out.
            glStencilFunc(GL_EQUAL, m_reference, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, inverted ? GL_DECR : GL_INCR);
        }
        if (!inverted)
            ++m_reference;
    }
    GLint reference() const { return m_reference; }

private:
    GLint m_reference = kStencilStart;
    bool m_first = true;
};

// Whether every loop of the boundary can be drawn with `trailing` points left
// out: a negative count would read past a loop, and a loop of more points than
// 16-bit indices reach would wrap them.
bool clipLoopsFit(const KyClipPoints& clip, int trailing)
{
    // drawClip checks this only for a clip that has no stored records yet.
    if (trailing < 0)
        return false;
    // Null loops are skipped. Example: a loop of 65540 points fits with trailing 5, leaving 65535,
    // but not with trailing 4.
    for (const KcArray<KcGePoint2d>* loop : clip.getAllClipPoints())
        if (loop && loop->length() - trailing > kMostClipLoopPoints)
            return false;
    return true;
}

// Works for integer and floating orders alike. Example: 20000 gives 10240.0f and -3 gives -3.0f; a
// NaN fails both comparisons and comes back as NaN.
template <class Order> float clampedDepth(Order order)
{
    if (order > Order(kMaxDepth))
        return kMaxDepth;
    if (order < Order(-kMaxDepth))
        return -kMaxDepth;
    return float(order);
}
} // namespace

// Returns false without touching GL state when there is no manager, no plain program, no clip, or
// a clip without records whose loops do not fit; otherwise content runs once and true is returned.
// trailing points are left off the end of every loop when a clip is first built.
bool KyGL::drawClip(KyOpenGLRenderingManage* manager, KyViewData* viewData, KyClipPoints* clip,
                    const std::function<void()>& content, int trailing)
{
    KyGLProgramCache* cache = manager ? manager->getProgramCache() : nullptr;
    KyGLProgram* program = cache ? cache->getGLProgram(kPlainProgram) : nullptr;
    if (!program || !clip || (!clip->isInit() && !clipLoopsFit(*clip, trailing)))
        return false;
    program->use();
    program->ky_setUniformsForBuiltins(manager);
    program->ky_setUniformLocationWith4f(kColourSlot, 0.5f, 0.5f, 0.5f, 1.0f);

    // Loops go into the stencil only: colour and depth writes are off and depth test and blending
    // disabled, with the earlier depth-write, depth-test and blend settings saved for later.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    GLboolean depthWrites = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    glDepthMask(GL_FALSE);
    glEnable(GL_STENCIL_TEST);
    const bool depthTest = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_TEST);
    const bool blend = glIsEnabled(GL_BLEND);
    glDisable(GL_BLEND);
    glStencilMask(0xFF);
    // The stencil is cleared on every call, replay or first build, so nothing from an earlier clip
    // carries over.
    glClearStencil(kStencilStart);
    glClear(GL_STENCIL_BUFFER_BIT);

    StencilSteps steps;
    // Replaying runs the records through the same steps, giving the same final reference as the
    // first build.
    if (clip->isInit()) {
        for (const KyClipPoints::stuOpenGLDraw& record : clip->getDraw()) {
            steps.apply(record.bInverted);
            drawRecord(record);
        }
    } else {
        const std::vector<KcArray<KcGePoint2d>*>& loops = clip->getAllClipPoints();
        const std::vector<bool>& flags = clip->getLoopFlags();
        std::vector<KyClipPoints::stuOpenGLDraw> records;
        for (size_t i = 0; i < loops.size(); ++i) {
            const KcArray<KcGePoint2d>* loop = loops[i];
            // Loops with fewer than three points beyond the trailing ones, and loops that fail to
            // build, take no stencil step; inverted flags are read by loop position, and a missing
            // flag means not inverted.
            if (!loop || loop->length() < trailing + 3)
                continue;
            LoopMesh mesh;
            if (!buildLoopMesh(*loop, loop->length() - trailing, viewData, mesh))
                continue;
            const bool inverted = i < flags.size() && flags[i];
            steps.apply(inverted);
            records.push_back(drawLoopMesh(mesh, inverted));
        }
        // The records go to the clip even when empty; their vertex arrays and buffers are not
        // deleted here.
        clip->initDraw(records);
    }

    // Colour writes come back fully on rather than to any earlier mask; depth writes, depth test
    // and blending return to their saved settings.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(depthWrites);
    if (depthTest)
        glEnable(GL_DEPTH_TEST);
    if (blend)
        glEnable(GL_BLEND);
    // A write mask of zero keeps content from changing the stencil, and content passes only where
    // the stencil equals the last reference.
    glStencilMask(0);
    glStencilFunc(GL_EQUAL, steps.reference(), 0xFF);
    content();
    // The stencil write mask is left at zero after this.
    glDisable(GL_STENCIL_TEST);
    return true;
}

bool KyGL::drawInstanceClip(KyOpenGLRenderingManage* manager, KyClipPoints* clip, uint32_t instanceBuffer,
                            int instanceCount, const std::vector<KyVBO::KyGLVBOMemPoolsBase*>& pools,
                            KyViewData* viewData, KyVBO::stuDrawParam* param, bool stipple)
{
    // Every pool draws its instances inside the clip, with all points of each loop used.
    drawClip(manager, viewData, clip,
             [&] {
                 for (KyVBO::KyGLVBOMemPoolsBase* each : pools)
                     each->drawInstance(manager, instanceBuffer, uint32_t(instanceCount), param, stipple);
             },
             0);
    return true;
}

bool KyGL::drawInstanceClip_point(KyOpenGLRenderingManage* manager, KyClipPoints* clip, uint32_t instanceBuffer,
                                  int instanceCount, const std::vector<KyVBO::KyGLVBOMemPoolsBase*>& pools,
                                  KyViewData* viewData, KyVBO::stuDrawParam* param)
{
    // The same clip as drawInstanceClip, with each pool drawing instance points and no stipple
    // argument.
    drawClip(manager, viewData, clip,
             [&] {
                 for (KyVBO::KyGLVBOMemPoolsBase* each : pools)
                     each->drawInstancePoints(manager, instanceBuffer, uint32_t(instanceCount), param);
             },
             0);
    return true;
}

void KyGL::drawEBOIndex(SpaceData::stuGraphUnit* unit, bool onlyDirty, KyVBO::KYGLVAODTYPE type, unsigned clipKey)
{
    // Index building is left entirely to the graph unit's buildDrawIndices.
    SpaceData::stuGraphUnit::buildDrawIndices(unit, onlyDirty, type, clipKey);
}

float KyGL::calcDepthForDrawOrder(long order)
{
    // Clamps to ±kMaxDepth and converts to float.
    return clampedDepth(order);
}

float KyGL::calcDepthForDrawOrder(long long order)
{
    return clampedDepth(order);
}

float KyGL::calcDepthForDrawOrder(double order)
{
    return clampedDepth(order);
}

// Each of these wrappers forwards straight to the global glad entry point of the same name, with
// GL types written as plain C++ types.
void KyGL::glad_glBindBuffer(unsigned target, unsigned buffer)
{
    ::glad_glBindBuffer(target, buffer);
}

void KyGL::glad_glBindVertexArray(unsigned array)
{
    ::glad_glBindVertexArray(array);
}

void KyGL::glad_glBufferData(unsigned target, std::ptrdiff_t size, const void* data, unsigned usage)
{
    ::glad_glBufferData(target, size, data, usage);
}

void KyGL::glad_glDeleteBuffers(int count, const unsigned* buffers)
{
    ::glad_glDeleteBuffers(count, buffers);
}

void KyGL::glad_glDeleteVertexArrays(int count, const unsigned* arrays)
{
    ::glad_glDeleteVertexArrays(count, arrays);
}

void KyGL::glad_glDrawElements(unsigned mode, int count, unsigned type, const void* indices)
{
    ::glad_glDrawElements(mode, count, type, indices);
}

void KyGL::glad_glEnableVertexAttribArray(unsigned index)
{
    ::glad_glEnableVertexAttribArray(index);
}

void KyGL::glad_glGenBuffers(int count, unsigned* buffers)
{
    ::glad_glGenBuffers(count, buffers);
}

void KyGL::glad_glGenVertexArrays(int count, unsigned* arrays)
{
    ::glad_glGenVertexArrays(count, arrays);
}

unsigned KyGL::glad_glGetError()
{
    return ::glad_glGetError();
}

void KyGL::glad_glVertexAttribPointer(unsigned index, int size, unsigned type, unsigned char normalized, int stride,
                                      const void* pointer)
{
    ::glad_glVertexAttribPointer(index, size, type, normalized, stride, pointer);
}
