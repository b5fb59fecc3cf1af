/*
 * Keeps lines and triangles given in document coordinates and draws them with OpenGL in one plain
 * colour. addLines and addTriangles only append points and mark the data dirty. The GPU buffers
 * are rebuilt lazily in draw from the view data of the display handle the event carries, so clear
 * and regen simply release them and force a rebuild. Points are re-based into the view's small
 * coordinates as floats and indexed in 16 bits.
 */
#include "KyTempOpenGLDraw.h"

#include <glad/gl.h>

#include "KyDisplay.h"
#include "KyDrawEventManager.h"
#include "KyGLProgram.h"
#include "KyLayoutViewport.h"
#include "KyOpenGLRenderingManage.h"
#include "KyViewData.h"

namespace
{
// 16-bit indices.
constexpr size_t kMaxPoints = 65535;

// The points re-based by the view data, three floats each.
std::vector<float> smallCoordinates(const std::vector<KcGePoint3d>& points, const KyViewData& view)
{
    std::vector<float> vertices;
    vertices.reserve(points.size() * 3);
    for (const KcGePoint3d& point : points) {
        const KcGePoint3d small = view.DToS(point);
        vertices.push_back(float(small.x));
        vertices.push_back(float(small.y));
        vertices.push_back(float(small.z));
    }
    return vertices;
}
} // namespace

KyTempOpenGLDraw::KyTempOpenGLDraw() : KyTempDraw(kOpenGL) {}

KyTempOpenGLDraw::~KyTempOpenGLDraw()
{
    clearOpenGL();
}

void KyTempOpenGLDraw::addLines(const std::vector<KcGePoint3d>& points)
{
    if (points.size() < 2)
        return;
    // Each call is its own polyline: indices join neighbours only within the call, e.g. with 4
    // points held, adding 3 gives pairs (4, 5) and (5, 6).
    const int32_t first = int32_t(m_linePoints.size());
    m_linePoints.insert(m_linePoints.end(), points.begin(), points.end());
    for (int32_t k = 1; k < int32_t(points.size()); ++k) {
        m_lineIndices.push_back(first + k - 1);
        m_lineIndices.push_back(first + k);
    }
    m_dirty = true;
}

void KyTempOpenGLDraw::addTriangles(const std::vector<KcGePoint3d>& points)
{
    if (points.size() < 3)
        return;
    // Triangles are read from the combined list in threes, so a call whose count is not a multiple
    // of three shares a triangle with the next call's points.
    m_trianglePoints.insert(m_trianglePoints.end(), points.begin(), points.end());
    m_dirty = true;
}

void KyTempOpenGLDraw::clear()
{
    clearOpenGL();
    m_linePoints.clear();
    m_lineIndices.clear();
    m_trianglePoints.clear();
    m_dirty = true;
}

void KyTempOpenGLDraw::setColor(ky_cocos2d::Color4F color)
{
    // Alpha 0 is taken as full opacity; all components are on a 0..255 scale and are divided by
    // 255 in draw.
    if (color.a == 0.0f)
        color.a = 255.0f;
    m_color = color;
}

void KyTempOpenGLDraw::regen()
{
    clearOpenGL();
    m_dirty = true;
}

void KyTempOpenGLDraw::draw(KyDrawEventData* data)
{
    initOpenGLDrawData(data ? data->data : nullptr);
    if (m_lines.indexCount == 0 && m_triangles.indexCount == 0)
        return;
    GL::resetStateCache();
    const float colour[4] = {m_color.r / 255.0f, m_color.g / 255.0f, m_color.b / 255.0f, m_color.a / 255.0f};
    // Without the plain program nothing is drawn this time.
    if (!KyGLObjects::usePlainProgram(KyOpenGLRenderingManage::getCurrent(), colour))
        return;
    m_lines.draw(GL_LINES);
    m_triangles.draw(GL_TRIANGLES);
}

void KyTempOpenGLDraw::initOpenGLDrawData(void* displayHandle)
{
    if (!m_dirty)
        return;
    const KyViewData* view = KyLayoutViewport::ViewDataOf(displayHandle);
    if (!view)
        return;
    // Cleared only once view data exists, so without it the rebuild is tried again on the next
    // draw while any earlier buffers are still drawn.
    m_dirty = false;
    clearOpenGL();
    // More than 65535 points or indices and no line buffer is built at all, as 16-bit indices
    // could not reach every point.
    if (m_linePoints.size() >= 2 && m_lineIndices.size() >= 2 && m_linePoints.size() <= kMaxPoints &&
        m_lineIndices.size() <= kMaxPoints) {
        std::vector<uint16_t> indices(m_lineIndices.begin(), m_lineIndices.end());
        m_lines.build(smallCoordinates(m_linePoints, *view), indices);
    }
    if (m_trianglePoints.size() >= 3 && m_trianglePoints.size() <= kMaxPoints) {
        // Whole triangles only: a trailing point or two wait for the rest.
        std::vector<uint16_t> indices(m_trianglePoints.size() / 3 * 3);
        // Indices run 0..k-1, e.g. 7 points give indices 0..5 and the seventh waits.
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = uint16_t(i);
        m_triangles.build(smallCoordinates(m_trianglePoints, *view), indices);
    }
}

void KyTempOpenGLDraw::clearOpenGL()
{
    m_lines.release();
    m_triangles.release();
}
