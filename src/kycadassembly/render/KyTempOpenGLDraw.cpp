#include "KyTempOpenGLDraw.h"

#include <glad/gl.h>

#include "KyDisplay.h"
#include "KyDrawEventManager.h"
#include "KyGLProgram.h"
#include "KyGLProgramCache.h"
#include "KyLayoutViewport.h"
#include "KyOpenGLRenderingManage.h"
#include "KyViewData.h"

namespace
{
// The plain one-colour program and its colour uniform.
constexpr int kPlainProgram = 6;
constexpr int kColourSlot = 0;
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
    KyGLProgramCache* cache = KyGLProgramCache::getInstance();
    GL::resetStateCache();
    KyGLProgram* program = cache ? cache->getGLProgram(kPlainProgram) : nullptr;
    if (!program)
        return;
    program->use();
    program->ky_setUniformsForBuiltins(KyOpenGLRenderingManage::getCurrent());
    const float colour[4] = {m_color.r / 255.0f, m_color.g / 255.0f, m_color.b / 255.0f, m_color.a / 255.0f};
    program->ky_setUniformLocationWith4fv(kColourSlot, colour, 1);
    drawSet(m_lines, GL_LINES);
    drawSet(m_triangles, GL_TRIANGLES);
}

void KyTempOpenGLDraw::drawSet(const GlSet& set, uint32_t mode)
{
    if (!set.vertexArray)
        return;
    GL::kyBindVAO(set.vertexArray);
    glDrawElements(mode, set.indexCount, GL_UNSIGNED_SHORT, nullptr);
    GL::kyBindVAO(0);
}

void KyTempOpenGLDraw::initOpenGLDrawData(void* displayHandle)
{
    if (!m_dirty)
        return;
    const KyViewData* view = KyLayoutViewport::ViewDataOf(displayHandle);
    if (!view)
        return;
    m_dirty = false;
    clearOpenGL();
    if (m_linePoints.size() >= 2 && m_lineIndices.size() >= 2 && m_linePoints.size() <= kMaxPoints &&
        m_lineIndices.size() <= kMaxPoints) {
        std::vector<uint16_t> indices(m_lineIndices.begin(), m_lineIndices.end());
        build(m_lines, smallCoordinates(m_linePoints, *view), indices);
    }
    if (m_trianglePoints.size() >= 3 && m_trianglePoints.size() <= kMaxPoints) {
        // Whole triangles only: a trailing point or two wait for the rest.
        std::vector<uint16_t> indices(m_trianglePoints.size() / 3 * 3);
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = uint16_t(i);
        build(m_triangles, smallCoordinates(m_trianglePoints, *view), indices);
    }
}

void KyTempOpenGLDraw::build(GlSet& set, const std::vector<float>& vertices, const std::vector<uint16_t>& indices)
{
    glGenBuffers(1, &set.vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, set.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    glGenVertexArrays(1, &set.vertexArray);
    glGenBuffers(1, &set.indexBuffer);
    GL::kyBindVAO(set.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, set.vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, set.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * GLsizei(sizeof(float)), nullptr);
    glEnableVertexAttribArray(0);
    GL::kyBindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    set.indexCount = uint16_t(indices.size());
}

void KyTempOpenGLDraw::release(GlSet& set)
{
    GL::deleteVertexArray(set.vertexArray);
    GL::deleteBuffer(set.indexBuffer);
    GL::deleteBuffer(set.vertexBuffer);
    set.indexCount = 0;
}

void KyTempOpenGLDraw::clearOpenGL()
{
    release(m_lines);
    release(m_triangles);
}
