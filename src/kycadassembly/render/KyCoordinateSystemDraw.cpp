/*
 * Draws a coordinate-system icon at the on-screen UCS origin from line segments kept as GL object
 * sets. The sets are built by createCanche, which must run where GL names can be made, whenever
 * clearCanche or onDestroyOpenGL has set m_needRebuild. Both of those only move the current sets
 * into m_trash under m_mutex, and the names are released later, outside the lock, by createCanche
 * or onDestroyOpenGL. draw_imp copies the axes and cross sets under the same mutex and draws them
 * in white, or in black for view colour type 1, turned to the UCS X axis at one icon unit per
 * pixel. Nothing is drawn while the UCS is the identity.
 */
#include "KyCoordinateSystemDraw.h"

#include <glad/gl.h>

#include "KcDbDatabase.h"
#include "KcGeMatrix3d.h"
#include "KcGeVector3d.h"
#include "Ky3d.h"
#include "KyCocosMat4.h"
#include "KyDisplay.h"
#include "KyDocArx.h"
#include "KyGeometryFunctions.h"
#include "KyLayoutViewport.h"
#include "KyViewArx.h"
#include "KyViewData.h"

namespace
{
// One line segment in icon units; append adds z = 0 to both ends.
struct Segment
{
    float x1, y1, x2, y2;
};

const Segment kAxes[] = {
    {4, 0, 39, 0},       {39, -4, 39, 4},     {39, 4, 50, 0},    {50, 0, 39, -4},   {64, -4.5f, 73, 4.5f},
    {64, 4.5f, 73, -4.5f}, {0, 4, 0, 39},     {-4, 39, 4, 39},   {4, 39, 0, 50},    {0, 50, -4, 39},
    {0, 63, 0, 68.5f},   {0, 68.5f, -4.5f, 73}, {0, 68.5f, 4.5f, 73},
};
const Segment kSquare[] = {{-4, -4, -4, 4}, {-4, 4, 4, 4}, {4, 4, 4, -4}, {-4, -4, 4, -4}};
const Segment kCross[] = {{0, 4, 0, 0}, {0, 0, 4, 0}, {-4, 0, 0, 0}, {0, -4, 0, 0}};

// Each segment adds six floats, two xyz points, so N segments give 6N floats ready for GL_LINES.
template <size_t N>
void append(std::vector<float>& out, const Segment (&segments)[N])
{
    for (const Segment& s : segments)
        out.insert(out.end(), {s.x1, s.y1, 0.0f, s.x2, s.y2, 0.0f});
}
} // namespace

KyCoordinateSystemDraw::KyCoordinateSystemDraw(KyViewArx* view) : m_view(view) {}

KyCoordinateSystemDraw::~KyCoordinateSystemDraw() = default;

void KyCoordinateSystemDraw::createVertex(std::vector<float>& axes, std::vector<float>& square,
                                          std::vector<float>& cross)
{
    append(axes, kAxes);
    append(square, kSquare);
    append(cross, kCross);
}

// The world-space UCS X axis is the inverse UCS image of (10,0,0) minus the image of the origin,
// so translation drops out; its angle to world X, measured about -Z, is what draw_imp turns the
// icon by.
double KyCoordinateSystemDraw::iconRotation(const KcGeMatrix3d& ucs)
{
    const KcGeMatrix3d inverse = ucs.inverse();
    const KcGePoint3d origin = inverse * KcGePoint3d(0.0, 0.0, 0.0);
    const KcGeVector3d xAxis = inverse * KcGePoint3d(10.0, 0.0, 0.0) - origin;
    return xAxis.angleTo(KcGeVector3d::kXAxis, -KcGeVector3d::kZAxis);
}

// Only queues the names and flags a rebuild; they are deleted on the next createCanche or
// onDestroyOpenGL.
void KyCoordinateSystemDraw::clearCanche()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_needRebuild = true;
    for (KyGLObjectSet* set : {&m_axes, &m_square, &m_cross})
        m_trash.take(*set);
}

void KyCoordinateSystemDraw::onDestroyOpenGL()
{
    // The trash is swapped out under the lock and released after it, so GL deletes never run while
    // m_mutex is held.
    KyGLObjectTrash trash;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (KyGLObjectSet* set : {&m_axes, &m_square, &m_cross})
            m_trash.take(*set);
        m_needRebuild = true;
        std::swap(trash, m_trash);
    }
    trash.release();
}

