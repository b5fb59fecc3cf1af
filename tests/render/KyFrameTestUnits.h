#pragma once

// Graphic units of kind 0x29 built by hand in a store, for the frame tests:
// each over a chain of vertex-buffer objects whose vertices (x, y, z floats)
// the test gives in the view's small coordinates.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "KyDisplayParam.h"
#include "KyGLVBOMemPool.h"
#include "KyGLVBOMemPools.h"
#include "KyVBOObject.h"
#include "SpaceData.h"

namespace KyFrameTestUnits
{
// Pool colour words: explicit colour (type 3), opaque or with alpha in 64ths.
constexpr uint32_t kExplicitOpaque = 0xFC000000u | 0x03000000u;
inline uint32_t explicitColour(uint32_t rgb, uint32_t alpha64 = 63)
{
    return (alpha64 << 26) | 0x03000000u | (rgb & 0xFFFFFFu);
}

// Allocates the object's vertices in `store`, in a build scope at the z of
// the first vertex as the builders' elevation, and copies `xyz` into them:
// x, y and z first in each record, or x and y alone in the two-float records
// lines at z 0 take.
inline KyVBOObject* fill(KyVBOObject* object, SpaceData& store, uint32_t colour, const std::vector<float>& xyz,
                         uint64_t layerKey = 1)
{
    const unsigned count = unsigned(xyz.size() / 3);
    KyVBOObjectAssistSetValue scope(store.getViewData(), object, xyz.empty() ? 0.0f : xyz[2], nullptr, 0);
    auto* vertices = static_cast<uint8_t*>(scope.allocate(count, &store, colour, layerKey));
    EXPECT_NE(vertices, nullptr);
    if (!vertices) {
        delete object;
        return nullptr;
    }
    const uint32_t stride = object->range->pool->stride;
    for (unsigned i = 0; i < count; ++i) {
        std::memcpy(vertices + i * stride, &xyz[i * 3], std::min<size_t>(stride, 12));
        if (stride < 12) {
            EXPECT_EQ(xyz[i * 3 + 2], 0.0f) << "a two-float record keeps no z";
        }
    }
    return object;
}

inline KyVBOObject* lines(SpaceData& store, uint32_t colour, const std::vector<float>& xyz)
{
    return fill(KyVBO::CreateLinesObject(), store, colour, xyz);
}

// Triangles over `xyz` with `indices`; with a stroke width other than 0 a
// stroked triangle object.
inline KyVBOObject* triangles(SpaceData& store, uint32_t colour, const std::vector<float>& xyz,
                              std::vector<unsigned short> indices, int strokeWidth = 0)
{
    KyVBOObject* object =
        strokeWidth ? new KyVBOV3F_TRIANGLE_STOKELINE(strokeWidth) : static_cast<KyVBOObject*>(new KyVBOV3F_TRIANGLE());
    unsigned short* list = indices.data();
    object->copyIndices(&list, unsigned(indices.size()));
    return fill(object, store, colour, xyz);
}

// A unit of `size` logic units (its box's larger side) over `chain`, filed in
// the store, with `flags` added; `showWord` is the layer's show word (null:
// none). The chain's objects after the head follow it.
inline SpaceData::stuGraphUnit* unit(SpaceData& store, std::initializer_list<KyVBOObject*> chain, float size = 1000,
                                     uint32_t flags = 0, uint32_t* showWord = nullptr, KyClipPoints* clip = nullptr)
{
    Ky::stuDisplayParam param;
    SpaceData::stuGraphUnit* made = nullptr;
    const double base = 1 << 20;
    EXPECT_TRUE(store.BulidGraphUnitNew(&param, 0, made, base, base, base + size, base + size / 2, 1, true, nullptr,
                                        false, false, 0));
    if (!made)
        return nullptr;
    KyVBOObject* head = nullptr;
    for (KyVBOObject* object : chain) {
        if (!head)
            head = object;
        else if (object)
            KyVBO::InsertAfterHead(head, object);
    }
    auto* record = SpaceData::NewOpenGLObjectRecord();
    record->pObject = head;
    SpaceData::BulidOpenGLObject(made, showWord, record, false, false);
    made->uiFlag |= flags;
    made->setClipPoints(clip);
    store.AddGraphUnit(made);
    return made;
}

// A unit over one allocation of the two line vertices `xyz` (the form a
// simplified line takes) in the store's line pool of `colour`.
inline SpaceData::stuGraphUnit* poolLine(SpaceData& store, uint32_t colour, const std::vector<float>& xyz,
                                         float size = 1000, uint32_t flags = 0, KyClipPoints* clip = nullptr)
{
    KyVBO::stuPoolRange* range = nullptr;
    void* vertices = store.GetMemPoolForLayerNew_kyV3F_LINE(1, colour, nullptr)->allocVertices(2, &range, 0);
    EXPECT_NE(vertices, nullptr);
    if (!vertices || xyz.size() != 6)
        return nullptr;
    std::memcpy(vertices, xyz.data(), 6 * sizeof(float));
    SpaceData::stuGraphUnit* made = unit(store, {}, size, flags | 0x10000u, nullptr, clip);
    static_cast<SpaceData::stuOpenGLObjectPropery*>(made->pData)->pObject = range;
    return made;
}

inline KyVBO::KyGLVBOMemPoolBase* poolOf(const SpaceData::stuGraphUnit* unit)
{
    auto* record = static_cast<SpaceData::stuOpenGLObjectPropery*>(unit->pData);
    const uint32_t form = unit->uiFlag & SpaceData::c_uiFlagSubkindMask;
    if (form == SpaceData::c_uiFormSimplifiedLine || form == SpaceData::c_uiFormChainRange)
        return static_cast<KyVBO::stuPoolRange*>(record->pObject)->pool;
    auto* head = static_cast<KyVBOObject*>(record->pObject);
    return head && head->range ? head->range->pool : nullptr;
}
} // namespace KyFrameTestUnits
