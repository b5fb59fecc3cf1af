#pragma once

#include "KyExport.h"
#include "KyGLProgram.h"

// The twelve default shader programs of one view, built from the sources of
// KyShaderSources.h in the view's context and handed out by index (slot 12
// stays empty):
//  0 one-colour lines with the dash pattern    6 plain one-colour geometry
//  1 instanced dashed lines                    7 instanced textured geometry
//  2 instanced geometry                        8 wide lines with round ends
//  3 one-colour fills under the checkerboard   9 wide lines under the checkerboard
//  4 instanced fills under the checkerboard   10 construction lines and rays
//  5 textured geometry, alpha of u_color      11 dashed construction lines and rays
// Extra attribute slots: 0 a_position, 1 a_blkrefcolor, 2 a_topLayerColor,
// 3 a_insmat, 4 a_draworder, 5 uv, 6 instanceStart, 7 instanceEnd. Extra
// uniform slots: 0 u_color, 1 u_colorType, 2 CC_PMatrix, 3 CC_MVMatrix,
// 4 CC_MVPMatrix, 5 linewidth, 6 resolution, 7 u_xline_len.
// thread: OpenGL thread only, with the view's context current.
class KYCAD_API KyGLProgramCache
{
public:
    static constexpr int kProgramCount = 12;
    static constexpr int kSlotCount = 13;

    KyGLProgramCache();
    // Deletes the programs in slot order.
    virtual ~KyGLProgramCache();
    KyGLProgramCache(const KyGLProgramCache&) = delete;
    KyGLProgramCache& operator=(const KyGLProgramCache&) = delete;

    // The cache of the current rendering manager; null when none is current.
    static KyGLProgramCache* getInstance();

    // Builds the programs the first time; later calls answer the stored
    // result without touching GL (a failed build is not retried).
    bool init();
    // Builds all twelve; false at the first program that leaves a GL error,
    // keeping the ones built before.
    bool loadDefaultGLPrograms();
    // Builds `program` from the sources of `index`; true with no GL error pending.
    bool loadDefaultGLProgram(KyGLProgram* program, int index);
    // After the context was recreated: forgets every program's GL names and
    // builds each again from its sources. Results are not checked.
    void reloadDefaultGLPrograms();
    // Clears the matrix stamps of every program.
    void reSetGlProgamStatus();
    // The program in `index` (0 to 12); null for an empty or unknown slot.
    KyGLProgram* getGLProgram(int index) const;
    // -1 not loaded yet, 0 loading failed, 1 loaded.
    int loadState() const { return m_loadState; }

private:
    bool loadPlainProgram(KyGLProgram* program);
    void lookUpSlots(KyGLProgram* program) const;

    KyGLProgram* m_programs[kSlotCount] = {};
    int m_loadState = -1;
    KyGLProgram::SlotNames m_attributes;
    KyGLProgram::SlotNames m_uniforms;
};
