#include "KcDbBlockReference.h"

#include <memory>
#include <set>

#include "KcDbArc.h"
#include "KcDbCircle.h"
#include "KcDbEllipse.h"
#include "KcDbExtents.h"
#include "KcDbLine.h"
#include "KcDbPolyline.h"
#include "KcDbSpline.h"
#include "KcRxClass.h"
#include "entities/KyBlockCallPath.h"

namespace
{
// At most this many pieces are intersected with the other entity.
constexpr int kMaxTestedPieces = 100;

// Boxes that share some area in X and Y; touching edges do not count.
bool overlapInXY(const KcDbExtents& a, const KcDbExtents& b)
{
    const KcGePoint3d aMin = a.minPoint(), aMax = a.maxPoint();
    const KcGePoint3d bMin = b.minPoint(), bMax = b.maxPoint();
    return aMin.x < bMax.x && bMin.x < aMax.x && aMin.y < bMax.y && bMin.y < aMax.y;
}

// The classes whose pieces can meet another entity. Asked each time: the
// class objects live as long as the engine's start.
std::set<const KcRxClass*> intersectingClasses()
{
    return {KcDbBlockReference::desc(), KcDbLine::desc(),     KcDbCircle::desc(), KcDbArc::desc(),
            KcDbEllipse::desc(),        KcDbPolyline::desc(), KcDbSpline::desc()};
}
} // namespace

Kcad::ErrorStatus KcDbBlockReference::intersectWith(const KcDbEntity* other, KcDb::Intersect type,
                                                    KcArray<KcGePoint3d>& points, int thisGsMarker,
                                                    int otherGsMarker, int extendMask) const
{
    assertReadEnabled();
    if (!other || KcDbBlockReference::cast(other))
        return Kcad::eInvalidInput;
    KcDbExtents box, otherBox;
    if (getGeomExtents(box, true) != Kcad::eOk || other->getGeomExtents(otherBox, true) != Kcad::eOk ||
        !overlapInXY(box, otherBox))
        return Kcad::eInvalidInput;
    const KyBlockCallPath path(m_blockTableRecord);
    if (!path.entered())
        return Kcad::eInvalidInput;
    points.setLogicalLength(0);
    // The pieces of a block are never extended.
    if (type == KcDb::kExtendThis)
        type = KcDb::kOnBothOperands;
    else if (type == KcDb::kExtendBoth)
        type = KcDb::kExtendArg;
    int tested = 0;
    const std::set<const KcRxClass*> classes = intersectingClasses();
    explodeImpEx(
        [&](KcDbEntity* made) {
            const std::unique_ptr<KcDbEntity> piece(made);
            KcDbExtents pieceBox;
            if (piece->getGeomExtents(pieceBox, true) != Kcad::eOk || !overlapInXY(pieceBox, otherBox))
                return true;
            KcArray<KcGePoint3d> found;
            piece->intersectWith(other, type, found, thisGsMarker, otherGsMarker, extendMask);
            for (int i = 0; i < found.length(); ++i)
                points.append(found[i]);
            return ++tested < kMaxTestedPieces;
        },
        &classes);
    return points.isEmpty() ? Kcad::eInvalidInput : Kcad::eOk;
}
