#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class KyEdgeStatusTree;

// Triangulates a simple polygon given as closed contours of distinct points,
// adding no points: a top-to-bottom plane sweep classifies the vertices and
// adds diagonals that cut the polygon into y-monotone pieces, the pieces are
// traced as closed cycles through the boundary edges and diagonals, and each
// piece is triangulated with a stack. The outer contour must run
// counterclockwise.
//
// Use once: BeginContour / AddPoint... / EndContour for each contour, then
// BuildEdges, ClassifyVertices and Triangulate, then read the results.
// Vertex v is higher than w when v.y > w.y, or v.y == w.y and v.x < w.x; the
// sweep, the tracing and the piece triangulation all use this order.
//
// Ids: vertices are numbered from 1 in the order they were added, across all
// contours; boundary edge i runs from vertex i to its successor in the
// contour, so its id is that of its first vertex; diagonals take the following
// ids. That numbering holds only when the edge-id counter was reset with
// ResetEdgeIds before BuildEdges.
//
// thread: the edge-id counter and the status tree's splay scratch are
// process-wide, so one triangulation runs at a time.
class KyPolygonTriangulator
{
public:
    enum VertexKind : int32_t
    {
        Unclassified = 1,
        Start = 3,
        End = 4,
        Merge = 5,
        Split = 6,
        RegularAscending = 7,  // the boundary runs upward through the vertex
        RegularDescending = 8, // the boundary runs downward through the vertex
    };

    enum EdgeKind : int32_t
    {
        Boundary = 1,
        Diagonal = 2,
    };

    struct Vertex
    {
        uint32_t id = 0;
        double x = 0.0;
        double y = 0.0;
        VertexKind kind = Unclassified;
        // Set, in the working copies of a piece only, when the vertex is
        // higher than its successor in the piece.
        bool chainFlag = false;
    };

    struct Edge
    {
        uint32_t id = 0;
        Vertex* first = nullptr;
        Vertex* second = nullptr;
        EdgeKind kind = Boundary;
        double key = 0.0;    // x of the edge at the current sweep line
        uint32_t helper = 0; // id of the helper vertex; 0 names none
    };

    using Triangle = std::array<uint32_t, 3>;

    // Sets the process-wide edge-id counter to 0.
    static void ResetEdgeIds();

    KyPolygonTriangulator();
    ~KyPolygonTriangulator();
    KyPolygonTriangulator(const KyPolygonTriangulator&) = delete;
    KyPolygonTriangulator& operator=(const KyPolygonTriangulator&) = delete;

    // Announces a contour of `count` points; 0 is ignored.
    void BeginContour(unsigned count);
    // False, adding nothing, when a vertex with exactly these coordinates exists.
    bool AddPoint(double x, double y);
    // False when the points added since BeginContour differ from its count;
    // such a contour gets no edges and cannot be triangulated.
    bool EndContour();
    // Boundary edges of every ended contour; once only.
    void BuildEdges();
    // Kinds of all vertices, the event queue and the adjacency sets; after
    // BuildEdges, else every vertex stays Unclassified.
    void ClassifyVertices();
    // False when the highest vertex is not a Start vertex (a clockwise outer
    // contour, or a reflex or flat top corner), when the sweep meets a vertex
    // it cannot handle, or when the pieces cannot be traced; the pieces and
    // triangles are then incomplete and not to be used.
    bool Triangulate();

    // Vertices by id, 1 to N in the order of AddPoint.
    const std::map<uint32_t, Vertex>& Vertices() const { return m_vertices; }
    // Diagonals by id; each runs from the vertex that added it to its helper,
    // unless the tracing turned it round.
    const std::map<uint32_t, Edge*>& Diagonals() const { return m_diagonals; }
    // Monotone pieces, each as vertex ids in traced order.
    const std::vector<std::vector<uint32_t>>& Pieces() const { return m_pieces; }
    // Triangles as vertex ids, in emission order; their winding is not normalised.
    const std::vector<Triangle>& Triangles() const { return m_triangles; }

private:
    struct ContourRange
    {
        uint32_t first = 0;
        uint32_t last = 0;
    };

    bool ContourOf(uint32_t id, ContourRange& range) const;
    Vertex* VertexById(uint32_t id);
    Edge* EdgeById(uint32_t id);
    // The boundary edge arriving at vertex `id`; null when there is none.
    Edge* PreviousEdge(uint32_t id);
    bool IsMergeHelper(uint32_t helper);

    bool PartitionMonotone();
    bool HandleStart(Vertex& v);
    bool HandleEnd(Vertex& v);
    bool HandleMerge(Vertex& v);
    bool HandleSplit(Vertex& v);
    bool HandleRegularDescending(Vertex& v);
    bool HandleRegularAscending(Vertex& v);
    bool InsertEdgeBelow(Vertex& v);
    bool ClosePreviousEdge(Vertex& v, bool& hadHelper);
    bool TakeLeftEdge(Vertex& v, bool onlyWithHelper);
    bool AddDiagonal(uint32_t a, uint32_t b);

    bool TracePieces();
    uint32_t NextEdgeAt(const Edge& arriving);
    void TriangulatePiece(const std::vector<uint32_t>& piece);

    unsigned m_contourCursor = 0;
    std::vector<unsigned> m_contourSizes; // cumulative ends after BuildEdges
    std::vector<bool> m_contourEnded;
    bool m_edgesBuilt = false;
    std::map<uint32_t, Edge> m_edges;
    uint32_t m_nextVertexId = 1;
    unsigned m_pointsInContour = 0;
    std::map<uint32_t, Vertex> m_vertices;
    // Exact coordinates of the added vertices, to refuse repeats quickly.
    std::set<std::pair<double, double>> m_coordinates;
    std::vector<Vertex> m_events; // max-heap by height
    std::unique_ptr<KyEdgeStatusTree> m_status;
    std::vector<std::vector<uint32_t>> m_pieces;
    std::map<uint32_t, std::set<uint32_t>> m_adjacency;
    std::map<uint32_t, Edge*> m_diagonals;
    std::vector<Triangle> m_triangles;
};
