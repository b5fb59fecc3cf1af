// The renderer's GLSL programs (KyGLProgram, declared in arxinc/KyGLProgram.h)
// and the GL namespace's process-wide state cache. A program is built in
// order: initWithByteArrays compiles both shaders behind the version line (or
// the caller's header), SHADER_UNIFORMS and the "#define" lines, link binds
// the fixed attribute locations first, then the slot lookups
// (ky_updateAttribLocation, ky_updateUniformsLocation) and updateUniforms.
// Invariants: the attribute names and locations bound before linking, and the
// CC_ uniform names, are what the vertex formats (KyVBOFormats.cpp) and every
// shader rely on. A uniform reaches GL only when its bytes differ from the
// cached ones, and the built-in matrices only once per stamp of the rendering
// manager, so anything that changes GL state behind this file must reset the
// caches (reSetGlProgamStatus, GL::resetStateCache). The state cache is one
// for the process and not locked: OpenGL thread only, the right context
// current.
#include "KyGLProgram.h"

#include <glad/gl.h>

#include <cstring>
#include <mutex>

#include "KyCocosMat4.h"
#include "KyOpenGLRenderingManage.h"

// All but CC_AmbientColor and CC_alpha_value are declared in SHADER_UNIFORMS, which every compiled
// shader receives. Renaming a constant means changing that block too, or lookups by the new name
// return -1.
const char* const KyGLProgram::UNIFORM_NAME_AMBIENT_COLOR = "CC_AmbientColor";
const char* const KyGLProgram::UNIFORM_NAME_P_MATRIX = "CC_PMatrix";
const char* const KyGLProgram::UNIFORM_NAME_MULTIVIEW_P_MATRIX = "CC_MultiViewPMatrix";
const char* const KyGLProgram::UNIFORM_NAME_MV_MATRIX = "CC_MVMatrix";
const char* const KyGLProgram::UNIFORM_NAME_MVP_MATRIX = "CC_MVPMatrix";
const char* const KyGLProgram::UNIFORM_NAME_MULTIVIEW_MVP_MATRIX = "CC_MultiViewMVPMatrix";
const char* const KyGLProgram::UNIFORM_NAME_NORMAL_MATRIX = "CC_NormalMatrix";
const char* const KyGLProgram::UNIFORM_NAME_TIME = "CC_Time";
const char* const KyGLProgram::UNIFORM_NAME_SIN_TIME = "CC_SinTime";
const char* const KyGLProgram::UNIFORM_NAME_COS_TIME = "CC_CosTime";
const char* const KyGLProgram::UNIFORM_NAME_RANDOM01 = "CC_Random01";
const char* const KyGLProgram::UNIFORM_NAME_SAMPLER0 = "CC_Texture0";
const char* const KyGLProgram::UNIFORM_NAME_SAMPLER1 = "CC_Texture1";
const char* const KyGLProgram::UNIFORM_NAME_SAMPLER2 = "CC_Texture2";
const char* const KyGLProgram::UNIFORM_NAME_SAMPLER3 = "CC_Texture3";
const char* const KyGLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE = "CC_alpha_value";
// Of these attribute names, the position, colour, four texture coordinate, normal and two xline
// names get fixed locations from predefinedAttributes. The blend, tangent and binormal names are
// not bound there.
const char* const KyGLProgram::ATTRIBUTE_NAME_COLOR = "a_color";
const char* const KyGLProgram::ATTRIBUTE_NAME_POSITION = "a_position";
const char* const KyGLProgram::ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
const char* const KyGLProgram::ATTRIBUTE_NAME_TEX_COORD1 = "a_texCoord1";
const char* const KyGLProgram::ATTRIBUTE_NAME_TEX_COORD2 = "a_texCoord2";
const char* const KyGLProgram::ATTRIBUTE_NAME_TEX_COORD3 = "a_texCoord3";
const char* const KyGLProgram::ATTRIBUTE_NAME_NORMAL = "a_normal";
const char* const KyGLProgram::ATTRIBUTE_NAME_BLEND_WEIGHT = "a_blendWeight";
const char* const KyGLProgram::ATTRIBUTE_NAME_BLEND_INDEX = "a_blendIndex";
const char* const KyGLProgram::ATTRIBUTE_NAME_TANGENT = "a_tangent";
const char* const KyGLProgram::ATTRIBUTE_NAME_BINORMAL = "a_binormal";
const char* const KyGLProgram::ATTRIBUTE_NAME_XLINE_DIRECTION = "a_xline_direction";
const char* const KyGLProgram::ATTRIBUTE_NAME_XLINE_VERTEX_INDEX = "a_vertex_index";