void KyCoordinateSystemDraw::createCanche(KyViewData*)
{
    // Reads and clears the flag together with taking the trash, so a clearCanche arriving later
    // sets the flag again and is not lost.
    KyGLObjectTrash trash;
    bool rebuild = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        rebuild = m_needRebuild;
        m_needRebuild = false;
        std::swap(trash, m_trash);
    }
    trash.release();
    if (!rebuild)
        return;
    // The vertex lists are built and uploaded without the lock, so draw and clearCanche are not
    // held up by the upload.
    std::vector<float> lists[3];
    createVertex(lists[0], lists[1], lists[2]);
    KyGLObjectSet sets[3];
    for (int i = 0; i < 3; ++i)
        sets[i].buildInOrder(lists[i]);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_axes = sets[0];
    m_square = sets[1];
    m_cross = sets[2];
    // Emptied while it was built: the new names go the same way.
    if (m_needRebuild)
        for (KyGLObjectSet* set : {&m_axes, &m_square, &m_cross})
            m_trash.take(*set);
}

void KyCoordinateSystemDraw::draw(void* displayHandle, KyOpenGLRenderingManage* manager,
                                  const ky_cocos2d::Mat4* modelView, const ky_cocos2d::Mat4* projection)
{
    draw_imp(displayHandle, nullptr, manager, modelView, projection);
}

void KyCoordinateSystemDraw::draw_imp(void* displayHandle, KyViewData*, KyOpenGLRenderingManage* manager,
                                      const ky_cocos2d::Mat4* modelView, const ky_cocos2d::Mat4*)
{
    // No icon is drawn while it is hidden or while the 3D module reports itself installed.
    if (!m_show || Ky3d::Ky3dBase::isInstalled3D())
        return;
    if (!displayHandle || !KyDisplay::TraitsView(displayHandle))
        return;
    auto* document = m_view ? dynamic_cast<KyDocArx*>(m_view->GetDoc()) : nullptr;
    KyViewData* viewData = KyLayoutViewport::ViewDataOf(displayHandle);
    if (!document || !viewData || !modelView)
        return;
    KcGeMatrix3d ucs;
    document->DataBase().getUcsMatrix(&ucs);
    // An identity UCS is the world system, and the icon is left out for it.
    if (ucs == KcGeMatrix3d::kIdentity)
        return;
    const double rotation = iconRotation(ucs);

    KyGLObjectSet axes;
    KyGLObjectSet cross;
    {
        // Copies are taken under the lock so a concurrent clearCanche cannot empty the sets
        // mid-draw.
        std::lock_guard<std::mutex> lock(m_mutex);
        axes = m_axes;
        cross = m_cross;
    }
    if (axes.empty())
        return;
    // One icon unit a pixel, turned about the UCS origin.
    const KcGePoint3d origin = viewData->DToS(ucs.inverse() * KcGePoint3d(0.0, 0.0, 0.0));
    // Icon points are scaled to document length by VlongToSLong(1.0), turned by iconRotation, then
    // moved to the UCS origin mapped by DToS.
    const KcGeMatrix3d iconToSmall = KcGeMatrix3d::translation(KcGeVector3d(origin.x, origin.y, 0.0)) *
                                     KcGeMatrix3d::rotation(rotation, KcGeVector3d::kZAxis) *
                                     KcGeMatrix3d::scaling(viewData->VlongToSLong(1.0));
    ky_cocos2d::Mat4 iconMatrix;
    KyT::KcGeMatrix3dToCoscoMat4(iconToSmall, iconMatrix);
    const ky_cocos2d::Mat4 iconModelView = *modelView * iconMatrix;
    // View colour type 1 gets black lines, every other type white.
    const float level = viewData->GetViewColorType() == 1 ? 0.0f : 1.0f;
    const float colour[4] = {level, level, level, 1.0f};
    if (!KyGLObjects::usePlainProgram(manager, colour, &iconModelView))
        return;
    axes.draw(GL_LINES);
    cross.draw(GL_LINES);
}

bool KyCoordinateSystemDraw::needRebuild()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_needRebuild;
}

bool KyCoordinateSystemDraw::hasGlObjects()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Names still waiting in the trash count too, so a caller can tell GL work remains even after
    // clearCanche.
    return !m_axes.empty() || !m_square.empty() || !m_cross.empty() || !m_trash.buffers.empty();
}
