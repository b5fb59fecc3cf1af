// The vertex formats' GL side (declared in arxinc/KyVBOFormats.h): each
// format's attribute set-up, its plain draw (a row of program and primitive
// per index-list type) and its instanced draw over 100-byte instance records,
// the wide-line mesh, the colour words, and the switch of the GL-context
// assertion. The pools that hold the vertices are in KyGLVBOMemPool.cpp.
// Invariants: the program indices, uniform slots and attribute slots named
// here must match the program cache's list and the slot lists it looks up
// (KyGLProgramCache), and the attribute offsets the records' layouts; a
// format with no row for a type draws nothing and says so (false). Colour
// words follow the layout of the header: colour type in bits 24-25, alpha in
// 64ths above it, a texture handle instead of a colour in textured pools.
// Every draw runs on the OpenGL thread with the view's context current and
// reports the elements it issued to the rendering manager, which flushes GL
// after every batch of them.
#include "KyVBOFormats.h"

#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cassert>

#include "KyColorWord.h"
#include "KyDisplayParam.h"
#include "KyGLProgram.h"
#include "KyGLProgramCache.h"
#include "KyGLVBOMemPool.h"
#include "KyOpenGLRenderingManage.h"

namespace KyVBO
{
namespace
{
// Process-wide flag read by assertGlContext. KyVBODisableAssert sets it for its lifetime and puts
// back the value it found, so nested scopes unwind in order.
bool s_assertDisabled = false;

// Program indices of the program cache.
enum : int
{
    // Each value goes unchanged to the cache's getGLProgram. When the cache gives no program for
    // an index, the draw that names it returns false without touching GL.
    kProgStipple = 0,
    kProgInstanceStipple = 1,
    kProgInstance = 2,
    kProgStippleFill = 3,
    kProgInstanceStippleFill = 4,
    kProgTexture = 5,
    kProgPlain = 6,
    kProgTextureInstance = 7,
    kProgLineWeight = 8,
    kProgLineWeightStipple = 9,
    kProgXLine = 10,
    kProgXLineStipple = 11,
};

// Uniform and attribute slots of the programs.
enum : int
{
    // These are slot numbers handed to the program's ky_setUniformLocationWith* calls, not GL
    // locations; the program maps them.
    kUniColor = 0,
    kUniColorType = 1,
    kUniLineWidth = 5,
    kUniResolution = 6,
    kUniXLineLength = 7,
};
enum : int
{
    // Slot numbers that ky_getAttribLocation turns into GL attribute locations. A negative result
    // means the program has no such attribute, and the binding is skipped.
    kSlotPosition = 0,
    kSlotBlockColor = 1,
    kSlotTopLayerColor = 2,
    kSlotInsertMatrix = 3,
    kSlotDrawOrder = 4,
    kSlotUv = 5,
    kSlotInstanceStart = 6,
    kSlotInstanceEnd = 7,
};

// One row of a format's draw table: a program and a primitive, or none.
struct DrawRow
{
    int program;
    GLenum primitive;
};
// Marks a type a format cannot draw. programOf returns null for its negative index, so a draw
// reaching it returns false; most tables also test program >= 0 first.
constexpr DrawRow kNoRow{-1, 0};

KyGLProgram* programOf(KyOpenGLRenderingManage* manager, int index)
{
    // A null manager, a missing cache or a negative index all give null, which every caller turns
    // into a false return before any GL call.
    if (index < 0 || !manager || !manager->getProgramCache())
        return nullptr;
    return manager->getProgramCache()->getGLProgram(index);
}

void setColorUniform(KyGLProgram* program, uint32_t word)
{
    float rgba[4];
    // colorWordToRgba fills all four channels, with alpha taken from bits 26-31 of the word.
    colorWordToRgba(word, rgba);
    program->ky_setUniformLocationWith4f(kUniColor, rgba[0], rgba[1], rgba[2], rgba[3]);
}

void pointAttribute(uint32_t location, int size, int stride, size_t offset)
{
    // With a buffer bound to GL_ARRAY_BUFFER, GL reads the last argument as a byte offset into
    // that buffer. The caller must therefore have the VAO and the source buffer bound first.
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    glEnableVertexAttribArray(location);
}

// Draws the list with `row` and `word` as u_color; `prepare` runs after the
// colour (extra uniforms, the texture).
template <class Prepare>
bool drawListWith(KyGLVAO* vao, KyOpenGLRenderingManage* manager, DrawRow row, uint32_t word, Prepare prepare)
{
    // A missing program or VAO returns false before any GL state changes.
    KyGLProgram* program = programOf(manager, row.program);
    if (!program || !vao)
        return false;
    assertGlContext();
    // The program must be in use before its uniforms are set. prepare runs last, so it can
    // overwrite u_color or add uniforms.
    program->use();
    program->ky_setUniformsForBuiltins(manager);
    setColorUniform(program, word);
    prepare(program);
    GL::kyBindVAO(vao->vao);
    // uploadedCount is the number of 16-bit indices in the VAO's element buffer, and the same
    // number is reported to the manager.
    glDrawElements(row.primitive, vao->uploadedCount, GL_UNSIGNED_SHORT, nullptr);
    manager->noteElementsDrawn(vao->uploadedCount);
    return true;
}

bool drawList(KyGLVAO* vao, KyOpenGLRenderingManage* manager, DrawRow row, uint32_t word)
{
    // Plain draws need nothing beyond the colour, so prepare is an empty lambda.
    return drawListWith(vao, manager, row, word, [](KyGLProgram*) {});
}

// Binds the texture of the handle in the low 24 bits of `word`; 0 without one.
uint32_t bindTextureOf(KyOpenGLRenderingManage* manager, uint32_t word)
{
    // The low 24 bits of the word are a texture handle that the manager maps to a GL texture name.
    // A result of 0 (no manager, or no texture) makes every textured draw return false.
    const uint32_t texture = manager ? manager->getTextureId(word & 0xFFFFFFu) : 0;
    if (texture == 0)
        return 0;
    // Unit 0 is made active before the bind, so the texture lands on the unit the texture programs
    // sample.
    GL::activeTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    return texture;
}

// The instanced draw of one list: the instance attributes bound to the
// program's locations, then the draw.
bool drawInstanced(KyGLVAO* vao, KyOpenGLRenderingManage* manager, DrawRow row, unsigned instanceBuffer,
                   int instanceCount, uint32_t colourForUniform, int colourType)
{
    KyGLProgram* program = programOf(manager, row.program);
    if (!program || !vao)
        return false;
    assertGlContext();
    GL::kyBindVAO(vao->vao);
    // The instance attributes are recorded into the list's own VAO. They are therefore pointed at
    // this instance buffer again on every instanced draw.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    struct Attribute
    {
        int slot;
        int size;
        size_t offset;
        int columns;
    };
    // Layout of one instance record: block colour in bytes 0-15 and top-layer colour in 16-31,
    // each four floats; the insert matrix as four four-float columns at 32, 48, 64 and 80; the
    // draw order as one float at 96. The stride is kInstanceRecordBytes.
    const Attribute attributes[] = {
        {kSlotBlockColor, 4, 0, 1},
        {kSlotTopLayerColor, 4, 16, 1},
        {kSlotInsertMatrix, 4, 32, 4},
        {kSlotDrawOrder, 1, 96, 1},
    };
    for (const Attribute& attribute : attributes) {
        const int location = program->ky_getAttribLocation(attribute.slot);
        if (location < 0)
            continue;
        // A matrix takes one location per column. For example, column 2 of the insert matrix goes
        // to location + 2 at offset 32 + 2 * 16 = 64.
        for (int column = 0; column < attribute.columns; ++column) {
            const uint32_t at = uint32_t(location + column);
            pointAttribute(at, attribute.size, kInstanceRecordBytes, attribute.offset + size_t(column) * 16);
            // Divisor 1 advances each instance attribute once per instance rather than once per
            // vertex.
            glVertexAttribDivisor(at, 1);
        }
    }
    // Unbinding the array buffer leaves the pointers already stored in the VAO in place.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    program->use();
    program->ky_setUniformsForBuiltins(manager);
    setColorUniform(program, colourForUniform);
    program->ky_setUniformLocationWith1i(kUniColorType, colourType);
    GL::kyBindVAO(vao->vao);
    glDrawElementsInstanced(row.primitive, vao->uploadedCount, GL_UNSIGNED_SHORT, nullptr, instanceCount);
    // A negative instance count is reported as 0. For example, 6 indices drawn for 50 instances
    // report 300.
    manager->noteElementsDrawn(uint64_t(vao->uploadedCount) * uint64_t(std::max(instanceCount, 0)));
    return true;
}

// The colour choice and the common path of the untextured instanced draws.
bool drawInstanceOfRow(KyGLVAO* vao, KyOpenGLRenderingManage* manager, DrawRow row, unsigned instanceBuffer,
                       int instanceCount, unsigned colour, unsigned colourWord)
{
    // Rows without a program, such as a line type the format does not draw, return false here.
    if (row.program < 0)
        return false;
    // The colour type sits in bits 24-25 of the word. Type 2 sends the separate colour to u_color,
    // and every other type sends the word itself; the type also goes to u_colorType. For example,
    // makeColorWord(2, c) is 0x2000000, which has type 2.
    const int colourType = int((colourWord >> 24) & 3u);
    return drawInstanced(vao, manager, row, instanceBuffer, instanceCount, colourType == 2 ? colour : colourWord,
                         colourType);
}

// Instanced lines of plain or fill programs by stipple flag and type.
DrawRow lineInstanceRow(bool stipple, unsigned type, int stippleProgram)
{
    // The stipple flag wins over the type. Otherwise type 0 draws lines and type 2 draws the
    // vertices as points; types 1 and 3 get no row.
    if (stipple)
        return {stippleProgram, GL_LINES};
    if (type == 0)
        return {kProgInstance, GL_LINES};
    if (type == 2)
        return {kProgInstance, GL_POINTS};
    return kNoRow;
}
} // namespace

uint32_t makeColorWord(uint8_t kind, uint32_t trueColor)
{
    // Kinds 0-2 carry only the colour type in bits 24-25. Any other kind packs a true colour as
    // type 3: RGB in the low 24 bits and alpha scaled to 0..63 in bits 26-31. For example, alpha
    // 128 gives 128 * 63 / 255 = 31.
    switch (kind) {
    case 0:
        return 0;
    case 1:
        return 0x1000000u;
    case 2:
        return 0x2000000u;
    default:
        return (((trueColor >> 24) * 63u / 255u) << 26) | (trueColor & 0xFFFFFFu) | 0x3000000u;
    }
}

uint32_t colorWordOf(const Ky::stuDisplayParam& param)
{
    // The pointed-to property, when set, takes the place of the embedded one, and likewise for the
    // colour pointer.
    const Ky::stuLineGraphProperty* property =
        param.pLineGraphProperty ? param.pLineGraphProperty : &param.lineGraphProperty;
    const uint32_t trueColor = property->puiColor ? *property->puiColor : property->uiColor;
    return makeColorWord(param.ucColorKind, trueColor);
}

void colorWordToRgba(uint32_t word, float rgba[4])
{
    uint32_t alpha = word >> 26;
    // Alpha 0 is read as 63, that is, opaque. This covers words of kinds 0-2, which carry no
    // alpha, and true colours with very low alpha: an alpha byte of 3 scales to 3 * 63 / 255 = 0
    // and draws opaque.
    if (alpha == 0)
        alpha = 63;
    // Red, green and blue lie as in a display colour word.
    const Ky::stuColorBytes bytes = Ky::SplitDisplayColorWord(word);
    rgba[0] = float(bytes.red) / 255.0f;
    rgba[1] = float(bytes.green) / 255.0f;
    rgba[2] = float(bytes.blue) / 255.0f;
    rgba[3] = float(alpha) / 63.0f;
}

// The earlier value is saved so the destructor can restore it rather than clear the flag.
KyVBODisableAssert::KyVBODisableAssert() : m_saved(s_assertDisabled)
{
    s_assertDisabled = true;
}

KyVBODisableAssert::~KyVBODisableAssert()
{
    s_assertDisabled = m_saved;
}

bool KyVBODisableAssert::isDisabled()
{
    return s_assertDisabled;
}

void assertGlContext()
{
    // Under NDEBUG the assert compiles to nothing, and neither the flag nor the context is
    // checked.
    assert(s_assertDisabled || glfwGetCurrentContext() != nullptr);
}

// ---- attribute set-ups ----

void _kyV2F_POINT::callSetVertexAttrib()
{
    // Two position floats per vertex, with the record size as the stride.
    pointAttribute(kAttribPosition, 2, sizeof(_kyV2F_POINT), 0);
}

void _kyV2F_LINE::callSetVertexAttrib()
{
    // The GL buffer holds the records expanded with their range's z.
    _kyV3F_LINE::callSetVertexAttrib();
}

void _kyV3F_POINT::callSetVertexAttrib()
{
    pointAttribute(kAttribPosition, 3, sizeof(_kyV3F_POINT), 0);
}

void _kyV3F_LINE::callSetVertexAttrib()
{
    _kyV3F_POINT::callSetVertexAttrib();
}

void _kyV3F_LINE_FILL::callSetVertexAttrib()
{
    _kyV3F_POINT::callSetVertexAttrib();
}

void _kyV3F_TRIANGLE::callSetVertexAttrib()
{
    _kyV3F_POINT::callSetVertexAttrib();
}

void _kyV3F_T2F::callSetVertexAttrib()
{
    pointAttribute(kAttribPosition, 3, sizeof(_kyV3F_T2F), 0);
    // The texture coordinates follow the three position floats, at byte 12.
    pointAttribute(kAttribTexCoord, 2, sizeof(_kyV3F_T2F), 12);
}

void _kyV3F_XLINE::callSetVertexAttrib()
{
    // Position at byte 0, direction at 12 and vertex index at 24, matching the floats 3-6 that
    // SetXLineDirection writes.
    pointAttribute(kAttribPosition, 3, sizeof(_kyV3F_XLINE), 0);
    pointAttribute(kAttribXLineDirection, 3, sizeof(_kyV3F_XLINE), 12);
    pointAttribute(kAttribXLineVertexIndex, 1, sizeof(_kyV3F_XLINE), 24);
}

// ---- plain draws ----

bool _kyV3F_LINE::draw(KyGLVAO* vao, KyOpenGLRenderingManage* manager, unsigned type, unsigned colour, float,
                       stuDrawParam*)
{
    // Rows by type: 0 plain lines, 1 stippled lines, 2 the vertices as points, 3 nothing. A type
    // of 4 or more returns false before the table is indexed.
    static const DrawRow rows[4] = {{kProgPlain, GL_LINES}, {kProgStipple, GL_LINES}, {kProgPlain, GL_POINTS},
                                    kNoRow};
    return type < 4 && rows[type].program >= 0 && drawList(vao, manager, rows[type], colour);
}

bool _kyV2F_LINE::draw(KyGLVAO* vao, KyOpenGLRenderingManage* manager, unsigned type, unsigned colour, float width,
                       stuDrawParam* param)
{
    return _kyV3F_LINE::draw(vao, manager, type, colour, width, param);
}

bool _kyV3F_LINE_FILL::draw(KyGLVAO* vao, KyOpenGLRenderingManage* manager, unsigned type, unsigned colour, float,
                            stuDrawParam*)
{
    // Fill lines draw only types 0 (plain) and 1 (stipple fill); types 2 and 3 return false.
    static const DrawRow rows[4] = {{kProgPlain, GL_LINES}, {kProgStippleFill, GL_LINES}, kNoRow, kNoRow};
    return type < 4 && rows[type].program >= 0 && drawList(vao, manager, rows[type], colour);
}

bool _kyV3F_POINT::draw(KyGLVAO* vao, KyOpenGLRenderingManage* manager, unsigned, unsigned colour, float,
                        stuDrawParam*)
{
    return drawList(vao, manager, {kProgPlain, GL_POINTS}, colour);
}

bool _kyV3F_TRIANGLE::draw(KyGLVAO* vao, KyOpenGLRenderingManage* manager, unsigned type, unsigned colour, float,
                           stuDrawParam*)
{
    static const DrawRow rows[4] = {{kProgPlain, GL_TRIANGLES},
                                    {kProgStippleFill, GL_TRIANGLES},
                                    {kProgPlain, GL_POINTS},
                                    {kProgPlain, GL_LINES}};
    // Every row names a program, so only the range check is needed. Type 3 draws the triangle
    // list's indices as lines.
    return type < 4 && drawList(vao, manager, rows[type], colour);
}

bool _kyV3F_XLINE::draw(KyGLVAO* vao, KyOpenGLRenderingManage* manager, unsigned type, unsigned colour, float,
                        stuDrawParam* param)
{
    static const DrawRow rows[4] = {{kProgXLine, GL_LINES}, {kProgXLineStipple, GL_LINES}, {kProgPlain, GL_POINTS},
                                    kNoRow};
    if (type >= 4 || rows[type].program < 0)
        return false;
    // Without a draw parameter the length is 0. Only types 0 and 1 use an xline program, so only
    // they are given the uniform.
    const float length = param ? float(param->xlineLength) : 0.0f;
    return drawListWith(vao, manager, rows[type], colour, [type, length](KyGLProgram* program) {
        if (type < 2)
            program->ky_setUniformLocationWith1f(kUniXLineLength, length);
    });
}

bool _kyV3F_T2F::draw(KyGLVAO* vao, KyOpenGLRenderingManage* manager, unsigned type, unsigned colour, float,
                      stuDrawParam*)
{
    static const DrawRow rows[4] = {{kProgTexture, GL_TRIANGLES}, {kProgTexture, GL_TRIANGLES},
                                    {kProgPlain, GL_POINTS}, kNoRow};
    // The program is checked before the texture is bound, so a type with no program binds nothing.
    if (type >= 4 || rows[type].program < 0 || !programOf(manager, rows[type].program))
        return false;
    if (bindTextureOf(manager, colour) == 0)
        return false;
    // The low 24 bits name the texture; only the alpha is a colour.
    const uint32_t white = type < 2 ? ((colour & 0xFC000000u) | 0xFFFFFFu) : 0xFFFFFFu;
    return drawList(vao, manager, rows[type], white);
}

// ---- instanced draws ----

bool _kyV3F_LINE::drawInstance(KyGLVAO* vao, KyOpenGLRenderingManage* manager, unsigned type,
                               unsigned instanceBuffer, int instanceCount, bool stipple, unsigned colour,
                               unsigned colourWord, float)
{
    // Stippled lines use the instanced stipple program; other lines go through the shared type
    // table.
    return drawInstanceOfRow(vao, manager, lineInstanceRow(stipple, type, kProgInstanceStipple), instanceBuffer,
                             instanceCount, colour, colourWord);
}

bool _kyV2F_LINE::drawInstance(KyGLVAO* vao, KyOpenGLRenderingManage* manager, unsigned type, unsigned instanceBuffer,
                               int instanceCount, bool stipple, unsigned colour, unsigned colourWord, float width)
{
    return _kyV3F_LINE::drawInstance(vao, manager, type, instanceBuffer, instanceCount, stipple, colour, colourWord,
                                     width);
}

bool _kyV3F_LINE_FILL::drawInstance(KyGLVAO* vao, KyOpenGLRenderingManage* manager, unsigned type,
                                    unsigned instanceBuffer, int instanceCount, bool stipple, unsigned colour,
                                    unsigned colourWord, float)
{
    return drawInstanceOfRow(vao, manager, lineInstanceRow(stipple, type, kProgInstanceStippleFill),
                             instanceBuffer, instanceCount, colour, colourWord);
}

bool _kyV3F_TRIANGLE::drawInstance(KyGLVAO* vao, KyOpenGLRenderingManage* manager, unsigned type,
                                   unsigned instanceBuffer, int instanceCount, bool stipple, unsigned colour,
                                   unsigned colourWord, float)
{
    // Stippled triangles use the instanced stipple-fill program; type 0 draws triangles and type 2
    // points. Types 1 and 3 without stipple keep kNoRow and return false.
    DrawRow row = kNoRow;
    if (stipple)
        row = {kProgInstanceStippleFill, GL_TRIANGLES};
    else if (type == 0)
        row = {kProgInstance, GL_TRIANGLES};
    else if (type == 2)
        row = {kProgInstance, GL_POINTS};
    return drawInstanceOfRow(vao, manager, row, instanceBuffer, instanceCount, colour, colourWord);
}

bool _kyV3F_POINT::drawInstance(KyGLVAO* vao, KyOpenGLRenderingManage* manager, unsigned, unsigned instanceBuffer,
                                int instanceCount, bool, unsigned colour, unsigned colourWord, float)
{
    // Points ignore both the type and the stipple flag.
    return drawInstanceOfRow(vao, manager, {kProgInstance, GL_POINTS}, instanceBuffer, instanceCount, colour,
                             colourWord);
}

bool _kyV3F_T2F::drawInstance(KyGLVAO* vao, KyOpenGLRenderingManage* manager, unsigned type,
                              unsigned instanceBuffer, int instanceCount, bool stipple, unsigned, unsigned colourWord,
                              float)
{
    // With stipple set, any type passes; without it, only types 0 and 2.
    if (!stipple && type != 0 && type != 2)
        return false;
    // Type 2 draws points and every other accepted type draws triangles. Colour type 3 is passed
    // fixed, whatever bits 24-25 of the word hold.
    const DrawRow row{kProgTextureInstance, GLenum(type == 2 ? GL_POINTS : GL_TRIANGLES)};
    if (!programOf(manager, row.program) || bindTextureOf(manager, colourWord) == 0)
        return false;
    return drawInstanced(vao, manager, row, instanceBuffer, instanceCount, colourWord, 3);
}

// ---- wide lines ----

KyGLWideLineMesh::KyGLWideLineMesh()
    : m_vertices{-1, 2,  0, -1, 2,  1, 2,  0, 1, 2,  -1, 1,  0, -1, 1,  1, 1,  0, 1, 1,
                 -1, 0,  0, -1, -1, 1, 0,  0, 1, -1, -1, -1, 0, -1, -2, 1, -1, 0, 1, -2},
      m_indices{0, 2, 1, 2, 3, 1, 2, 4, 3, 4, 5, 3, 4, 6, 5, 6, 7, 5}, m_indexCount(18)
{
}

KyGLWideLineMesh::~KyGLWideLineMesh()
{
    // Deleting the GL objects needs the context current, as clearGL asserts.
    clearGL();
}

void KyGLWideLineMesh::clearGL()
{
    // The assert runs only when there is something to delete, so a mesh that was never drawn can
    // be destroyed without a GL context.
    if (m_vao || m_ebo || m_vbo)
        assertGlContext();
    GL::deleteVertexArray(m_vao);
    GL::deleteBuffer(m_ebo);
    GL::deleteBuffer(m_vbo);
    // Marked dirty so the next draw creates and uploads the buffers again.
    m_dirty = true;
}

bool KyGLWideLineMesh::draw(KyOpenGLRenderingManage* manager, unsigned instanceBuffer, unsigned instanceCount,
                            unsigned stipple, unsigned colourWord, float lineWidth)
{
    // Only a stipple value of exactly 1 selects the stippled line-weight program.
    KyGLProgram* program = programOf(manager, stipple == 1 ? kProgLineWeightStipple : kProgLineWeight);
    if (m_dirty) {
        // The flag is cleared even when no program is found. The mesh then stays unbuilt and each
        // draw returns false until clearGL marks it dirty again.
        m_dirty = false;
        if (program) {
            assertGlContext();
            if (!m_vao)
                glGenVertexArrays(1, &m_vao);
            if (!m_ebo)
                glGenBuffers(1, &m_ebo);
            if (!m_vbo)
                glGenBuffers(1, &m_vbo);
            GL::kyBindVAO(m_vao);
            glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
            // The mesh is uploaded once per dirty cycle, as 20-byte records: three position
            // floats, then two uv floats at byte 12.
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_vertices.size() * sizeof(float)), m_vertices.data(),
                         GL_STATIC_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ebo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m_indices.size() * sizeof(uint16_t)), m_indices.data(),
                         GL_STATIC_DRAW);
            // The attribute locations of the program found on this build are stored in the VAO.
            // Later draws reuse them, even when the stipple value selects the other program.
            const int position = program->ky_getAttribLocation(kSlotPosition);
            const int uv = program->ky_getAttribLocation(kSlotUv);
            if (position >= 0)
                pointAttribute(uint32_t(position), 3, 20, 0);
            if (uv >= 0)
                pointAttribute(uint32_t(uv), 2, 20, 12);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
        }
    }
    if (!m_vao || !program)
        return false;
    assertGlContext();
    GL::kyBindVAO(m_vao);
    // Instance records are 24 bytes: the segment's start xyz at byte 0 and its end xyz at byte 12,
    // each advanced once per instance.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const int ends[2] = {program->ky_getAttribLocation(kSlotInstanceStart),
                         program->ky_getAttribLocation(kSlotInstanceEnd)};
    for (int end = 0; end < 2; ++end) {
        if (ends[end] < 0)
            continue;
        pointAttribute(uint32_t(ends[end]), 3, 24, size_t(end) * 12);
        glVertexAttribDivisor(uint32_t(ends[end]), 1);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    program->use();
    program->ky_setUniformsForBuiltins(manager);
    setColorUniform(program, colourWord);
    program->ky_setUniformLocationWith1f(kUniLineWidth, lineWidth);
    program->ky_setUniformLocationWith2fv(kUniResolution, manager->getRsolutionXY(), 1);
    GL::kyBindVAO(m_vao);
    glDrawElementsInstanced(GL_TRIANGLES, m_indexCount, GL_UNSIGNED_SHORT, nullptr, GLsizei(instanceCount));
    // Each instance issues m_indexCount indices. For example, 10 segments at 18 indices report
    // 180.
    manager->noteElementsDrawn(uint64_t(m_indexCount) * instanceCount);
    return true;
}
} // namespace KyVBO
