#pragma once

#include <cstddef>
#include <vector>

// What the polygon tessellator reports, gathered into a flat triangle list.
// The tessellator hands out primitives (plain triangles, strips and fans) of
// vertex records through the callbacks below; each primitive is turned into
// triangle corners when it ends.
// thread: the collector and the combine pool are process-wide and unguarded;
// one tessellation runs at a time.

// One vertex as the tessellator sees it (z is always 0).
struct KyTessVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

class KyTessCollector
{
public:
    // The process-wide collector, created on first use.
    static KyTessCollector* Instance();
    // The collector when one exists; null otherwise.
    static KyTessCollector* Current();
    // Deletes the process-wide collector, if any.
    static void Release();

    // The current primitive's vertices become triangle corners (nothing from
    // fewer than three, or from a type other than triangles, strip or fan),
    // and the list is emptied.
    void FlushPrimitive();

    unsigned int m_primitiveType; // a GL primitive type; triangles at first
    std::vector<KyTessVertex*> m_vertices;
    std::vector<KyTessVertex*> m_corners; // three per triangle

private:
    KyTessCollector();
};

// Records made at the tessellator's request where edges cross. They live for
// one run: Restart at its beginning, Clear at its end.
class KyTessCombinePool
{
public:
    // The next record of this run, reused from an earlier run or new.
    static KyTessVertex* Take();
    static void Restart();
    // Deletes every record.
    static void Clear();
};

// Tessellator callbacks (their GL types spelt out: GLenum is unsigned int,
// GLdouble double, GLfloat float).
void KyTessBeginCallback(unsigned int primitiveType);
void KyTessVertexCallback(void* vertexData);
void KyTessEndCallback();
// A vertex where edges cross: the coordinates are narrowed into a pooled record,
// which `outData` receives. The neighbours and weights are not used.
void KyTessCombineCallback(double coords[3], void* neighbours[4], float weights[4], void** outData);
