// The renderer's operations on a graphic unit's GPU object, by the unit's
// GPU-data form (flag bits 16-17, SpaceData::c_uiForm*): a chain of buffer
// objects, a simplified line's pool range, or a chain range, which answers
// every operation as the one chain object it stands for; other forms hold
// nothing read here.
#include "SpaceData.h"

#include <cmath>
#include <memory>
#include <optional>

#include "KyGraphUnitBaseSimplify.h"
#include "KyVBOObject.h"
#include "KyViewData.h"

namespace
{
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

// A chain object lent a chain-range unit's range for one operation; the unit
// keeps the range. Drawing, selecting, the elevation and dirty marking do not
// depend on the record format, so the line kind serves the hatch-line
// records too.
class LentChain final : public KyVBOV3F_LINES_CHAIN
{
public:
    explicit LentChain(KyVBO::stuPoolRange* lent) { range = lent; }
    ~LentChain() override { range = nullptr; }
};

// The chain of objects of a unit: its own, or the lent object of a chain
// range; no head for other forms.
class UnitChain
{
public:
    explicit UnitChain(const SpaceData::stuGraphUnit* unit)
    {
        if (!unit)
            return;
        void* object = objectOf(unit);
        if (formOf(unit) == SpaceData::c_uiFormChain) {
            m_head = static_cast<KyVBOObject*>(object);
        } else if (formOf(unit) == SpaceData::c_uiFormChainRange && object) {
            m_head = &m_lent.emplace(static_cast<KyVBO::stuPoolRange*>(object));
        }
    }
    UnitChain(const UnitChain&) = delete;
    UnitChain& operator=(const UnitChain&) = delete;

    KyVBOObject* head() const { return m_head; }

private:
    std::optional<LentChain> m_lent;
    KyVBOObject* m_head = nullptr;
};

void freeRange(void* object)
{
    auto* range = static_cast<KyVBO::stuPoolRange*>(object);
    if (range->pool)
        range->pool->freeVertices(range);
}
} // namespace

void SpaceData::stuGraphUnit::freeDrawData()
{
    void* object = objectOf(this);
    if (!object)
        return;
    switch (formOf(this)) {
    case c_uiFormChain:
        // The head destroys its followers.
        delete static_cast<KyVBOObject*>(object);
        break;
    case c_uiFormSimplifiedLine:
    case c_uiFormChainRange:
        freeRange(object);
        break;
    default:
        return;
    }
    static_cast<stuOpenGLObjectPropery*>(pData)->pObject = nullptr;
}

void SpaceData::stuGraphUnit::markPoolDirty()
{
    const UnitChain chain(this);
    if (KyVBOObject* head = chain.head()) {
        KyVBO::MarkChainPoolDirty(head);
    } else if (std::unique_ptr<KyGraphUnitBaseSimplify_Line> line{simplifiedLine(this)}) {
        line->markPoolDirty();
    }
}

double SpaceData::stuGraphUnit::elevation(const stuGraphUnit* unit)
{
    const UnitChain chain(unit);
    if (KyVBOObject* head = chain.head())
        return head->elevation();
    if (std::unique_ptr<KyGraphUnitBaseSimplify_Line> line{simplifiedLine(unit)})
        return line->elevation();
    return 0.0;
}

void SpaceData::stuGraphUnit::buildDrawIndices(stuGraphUnit* unit, bool onlyIfDirty, KyVBO::KYGLVAODTYPE type,
                                               unsigned clipKey)
{
    const UnitChain chain(unit);
    if (KyVBOObject* head = chain.head()) {
        KyVBO::AddChainDrawIndices(head, onlyIfDirty, type, clipKey);
    } else if (type != KyVBO::KYGLVAOD_STOKELINE) {
        if (std::unique_ptr<KyGraphUnitBaseSimplify_Line> line{simplifiedLine(unit)})
            line->addEBOIndex(onlyIfDirty, type, clipKey);
    }
}

KyGraphUnitBaseSimplify_Line* SpaceData::stuGraphUnit::simplifiedLine(const stuGraphUnit* unit)
{
    if (!unit || formOf(unit) != c_uiFormSimplifiedLine)
        return nullptr;
    void* object = objectOf(unit);
    return object ? new KyGraphUnitBaseSimplify_Line(static_cast<KyVBO::stuPoolRange*>(object)) : nullptr;
}

