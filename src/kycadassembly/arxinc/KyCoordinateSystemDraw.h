#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "KyBackGroundReactor.h"
#include "KyExport.h"
#include "KyGLObjectSet.h"

class KcGeMatrix3d;
class KyViewArx;

// The UCS icon of a drawing view: arrows for the X and Y axes with their
// letters and a cross at the origin, one icon unit a pixel, placed at the
// UCS origin and turned with the UCS's X axis. Nothing is drawn under the
// world coordinate system, in 3D mode or while hidden. The icon's lines are
// uploaded at the first createCanche and again after each clearCanche.
// thread: clearCanche from any thread; everything else on the OpenGL thread,
// createCanche, draw and onDestroyOpenGL with the view's context current.
// The lock guards the flag and the GL names; no GL call runs under it.
class KYCAD_API KyCoordinateSystemDraw : public KyBackGroundReactor
{
public:
    explicit KyCoordinateSystemDraw(KyViewArx* view);
    ~KyCoordinateSystemDraw() override;
    KyCoordinateSystemDraw(const KyCoordinateSystemDraw&) = delete;
    KyCoordinateSystemDraw& operator=(const KyCoordinateSystemDraw&) = delete;

    void setShow(bool show) { m_show = show; }
    bool isShow() const { return m_show; }

    void draw(void* displayHandle, KyOpenGLRenderingManage* manager, const ky_cocos2d::Mat4* modelView,
              const ky_cocos2d::Mat4* projection) override;
    // Uploads the icon's lines when marked, after deleting what clearCanche
    // handed over.
    void createCanche(KyViewData* viewData) override;
    // Marks the icon for uploading again and hands its GL names over for
    // deletion.
    void clearCanche() override;
    // Deletes every GL object held, with the view's context current.
    void onDestroyOpenGL();

    // The rotation of the icon under the UCS `ucs` (world to UCS): the angle
    // from the UCS's X axis seen in world coordinates to the world X axis,
    // about -Z, so the counter-clockwise turn of the icon on screen.
    static double iconRotation(const KcGeMatrix3d& ucs);
    bool needRebuild();
    // Whether the three sets hold GL names.
    bool hasGlObjects();

    // Appends the icon's line lists, three floats a vertex, in icon units
    // with the origin at the axes' crossing: the axes with their letters,
    // the square that marks the world system and the cross of the origin.
    static void createVertex(std::vector<float>& axes, std::vector<float>& square, std::vector<float>& cross);

protected:
    void draw_imp(void* displayHandle, KyViewData* viewData, KyOpenGLRenderingManage* manager,
                  const ky_cocos2d::Mat4* modelView, const ky_cocos2d::Mat4* projection);

private:
    KyGLObjectSet m_axes;
    KyGLObjectSet m_square;
    KyGLObjectSet m_cross;
    bool m_needRebuild = true;
    KyViewArx* m_view;
    bool m_show = true;
    std::mutex m_mutex;
    KyGLObjectTrash m_trash;
};
