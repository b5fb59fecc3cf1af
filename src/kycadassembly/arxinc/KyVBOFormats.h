#pragma once

#include <cstdint>
#include <vector>

#include "KyExport.h"

class KyOpenGLRenderingManage;

namespace Ky
{
struct stuDisplayParam;
}

// The vertex records of the vertex pools, the colour word every pool shares,
// the index-list types and the per-format draws of one index list.
//
// Colour word (32 bits): blue 0-7, green 8-15, red 16-23, colour type 24-25
// (0 top-level layer, 1 block, 2 layer at draw time, 3 explicit), alpha in
// 64ths 26-31 with 0 drawn opaque. In textured pools bits 0-23 hold the
// texture handle instead of a colour.
//
// thread: the draws on the OpenGL thread with the view's context current.
namespace KyVBO
{
class KyGLVAO;

// Index-list types of a pool.
enum KYGLVAODTYPE : unsigned
{
    // All vertex indices of the solid units.
    KYGLVAOD_SOLID = 0,
    // All vertex indices of the stippled units (unit flag 0x40).
    KYGLVAOD_STIPPLE = 1,
    // The first vertex index of every unit, drawn as points.
    KYGLVAOD_POINT = 2,
    // Outline edges of stroked triangle objects, drawn as lines.
    KYGLVAOD_STOKELINE = 3,
};

// The parameters of one draw pass.
struct stuDrawParam
{
    // 0 dark background (black drawn white), 1 light (white drawn black).
    int mode = 0;
    // 0 the pool's own index lists, else those made for that clip boundary.
    int key = 0;
    // How far construction-line vertices are moved.
    double xlineLength = 0.0;
};

// Attribute locations the programs bind their predefined names to.
constexpr uint32_t kAttribPosition = 0;
constexpr uint32_t kAttribTexCoord = 2;
constexpr uint32_t kAttribXLineDirection = 11;
constexpr uint32_t kAttribXLineVertexIndex = 12;

// Bytes of one instance record of instanced block drawing.
constexpr int kInstanceRecordBytes = 100;

// The colour word of colour kind `kind` (stuDisplayParam::ucColorKind) and
// true colour `trueColor` (alpha 24-31, red 16-23, green 8-15, blue 0-7): 0,
// 0x1000000 and 0x2000000 for kinds 0, 1 and 2; otherwise type 3 with the
// alpha byte scaled to 64ths.
KYCAD_API uint32_t makeColorWord(uint8_t kind, uint32_t trueColor);
// The same from the display parameters of the primitive being drawn.
KYCAD_API uint32_t colorWordOf(const Ky::stuDisplayParam& param);
// The four floats of `u_color`: red, green, blue over 255 and alpha over 63,
// alpha bits 0 giving 1.
KYCAD_API void colorWordToRgba(uint32_t word, float rgba[4]);

// Process-wide switch of the GL-context assertion of the pools. While it is
// clear, pool operations that touch GL assert (debug builds) that a context
// is current; a guard sets it for its lifetime, so stores can free pools
// without a context. A pool that never made a GL object makes no GL call when
// it is freed. thread: the thread that builds and frees graphic units.
class KYCAD_API KyVBODisableAssert
{
public:
    KyVBODisableAssert();
    ~KyVBODisableAssert();
    KyVBODisableAssert(const KyVBODisableAssert&) = delete;
    KyVBODisableAssert& operator=(const KyVBODisableAssert&) = delete;