namespace
{
// Runs `test` on every object of a chain (any object answering true ends
// with true), or on a temporary simplified line; false for other forms.
template <class Fn> bool anyObject(SpaceData::stuGraphUnit* unit, Fn&& test)
{
    const UnitChain chain(unit);
    if (KyVBOObject* head = chain.head()) {
        for (KyVBOObject* object = head; object; object = object->next)
            if (test(*object))
                return true;
        return false;
    }
    if (std::unique_ptr<KyGraphUnitBaseSimplify_Line> line{SpaceData::stuGraphUnit::simplifiedLine(unit)})
        return test(*line);
    return false;
}

// Logic coordinates to small ones: M = rotation x small-to-logic for a
// rotated test; without rotation the corners move and M stays null.
const KcGeMatrix2d* toSmall(KyViewData* view, const KcGeMatrix2d* rotation, KcGeMatrix2d& storage, double& minX,
                            double& minY, double& maxX, double& maxY)
{
    if (rotation) {
        storage = *rotation * view->getMatrixSmallCoordinatesToLogic();
        return &storage;
    }
    KcGePoint2d low(minX, minY), high(maxX, maxY);
    low.transformBy(view->getMatrixLogicToSmallCoordinates());
    high.transformBy(view->getMatrixLogicToSmallCoordinates());
    minX = low.x;
    minY = low.y;
    maxX = high.x;
    maxY = high.y;
    return nullptr;
}
} // namespace

namespace
{
// The crossing (or, with `window`, the window) test of a logic rectangle.
bool rectangleTest(KyViewData* viewData, SpaceData::stuGraphUnit* unit, double minX, double minY, double maxX,
                   double maxY, const KcGeMatrix2d* rotation, bool window)
{
    if (!viewData)
        return false;
    KcGeMatrix2d storage;
    const KcGeMatrix2d* matrix = toSmall(viewData, rotation, storage, minX, minY, maxX, maxY);
    if (!window)
        return anyObject(unit, [&](auto& object) { return object.isCrossRect(&minX, &minY, &maxX, &maxY, matrix); });
    // In the window only when every object is.
    const UnitChain chain(unit);
    if (KyVBOObject* head = chain.head()) {
        for (KyVBOObject* object = head; object; object = object->next)
            if (!object->isInWindow(&minX, &minY, &maxX, &maxY, matrix))
                return false;
        return true;
    }
    if (std::unique_ptr<KyGraphUnitBaseSimplify_Line> line{SpaceData::stuGraphUnit::simplifiedLine(unit)})
        return line->isInWindow(&minX, &minY, &maxX, &maxY, matrix);
    return false;
}
} // namespace

bool SpaceData::stuGraphUnit::isCrossRect(KyViewData* viewData, stuGraphUnit* unit, double& minX, double& minY,
                                          double& maxX, double& maxY, const KcGeMatrix2d* rotation)
{
    return rectangleTest(viewData, unit, minX, minY, maxX, maxY, rotation, false);
}

bool SpaceData::stuGraphUnit::isInWindow(KyViewData* viewData, stuGraphUnit* unit, double& minX, double& minY,
                                         double& maxX, double& maxY, const KcGeMatrix2d* rotation)
{
    return rectangleTest(viewData, unit, minX, minY, maxX, maxY, rotation, true);
}

bool SpaceData::stuGraphUnit::isNearPoint(KyViewData* viewData, stuGraphUnit* unit, double x, double y,
                                          double aperture, const KcGeMatrix2d* rotation)
{
    if (!viewData)
        return false;
    KcGeMatrix2d storage;
    const KcGeMatrix2d* matrix = nullptr;
    double tolerance = aperture;
    if (rotation) {
        storage = *rotation * viewData->getMatrixSmallCoordinatesToLogic();
        matrix = &storage;
    } else {
        const KcGeMatrix2d& toSmallMatrix = viewData->getMatrixLogicToSmallCoordinates();
        KcGePoint2d point(x, y);
        point.transformBy(toSmallMatrix);
        x = point.x;
        y = point.y;
        // Only the linear part scales the tolerance.
        KcGeVector2d step(aperture, 0.0);
        step.transformBy(toSmallMatrix);
        tolerance = std::fabs(step.x);
    }
    return anyObject(unit, [&](auto& object) { return object.isNearPoint(x, y, tolerance, matrix); });
}

bool SpaceData::stuGraphUnit::isFenceSelect(stuGraphUnit* unit, const KcArray<KcGePoint3d>* fence,
                                            const KcGeMatrix2d* rotation)
{
    return anyObject(unit, [&](auto& object) { return object.isFenceSelect(fence, rotation); });
}
