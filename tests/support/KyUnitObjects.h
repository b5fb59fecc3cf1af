#pragma once

#include <memory>
#include <new>
#include <vector>

#include "KyVBOFormats.h"
#include "KyVBOObject.h"
#include "SpaceData.h"

// A chain object of kind `Kind` lent a unit's range: it reads the range and
// never frees it. Its memory comes from the heap rather than the pool of the
// database objects, so that it may outlive that pool.
template <class Kind> class KyLentChainObject final : public Kind
{
public:
    explicit KyLentChainObject(KyVBO::stuPoolRange* lent) { this->range = lent; }
    ~KyLentChainObject() override { this->range = nullptr; }
    static void* operator new(size_t bytes) { return ::operator new(bytes); }
    static void operator delete(void* object, size_t) noexcept { ::operator delete(object); }
};

// The buffer objects of an OpenGL-object unit, head first: its own chain, or
// for a unit that keeps only the range of a polyline, one chain object of the
// range's format lent that range. Lent objects stay until the program ends,
// so that a test may keep the pointers; they are read only while the unit
// lives. Empty for other forms.
inline std::vector<KyVBOObject*> unitObjects(const SpaceData::stuGraphUnit* unit)
{
    static std::vector<std::unique_ptr<KyVBOObject>> lent;
    std::vector<KyVBOObject*> out;
    if (!unit || !unit->pData || unit->kind() != SpaceData::kOpenGLObject)
        return out;
    void* object = static_cast<const SpaceData::stuOpenGLObjectPropery*>(unit->pData)->pObject;
    const uint32_t form = unit->uiFlag & SpaceData::c_uiFlagSubkindMask;
    if (form == SpaceData::c_uiFormChain) {
        for (auto* each = static_cast<KyVBOObject*>(object); each; each = each->next)
            out.push_back(each);
    } else if (form == SpaceData::c_uiFormChainRange && object) {
        auto* range = static_cast<KyVBO::stuPoolRange*>(object);
        if (range->pool && range->pool->formatCode == KyVBO::_kyV3F_LINE_FILL::kFormatCode)
            lent.emplace_back(new KyLentChainObject<KyVBOV3F_LINES_FILL_CHAIN>(range));
        else
            lent.emplace_back(new KyLentChainObject<KyVBOV3F_LINES_CHAIN>(range));
        out.push_back(lent.back().get());
    }
    return out;
}
