#pragma once

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "KyCocosMat4.h"
#include "KyExport.h"
#include "SpaceData.h"

class KyClipPoints;
class KyDrawTextureManager;
class KyGLProgramCache;
class KyViewBase;
class KyViewData;
namespace KyVBO
{
class KyGLVBOMemPoolBase;
struct stuDrawParam;
} // namespace KyVBO

// The rendering manager of one view: its model-view and projection matrix
// stacks with their cached product, its twelve default shader programs
// (KyGLProgramCache), the view's texture manager, the view's size in pixels
// as the wide lines' resolution, and the uniform stamp by which programs
// upload matrices at most once per change. A process-wide pointer names the
// current manager; KyGLProgramCache::getInstance reads it.
//
// A frame builds no draw lists: setDrawData writes the frame stamp into the
// draw, point and stroke-line stamps of the pools that hold visible units,
// and draw walks every pool of the store drawing those whose stamps match,
// pass by pass. Units under a clip boundary go instead into per-boundary sets
// of pools (the three clip maps, owned here until clearDrawData) and are
// drawn through the boundary's stencil.
// thread: OpenGL thread only; the current-manager pointer is unguarded.
class KYCAD_API KyOpenGLRenderingManage
{
public:
    enum MATRIX_STACK_TYPE : int
    {
        MATRIX_STACK_MODELVIEW = 0,
        MATRIX_STACK_PROJECTION = 1,
        // getMatrix only: projection top times model-view top.
        MATRIX_STACK_COMBINED = 2
    };
    // Above this the uniform stamp starts again at 1.
    static constexpr uint32_t kMaxDirtyStamp = 0x7fffffd0;
    // Above this the frame stamp starts again at 1 and the pools' stamps at 0.
    static constexpr uint16_t kMaxDrawStamp = 65530;
    // Beyond this many units in one frame, units flagged with bit 21 may be
    // drawn as points.
    static constexpr uint32_t kCrowdedUnitCount = 10000;
    // Above this many bytes of pool memory the pools keep no vertex buffer
    // (each draw makes one) and their stroke-line index lists are not
    // rebuilt; their point lists always are.
    static constexpr uint32_t kMaxMemoryForExtraLists = 0xa000000;
    // Elements a frame hands to GL between two flushes. A renderer that bins
    // the primitives of a frame in memory before it rasterises them (software
    // GL) then holds one such batch instead of tens of megabytes of a large
    // frame; for a hardware driver a flush this rare costs nothing.
    static constexpr uint32_t kElementsPerFlush = 0x10000;

    // The pools drawn under one clip boundary, and a map of such sets.
    using PoolSet = std::unordered_set<KyVBO::KyGLVBOMemPoolBase*>;
    using ClipPoolMap = std::unordered_map<KyClipPoints*, PoolSet*>;

    // The identity on both stacks, no programs, the view's texture manager,
    // resolution (1000, 1000), stamps 1; becomes the current manager.
    explicit KyOpenGLRenderingManage(KyViewBase* view);
    // unInit, then no manager is current, whichever one was.
    virtual ~KyOpenGLRenderingManage();
    KyOpenGLRenderingManage(const KyOpenGLRenderingManage&) = delete;
    KyOpenGLRenderingManage& operator=(const KyOpenGLRenderingManage&) = delete;

    // The current manager; null when none. lifetime: until it is destroyed.
    static KyOpenGLRenderingManage* getCurrent();
    static void setCurrent(KyOpenGLRenderingManage* manager);

    // Identity on both stacks and the default programs built (the view's
    // context must be current). The size is not used. False when a program
    // did not build.
    bool init(int width, int height);
    // Deletes the programs (the context must be current).
    void unInit();

    // Pushes `m` (or top times `m`) on the stack of `type`; pops its top. A
    // type other than 0 and 1 changes no stack. The identity at the bottom is
    // never popped.
    void pushMatrix(int type, const ky_cocos2d::Mat4& m);
    void pushMultiplyMatrix(int type, const ky_cocos2d::Mat4& m);
    void popMatrix(int type);
    // 1: projection top; 2: projection top times model-view top; other:
    // model-view top. lifetime: until the stacks next change.
    const ky_cocos2d::Mat4& getMatrix(int type);

    // Advances the uniform stamp; above kMaxDirtyStamp every program's
    // matrix stamps are cleared and the stamp becomes 1.
    void addDirty();
    uint32_t getDirty() const { return m_dirty; }
    // Places the uniform stamp, for tests of its wrap.
    void placeDirtyStamp(uint32_t stamp) { m_dirty = stamp; }

    void setRsolutionXY(double x, double y);
    // The two floats (x, y). lifetime: the manager's.
    const float* getRsolutionXY() const { return m_resolution; }

    // The GL texture registered under `handle` in the view's texture manager;
    // 0 without one.
    uint32_t getTextureId(uint32_t handle) const;

    KyViewBase* getView() const { return m_view; }
    // Null before init. lifetime: until unInit.
    KyGLProgramCache* getProgramCache() const { return m_programCache; }

    // ---- frames ----

