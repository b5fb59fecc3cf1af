/*
 * Owns a singly linked chain of result buffers and keeps both head and tail, so adding at either
 * end takes constant time. Nodes passed in become owned by the list. The destructor, removeAll,
 * adoptData and remove free nodes with kcutRelRb, while orphanData and detach hand nodes back to
 * the caller unfreed. m_tail is kept in step with m_head by every method that relinks.
 */
#include "KrxDbgRbList.h"

#include "KyResbufList.h"
#include "KyResbufUtils.h"

KrxDbgRbList::KrxDbgRbList(resbuf* chain) : m_head(chain), m_tail(Ky::GetLastResBuf(chain)) {}

KrxDbgRbList::~KrxDbgRbList()
{
    if (m_head)
        Ky::kcutRelRb(m_head);
}

void KrxDbgRbList::adoptData(resbuf* chain)
{
    // The old chain is freed before the new one is taken over.
    removeAll();
    m_head = chain;
    m_tail = Ky::GetLastResBuf(chain);
}

resbuf* KrxDbgRbList::orphanData()
{
    resbuf* chain = m_head;
    m_head = nullptr;
    m_tail = nullptr;
    return chain;
}

int KrxDbgRbList::length() const
{
    int count = 0;
    // Walks the whole chain, so the cost grows with its length.
    for (const resbuf* rb = m_head; rb; rb = rb->next)
        ++count;
    return count;
}

bool KrxDbgRbList::addToEmptyList(resbuf* node)
{
    if (m_head)
        return false;
    m_head = node;
    m_tail = node;
    return true;
}

void KrxDbgRbList::addHead(resbuf* node)
{
    // A null node is ignored, and an empty list takes the node as both head and tail.
    if (!node || addToEmptyList(node))
        return;
    node->next = m_head;
    m_head = node;
}

void KrxDbgRbList::addTail(resbuf* node)
{
    if (!node || addToEmptyList(node))
        return;
    m_tail->next = node;
    m_tail = node;
}

void KrxDbgRbList::append(KrxDbgRbList& other)
{
    // Appending a list to itself or appending an empty list does nothing. Otherwise other ends up
    // empty and this list owns its nodes.
    if (&other == this || other.isEmpty())
        return;
    if (m_head)
        m_tail->next = other.m_head;
    else
        m_head = other.m_head;
    m_tail = other.m_tail;
    other.m_head = nullptr;
    other.m_tail = nullptr;
}

resbuf* KrxDbgRbList::detach(resbuf* node)
{
    return detach(node, node);
}

resbuf* KrxDbgRbList::detach(resbuf* from, resbuf* to)
{
    if (!m_head || !from || !to)
        return nullptr;
    resbuf* before = nullptr;
    // Finds the node before from; if from is not in the list, nothing changes and null is
    // returned.
    if (from != m_head) {
        before = m_head;
        while (before->next && before->next != from)
            before = before->next;
        if (!before->next)
            return nullptr;
    }
    // `to` must close the run: `from` itself or a node after it.
    const resbuf* end = from;
    while (end && end != to)
        end = end->next;
    if (!end)
        return nullptr;

    resbuf* after = to->next;
    if (before)
        before->next = after;
    else
        m_head = after;
    // If the run ended the list, its predecessor becomes the tail, or null when the whole list was
    // detached. Example: for the list A-B-C, detach(B, C) leaves A as head and tail and returns
    // B-C.
    if (to == m_tail)
        m_tail = before;
    to->next = nullptr;
    return from;
}

void KrxDbgRbList::remove(resbuf* node)
{
    // Frees only the detached run, since detach cut its last next link.
    if (resbuf* detached = detach(node))
        Ky::kcutRelRb(detached);
}

void KrxDbgRbList::removeAll()
{
    if (m_head)
        Ky::kcutRelRb(m_head);
    m_head = nullptr;
    m_tail = nullptr;
}
