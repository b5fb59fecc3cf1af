#pragma once

// What every vertex-buffer builder shares: the values taken once per call
// from the calling builder, one object's allocation in its build scope, and
// the chain under construction.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <utility>
#include <vector>

#include "GraphUnitOpt.h"
#include "KyDisplayParam.h"
#include "KyVBOFormats.h"
#include "KyVBOObject.h"

namespace KyVBO
{
// Vertices one object may hold.
constexpr uint32_t kMaxObjectVertices = 20480;

struct BuildContext
{
    KyViewData* view = nullptr;
    SpaceData* store = nullptr;
    const Ky::stuDisplayParam* param = nullptr;
    float elevation = 0.0f;
    uint32_t colourWord = 0;

    // False without display parameters or a store: nothing can be built.
    bool init(GraphUnitOpt* builder)
    {
        if (!builder || !builder->GetDisplayParam() || !builder->GetSpaceData())
            return false;
        view = builder->GetViewData();
        store = builder->GetSpaceData();
        param = builder->GetDisplayParam();
        elevation = float(std::clamp(param->dDrawOrder, -10240.0, 10240.0));
        colourWord = colorWordOf(*param);
        return true;
    }
    bool dotFlag() const { return param->bTinyDash; }

    // Allocates `count` vertices for `object` in its build scope and calls
    // write(object, vertices); deletes the object and answers null when the
    // allocation fails.
    template <class Kind, class Write> Kind* build(Kind* object, uint32_t count, Write&& write) const
    {
        return build(object, count, std::forward<Write>(write), colourWord, elevation);
    }
    // The same in a colour word and elevation of the object's own.
    template <class Kind, class Write>
    Kind* build(Kind* object, uint32_t count, Write&& write, uint32_t word, float depth) const
    {
        {
            KyVBOObjectAssistSetValue scope(view, object, depth, param->pPoolLayerColor, param->ucLineWeightClass);
            void* vertices = scope.allocate(count, store, word, param->ullPoolLayerKey);
            if (vertices) {
                write(*object, vertices);
                return object;
            }
        }
        delete object;
        return nullptr;
    }
};

// The chain being built: the first object is the head, later ones go right
// after it. Deletes what it holds unless released.
class ChainBuilder
{
public:
    ChainBuilder() = default;
    ChainBuilder(const ChainBuilder&) = delete;
    ChainBuilder& operator=(const ChainBuilder&) = delete;
    ~ChainBuilder() { delete m_head; }

    void add(KyVBOObject* object)
    {
        if (!object)
            return;
        if (!m_head)
            m_head = object;
        else
            InsertAfterHead(m_head, object);
    }
    // Takes over the objects of `chain` in the order they were built (its
    // head, then its followers from the last to the first).
    void append(KyVBOObject* chain)
    {
        if (!chain)
            return;
        std::vector<KyVBOObject*> followers;
        for (KyVBOObject* object = chain->next; object; object = object->next)
            followers.push_back(object);
        chain->next = nullptr;
        add(chain);
        for (auto it = followers.rbegin(); it != followers.rend(); ++it) {
            (*it)->next = nullptr;
            add(*it);
        }
    }
    KyVBOObject* release()
    {
        KyVBOObject* head = m_head;
        m_head = nullptr;
        return head;
    }

private:
    KyVBOObject* m_head = nullptr;
};

// A list of 16-bit indices from malloc, as the objects adopt them.
inline unsigned short* allocIndices(size_t count)
{
    return static_cast<unsigned short*>(std::malloc(std::max<size_t>(count, 1) * sizeof(unsigned short)));
}

// Calls chunk(first, count) over [0, total) in pieces of at most `limit`;
// with `overlap` each piece after the first starts at the last point of the
// one before, so a polyline keeps its joints.
template <class Fn> bool forChunks(uint32_t total, uint32_t limit, bool overlap, Fn&& chunk)
{
    uint32_t first = 0;
    while (first < total) {
        const uint32_t count = std::min(limit, total - first);
        if (!chunk(first, count))
            return false;
        if (first + count >= total)
            break;
        first += overlap ? count - 1 : count;
    }
    return true;
}

// One polyline of `count` vertices (pairs (0, 1), (1, 2), ..., the chain
// over its records) as an object of `Kind`; vertex(object, vertices, j)
// writes vertex j. Null when the vertices cannot be had.
template <class Kind = KyVBOV3F_LINES_CHAIN, class Vertex>
KyVBOObject* buildPolyline(const BuildContext& context, uint32_t count, Vertex&& vertex)
{
    static_assert(std::is_base_of_v<KyVBOChainObject, Kind>, "a polyline draws the chain over its records");
    return context.build(new Kind(), count, [&](KyVBOObject& o, void* vertices) {
        for (uint32_t j = 0; j < count; ++j)
            vertex(o, vertices, j);
    });
}
} // namespace KyVBO