// Sent as the second source string of every shader, after the version line and before the defines,
// so shader bodies can use these uniforms without declaring them. The last line is only a marker
// comment.
const char* const KyGLProgram::SHADER_UNIFORMS = "uniform mat4 CC_PMatrix;\n"
                                                 "uniform mat4 CC_MultiViewPMatrix[4];\n"
                                                 "uniform mat4 CC_MVMatrix;\n"
                                                 "uniform mat4 CC_MVPMatrix;\n"
                                                 "uniform mat4 CC_MultiViewMVPMatrix[4];\n"
                                                 "uniform mat3 CC_NormalMatrix;\n"
                                                 "uniform vec4 CC_Time;\n"
                                                 "uniform vec4 CC_SinTime;\n"
                                                 "uniform vec4 CC_CosTime;\n"
                                                 "uniform vec4 CC_Random01;\n"
                                                 "uniform sampler2D CC_Texture0;\n"
                                                 "uniform sampler2D CC_Texture1;\n"
                                                 "uniform sampler2D CC_Texture2;\n"
                                                 "uniform sampler2D CC_Texture3;\n"
                                                 "//CC INCLUDES END\n\n";

namespace
{
// Used as the first source string when the caller gives no header. GLSL wants #version before
// anything else, which is why the header slot leads the four strings.
const char* const kVersionLine = "#version 330\n";

// One name-to-location pair that link binds before linking.
struct PredefinedAttribute
{
    const char* name;
    GLuint location;
};

// Bound before every link, so the vertex formats can rely on them.
const std::vector<PredefinedAttribute>& predefinedAttributes()
{
    // call_once fills the table a single time even if several threads arrive together. Later calls
    // return the same vector.
    static std::once_flag once;
    static std::vector<PredefinedAttribute> table;
    std::call_once(once, [] {
        table = {{KyGLProgram::ATTRIBUTE_NAME_POSITION, 0},
                 {KyGLProgram::ATTRIBUTE_NAME_COLOR, 1},
                 {KyGLProgram::ATTRIBUTE_NAME_TEX_COORD, 2},
                 {KyGLProgram::ATTRIBUTE_NAME_TEX_COORD1, 3},
                 {KyGLProgram::ATTRIBUTE_NAME_TEX_COORD2, 4},
                 {KyGLProgram::ATTRIBUTE_NAME_TEX_COORD3, 5},
                 {KyGLProgram::ATTRIBUTE_NAME_NORMAL, 6},
                 {KyGLProgram::ATTRIBUTE_NAME_XLINE_DIRECTION, 11},
                 {KyGLProgram::ATTRIBUTE_NAME_XLINE_VERTEX_INDEX, 12}};
    });
    return table;
}

// Reads a shader's or a program's info log. GL's length counts the terminating null, so the string
// is cut back to the count actually written. A zero name or an empty log gives an empty string.
std::string objectLog(GLuint object, bool isProgram)
{
    if (object == 0)
        return std::string();
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return std::string();
    std::string text(static_cast<size_t>(length), '\0');
    GLsizei written = 0;
    if (isProgram)
        glGetProgramInfoLog(object, length, &written, text.data());
    else
        glGetShaderInfoLog(object, length, &written, text.data());
    text.resize(static_cast<size_t>(written > 0 ? written : 0));
    return text;
}

// Holds the last values sent to GL through the GL namespace. -1 means unknown, so the first call
// after start or after resetStateCache always reaches GL. vertexArray starts at 0, the same value
// as no array bound.
struct StateCache
{
    GLint program = -1;
    GLint blendSource = -1;
    GLint blendDestination = -1;
    GLint activeTexture = -1;
    GLuint vertexArray = 0;
    bool projectionChanged = false;
};

StateCache g_state;
} // namespace

