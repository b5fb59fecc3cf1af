// The renderer's operations on a graphic unit's GPU object, by the unit's
// GPU-data form (flag bits 16-17): 0 a chain of buffer objects, 0x10000 a
// simplified line's pool range; other forms hold nothing read here.
#include "SpaceData.h"

#include <memory>

#include "KyGraphUnitBaseSimplify.h"
#include "KyVBOObject.h"

namespace
{
constexpr uint32_t kFormChain = 0;
constexpr uint32_t kFormSimplifiedLine = 0x10000;

uint32_t formOf(const SpaceData::stuGraphUnit* unit)
{
    return unit->uiFlag & SpaceData::c_uiFlagSubkindMask;
}

// The GPU object of an OpenGL-object unit, or null.
void* objectOf(const SpaceData::stuGraphUnit* unit)
{
    if (!unit || !unit->pData || unit->kind() != SpaceData::kOpenGLObject)
        return nullptr;
    return static_cast<const SpaceData::stuOpenGLObjectPropery*>(unit->pData)->pObject;
}

KyVBOObject* chainOf(const SpaceData::stuGraphUnit* unit)
{
    return formOf(unit) == kFormChain ? static_cast<KyVBOObject*>(objectOf(unit)) : nullptr;
}
} // namespace

void SpaceData::stuGraphUnit::freeDrawData()
{
    void* object = objectOf(this);
    if (!object)
        return;
    switch (formOf(this)) {
    case kFormChain:
        // The head destroys its followers.
        delete static_cast<KyVBOObject*>(object);
        break;
    case kFormSimplifiedLine: {
        auto* range = static_cast<KyVBO::stuPoolRange*>(object);
        if (range->pool)
            range->pool->freeVertices(range);
        break;
    }
    default:
        return;
    }
    static_cast<stuOpenGLObjectPropery*>(pData)->pObject = nullptr;
}

void SpaceData::stuGraphUnit::markPoolDirty()
{
    if (KyVBOObject* head = chainOf(this)) {
        KyVBO::MarkChainPoolDirty(head);
    } else if (std::unique_ptr<KyGraphUnitBaseSimplify_Line> line{simplifiedLine(this)}) {
        line->markPoolDirty();
    }
}

double SpaceData::stuGraphUnit::elevation(const stuGraphUnit* unit)
{
    if (KyVBOObject* head = chainOf(unit))
        return head->elevation();
    if (std::unique_ptr<KyGraphUnitBaseSimplify_Line> line{simplifiedLine(unit)})
        return line->elevation();
    return 0.0;
}

void SpaceData::stuGraphUnit::buildDrawIndices(stuGraphUnit* unit, bool onlyIfDirty, KyVBO::KYGLVAODTYPE type,
                                               unsigned clipKey)
{
    if (KyVBOObject* head = chainOf(unit)) {
        KyVBO::AddChainDrawIndices(head, onlyIfDirty, type, clipKey);
    } else if (type != KyVBO::KYGLVAOD_STOKELINE) {
        if (std::unique_ptr<KyGraphUnitBaseSimplify_Line> line{simplifiedLine(unit)})
            line->addEBOIndex(onlyIfDirty, type, clipKey);
    }
}

KyGraphUnitBaseSimplify_Line* SpaceData::stuGraphUnit::simplifiedLine(const stuGraphUnit* unit)
{
    if (!unit || formOf(unit) != kFormSimplifiedLine)
        return nullptr;
    void* object = objectOf(unit);
    return object ? new KyGraphUnitBaseSimplify_Line(static_cast<KyVBO::stuPoolRange*>(object)) : nullptr;
}

// The unit-level selection tests come with the selection tests of the
// buffer objects; until then a unit meets nothing.

bool SpaceData::stuGraphUnit::isCrossRect(KyViewData*, stuGraphUnit*, double&, double&, double&, double&,
                                          const KcGeMatrix2d*)
{
    return false;
}

bool SpaceData::stuGraphUnit::isInWindow(KyViewData*, stuGraphUnit*, double&, double&, double&, double&,
                                         const KcGeMatrix2d*)
{
    return false;
}

bool SpaceData::stuGraphUnit::isNearPoint(KyViewData*, stuGraphUnit*, double, double, double, const KcGeMatrix2d*)
{
    return false;
}

bool SpaceData::stuGraphUnit::isFenceSelect(stuGraphUnit*, const KcArray<KcGePoint3d>*, const KcGeMatrix2d*)
{
    return false;
}
