/*
 * Draws simple 2D shapes in one shared colour with the plain one-colour program from the program
 * cache. Every draw goes through drawThrowAway, which creates a vertex array and buffers, draws
 * once with 16-bit indices and deletes them again, so no GL object outlives a call. Vertices drawn
 * in their given order get counting indices 0..count-1, while indices from the caller are first
 * checked against the vertex bytes supplied. Circles and thick segments are first turned into
 * plain vertex lists and then drawn through the same path. setDrawColor changes the colour of
 * every later draw.
 */
#include "KyDrawGL.h"

#include <glad/gl.h>

#include <cmath>
#include <vector>

#include "KyGLProgram.h"
#include "KyGLProgramCache.h"
#include "KyMathConstants.h"
#include "KyOpenGLRenderingManage.h"

namespace
{
// The plain one-colour program of the current rendering manager.
constexpr int kPlainProgram = 6;
// Uniform location index that receives the draw colour.
constexpr int kColourSlot = 0;
// Indices are 16-bit and counted in 16 bits.
constexpr int kMaxVertices = 65535;
// One full turn in radians, which circlePoints splits evenly between the segments.
constexpr float kFullTurn = static_cast<float>(KyMath::kTwoPi);

// Indices 0..count-1 for drawing vertices in the order given; callers keep count within what 16
// bits can hold.
std::vector<uint16_t> countingIndices(int count)
{
    std::vector<uint16_t> indices(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        indices[size_t(i)] = uint16_t(i);
    return indices;
}

// Uploads the vertices and indices into a throw-away vertex array, draws
// them in the current colour and deletes the GL objects again.
void drawThrowAway(const void* vertices, size_t vertexBytes, int components, const uint16_t* indices, int indexCount,
                   GLenum mode)
{
    // Without a cache or the plain program nothing is drawn and no GL object is created.
    KyGLProgramCache* cache = KyGLProgramCache::getInstance();
    KyGLProgram* program = cache ? cache->getGLProgram(kPlainProgram) : nullptr;
    if (!program)
        return;
    program->use();
    program->ky_setUniformsForBuiltins(KyOpenGLRenderingManage::getCurrent());
    // Channels are scaled from 0..255 to 0..1, so 51 becomes 0.2, and alpha is always 1 whatever
    // the colour holds.
    program->ky_setUniformLocationWith4f(kColourSlot, KyDrawGL::s_color.r / 255.0f,
                                         KyDrawGL::s_color.g / 255.0f, KyDrawGL::s_color.b / 255.0f, 1.0f);

    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    glGenVertexArrays(1, &vertexArray);
    GL::kyBindVAO(vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexBytes), vertices, GL_STATIC_DRAW);
    glGenBuffers(1, &indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexCount) * GLsizeiptr(sizeof(uint16_t)), indices,
                 GL_STATIC_DRAW);
    // Attribute 0 reads `components` floats per vertex, tightly packed from the start of the
    // buffer.
    glVertexAttribPointer(0, components, GL_FLOAT, GL_FALSE, components * GLsizei(sizeof(float)), nullptr);
    glEnableVertexAttribArray(0);
    glDrawElements(mode, indexCount, GL_UNSIGNED_SHORT, nullptr);

    // The vertex array is unbound before the element buffer, so unbinding that buffer does not
    // change the vertex array's state.
    GL::kyBindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    GL::deleteBuffer(indexBuffer);
    GL::deleteBuffer(vertexBuffer);
    GL::deleteVertexArray(vertexArray);
}

// Draws `count` vertices of `components` floats in order.
void drawInOrder(const float* points, int components, int count, GLenum mode)
{
    // Nothing is drawn for a null array, no vertices, more vertices than 16-bit indices can count,
    // or other than 1 to 4 floats per vertex.
    if (!points || count <= 0 || count > kMaxVertices || components < 1 || components > 4)
        return;
    const std::vector<uint16_t> indices = countingIndices(count);
    drawThrowAway(points, size_t(count) * size_t(components) * sizeof(float), components, indices.data(), count,
                  mode);
}
} // namespace

KyPixel KyDrawGL::s_color(0xFFFFFFFFu);

void KyDrawGL::setDrawColor(const KyPixel& color)
{
    s_color = color;
}

void KyDrawGL::drawLines(float* points, int components, int count)
{
    drawInOrder(points, components, count, GL_LINES);
}

void KyDrawGL::drawTrinagleFan(float* points, int components, int count)
{
    drawInOrder(points, components, count, GL_TRIANGLE_FAN);
}

void KyDrawGL::drawSolidPoly(const void* vertices, int bytes, int indexCount, const void* indices, unsigned mode)
{
    if (!vertices || !indices || bytes < 0 || indexCount <= 0)
        return;
    // Only indices that name a whole vertex of the caller's array are drawn.
    const int vertexCount = bytes / int(2 * sizeof(float));
    // Example: bytes 20 gives 2 whole vertices, and the trailing 4 bytes are never uploaded; any
    // index of 2 or more then stops the whole draw.
    const auto* list = static_cast<const uint16_t*>(indices);
    for (int i = 0; i < indexCount; ++i)
        if (list[i] >= vertexCount)
            return;
    // Only whole vertices are uploaded, always read as two floats each.
    drawThrowAway(vertices, size_t(vertexCount) * 2 * sizeof(float), 2, list, indexCount, mode);
}