// -1 is GL's "not found" location, so unset slots behave like absent attributes or uniforms.
KyGLProgram::KyGLProgram()
{
    for (int i = 0; i < kSlotCount; ++i) {
        m_attributeSlots[i] = -1;
        m_uniformSlots[i] = -1;
    }
}

// Deleting through GL::deleteProgram also clears the cached current program when it is this one.
KyGLProgram::~KyGLProgram()
{
    clearShader();
    if (m_program != 0)
        GL::deleteProgram(m_program);
    ky_clearUniformsVal();
    clearHashUniforms();
}

bool KyGLProgram::initWithByteArrays(const char* vertexSource, const char* fragmentSource, const std::string& header,
                                     const std::string& defines)
{
    // glGetError also reports an error flag left by earlier GL calls, so an error pending from
    // elsewhere makes this return false.
    m_program = glCreateProgram();
    if (glGetError() != GL_NO_ERROR)
        return false;
    // Empty defines leave the block empty; see replaceDefines.
    std::string definesBlock;
    replaceDefines(defines, definesBlock);
    m_vertexShader = 0;
    m_fragmentShader = 0;
    // Both shaders are compiled before either result is checked, so both logs can be read after a
    // failure.
    const bool vertexCompiled = compileShader(m_vertexShader, GL_VERTEX_SHADER, vertexSource, header, definesBlock);
    const bool fragmentCompiled =
        compileShader(m_fragmentShader, GL_FRAGMENT_SHADER, fragmentSource, header, definesBlock);
    if (!vertexCompiled || !fragmentCompiled)
        return false;
    glAttachShader(m_program, m_vertexShader);
    if (glGetError() != GL_NO_ERROR)
        return false;
    glAttachShader(m_program, m_fragmentShader);
    // The value caches are emptied so that every uniform is sent again to the new program.
    ky_clearUniformsVal();
    clearHashUniforms();
    return glGetError() == GL_NO_ERROR;
}

// The defines-only and two-argument forms pass an empty header, which compileShader replaces with
// the default version line.
bool KyGLProgram::initWithByteArrays(const char* vertexSource, const char* fragmentSource, const std::string& defines)
{
    return initWithByteArrays(vertexSource, fragmentSource, std::string(), defines);
}

bool KyGLProgram::initWithByteArrays(const char* vertexSource, const char* fragmentSource)
{
    return initWithByteArrays(vertexSource, fragmentSource, std::string(), std::string());
}

// Turns a semicolon list into #define lines and appends them to out without clearing it. For "A;B
// 2" the list becomes "A;B 2;" and out gains a "#define A" line and a "#define B 2" line, each
// after a newline, then a final newline. Empty entries, such as the middle one in "A;;B", are
// skipped.
void KyGLProgram::replaceDefines(const std::string& defines, std::string& out)
{
    if (defines.empty())
        return;
    std::string list = defines;
    if (list.back() != ';')
        list += ';';
    size_t start = 0;
    for (size_t end = list.find(';'); end != std::string::npos; start = end + 1, end = list.find(';', start)) {
        if (end > start)
            out += "\n#define " + list.substr(start, end - start);
    }
    out += "\n";
}

// Source strings go in the fixed order header, SHADER_UNIFORMS, defines, body. A non-empty header
// replaces the version line entirely, so it must carry its own #version. A null source returns
// false and leaves shader untouched. Otherwise shader holds the new name even after a failed
// compile, so its log can be read.
bool KyGLProgram::compileShader(uint32_t& shader, uint32_t type, const char* source, const std::string& header,
                                const std::string& definesBlock)
{
    if (!source)
        return false;
    shader = glCreateShader(type);
    const GLchar* texts[] = {header.empty() ? kVersionLine : header.c_str(), SHADER_UNIFORMS, definesBlock.c_str(),
                             source};
    glShaderSource(shader, 4, texts, nullptr);
    glCompileShader(shader);
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    return status == 1;
}