    static bool isDisabled();

private:
    bool m_saved;
};

// Asserts in debug builds that a GL context is current unless the switch
// above is set.
KYCAD_API void assertGlContext();

// The draw of one index list of a pool: `type` picks program and primitive
// (0 solid, 1 stippled, 2 points, 3 outline), `colour` is the colour word
// (u_color); false when nothing was drawn (no row for the type, no program,
// no texture). The width is not used.
using DrawListFn = bool(KyGLVAO* vao, KyOpenGLRenderingManage* manager, unsigned type, unsigned colour, float width,
                        stuDrawParam* param);
// The instanced draw of one index list over `instanceCount` 100-byte records
// of `instanceBuffer`: u_color from `colour` for colour type 2 of
// `colourWord`, else from `colourWord`.
using DrawInstanceListFn = bool(KyGLVAO* vao, KyOpenGLRenderingManage* manager, unsigned type,
                                unsigned instanceBuffer, int instanceCount, bool stipple, unsigned colour,
                                unsigned colourWord, float width);

// Two floats: x, y.
struct KYCAD_API _kyV2F_POINT
{
    float x, y;
    static void callSetVertexAttrib();
    static bool isCanBeDisplayedInLineWidth() { return false; }
    static bool isSupportTransparencyDisplayed() { return true; }
};

// Line vertices of one z per range: x, y. Line objects built outside 3-D
// mode, whose vertices all have the build elevation as z, keep them so, a
// third smaller than _kyV3F_LINE's, and their pool keeps the z with the
// range. The GL buffer gets the records expanded to x, y, z, so they set up
// and draw exactly as _kyV3F_LINE's. Readers of the records take them as
// (x, y, z of the range).
struct KYCAD_API _kyV2F_LINE
{
    float x, y;
    static constexpr uint8_t kFormatCode = 1;
    static void callSetVertexAttrib();
    // As _kyV3F_LINE's.
    static DrawListFn draw;
    static DrawInstanceListFn drawInstance;
    static bool isCanBeDisplayedInLineWidth() { return true; }
    static bool isSupportTransparencyDisplayed() { return true; }
};

// Three floats: x, y, z.
struct KYCAD_API _kyV3F_POINT
{
    float x, y, z;
    static constexpr uint8_t kFormatCode = 6;
    static void callSetVertexAttrib();
    // Points with program 6 whatever the type.
    static DrawListFn draw;
    static DrawInstanceListFn drawInstance;
    static bool isCanBeDisplayedInLineWidth() { return false; }
    static bool isSupportTransparencyDisplayed() { return true; }
};

// Line vertices; the index lists pair them into segments.
struct KYCAD_API _kyV3F_LINE
{
    float x, y, z;
    static constexpr uint8_t kFormatCode = 2;
    static void callSetVertexAttrib();
    // Type 0 plain lines, 1 stippled lines, 2 points; type 3 draws nothing.
    static DrawListFn draw;
    static DrawInstanceListFn drawInstance;
    static bool isCanBeDisplayedInLineWidth() { return true; }
    static bool isSupportTransparencyDisplayed() { return true; }
};

// Lines of hatch pattern fills.
struct KYCAD_API _kyV3F_LINE_FILL
{
    float x, y, z;
    static constexpr uint8_t kFormatCode = 5;
    static void callSetVertexAttrib();
    static DrawListFn draw;
    static DrawInstanceListFn drawInstance;
    static bool isCanBeDisplayedInLineWidth() { return false; }
    static bool isSupportTransparencyDisplayed() { return true; }
};

// Triangle vertices; the index lists group them by three.
struct KYCAD_API _kyV3F_TRIANGLE
{
    float x, y, z;
    static constexpr uint8_t kFormatCode = 4;
    static void callSetVertexAttrib();
    static DrawListFn draw;
    static DrawInstanceListFn drawInstance;
    static bool isCanBeDisplayedInLineWidth() { return false; }
    static bool isSupportTransparencyDisplayed() { return true; }
};

// Textured vertices: position and texture coordinates.
struct KYCAD_API _kyV3F_T2F
{
    float x, y, z, u, v;
    static constexpr uint8_t kFormatCode = 7;
    static void callSetVertexAttrib();
    // Draws nothing while the pool's texture handle has no texture.
    static DrawListFn draw;
    static DrawInstanceListFn drawInstance;
    static bool isCanBeDisplayedInLineWidth() { return false; }
    static bool isSupportTransparencyDisplayed() { return true; }
};

// A construction line or ray: base point, direction and the vertex index
// (0 moved forward, 1 backward by the line length, 2 kept at the base).
struct KYCAD_API _kyV3F_XLINE
{
    float x, y, z, dx, dy, dz, index;
    static constexpr uint8_t kFormatCode = 8;
    static void callSetVertexAttrib();
    static DrawListFn draw;
    static bool isCanBeDisplayedInLineWidth() { return false; }
    static bool isSupportTransparencyDisplayed() { return true; }
};

static_assert(sizeof(_kyV2F_POINT) == 8 && sizeof(_kyV2F_LINE) == 8 && sizeof(_kyV3F_POINT) == 12 &&
                  sizeof(_kyV3F_LINE) == 12 && sizeof(_kyV3F_LINE_FILL) == 12 && sizeof(_kyV3F_TRIANGLE) == 12 &&
                  sizeof(_kyV3F_T2F) == 20 && sizeof(_kyV3F_XLINE) == 28,
              "vertex records are packed floats");

// The eight-vertex quad mesh of wide lines, drawn once per segment instance:
// the middle quad covers the segment, the outer two the round caps.
class KYCAD_API KyGLWideLineMesh
{
public:
    KyGLWideLineMesh();
    ~KyGLWideLineMesh();
    KyGLWideLineMesh(const KyGLWideLineMesh&) = delete;
    KyGLWideLineMesh& operator=(const KyGLWideLineMesh&) = delete;

    // Draws `instanceCount` segments of `instanceBuffer` (start x, y, z, end
    // x, y, z per segment) with program 9 when `stipple` is 1, else 8; uploads
    // the mesh first when it is dirty. False when nothing was drawn.
    bool draw(KyOpenGLRenderingManage* manager, unsigned instanceBuffer, unsigned instanceCount, unsigned stipple,
              unsigned colourWord, float lineWidth);
    // Deletes the GL objects that exist and marks the mesh dirty.
    void clearGL();

    bool isDirty() const { return m_dirty; }
    uint32_t vertexArray() const { return m_vao; }
    uint32_t vertexBuffer() const { return m_vbo; }

private:
    std::vector<float> m_vertices;
    std::vector<uint16_t> m_indices;
    int m_indexCount;
    uint32_t m_vao = 0;
    uint32_t m_vbo = 0;
    uint32_t m_ebo = 0;
    bool m_dirty = true;
};
} // namespace KyVBO
