#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "KyBackGroundReactor.h"
#include "KyCocosColor.h"
#include "KyExport.h"
#include "KyGLObjectSet.h"

class KyViewArx;

// The grid of a drawing view under the drawing: lines spaced from the
// drawing's snap spacing (SNAPUNIT), widened by whole multiples of five as the
// view zooms out so that neighbouring lines stay about 21 pixels apart or
// more, over a square six times the view's larger side around the view. Every
// fifth line, starting with the first each way, is a major line. The lines
// are rebuilt at the next createCanche after a regeneration marked the grid,
// and drawn while GRIDMODE (read at that rebuild) is not 0.
// thread: clearCanche from any thread; everything else on the OpenGL thread,
// createCanche, draw and onDestroyOpenGL with the view's context current.
// The lock guards the lists, the flags and the GL names; no GL call runs
// under it.
class KYCAD_API KyGridDraw : public KyBackGroundReactor
{
public:
    // What the spacing test found.
    enum class Spacing
    {
        kLines,   // lines with the spacing given back
        kNoGrid,  // a snap spacing too small: no grid at all
        kNoLines, // a zoom outside the range: no lines
    };
    // The spacing of the lines for snap spacings `snapX` x `snapY` at
    // `unitsPerPixel` drawing units per pixel, in `spacingX` and `spacingY`.
    static Spacing spacing(double snapX, double snapY, double unitsPerPixel, double& spacingX, double& spacingY);
    // The grey levels (0..255) of the minor and major lines for a view colour
    // type (1: white background).
    static void greyLevels(int colorType, int& minor, int& major);

    explicit KyGridDraw(KyViewArx* view);
    ~KyGridDraw() override;
    KyGridDraw(const KyGridDraw&) = delete;
    KyGridDraw& operator=(const KyGridDraw&) = delete;

    // Marks the grid for rebuilding at the next createCanche.
    void SetNeedRegen();
    void SetGridMode(int32_t mode);

    void draw(void* displayHandle, KyOpenGLRenderingManage* manager, const ky_cocos2d::Mat4* modelView,
              const ky_cocos2d::Mat4* projection) override;
    // When marked: rebuilds the lines for `viewData` and uploads them, after
    // deleting what clearCanche handed over.
    void createCanche(KyViewData* viewData) override;
    // Empties the grid and hands its GL names over for deletion; the mark is
    // left as it was.
    void clearCanche() override;
    // Deletes every GL object held, with the view's context current; built
    // lines are marked for rebuilding.
    void onDestroyOpenGL();

    bool isBuilt();
    bool needRegen();
    int32_t gridMode();
    ky_cocos2d::Color4F minorColor();
    ky_cocos2d::Color4F majorColor();
    // The vertices (three floats each, rebased) and the line indices.
    std::vector<float> vertices(bool major);
    std::vector<uint16_t> indices(bool major);
    KyGLObjectSet glSet(bool major);

private:
    // The lines of one set, ready to upload.
    struct Lines
    {
        std::vector<float> vertices;
        std::vector<uint16_t> indices;
        void add(const float* from, const float* to);
    };
    // Empties lists, sets and built; the caller holds the lock.
    void clearLocked();
    void DoNeedRegen(KyViewData* viewData);
    // Builds the lines; false when no usable snap spacing.
    bool buildLines(KyViewData* viewData, Lines& minor, Lines& major, bool& linesBuilt);

    KyGLObjectSet m_minorSet;
    ky_cocos2d::Color4F m_minorColor;
    KyGLObjectSet m_majorSet;
    ky_cocos2d::Color4F m_majorColor;
    KyViewArx* m_view;
    bool m_built = false;
    Lines m_minor;
    Lines m_major;
    int32_t m_gridMode = 0;
    bool m_needRegen = false;
    std::mutex m_mutex;
    KyGLObjectTrash m_trash;
    // Counts clearCanche, so that a rebuild can tell it was emptied meanwhile.
    uint32_t m_clears = 0;
};