void KyGLProgram::bindPredefinedVertexAttribs()
{
    for (const PredefinedAttribute& attribute : predefinedAttributes())
        glBindAttribLocation(m_program, attribute.location, attribute.name);
}

// Locations given with glBindAttribLocation take effect only at link, so they are bound first. On
// success the shaders are deleted, which GL defers while they stay attached. On failure the
// program is deleted and m_program set to 0, while the shaders are kept.
bool KyGLProgram::link()
{
    bindPredefinedVertexAttribs();
    glLinkProgram(m_program);
    GLint status = 0;
    glGetProgramiv(m_program, GL_LINK_STATUS, &status);
    if (status == 1) {
        clearShader();
        return true;
    }
    GL::deleteProgram(m_program);
    m_program = 0;
    return false;
}

// Records which built-in matrix uniforms the linked program declares; uploadBuiltins sends only
// those. Needs a linked program.
bool KyGLProgram::updateUniforms()
{
    m_builtInFlags = 0;
    if (glGetUniformLocation(m_program, UNIFORM_NAME_MVP_MATRIX) != -1)
        m_builtInFlags |= kUsesMVPMatrix;
    if (glGetUniformLocation(m_program, UNIFORM_NAME_MV_MATRIX) != -1)
        m_builtInFlags |= kUsesMVMatrix;
    if (glGetUniformLocation(m_program, UNIFORM_NAME_P_MATRIX) != -1)
        m_builtInFlags |= kUsesPMatrix;
    return glGetError() == GL_NO_ERROR;
}

// Caller pairs outside 0 to kSlotCount-1 are ignored. Slot 0 is always overwritten with the
// a_position location, so a caller entry for slot 0 has no effect.
bool KyGLProgram::ky_updateAttribLocation(const SlotNames& attributes)
{
    for (const auto& [slot, name] : attributes)
        if (slot >= 0 && slot < kSlotCount)
            m_attributeSlots[slot] = glGetAttribLocation(m_program, name.c_str());
    m_attributeSlots[0] = glGetAttribLocation(m_program, ATTRIBUTE_NAME_POSITION);
    return true;
}

// Slots 0, 2, 3 and 4 are filled last with u_color and the projection, model-view and MVP
// matrices, overwriting any caller entry there. uploadBuiltins reads slots 2 to 4, so this must
// run before it.
bool KyGLProgram::ky_updateUniformsLocation(const SlotNames& uniforms)
{
    for (const auto& [slot, name] : uniforms)
        if (slot >= 0 && slot < kSlotCount)
            m_uniformSlots[slot] = glGetUniformLocation(m_program, name.c_str());
    m_uniformSlots[0] = glGetUniformLocation(m_program, "u_color");
    m_uniformSlots[2] = glGetUniformLocation(m_program, UNIFORM_NAME_P_MATRIX);
    m_uniformSlots[3] = glGetUniformLocation(m_program, UNIFORM_NAME_MV_MATRIX);
    m_uniformSlots[4] = glGetUniformLocation(m_program, UNIFORM_NAME_MVP_MATRIX);
    return true;
}

// Goes through the state cache, so using the program that is already current issues no GL call.
void KyGLProgram::use()
{
    GL::useProgram(m_program);
}

// Out-of-range slots give -1, the same value as a name GL did not find.
int KyGLProgram::ky_getAttribLocation(int slot) const
{
    return slot >= 0 && slot < kSlotCount ? m_attributeSlots[slot] : -1;
}

int KyGLProgram::ky_getUniformLocation(int slot) const
{
    return slot >= 0 && slot < kSlotCount ? m_uniformSlots[slot] : -1;
}

int KyGLProgram::getAttribLocation(const char* name) const
{
    return glGetAttribLocation(m_program, name);
}

