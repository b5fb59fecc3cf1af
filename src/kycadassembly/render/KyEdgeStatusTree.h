#pragma once

#include <cstddef>
#include <vector>

#include "render/KyPolygonTriangulator.h"

// The sweep status of the triangulator: the edges that the sweep line crosses,
// ordered left to right by their key (the edge's x at the sweep line), in a
// top-down splay tree. A node's key is read through its edge, never stored.
// The tree owns its nodes, not the edges.
// thread: the splay scratch is process-wide; one tree is worked on at a time.
class KyEdgeStatusTree
{
public:
    using Edge = KyPolygonTriangulator::Edge;

    KyEdgeStatusTree() = default;
    ~KyEdgeStatusTree();
    KyEdgeStatusTree(const KyEdgeStatusTree&) = delete;
    KyEdgeStatusTree& operator=(const KyEdgeStatusTree&) = delete;

    // Adds the edge. When an edge of the same key is there already, the new
    // edge's key is raised (by 1e-7, or by more where that does not move it) until
    // it is unique, so that it lands just to the right.
    void Insert(Edge* edge);
    // Removes the edge whose key is exactly `key`; nothing when there is none.
    void Remove(double key);
    // The edge with the greatest key strictly less than x; null when none.
    Edge* LeftOf(double x);
    // Recomputes every edge's key for the sweep line at height y.
    void RefreshKeys(double y);
    void Clear();

    bool Empty() const { return m_root == nullptr; }
    std::size_t Size() const { return m_size; }

    // x of the edge at height y; the left end's x for a horizontal edge.
    static double KeyAt(const Edge& edge, double y);

private:
    struct Node
    {
        Edge* edge = nullptr;
        Node* left = nullptr;
        Node* right = nullptr;
    };

    static Node* Splay(double key, Node* top);
    void RemoveRoot();

    Node* m_root = nullptr;
    std::size_t m_size = 0;
    std::vector<Node*> m_walk; // scratch of RefreshKeys
};
