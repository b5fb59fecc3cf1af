#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "KyExport.h"

class KyOpenGLRenderingManage;
namespace ky_cocos2d
{
class Mat4;
}

// One linked GLSL program of the renderer. Each shader is compiled behind a
// version line, the shared uniform header (the CC_ matrices, times and
// samplers) and a block of #define lines; fixed attribute locations are bound
// before linking. After linking, eight extra attributes and eight extra
// uniforms are looked up into small numbered slots, so the draws address
// them by number. Uniform values are cached byte for byte, by slot and by
// location, and only a changed value reaches GL; the three built-in matrices
// are uploaded at most once per stamp of the current rendering manager.
// Slots: attribute 0 is "a_position"; uniform 0 "u_color", 2 "CC_PMatrix",
// 3 "CC_MVMatrix", 4 "CC_MVPMatrix"; the rest come from the lists handed to
// ky_updateAttribLocation and ky_updateUniformsLocation. A slot of 8 or more
// is refused everywhere.
// thread: OpenGL thread only, with the context the program was made in current.
class KYCAD_API KyGLProgram
{
public:
    static constexpr int kSlotCount = 8;
    // Bits of builtInFlags: which built-in matrices the linked program uses.
    static constexpr uint32_t kUsesMVPMatrix = 0x04;
    static constexpr uint32_t kUsesMVMatrix = 0x10;
    static constexpr uint32_t kUsesPMatrix = 0x20;

    static const char* const UNIFORM_NAME_AMBIENT_COLOR;
    static const char* const UNIFORM_NAME_P_MATRIX;
    static const char* const UNIFORM_NAME_MULTIVIEW_P_MATRIX;
    static const char* const UNIFORM_NAME_MV_MATRIX;
    static const char* const UNIFORM_NAME_MVP_MATRIX;
    static const char* const UNIFORM_NAME_MULTIVIEW_MVP_MATRIX;
    static const char* const UNIFORM_NAME_NORMAL_MATRIX;
    static const char* const UNIFORM_NAME_TIME;
    static const char* const UNIFORM_NAME_SIN_TIME;
    static const char* const UNIFORM_NAME_COS_TIME;
    static const char* const UNIFORM_NAME_RANDOM01;
    static const char* const UNIFORM_NAME_SAMPLER0;
    static const char* const UNIFORM_NAME_SAMPLER1;
    static const char* const UNIFORM_NAME_SAMPLER2;
    static const char* const UNIFORM_NAME_SAMPLER3;
    static const char* const UNIFORM_NAME_ALPHA_TEST_VALUE;
    static const char* const ATTRIBUTE_NAME_COLOR;
    static const char* const ATTRIBUTE_NAME_POSITION;
    static const char* const ATTRIBUTE_NAME_TEX_COORD;
    static const char* const ATTRIBUTE_NAME_TEX_COORD1;
    static const char* const ATTRIBUTE_NAME_TEX_COORD2;
    static const char* const ATTRIBUTE_NAME_TEX_COORD3;
    static const char* const ATTRIBUTE_NAME_NORMAL;
    static const char* const ATTRIBUTE_NAME_BLEND_WEIGHT;
    static const char* const ATTRIBUTE_NAME_BLEND_INDEX;
    static const char* const ATTRIBUTE_NAME_TANGENT;
    static const char* const ATTRIBUTE_NAME_BINORMAL;
    static const char* const ATTRIBUTE_NAME_XLINE_DIRECTION;
    static const char* const ATTRIBUTE_NAME_XLINE_VERTEX_INDEX;

    // The text put after the version line of every shader: one uniform
    // declaration a line, then "//CC INCLUDES END" and two line breaks.
    static const char* const SHADER_UNIFORMS;

    // (slot, name) pairs for the two look-ups after linking.
    using SlotNames = std::vector<std::pair<int, std::string>>;

    KyGLProgram();
    // Deletes the shaders and the program that exist.
    virtual ~KyGLProgram();
    KyGLProgram(const KyGLProgram&) = delete;
    KyGLProgram& operator=(const KyGLProgram&) = delete;

    // Creates the program and compiles both sources behind `header` ("" means
    // "#version 330\n") and the block made of `defines` ("A;B"). True when
    // both compiled and both are attached with no GL error pending; a failed
    // compile attaches nothing.
    bool initWithByteArrays(const char* vertexSource, const char* fragmentSource, const std::string& header,
                            const std::string& defines);
    bool initWithByteArrays(const char* vertexSource, const char* fragmentSource, const std::string& defines);
    bool initWithByteArrays(const char* vertexSource, const char* fragmentSource);

    // "A;;B" becomes "\n#define A\n#define B\n"; "" stays "".
    static void replaceDefines(const std::string& defines, std::string& out);

    // Binds the predefined attribute locations and links. On success the
    // shader objects are deleted; on failure the program is deleted and its
    // name becomes 0 (the shaders are kept). True when linked.
    bool link();
    // Notes which built-in matrices the program uses; true with no GL error
    // pending.
    bool updateUniforms();
    // Looks the attributes and uniforms of the lists up into their slots,
    // then the fixed ones. Always true.
    bool ky_updateAttribLocation(const SlotNames& attributes);
    bool ky_updateUniformsLocation(const SlotNames& uniforms);

