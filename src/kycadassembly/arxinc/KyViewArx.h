#pragma once

#include <functional>

#include "KcDbObjectId.h"
#include "KyExport.h"
#include "KyViewBase.h"

class KcDbEntity;
class KcGeMatrix3d;
class KcGePoint3d;
class KyCoordinateSystemDraw;
class KyDisplayBlockReocrdSpaces;
class KyGridDraw;
class KyLayoutBackground;

// The view of an engine document (KyDocArx, which makes and owns it). It keeps
// three background drawers under the drawing, in this order: the paper sheet
// of a layout, the grid and the UCS icon; and, once its window exists, the
// instanced display of block references, to which its instance operations
// forward (they do nothing without it). Each refresh paint first runs the
// engine's timer work, draws the entities waiting for display and lets the
// drawers build their GL data. A resize whose window leaves the logic grid
// regenerates the current layout.
// Not copied: a copy would share the window, the managers and the drawers.
// thread: the host's (the OpenGL thread).
class KYCAD_API KyViewArx : public KyViewBase
{
public:
    explicit KyViewArx(KyDocBase* doc);
    // Frees the GL side as onDestroyOpenGL does while the window lives, then
    // deletes the drawers.
    ~KyViewArx() override;
    KyViewArx(const KyViewArx&) = delete;
    KyViewArx& operator=(const KyViewArx&) = delete;

    // The paint with the caller's matrices: false without a display handle;
    // otherwise the drawers build their data and the base paints. The timer
    // work is not run.
    bool OnPaint(const double* modelView, const double* projection) override;
    // Timer work, waiting entities, the drawers' data, then the base's paint;
    // nothing without a display handle.
    void KyOpenGlWindows_OnPaint() override;
    void invalidVboVaoEboForInstances() override;
    void onDrawInstance(KyOpenGLRenderingManage* manager, KyViewData* viewData, KyVBO::stuDrawParam* param) override;
    // Gives the new size to the current view data and regenerates when the
    // window no longer fits the logic grid.
    void onSize() override;
    // Makes the instanced display once the window exists.
    void onCreateOpenGL() override;
    // Deletes the instanced display and the drawers' GL objects.
    void onDestroyOpenGL() override;

    // Frees the instanced display's model with the view's context current.
    void clearOpenGL_InstanceDraw();
    void clearOpenGL() { clearOpenGL_InstanceDraw(); }
    // Rebuilds the instanced display for the block record `spaceId` (a null
    // id: the current space); `all` follows every block's references.
    void regenOpenGLInstance(const KcDbObjectId& spaceId, bool all);
    // False without an instanced display or when it refuses.
    bool reRegenOneBlockRecord(const KcDbObjectId& blockRecordId);
    void upBlockRefForOpenGLInstance(KcDbEntity* entity);
    void deleteBlockRefForOpenGLInstance(KcDbEntity* entity);
    void highlightDisplayForOpenGLInstance(KcDbEntity* entity, bool highlight);
    void HitTestForOsnap_InstanceDraw(const KcDbObjectId& referenceId, const KcGeMatrix3d& transform,
                                      const KcGePoint3d& point, const std::function<bool()>& stop,
                                      const std::function<void(const KcGeMatrix3d&, const KcDbObjectId&)>& hit,
                                      double aperture);

    // Null before the window exists and after onDestroyOpenGL.
    KyDisplayBlockReocrdSpaces* getOpenGLInstanceDraw() const { return m_instances; }
    // lifetime of the three: the view's.
    KyGridDraw* getGridDraw() const { return m_grid; }
    KyCoordinateSystemDraw* getCoordinateSystemDraw() const { return m_ucsIcon; }
    KyLayoutBackground* getKyLayoutBackgroundDraw() const { return m_layoutBackground; }

private:
    // The drawers build their GL data for the current display handle with the
    // view's context current.
    void createBackgroundCaches(void* displayHandle);

    KyDisplayBlockReocrdSpaces* m_instances = nullptr;
    KyGridDraw* m_grid;
    KyCoordinateSystemDraw* m_ucsIcon;
    KyLayoutBackground* m_layoutBackground;
};
