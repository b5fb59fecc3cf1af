#pragma once

#include <cstdint>
#include <cstdlib>

#include "KyDisplayParam.h"
#include "SpaceData.h"

// What the builder's primitives read of the display parameters, and the
// records they allocate.
namespace GraphUnitOptSupport
{
// The property in effect of the display parameters, or null without them.
inline const Ky::stuLineGraphProperty* lineGraphPropertyOf(const Ky::stuDisplayParam* param)
{
    if (!param)
        return nullptr;
    return param->pLineGraphProperty ? param->pLineGraphProperty : &param->lineGraphProperty;
}

// The layer show word the kind setters hand to the record.
inline void* layerIsShowOf(const Ky::stuDisplayParam* param)
{
    const Ky::stuLineGraphProperty* property = lineGraphPropertyOf(param);
    return property ? const_cast<uint32_t*>(property->pdwLayerIsShow) : nullptr;
}

inline bool isShown(const Ky::stuDisplayParam* param)
{
    const Ky::stuLineGraphProperty* property = lineGraphPropertyOf(param);
    return !property || property->uiIsVisible != 0;
}

// While above 0, the builders' record allocations on this thread fail and
// count it down: the out-of-memory paths can be taken on purpose.
inline thread_local int32_t failingRecordAllocations = 0;

// A zeroed record where its kind keeps them (the C heap, the object pool for
// OpenGL-object records), or null when memory runs out.
template <typename Record>
inline Record* allocRecord()
{
    return static_cast<Record*>(std::calloc(1, sizeof(Record)));
}

template <>
inline SpaceData::stuOpenGLObjectPropery* allocRecord<SpaceData::stuOpenGLObjectPropery>()
{
    return SpaceData::NewOpenGLObjectRecord();
}

template <typename Record>
inline Record* newRecord()
{
    if (failingRecordAllocations > 0) {
        --failingRecordAllocations;
        return nullptr;
    }
    return allocRecord<Record>();
}
} // namespace GraphUnitOptSupport