void KyDrawGL::drawSolid(const void* vertices, int bytes, int count, unsigned mode)
{
    // drawSolidPoly then checks the counting indices against bytes, so count must not exceed the
    // number of vertices that bytes holds.
    if (count <= 0 || count > kMaxVertices)
        return;
    const std::vector<uint16_t> indices = countingIndices(count);
    drawSolidPoly(vertices, bytes, count, indices.data(), mode);
}

void KyDrawGL::drawLine(double x1, double y1, double x2, double y2)
{
    float points[4] = {float(x1), float(y1), float(x2), float(y2)};
    drawLines(points, 2, 2);
}

void KyDrawGL::drawLine(const Ky2dPoint& from, const Ky2dPoint& to)
{
    drawLine(from.x, from.y, to.x, to.y);
}

// a and b are opposite corners; the outline is four separate line draws, each with its own
// buffers.
void KyDrawGL::drawRect(const Ky2dPoint& a, const Ky2dPoint& b)
{
    drawLine(a.x, a.y, b.x, a.y);
    drawLine(b.x, a.y, b.x, b.y);
    drawLine(b.x, b.y, a.x, b.y);
    drawLine(a.x, b.y, a.x, a.y);
}

void KyDrawGL::segmentCorners(double x1, double y1, double x2, double y2, double halfWidth, float out[8])
{
    const float px1 = float(x1), py1 = float(y1), px2 = float(x2), py2 = float(y2), w = float(halfWidth);
    // The normal is (-dy, dx), scaled to unit length below.
    float nx = -(py2 - py1);
    float ny = px2 - px1;
    const float length = std::sqrt(nx * nx + ny * ny);
    // A zero vector stays zero: the quadrilateral collapses onto the point.
    if (length > 0.0f) {
        nx /= length;
        ny /= length;
    }
    // Corners are p1-n·w, p2-n·w, p1+n·w, p2+n·w. Example: (0,0) to (2,0) with half width 1 gives
    // n = (0,1) and corners (0,-1), (2,-1), (0,1), (2,1).
    const float corners[8] = {px1 - nx * w, py1 - ny * w, px2 - nx * w, py2 - ny * w,
                              px1 + nx * w, py1 + ny * w, px2 + nx * w, py2 + ny * w};
    for (int i = 0; i < 8; ++i)
        out[i] = corners[i];
}

void KyDrawGL::drawSegment(double x1, double y1, double x2, double y2, double halfWidth)
{
    float corners[8];
    segmentCorners(x1, y1, x2, y2, halfWidth, corners);
    // Triangles (0,1,2) and (2,3,1) together cover the quadrilateral between the two offset sides.
    static const uint16_t indices[6] = {0, 1, 2, 2, 3, 1};
    drawSolidPoly(corners, int(sizeof corners), 6, indices, GL_TRIANGLES);
}

void KyDrawGL::circlePoints(const Ky2dPoint& centre, double radius, double startAngle, unsigned segments, float* out)
{
    // Writes segments + 1 points, the last a full turn after the first, so outlines and fans
    // close; out must hold 2 * (segments + 1) floats and segments must not be zero, which both
    // callers check.
    const float step = kFullTurn / float(segments);
    for (unsigned i = 0; i <= segments; ++i) {
        const float angle = float(i) * step + float(startAngle);
        out[2 * i] = float(centre.x + radius * std::cos(angle));
        out[2 * i + 1] = float(centre.y + radius * std::sin(angle));
    }
}

void KyDrawGL::drawCircle(const Ky2dPoint& centre, double radius, double startAngle, unsigned segments)
{
    // Below 32767 segments the 2 * segments line vertices stay within kMaxVertices; for example 4
    // segments give 5 points, 4 chords and 8 vertices.
    if (segments == 0 || segments >= unsigned(kMaxVertices) / 2)
        return;
    std::vector<float> points(2 * (size_t(segments) + 1));
    circlePoints(centre, radius, startAngle, segments, points.data());
    // Chord i runs from point i to point i + 1.
    std::vector<float> chords;
    chords.reserve(4 * size_t(segments));
    for (unsigned i = 0; i < segments; ++i)
        chords.insert(chords.end(), {points[2 * i], points[2 * i + 1], points[2 * i + 2], points[2 * i + 3]});
    drawLines(chords.data(), 2, int(2 * segments));
}

void KyDrawGL::drawSolidCircle(const Ky2dPoint& centre, double radius, double startAngle, unsigned segments)
{
    // The fan has segments + 2 vertices (the centre and segments + 1 rim points), which must stay
    // within kMaxVertices, hence segments below 65534.
    if (segments == 0 || segments >= unsigned(kMaxVertices) - 1)
        return;
    std::vector<float> points(2 * (size_t(segments) + 2));
    // The centre is the fan's first vertex, so every triangle shares it.
    points[0] = float(centre.x);
    points[1] = float(centre.y);
    circlePoints(centre, radius, startAngle, segments, points.data() + 2);
    drawTrinagleFan(points.data(), 2, int(segments) + 2);
}
