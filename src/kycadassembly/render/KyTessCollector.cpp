/*
 * Implements the tessellation collector and combine pool as process globals. The begin, vertex and
 * end callbacks reach the collector through Instance, which creates it if needed, and each
 * primitive becomes triangle corners when it ends. The combine callback takes records from the
 * pool, which keeps them across runs and hands them out again after Restart. Corners point at the
 * caller's vertex data and at pool records, so the pool must not be cleared while corners are
 * still read.
 */
#include "render/KyTessCollector.h"

#include <GL/gl.h>

namespace
{
KyTessCollector* g_collector = nullptr;
// The pool owns every record; g_combineUsed counts those handed out this run, and those past it
// are reused.
std::vector<KyTessVertex*> g_combinePool;
std::size_t g_combineUsed = 0;
} // namespace

KyTessCollector::KyTessCollector() : m_primitiveType(GL_TRIANGLES) {}

KyTessCollector* KyTessCollector::Instance()
{
    if (g_collector == nullptr) {
        g_collector = new KyTessCollector;
    }
    return g_collector;
}

KyTessCollector* KyTessCollector::Current()
{
    return g_collector;
}

void KyTessCollector::Release()
{
    delete g_collector;
    g_collector = nullptr;
}

void KyTessCollector::FlushPrimitive()
{
    const std::size_t m = m_vertices.size();
    if (m >= 3) {
        switch (m_primitiveType) {
        case GL_TRIANGLES:
            // i runs 2, 5, 8, ...; e.g. 7 vertices give two triangles and the seventh is dropped.
            for (std::size_t i = 2; i < m; i += 3) {
                m_corners.insert(m_corners.end(), {m_vertices[i - 2], m_vertices[i - 1], m_vertices[i]});
            }
            break;
        case GL_TRIANGLE_STRIP:
            // Kept in strip order, so the winding alternates.
            for (std::size_t i = 2; i < m; ++i) {
                // m vertices give m - 2 triangles, e.g. 5 give (0,1,2), (1,2,3), (2,3,4).
                m_corners.insert(m_corners.end(), {m_vertices[i - 2], m_vertices[i - 1], m_vertices[i]});
            }
            break;
        case GL_TRIANGLE_FAN:
            // Every triangle shares vertex 0, e.g. 5 vertices give (0,1,2), (0,2,3), (0,3,4).
            for (std::size_t i = 1; i + 1 < m; ++i) {
                m_corners.insert(m_corners.end(), {m_vertices[0], m_vertices[i], m_vertices[i + 1]});
            }
            break;
        default:
            break;
        }
    }
    // Emptied even when nothing was added, so a short or unknown primitive never leaks into the
    // next.
    m_vertices.clear();
}

KyTessVertex* KyTessCombinePool::Take()
{
    // The pool grows only when every record is already out.
    if (g_combineUsed == g_combinePool.size()) {
        g_combinePool.push_back(new KyTessVertex);
    }
    return g_combinePool[g_combineUsed++];
}

void KyTessCombinePool::Restart()
{
    g_combineUsed = 0;
}

void KyTessCombinePool::Clear()
{
    for (KyTessVertex* record : g_combinePool) {
        delete record;
    }
    g_combinePool.clear();
    g_combineUsed = 0;
}

void KyTessBeginCallback(unsigned int primitiveType)
{
    // Instance rather than Current, so a callback after Release creates a new collector instead of
    // reaching null.
    KyTessCollector::Instance()->m_primitiveType = primitiveType;
}

void KyTessVertexCallback(void* vertexData)
{
    KyTessCollector::Instance()->m_vertices.push_back(static_cast<KyTessVertex*>(vertexData));
}

void KyTessEndCallback()
{
    KyTessCollector::Instance()->FlushPrimitive();
}

void KyTessCombineCallback(double coords[3], void* /*neighbours*/[4], float /*weights*/[4], void** outData)
{
    KyTessVertex* record = KyTessCombinePool::Take();
    record->x = static_cast<float>(coords[0]);
    record->y = static_cast<float>(coords[1]);
    record->z = static_cast<float>(coords[2]);
    *outData = record;
}