int KyGLProgram::getUniformLocation(const char* name) const
{
    return glGetUniformLocation(m_program, name);
}

void KyGLProgram::bindAttribLocation(const char* name, uint32_t index) const
{
    glBindAttribLocation(m_program, index, name);
}

// The cached setters send a value only when ky_updateUniformLocation reports a change. glUniform
// writes to the program currently in use, so use() must come first. Setting 0.5 twice sends it
// once.
void KyGLProgram::ky_setUniformLocationWith1f(int slot, float value)
{
    if (ky_updateUniformLocation(slot, &value, sizeof value))
        glUniform1f(m_uniformSlots[slot], value);
}

void KyGLProgram::ky_setUniformLocationWith1i(int slot, int value)
{
    if (ky_updateUniformLocation(slot, &value, sizeof value))
        glUniform1i(m_uniformSlots[slot], value);
}

// The byte count covers count vectors, so count 3 compares 24 bytes.
void KyGLProgram::ky_setUniformLocationWith2fv(int slot, const float* values, unsigned count)
{
    if (ky_updateUniformLocation(slot, values, sizeof(float) * 2 * count))
        glUniform2fv(m_uniformSlots[slot], static_cast<GLsizei>(count), values);
}

void KyGLProgram::ky_setUniformLocationWith4f(int slot, float f1, float f2, float f3, float f4)
{
    const float values[4] = {f1, f2, f3, f4};
    if (ky_updateUniformLocation(slot, values, sizeof values))
        glUniform4f(m_uniformSlots[slot], f1, f2, f3, f4);
}

void KyGLProgram::ky_setUniformLocationWith4fv(int slot, const float* values, unsigned count)
{
    if (ky_updateUniformLocation(slot, values, sizeof(float) * 4 * count))
        glUniform4fv(m_uniformSlots[slot], static_cast<GLsizei>(count), values);
}

void KyGLProgram::ky_setUniformLocationWithMatrix3fv(int slot, const float* values, unsigned count)
{
    if (ky_updateUniformLocation(slot, values, sizeof(float) * 9 * count))
        glUniformMatrix3fv(m_uniformSlots[slot], static_cast<GLsizei>(count), GL_FALSE, values);
}

void KyGLProgram::ky_setUniformLocationWithMatrix4fv(int slot, const float* values, unsigned count)
{
    if (ky_updateUniformLocation(slot, values, sizeof(float) * 16 * count))
        glUniformMatrix4fv(m_uniformSlots[slot], static_cast<GLsizei>(count), GL_FALSE, values);
}

// Sends without touching the slot cache, so a later cached setter still compares against the last
// value it sent itself.
void KyGLProgram::ky_setUniformLocationWithMatrix4fv_Not_Canch(int slot, const float* values, unsigned count)
{
    if (slot >= 0 && slot < kSlotCount)
        glUniformMatrix4fv(m_uniformSlots[slot], static_cast<GLsizei>(count), GL_FALSE, values);
}

// Returns true when GL must be updated. A buffer at least size bytes long is reused: only the
// first size bytes are compared and copied, and the larger size is kept. Otherwise a new buffer of
// size bytes replaces it. Size 0 still allocates one byte, so bytes is non-null. Example: with 64
// bytes cached, a 16-byte update touches bytes 0 to 15 and size stays 64.
bool KyGLProgram::updateCachedValue(CachedValue& cached, const void* data, size_t size)
{
    if (cached.bytes && cached.size >= size) {
        if (std::memcmp(cached.bytes.get(), data, size) == 0)
            return false;
        std::memcpy(cached.bytes.get(), data, size);
        return true;
    }
    cached.bytes.reset(new unsigned char[size > 0 ? size : 1]);
    std::memcpy(cached.bytes.get(), data, size);
    cached.size = size;
    return true;
}

// Out-of-range slots report no change, so their setters make no GL call.
bool KyGLProgram::ky_updateUniformLocation(int slot, const void* data, size_t size)
{
    if (slot < 0 || slot >= kSlotCount)
        return false;
    return updateCachedValue(m_slotValues[slot], data, size);
}

