/*
 * Builds, owns and hands out the renderer's fixed set of shader programs, each chosen by an index
 * into a table of vertex and fragment sources. init loads them once and remembers the outcome.
 * Each program is compiled and linked by KyGLProgram, then given its attribute and uniform slots
 * from the name lists held here. The cache is reached through the current rendering manager, and
 * reload rebuilds the existing programs in place.
 */
#include "KyGLProgramCache.h"

#include <glad/gl.h>

#include "KyOpenGLRenderingManage.h"
#include "KyShaderSources.h"

namespace
{
const char* const kVersionHeader = "#version 330\n";
const char* const kStippleDefine = "KY_STIPPLE";
constexpr int kPlainProgram = 6;

struct ProgramSources
{
    const char* vertex;
    const char* fragment;
};

ProgramSources sourcesOf(int index)
{
    using namespace ky_cocos2d;
    // Indices 8 and 9 share their sources; index 9 differs only by the KY_STIPPLE define added in
    // loadDefaultGLProgram.
    static const ProgramSources table[KyGLProgramCache::kProgramCount] = {
        {ccPosition_uColor_vert_Stipple, ccPosition_uColor_frag_Stipple},
        {ccPosition_instance_uColor_Stipple_vert, ccPosition_instance_uColor_Stipple_frag},
        {ccPosition_instance_uColor_vert, ccPosition_instance_uColor_frag},
        {ccPosition_uColor_vert_Stipple_Fill, ccPosition_uColor_frag_Stipple_Fill},
        {ccPosition_instance_uColor_Stipple_vert_Fill, ccPosition_instance_uColor_Stipple_frag_Fill},
        {ccPositionTexture_uColor_vert, ccPositionTexture_uColor_frag},
        {ccPosition_uColor_vert, ccPosition_uColor_frag},
        {ccPositionTexture_uColorInstance_vert, ccPositionTexture_uColorInstance_frag},
        {ccPosition_uColor_vert_lineweight, ccPosition_uColor_frag_lineweight},
        {ccPosition_uColor_vert_lineweight, ccPosition_uColor_frag_lineweight},
        {ccPosition_xLine_uColor_vert, ccPosition_xLine_uColor_frag},
        {ccPosition_xLine_Stipple_uColor_vert, ccPosition_xLine_Stipple_uColor_frag},
    };
    return table[index];
}
} // namespace

// These are the slot-to-name lists that lookUpSlots sends to every program. Attribute slots start
// at 1 because slot 0 is always a_position. Uniform slots avoid 0, 2, 3 and 4, which
// ky_updateUniformsLocation fills with fixed names.
KyGLProgramCache::KyGLProgramCache()
    : m_attributes{{5, "uv"},
                   {6, "instanceStart"},
                   {7, "instanceEnd"},
                   {1, "a_blkrefcolor"},
                   {2, "a_topLayerColor"},
                   {3, "a_insmat"},
                   {4, "a_draworder"}},
      m_uniforms{{1, "u_colorType"}, {5, "linewidth"}, {6, "resolution"}, {7, "u_xline_len"}}
{
}

KyGLProgramCache::~KyGLProgramCache()
{
    for (KyGLProgram*& program : m_programs) {
        delete program;
        program = nullptr;
    }
}

// Returns null when no rendering manager is current.
KyGLProgramCache* KyGLProgramCache::getInstance()
{
    KyOpenGLRenderingManage* manager = KyOpenGLRenderingManage::getCurrent();
    return manager ? manager->getProgramCache() : nullptr;
}

bool KyGLProgramCache::init()
{
    // m_loadState is -1 until the first call and then 1 or 0, so a failed load is not retried and
    // later calls return the same answer.
    if (m_loadState == -1)
        m_loadState = loadDefaultGLPrograms() ? 1 : 0;
    return m_loadState == 1;
}

void KyGLProgramCache::lookUpSlots(KyGLProgram* program) const
{
    program->ky_updateAttribLocation(m_attributes);
    program->ky_updateUniformsLocation(m_uniforms);
}

bool KyGLProgramCache::loadPlainProgram(KyGLProgram* program)
{
    const ProgramSources sources = sourcesOf(kPlainProgram);
    // Success is judged only by glGetError after the steps, not by their return values.
    program->initWithByteArrays(sources.vertex, sources.fragment);
    program->link();
    program->updateUniforms();
    return glGetError() == GL_NO_ERROR;
}

// The plain program is loaded first. On a failure the remaining indices are skipped and false is
// returned. Programs already stored stay in m_programs and are freed by the destructor.
bool KyGLProgramCache::loadDefaultGLPrograms()
{
    auto* plain = new KyGLProgram();
    if (!loadPlainProgram(plain)) {
        delete plain;
        return false;
    }
    m_programs[kPlainProgram] = plain;
    lookUpSlots(plain);

    for (int index : {0, 3, 2, 1, 4, 5, 7, 8, 9, 10, 11}) {
        auto* program = new KyGLProgram();
        if (!loadDefaultGLProgram(program, index)) {
            delete program;
            return false;
        }
        m_programs[index] = program;
        lookUpSlots(program);
    }
    return true;
}

bool KyGLProgramCache::loadDefaultGLProgram(KyGLProgram* program, int index)
{
    if (!program || index < 0 || index >= kProgramCount)
        return false;
    const ProgramSources sources = sourcesOf(index);
    // Index 9 gets KY_STIPPLE through the defines overload. The last branch passes a header equal
    // to the default version line, so its result matches the two-argument form.
    if (index == 6 || index == 8)
        program->initWithByteArrays(sources.vertex, sources.fragment);
    else if (index == 9)
        program->initWithByteArrays(sources.vertex, sources.fragment, kStippleDefine);
    else
        program->initWithByteArrays(sources.vertex, sources.fragment, kVersionHeader, "");
    program->link();
    program->updateUniforms();
    return glGetError() == GL_NO_ERROR;
}

// Only indices that already hold a program are rebuilt. reset drops the old names without deleting
// them, and load failures are ignored.
void KyGLProgramCache::reloadDefaultGLPrograms()
{
    for (int index = 0; index < kProgramCount; ++index) {
        KyGLProgram* program = m_programs[index];
        if (!program)
            continue;
        program->reset();
        if (index == kPlainProgram)
            loadPlainProgram(program);
        else
            loadDefaultGLProgram(program, index);
        lookUpSlots(program);
    }
}

void KyGLProgramCache::reSetGlProgamStatus()
{
    for (KyGLProgram* program : m_programs)
        if (program)
            program->reSetGlProgamStatus();
}

KyGLProgram* KyGLProgramCache::getGLProgram(int index) const
{
    return index >= 0 && index < kSlotCount ? m_programs[index] : nullptr;
}