    // Makes the program current through the GL state cache.
    void use();
    uint32_t getProgram() const { return m_program; }
    uint32_t builtInFlags() const { return m_builtInFlags; }
    // The slot's location; -1 for a slot of 8 or more or a name the program
    // does not use.
    int ky_getAttribLocation(int slot) const;
    int ky_getUniformLocation(int slot) const;
    int getAttribLocation(const char* name) const;
    int getUniformLocation(const char* name) const;
    void bindAttribLocation(const char* name, uint32_t index) const;

    // Uniform setters by slot: the value reaches GL only when it differs from
    // the last one cached for the slot.
    void ky_setUniformLocationWith1f(int slot, float value);
    void ky_setUniformLocationWith1i(int slot, int value);
    void ky_setUniformLocationWith2fv(int slot, const float* values, unsigned count);
    void ky_setUniformLocationWith4f(int slot, float f1, float f2, float f3, float f4);
    void ky_setUniformLocationWith4fv(int slot, const float* values, unsigned count);
    void ky_setUniformLocationWithMatrix3fv(int slot, const float* values, unsigned count);
    void ky_setUniformLocationWithMatrix4fv(int slot, const float* values, unsigned count);
    // Sends the matrices to the slot's location, bypassing the cache.
    void ky_setUniformLocationWithMatrix4fv_Not_Canch(int slot, const float* values, unsigned count);

    // Caches `size` bytes of `data` for the slot; true when they differ from
    // the cached ones (and must be sent). False for a slot of 8 or more.
    bool ky_updateUniformLocation(int slot, const void* data, size_t size);
    // The same, keyed by GL location; false for a negative location.
    bool updateUniformLocation(int location, const void* data, size_t size);
    // Bytes cached for the slot; 0 when none or for a slot of 8 or more.
    size_t cachedUniformBytes(int slot) const;

    // Uploads the built-in matrices of `manager` whose stamps are behind the
    // manager's (see the class comment). The second form uses `modelView`
    // in place of the manager's model-view top.
    void ky_setUniformsForBuiltins(KyOpenGLRenderingManage* manager);
    void ky_setUniformsForBuiltins(KyOpenGLRenderingManage* manager, const ky_cocos2d::Mat4& modelView);
    // Forgets when the matrices were uploaded, so the next call uploads them.
    void reSetGlProgamStatus();

    std::string getVertexShaderLog() const;
    std::string getFragmentShaderLog() const;
    std::string getProgramLog() const;

    void clearShader();
    void ky_clearUniformsVal();
    void clearHashUniforms();
    // Forgets the GL names without deleting them (their context is gone) and
    // empties the value caches; flags, stamps and slots are kept.
    void reset();

private:
    struct CachedValue
    {
        std::unique_ptr<unsigned char[]> bytes;
        size_t size = 0;
    };
    static bool updateCachedValue(CachedValue& cached, const void* data, size_t size);
    bool compileShader(uint32_t& shader, uint32_t type, const char* source, const std::string& header,
                       const std::string& definesBlock);
    void bindPredefinedVertexAttribs();
    void uploadBuiltins(KyOpenGLRenderingManage* manager, const ky_cocos2d::Mat4* modelView);

    int m_attributeSlots[kSlotCount];
    int m_uniformSlots[kSlotCount];
    CachedValue m_slotValues[kSlotCount];
    uint32_t m_program = 0;
    uint32_t m_vertexShader = 0;
    uint32_t m_fragmentShader = 0;
    uint32_t m_builtInFlags = 0;
    uint32_t m_mvpStamp = 0;
    uint32_t m_pStamp = 0;
    uint32_t m_mvStamp = 0;
    std::unordered_map<int, CachedValue> m_locationValues;
};

// The process-wide cache of GL state that the renderer changes often. Each
// view has its own context, so a paint starts with resetStateCache.
// thread: OpenGL thread only; no lock.
namespace GL
{
// glUseProgram unless `program` is the cached one.
KYCAD_API void useProgram(uint32_t program);
// Deletes the program; the cache forgets it when it was the current one.
KYCAD_API void deleteProgram(uint32_t program);
// glActiveTexture unless `unit` is the cached unit.
KYCAD_API void activeTexture(uint32_t unit);
// Sets the blend factors unless they are the cached pair; (GL_ONE, GL_ZERO)
// disables blending instead.
KYCAD_API void blendFunc(uint32_t sfactor, uint32_t dfactor);
// Blend equation GL_FUNC_ADD and the cached pair, applied unconditionally.
KYCAD_API void blendResetToCache();
// glBindVertexArray unless `vao` is the cached one.
KYCAD_API void kyBindVAO(uint32_t vao);
// Deletes the vertex array `name` (nothing for 0) and sets it to 0; the cached
// vertex array goes back to 0 first, so the cache never holds a name GL may
// hand out again. The context that owns the name must be current.
KYCAD_API void deleteVertexArray(uint32_t& name);
// Deletes the buffer `name` (nothing for 0) and sets it to 0.
KYCAD_API void deleteBuffer(uint32_t& name);
KYCAD_API void setProjectionMatrixDirty();
// Whether setProjectionMatrixDirty has been called.
KYCAD_API bool isProjectionMatrixDirty();
// Forgets the program, blend pair and texture unit; the vertex array is 0.
KYCAD_API void resetStateCache();
} // namespace GL

// Line smoothing while it lives. thread: OpenGL thread only.
class KYCAD_API KyDrawGlSmooth
{
public:
    KyDrawGlSmooth();
    virtual ~KyDrawGlSmooth();
    KyDrawGlSmooth(const KyDrawGlSmooth&) = delete;
    KyDrawGlSmooth& operator=(const KyDrawGlSmooth&) = delete;
};