    // The frame stamp written into the pools.
    uint16_t getDraw() const { return m_drawStamp; }
    // Advances the frame stamp; above kMaxDrawStamp the stamps of every pool
    // of `store` (may be null) go back to 0 and the frame stamp becomes 1.
    void addDraw(SpaceData* store);
    // Places the frame stamp, for tests of its wrap.
    void placeDrawStamp(uint16_t stamp) { m_drawStamp = stamp; }
    // Deletes every set of the three clip maps and empties the maps.
    void clearDrawData();
    // Marks what this frame draws: the chain (through pNext) of every element
    // of `units`, then `chainA` and `chainB` (either may be null). Units of
    // kind 0x29 stamp their pools, or enter their clip boundary's sets; units
    // smaller than `smallSize` are drawn as points, however many; beyond
    // kCrowdedUnitCount units, those flagged 0x200000 and no larger than
    // `crowdSize` are drawn as points too. No unit is left out: a pool is
    // drawn whole, so leaving a unit out would save no drawing and only lose
    // it when its pool holds nothing else to draw. Stroked triangle objects draw their
    // outline (stroke-line stamp) and their fill by their stroke width against
    // `strokeMin` and `strokeMax`. The clip boundaries' set pointers must
    // have been cleared since the last clearDrawData.
    void setDrawData(const std::vector<SpaceData::stuGraphUnit*>& units, SpaceData::stuGraphUnit* chainA,
                     SpaceData::stuGraphUnit* chainB, uint32_t smallSize, uint32_t crowdSize, int strokeMin,
                     int strokeMax);
    // Pools drawn normally, as points, and as stroke lines under each clip
    // boundary. lifetime: until clearDrawData.
    ClipPoolMap& getClipDrawData() { return m_clipDraw; }
    ClipPoolMap& getClipDrawMinPointData() { return m_clipPoints; }
    ClipPoolMap& getClipDrawStokeLineData() { return m_clipStrokeLines; }
    // Appends the pools of `pools` to `out` by format code, ascending; equal
    // codes keep the set's order.
    static void sortTypeDrawData(const PoolSet& pools, std::vector<KyVBO::KyGLVBOMemPoolBase*>& out);
    // Draws the frame marked in the pools of `store` (may be null) and the
    // clip maps, pass by pass: opaque, points, translucent, clipped, stroke
    // lines, clipped stroke lines, then the view's instances, flushing GL
    // every kElementsPerFlush elements. `colourType` is the view's background
    // mode. The program cache must exist. True.
    bool draw(KyViewData* viewData, int colourType, SpaceData* store);
    // Counts the elements (indices times instances) of a draw just issued;
    // flushes GL once kElementsPerFlush have been drawn since the last flush
    // or the frame's start. The pools' and wide lines' draws call it.
    void noteElementsDrawn(uint64_t elements);
    // Elements drawn since then, below kElementsPerFlush.
    uint64_t unflushedElements() const { return m_unflushedElements; }
    // Draws the clip draw map, then the clip point map, each set under its
    // boundary.
    void drawClipData(KyViewData* viewData, KyVBO::stuDrawParam* param);
    // Rebuilds and uploads the index lists of the store of `displayHandle`
    // with the view's context current: all of them, or with `onlyDirty` only
    // those of dirty pools (nothing at all when no pool is dirty).
    void updateOpenGLDisplayData(void* displayHandle, bool onlyDirty);

protected:
    void initMatrixStack();
    // Marks the units of one chain for setDrawData.
    void setDrawDataHelp(SpaceData::stuGraphUnit* chain, uint32_t smallSize, uint32_t crowdSize, int strokeMin,
                         int strokeMax);
    // The boundary's set in `map`, created empty when absent; never null.
    PoolSet* getClipToDrawVBOMemPoolData(ClipPoolMap& map, KyClipPoints* clip);

private:
    // Draws one set under one boundary: as points, as stroke lines or plainly.
    void drawClipDataImp(KyClipPoints* clip, PoolSet* pools, KyViewData* viewData, KyVBO::stuDrawParam* param,
                         bool points, bool strokeLines);
    // Writes the frame stamp into stamp `which` (0 draw, 1 point, 2 stroke
    // line) of `pool`, or for a unit under `clip` adds the pool to the
    // boundary's set of the same number.
    void mark(KyVBO::KyGLVBOMemPoolBase* pool, int which, KyClipPoints* clip);

    std::deque<ky_cocos2d::Mat4> m_modelViewStack;
    std::deque<ky_cocos2d::Mat4> m_projectionStack;
    ky_cocos2d::Mat4 m_combined;
    int m_combinedStale = 1;
    KyViewBase* m_view;
    KyGLProgramCache* m_programCache = nullptr;
    KyDrawTextureManager* m_textureManager;
    float m_resolution[2] = {1000.0f, 1000.0f};
    uint32_t m_dirty = 1;
    uint16_t m_drawStamp = 1;
    ClipPoolMap m_clipDraw;
    ClipPoolMap m_clipPoints;
    ClipPoolMap m_clipStrokeLines;
    // The counters of one setDrawData: units counted and the crowd limit (0
    // while the frame is not crowded).
    uint32_t m_unitCount = 0;
    uint32_t m_crowdLimit = 0;
    // Elements drawn since the last flush.
    uint64_t m_unflushedElements = 0;
};

// Makes `manager` the current rendering manager while it lives and then puts
// back the one that was current. thread: OpenGL thread only.
class KYCAD_API KyGLTmpSetCurrentRenderingManage
{
public:
    explicit KyGLTmpSetCurrentRenderingManage(KyOpenGLRenderingManage* manager);
    virtual ~KyGLTmpSetCurrentRenderingManage();
    KyGLTmpSetCurrentRenderingManage(const KyGLTmpSetCurrentRenderingManage&) = delete;
    KyGLTmpSetCurrentRenderingManage& operator=(const KyGLTmpSetCurrentRenderingManage&) = delete;

private:
    KyOpenGLRenderingManage* m_previous;
};
