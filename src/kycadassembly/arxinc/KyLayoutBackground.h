#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "KcGePoint3d.h"
#include "KyBackGroundReactor.h"
#include "KyCocosColor.h"
#include "KyExport.h"
#include "KyGLObjectSet.h"

class KyViewArx;

// The paper sheet of a paper-space layout under the drawing: its outline,
// white fill, a drop shadow along the bottom and right edges and the outline
// of the printable area inside the margins. The sheet is kept in drawing
// units (A4 landscape, 297 x 210 with margins 14, 14, 18, 18, at first) and
// built in the view's rebased coordinates at the first createCanche while
// shown, again after each clearCanche. It is drawn in paper space while the
// kernel shows layout paper.
// thread: clearCanche from any thread; everything else on the OpenGL thread,
// createCanche, draw and onDestroyOpenGL with the view's context current.
// The lock guards the built lists, the flag and the GL names; no GL call
// runs under it.
class KYCAD_API KyLayoutBackground : public KyBackGroundReactor
{
public:
    // The sheet in the four lists below; indices 0, 1, 2, ... each.
    enum Part
    {
        kOutline,
        kFill,
        kShadow,
        kPrintable,
        kPartCount
    };

    explicit KyLayoutBackground(KyViewArx* view);
    ~KyLayoutBackground() override;
    KyLayoutBackground(const KyLayoutBackground&) = delete;
    KyLayoutBackground& operator=(const KyLayoutBackground&) = delete;

    // The sheet's lower-left corner, size and margins, in drawing units. It
    // is built from them at the next rebuild only.
    void setData(KcGePoint3d origin, double width, double height, double left, double right, double top,
                 double bottom);
    void setShow(bool show) { m_show = show; }
    bool isShow() const { return m_show; }

    void draw(void* displayHandle, KyOpenGLRenderingManage* manager, const ky_cocos2d::Mat4* modelView,
              const ky_cocos2d::Mat4* projection) override;
    // When marked and shown: builds the lists for `viewData` and uploads them,
    // after deleting what clearCanche handed over.
    void createCanche(KyViewData* viewData) override;
    // Marks the sheet for rebuilding and hands its GL names over for deletion.
    void clearCanche() override;
    // Deletes every GL object held, with the view's context current, and
    // marks the sheet for rebuilding.
    void onDestroyOpenGL();

    bool needRebuild();
    // The vertices (three floats each) of the last build.
    std::vector<float> vertices(Part part);
    // The GL names of a part; 0 when none. Also counting what waits for deletion.
    KyGLObjectSet glSet(Part part);
    size_t glNamesHeld();

    // The sheet's drop shadow widths for a sheet of `width` x `height`: the
    // band width s and its inset t from the corners.
    static double shadowWidth(double width, double height);
    static double shadowInset(double width, double height);

    static void pushLine(std::vector<float>& vertices, const KcGePoint3d& p1, const KcGePoint3d& p2);
    static void pushTriangle(std::vector<float>& vertices, const KcGePoint3d& p1, const KcGePoint3d& p2,
                             const KcGePoint3d& p3);
    // The rectangle of corners p1 and p2 as two triangles.
    static void pushRect(std::vector<float>& vertices, const KcGePoint3d& p1, const KcGePoint3d& p2);

private:
    // Moves the GL names to the trash; the caller holds the lock.
    void retireSets();

    double m_x = 0.0;
    double m_y = 0.0;
    double m_z = 0.0;
    double m_width = 297.0;
    double m_height = 210.0;
    double m_left = 14.0;
    double m_right = 14.0;
    double m_top = 18.0;
    double m_bottom = 18.0;
    bool m_show = false;
    KyViewArx* m_view;
    // The sheet's fill.
    ky_cocos2d::Color4F m_color{1.0f, 1.0f, 1.0f, 1.0f};
    std::mutex m_mutex;
    KyGLObjectSet m_sets[kPartCount];
    std::vector<float> m_vertices[kPartCount];
    KyGLObjectTrash m_trash;
    bool m_needRebuild = true;
};
