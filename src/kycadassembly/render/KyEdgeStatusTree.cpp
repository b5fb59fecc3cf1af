#include "render/KyEdgeStatusTree.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kKeyRaise = 1e-7;
constexpr double kKeyMinimumMove = 1e-10;
constexpr double kClearKey = 1e30;
} // namespace

KyEdgeStatusTree::~KyEdgeStatusTree()
{
    Clear();
}

double KyEdgeStatusTree::KeyAt(const Edge& edge, double y)
{
    const double x0 = edge.first->x;
    const double y0 = edge.first->y;
    const double x1 = edge.second->x;
    const double y1 = edge.second->y;
    if (y1 == y0) {
        return std::min(x0, x1);
    }
    return (y - y0) * (x1 - x0) / (y1 - y0) + x0;
}

// Top-down splay (Sleator and Tarjan): brings the node of `key`, or the last
// node met on the search path, to the top. The scratch header is shared.
KyEdgeStatusTree::Node* KyEdgeStatusTree::Splay(double key, Node* top)
{
    static Node header;
    header.left = header.right = nullptr;
    Node* leftTail = &header;
    Node* rightTail = &header;
    Node* t = top;
    for (;;) {
        if (key < t->edge->key) {
            if (t->left == nullptr) {
                break;
            }
            if (key < t->left->edge->key) {
                Node* y = t->left; // rotate right
                t->left = y->right;
                y->right = t;
                t = y;
                if (t->left == nullptr) {
                    break;
                }
            }
            rightTail->left = t; // link right
            rightTail = t;
            t = t->left;
        } else if (key > t->edge->key) {
            if (t->right == nullptr) {
                break;
            }
            if (key > t->right->edge->key) {
                Node* y = t->right; // rotate left
                t->right = y->left;
                y->left = t;
                t = y;
                if (t->right == nullptr) {
                    break;
                }
            }
            leftTail->right = t; // link left
            leftTail = t;
            t = t->right;
        } else {
            break;
        }
    }
    leftTail->right = t->left;
    rightTail->left = t->right;
    t->left = header.right;
    t->right = header.left;
    return t;
}

void KyEdgeStatusTree::Insert(Edge* edge)
{
    Node* node = new Node;
    node->edge = edge;
    for (;;) {
        if (m_root == nullptr) {
            m_root = node;
            break;
        }
        m_root = Splay(edge->key, m_root);
        const double rootKey = m_root->edge->key;
        if (rootKey > edge->key) {
            node->left = m_root->left;
            node->right = m_root;
            m_root->left = nullptr;
            m_root = node;
            break;
        }
        // A smaller root key, or one that cannot be compared, puts the new
        // edge to the root's right. Only a finite key equal to the root's is
        // raised: no raise moves an infinite key, and a NaN root stops every
        // search at itself, so raising against it would never end.
        if (rootKey != edge->key || !std::isfinite(edge->key)) {
            node->right = m_root->right;
            node->left = m_root;
            m_root->right = nullptr;
            m_root = node;
            break;
        }
        const double before = edge->key;
        double step = kKeyRaise;
        edge->key += step;
        while (std::fabs(edge->key - before) <= kKeyMinimumMove) {
            step *= 10.0;
            edge->key += step;
        }
    }
    ++m_size;
}

void KyEdgeStatusTree::RemoveRoot()
{
    Node* old = m_root;
    if (old->left != nullptr) {
        // Everything on the left is smaller, so splaying it by the root's key
        // brings its greatest node up, which has no right child. Keys that
        // compare equal or not at all can stop the splay short of it, so the
        // right subtree goes below the rightmost node, wherever that is.
        m_root = Splay(old->edge->key, old->left);
        Node* rightmost = m_root;
        while (rightmost->right != nullptr) {
            rightmost = rightmost->right;
        }
        rightmost->right = old->right;
    } else {
        m_root = old->right;
    }
    delete old;
    --m_size;
}

void KyEdgeStatusTree::Remove(double key)
{
    if (m_root == nullptr) {
        return;
    }
    m_root = Splay(key, m_root);
    if (m_root->edge->key != key) {
        return;
    }
    RemoveRoot();
}

KyEdgeStatusTree::Edge* KyEdgeStatusTree::LeftOf(double x)
{
    if (m_root == nullptr) {
        return nullptr;
    }
    m_root = Splay(x, m_root);
    if (x > m_root->edge->key) {
        return m_root->edge;
    }
    Node* node = m_root->left;
    if (node == nullptr) {
        return nullptr;
    }
    while (node->right != nullptr) {
        node = node->right;
    }
    return node->edge;
}

void KyEdgeStatusTree::RefreshKeys(double y)
{
    // In-order walk without recursion, so that a tall tree cannot exhaust the
    // stack; the path is kept between calls, as this runs at every event.
    std::vector<Node*>& stack = m_walk;
    stack.clear();
    Node* node = m_root;
    while (node != nullptr || !stack.empty()) {
        while (node != nullptr) {
            stack.push_back(node);
            node = node->left;
        }
        node = stack.back();
        stack.pop_back();
        node->edge->key = KeyAt(*node->edge, y);
        node = node->right;
    }
}

void KyEdgeStatusTree::Clear()
{
    while (m_root != nullptr) {
        m_root = Splay(kClearKey, m_root);
        RemoveRoot();
    }
}
