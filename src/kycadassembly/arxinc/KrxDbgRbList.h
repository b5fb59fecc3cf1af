#pragma once

#include "KyExport.h"
#include "resbuf.h"

// Owns a chain of resbuf nodes and grows or cuts it at either end. The list
// keeps its first and last node; destroying it releases the whole chain with
// Ky::kcutRelRb.
//
// Copies share the nodes: a copy and its source hold the same chain, and one
// of them gives it up with orphanData before the other is destroyed.
class KYCAD_API KrxDbgRbList
{
public:
    KrxDbgRbList() = default;
    // Takes over `chain` (null: an empty list); the tail is its last node.
    explicit KrxDbgRbList(resbuf* chain);
    KrxDbgRbList(const KrxDbgRbList& other) = default;
    KrxDbgRbList& operator=(const KrxDbgRbList& other) = default;
    virtual ~KrxDbgRbList();

    // Releases the current chain, then takes over `chain` as the constructor does.
    void adoptData(resbuf* chain);
    // The chain, no longer owned by the list, which is left empty.
    // lifetime: owned by the caller (Ky::kcutRelRb).
    resbuf* orphanData();

    // The first node; the list keeps owning the chain.
    resbuf* data() const { return m_head; }
    operator resbuf*() { return m_head; }
    operator const resbuf*() const { return m_head; }

    bool isEmpty() const { return m_head == nullptr; }
    // The nodes from the head to the end of the chain.
    int length() const;

    // Links the single node `node` (whose next is null) before the head.
    void addHead(resbuf* node);
    // Links the single node `node` (whose next is null) after the tail.
    void addTail(resbuf* node);
    // Moves every node of `other` to the end of this list; `other` is left empty.
    void append(KrxDbgRbList& other);

    // Unlinks `node` and returns it with a null next; null, changing nothing,
    // when the list is empty, `node` is null or not in the chain.
    resbuf* detach(resbuf* node);
    // Unlinks the run from `from` to `to` (inclusive) and returns `from`, the
    // run keeping its inner links and `to`'s next cleared. Null, changing
    // nothing, when either is null, `from` is not in the chain, or `to` is
    // neither `from` nor a node after it.
    resbuf* detach(resbuf* from, resbuf* to);
    resbuf* detachHead() { return detach(m_head); }
    resbuf* detachTail() { return detach(m_tail); }

    // Unlinks `node` and releases it; nothing happens when it is not in the chain.
    void remove(resbuf* node);
    void removeHead() { remove(m_head); }
    void removeTail() { remove(m_tail); }
    // Releases the whole chain and leaves the list empty.
    void removeAll();

private:
    // Makes `node` both ends of an empty list; false, changing nothing, when
    // the list is not empty.
    bool addToEmptyList(resbuf* node);

    resbuf* m_head = nullptr;
    resbuf* m_tail = nullptr;
};
