#pragma once

#include <cstdint>
#include <vector>

#include "KcArray.h"
#include "KcGeMatrix3d.h"
#include "KcGePoint2d.h"
#include "KyExport.h"

class KcDbEntity;

// A clip boundary under which graphic units are drawn: a block reference's
// clip or a viewport's clip. Its point loops (the first is the outer boundary)
// are in the boundary's own coordinates; a block clip's loop ends, when asked,
// with the lower-left and upper-right corners of the outline's bounding box.
// The box of the outer loop is kept both as is and mapped into drawing
// coordinates; `inverted` keeps what lies outside, `unbounded` marks a box that
// merging made unusable. The renderer draws the boundary as a stencil outline
// from GL objects it caches here, and attaches three per-paint caches.
//
// A store (SpaceData::AllocClipPoints) owns the boundaries it hands out, with
// ids unique among its live boundaries; clones have id 0 and belong to whoever
// asked. Not copied. thread: the store's.
class KYCAD_API KyClipPoints
{
public:
    // The GL objects of one loop of the stencil outline (0: none) and how
    // the renderer draws them.
    struct stuOpenGLDraw
    {
        uint32_t uiVao;
        uint32_t uiVbo;
        // 0 when the loop is drawn without indices.
        uint32_t uiEbo;
        // GL_TRIANGLE_FAN or GL_TRIANGLES.
        uint32_t uiMode;
        // Vertices of an array draw, indices of an indexed draw.
        int iCount;
        // The loop removes its area instead of keeping it.
        bool bInverted;
    };

    // Empty, with `id`: no box, not inverted, not unbounded, both clipping
    // planes off, front distance 0.1, back distance -0.1.
    explicit KyClipPoints(uint32_t id);
    // Frees the loops and forgets the caches. Deletes no GL object: the owner
    // calls clearDraw(true) first.
    virtual ~KyClipPoints();
    KyClipPoints(const KyClipPoints&) = delete;
    KyClipPoints& operator=(const KyClipPoints&) = delete;

    uint32_t getId() const { return m_uiId; }

    // Appends a new empty loop (growth step 8) with `flag` for the caller to
    // fill. lifetime: as long as the boundary.
    KcArray<KcGePoint2d>* allocData(bool flag);
    // Appends a copy of `loop` with `flag`.
    void addData(const KcArray<KcGePoint2d>& loop, bool flag);
    // Appends copies of all loops of `other` with their flags.
    void Merge(const KyClipPoints& other);
    // The outer loop, or null when there is none.
    const KcArray<KcGePoint2d>* getClipPoints() const;
    const std::vector<KcArray<KcGePoint2d>*>& getAllClipPoints() const { return m_loops; }
    const std::vector<bool>& getLoopFlags() const { return m_loopFlags; }

    const std::vector<stuOpenGLDraw>& getDraw() const { return m_draw; }
    // Keeps `draw` (the boundary owns its GL objects from then on) and marks
    // the draw set up.
    void initDraw(const std::vector<stuOpenGLDraw>& draw);
    // With `deleteGLObjects`, deletes the non-zero GL names of every record
    // through the renderer, and only while a GL context is current on the
    // calling thread; then empties the records and clears the set-up mark.
    void clearDraw(bool deleteGLObjects);
    bool isInit() const { return m_bDrawInit; }

    // The renderer's per-paint caches, slots 0 to 2 (not owned).
    void* getTempDrawData(int slot) const;
    void setTempDrawData(int slot, void* data);
    void clearTempDrawData();

    // Clears the box and unbounded marks; with points, stores `inverted`, the
    // points' bounding box, marks the box valid and maps it with `matrix`.
    void initMinMax(const KcArray<KcGePoint2d>* points, const KcGeMatrix3d& matrix, bool inverted);
    // Maps the box corners (z 0) with `matrix` into the ordered mapped box.
    void calcInMinMax(const KcGeMatrix3d& matrix);
    // Combines the box of `other` into this one: unbounded spreads; a missing
    // box or a differing inverted flag leaves no box; overlapping boxes
    // intersect; disjoint boxes make this unbounded.
    void mergeMinMax(const KyClipPoints& other, const KcGeMatrix3d& matrix);
    void initFrontBackClip(bool frontOn, bool backOn, double front, double back);
    // Switches on what `other` has on: the front plane with the larger of two
    // front distances, the back plane with the smaller of two back distances.
    void mergeFrontBackClip(const KyClipPoints& other);
    // A new boundary with id 0, no loops and no draw records, carrying the
    // boxes, the five flags and both distances. The caller owns it.
    KyClipPoints* cloneOverlapObject() const;

    bool isHaveMinMax() const { return m_bHaveMinMax; }
    bool isInverted() const { return m_bInverted; }
    bool isUnbounded() const { return m_bUnbounded; }
    const KcGePoint2d& getMinPoint() const { return m_minPoint; }
    const KcGePoint2d& getMaxPoint() const { return m_maxPoint; }
    // The box mapped into drawing coordinates.
    void getInMinMax(double& minX, double& minY, double& maxX, double& maxY) const;
    bool isFrontClipOn() const { return m_bFrontClipOn; }
    bool isBackClipOn() const { return m_bBackClipOn; }
    double getFrontClip() const { return m_dFrontClip; }
    double getBackClip() const { return m_dBackClip; }

private:
    // Deletes the three GL names of `draw` when a context is current; the
    // renderer's part of the boundary.
    static void deleteGLObjects(const stuOpenGLDraw& draw);

    std::vector<KcArray<KcGePoint2d>*> m_loops;
    std::vector<bool> m_loopFlags;
    uint32_t m_uiId;
    std::vector<stuOpenGLDraw> m_draw;
    bool m_bDrawInit = false;
    KcGePoint2d m_minPoint;
    KcGePoint2d m_maxPoint;
    double m_dInMinX = 0.0;
    double m_dInMinY = 0.0;
    double m_dInMaxX = 0.0;
    double m_dInMaxY = 0.0;
    bool m_bHaveMinMax = false;
    bool m_bInverted = false;
    bool m_bUnbounded = false;
    bool m_bFrontClipOn = false;
    bool m_bBackClipOn = false;
    double m_dFrontClip = 0.1;
    double m_dBackClip = -0.1;
    void* m_tempDrawData[3] = {nullptr, nullptr, nullptr};
};

namespace KyT
{
// Whether `entity` can show under `clipPoints` (null: no boundary), from its
// geometric extents against the boundary's mapped box and clip planes. True
// without a boundary, for a boundary without a box and for an entity without
// extents; false for a boundary that merging left empty. With the back plane
// on, an entity lying wholly below the back distance is refused; with the
// front plane on, one lying wholly above the front distance. An inverted
// boundary keeps every entity and clears `whole` (may be null; set to true
// first) for one that does not meet its box; a normal one keeps the entities
// whose extents overlap its box with some area (touching edges do not count).
KYCAD_API bool IsEntityInClipPoints(const KyClipPoints* clipPoints, const KcDbEntity* entity, bool* whole);
} // namespace KyT