// Uses the location-keyed cache, which clearHashUniforms empties. Negative locations report no
// change.
bool KyGLProgram::updateUniformLocation(int location, const void* data, size_t size)
{
    if (location < 0)
        return false;
    return updateCachedValue(m_locationValues[location], data, size);
}

size_t KyGLProgram::cachedUniformBytes(int slot) const
{
    return slot >= 0 && slot < kSlotCount ? m_slotValues[slot].size : 0;
}

// Each built-in matrix keeps the manager stamp it was last sent with and is skipped while that
// stamp is unchanged. With modelView, the MVP is the projection times modelView; without it, the
// manager's combined matrix. A different modelView under the same stamp is not sent. When the MVP
// or the projection is already current, the function returns at that point without looking at the
// later matrices.
void KyGLProgram::uploadBuiltins(KyOpenGLRenderingManage* manager, const ky_cocos2d::Mat4* modelView)
{
    const uint32_t stamp = manager->getDirty();
    if (m_builtInFlags & kUsesMVPMatrix) {
        if (m_mvpStamp == stamp)
            return;
        m_mvpStamp = stamp;
        if (modelView) {
            const ky_cocos2d::Mat4 mvp = manager->getMatrix(KyOpenGLRenderingManage::MATRIX_STACK_PROJECTION) * *modelView;
            glUniformMatrix4fv(m_uniformSlots[4], 1, GL_FALSE, mvp.m);
        } else {
            glUniformMatrix4fv(m_uniformSlots[4], 1, GL_FALSE,
                               manager->getMatrix(KyOpenGLRenderingManage::MATRIX_STACK_COMBINED).m);
        }
    }
    if (m_builtInFlags & kUsesPMatrix) {
        if (m_pStamp == stamp)
            return;
        m_pStamp = stamp;
        glUniformMatrix4fv(m_uniformSlots[2], 1, GL_FALSE,
                           manager->getMatrix(KyOpenGLRenderingManage::MATRIX_STACK_PROJECTION).m);
    }
    if ((m_builtInFlags & kUsesMVMatrix) && m_mvStamp != stamp) {
        m_mvStamp = stamp;
        glUniformMatrix4fv(m_uniformSlots[3], 1, GL_FALSE,
                           modelView ? modelView->m
                                     : manager->getMatrix(KyOpenGLRenderingManage::MATRIX_STACK_MODELVIEW).m);
    }
}

void KyGLProgram::ky_setUniformsForBuiltins(KyOpenGLRenderingManage* manager)
{
    uploadBuiltins(manager, nullptr);
}

void KyGLProgram::ky_setUniformsForBuiltins(KyOpenGLRenderingManage* manager, const ky_cocos2d::Mat4& modelView)
{
    uploadBuiltins(manager, &modelView);
}

// Zeroing the stamps makes the next uploadBuiltins resend every matrix the program uses, unless
// getDirty returns 0.
void KyGLProgram::reSetGlProgamStatus()
{
    m_mvpStamp = 0;
    m_pStamp = 0;
    m_mvStamp = 0;
}

std::string KyGLProgram::getVertexShaderLog() const
{
    return objectLog(m_vertexShader, false);
}

std::string KyGLProgram::getFragmentShaderLog() const
{
    return objectLog(m_fragmentShader, false);
}

std::string KyGLProgram::getProgramLog() const
{
    return objectLog(m_program, true);
}

// The names are zeroed so later deletes and the log getters do not reach deleted shaders.
void KyGLProgram::clearShader()
{
    if (m_vertexShader)
        glDeleteShader(m_vertexShader);
    if (m_fragmentShader)
        glDeleteShader(m_fragmentShader);
    m_vertexShader = 0;
    m_fragmentShader = 0;
}

// Empties the slot-keyed cache so every slot setter sends its next value.
void KyGLProgram::ky_clearUniformsVal()
{
    for (CachedValue& value : m_slotValues) {
        value.bytes.reset();
        value.size = 0;
    }
}

