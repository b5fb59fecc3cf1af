#pragma once

// Triangulation of one polygon with holes given as point indices: holes are
// bridged into the outer contour along probe rays from their reflex vertices,
// the single contour is cut into convex pieces along diagonals, and each piece
// is fanned. Records live in an arena thrown away after each group.

#include "KcArray.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace KyTTF
{
struct TriContour;
class OptimizedHolderMemory;

// One corner of a contour; the corners form a circular doubly linked list.
// The edge flag belongs to the edge from this vertex to the next.
struct TriVertex
{
    TriContour* contour;
    TriVertex* next;
    TriVertex* prev;
    int index;
    int edgeFlag;
};

constexpr uint32_t kTriContour2d = 1;      // flags: the buffer holds 2D points
constexpr uint8_t kTriCounterClockwise = 1; // orientation: signed area >= 0
constexpr uint32_t kTriMarked = 1;          // state: no area (bridging) / uncut reflex vertex (splitting)

struct TriContour
{
    OptimizedHolderMemory* arena;
    TriVertex* first;
    TriContour* next;
    const KcGePoint2d* points;
    uint32_t flags;
    uint8_t orientation;
    uint32_t state;
    double tol;
};

// Arena of vertex and contour records: records are never reused and all die with the arena.
class OptimizedHolderMemory
{
public:
    OptimizedHolderMemory(int vertexBlock, int contourBlock);
    virtual ~OptimizedHolderMemory();
    virtual TriVertex* newVertex();
    virtual void releaseVertex(TriVertex*) {}
    virtual TriContour* newContour();
    virtual void releaseContour(TriContour*) {}

private:
    template <class T>
    struct Pool
    {
        int blockSize = 1;
        int used = 0;
        std::vector<std::unique_ptr<T[]>> blocks;
        T* take();
    };
    Pool<TriVertex> m_vertices;
    Pool<TriContour> m_contours;
};

struct TriCrossing
{
    TriVertex* edgeStart;
    double param;
};
using TriCrossingList = std::vector<TriCrossing>;

// State shared by the groups of one glyph: the triangle output (4 ints per
// triangle: 3, then three point indices) and the points the indices refer to.
struct TriangulationContext
{
    std::vector<int>* triangles = nullptr;
    int pointCount = 0;
    const KcGePoint3d* points = nullptr;
    KcArray<KcGePoint2d> projected{0, 8};
};

// Appends the triangles of one group (n, n outer indices, then -m, m hole indices
// per hole) to the context. `normal` may be null.
void triangulateGroup(TriangulationContext& context, int count, const int* group, const KcGeVector3d* normal);
KcGeVector3d computePolygonNormal(int count, const KcGePoint3d* points, const int* indices);
TriContour* decomposePolygon(TriContour* outer, int flags, double tolerance);
bool bridgeHoles(TriContour* outer, double length, double tolerance);
void splitIntoConvexPieces(TriContour* first, double length);
bool splitAtTouchingVertex(TriContour* contour);
TriVertex* findBridgeTarget(TriContour* contour, TriVertex* vertex, TriCrossingList& crossings, bool rejectOwnContour);
bool collectCrossings(TriContour* chain, TriVertex* from, const KcGePoint2d& to, TriCrossingList& crossings, bool wholeChain);
bool collectCrossings(TriContour* chain, TriVertex* from, TriVertex* to, TriCrossingList& crossings, bool wholeChain);
bool isInsideVertexCone(const TriVertex* v, const TriVertex* w);
void joinContours(TriContour* a, TriVertex* va, TriContour* b, TriVertex* vb);
bool classifyOrientation(TriContour* contour, bool withFollowing, double tolerance);
void reverseContour(TriContour* contour);
} // namespace KyTTF