void KyGLProgram::clearHashUniforms()
{
    m_locationValues.clear();
}

// Forgets the program and shader names without deleting them in GL and empties both value caches,
// so initWithByteArrays can build again on this object.
void KyGLProgram::reset()
{
    m_program = 0;
    m_vertexShader = 0;
    m_fragmentShader = 0;
    ky_clearUniformsVal();
    clearHashUniforms();
}

namespace GL
{
void useProgram(uint32_t program)
{
    // The cast lets the -1 "unknown" state never match a real name, so the first call always
    // reaches glUseProgram.
    if (static_cast<GLint>(program) == g_state.program)
        return;
    g_state.program = static_cast<GLint>(program);
    glUseProgram(program);
}

// Clearing the cached program means a later program given the same name is still bound by
// useProgram.
void deleteProgram(uint32_t program)
{
    if (static_cast<GLint>(program) == g_state.program)
        g_state.program = -1;
    glDeleteProgram(program);
}

// unit goes to glActiveTexture unchanged, so callers pass GL_TEXTURE0 plus i, not i.
void activeTexture(uint32_t unit)
{
    if (static_cast<GLint>(unit) == g_state.activeTexture)
        return;
    g_state.activeTexture = static_cast<GLint>(unit);
    glActiveTexture(unit);
}

namespace
{
// GL_ONE with GL_ZERO leaves the source colour unchanged, the same result as no blending, so
// blending is switched off instead.
void applyBlend(GLint source, GLint destination)
{
    if (source == GL_ONE && destination == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(static_cast<GLenum>(source), static_cast<GLenum>(destination));
    }
}
} // namespace

// The pair is cached exactly as given, so repeating the same pair does nothing.
void blendFunc(uint32_t sfactor, uint32_t dfactor)
{
    const GLint source = static_cast<GLint>(sfactor);
    const GLint destination = static_cast<GLint>(dfactor);
    if (source == g_state.blendSource && destination == g_state.blendDestination)
        return;
    g_state.blendSource = source;
    g_state.blendDestination = destination;
    applyBlend(source, destination);
}

void blendResetToCache()
{
    glBlendEquation(GL_FUNC_ADD);
    // An unset pair names no factors; sending it would only raise a GL error.
    if (g_state.blendSource != -1)
        applyBlend(g_state.blendSource, g_state.blendDestination);
}

void kyBindVAO(uint32_t vao)
{
    if (vao == g_state.vertexArray)
        return;
    g_state.vertexArray = vao;
    glBindVertexArray(vao);
}

// Unbinds through the cache first so g_state never keeps a deleted name. Otherwise a new array
// given the same name would be skipped by kyBindVAO. The name is zeroed, so a second call does
// nothing.
void deleteVertexArray(uint32_t& name)
{
    if (!name)
        return;
    kyBindVAO(0);
    glDeleteVertexArrays(1, &name);
    name = 0;
}

// Zero names are skipped and the name is reset to 0, so a second call does nothing.
void deleteBuffer(uint32_t& name)
{
    if (!name)
        return;
    glDeleteBuffers(1, &name);
    name = 0;
}

// Only sets the flag; resetStateCache leaves it as it is.
void setProjectionMatrixDirty()
{
    g_state.projectionChanged = true;
}

bool isProjectionMatrixDirty()
{
    return g_state.projectionChanged;
}

// Puts every cached value back to unknown, so the next call of each setter reaches GL. The
// projection flag is kept.
void resetStateCache()
{
    g_state.program = -1;
    g_state.blendSource = -1;
    g_state.blendDestination = -1;
    g_state.activeTexture = -1;
    g_state.vertexArray = 0;
}
} // namespace GL

// Line smoothing stays on for the object's lifetime, so a scope-bound instance limits it to that
// scope.
KyDrawGlSmooth::KyDrawGlSmooth()
{
    glEnable(GL_LINE_SMOOTH);
}

KyDrawGlSmooth::~KyDrawGlSmooth()
{
    glDisable(GL_LINE_SMOOTH);
}
