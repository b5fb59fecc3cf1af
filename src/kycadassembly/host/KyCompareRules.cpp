// The rules by which the drawing comparison decides that two entities are
// the same, with the tolerance tests and name lookups they use.
// CompareEntity(left, id) is the entry the driver in KyCompareImp.cpp calls:
// an entity of another class, or one that cannot be opened, has no
// counterpart; then the common properties (colour, layer, linetype by name,
// normal) and the class's own rule (CompareKcDb*) decide. The answer is true
// when the entities differ, with the kind of difference in `type`.
// Invariants: numbers and points are equal within 1e-7 (kTolerance), angles
// within 0.009 after whole turns are taken off; records are compared by name,
// not id, since the two databases number their objects apart, and anonymous
// block names count as equal. A class without a rule of its own always
// differs.
#include <cmath>
#include <cstring>

#include "KcDbArc.h"
#include "KcDbBlockReference.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbCircle.h"
#include "KcDbDimension.h"
#include "KcDbEllipse.h"
#include "KcDbExtents.h"
#include "KcDbHatch.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLine.h"
#include "KcDbLinetypeTableRecord.h"
#include "KcDbMText.h"
#include "KcDbMTextImp.h"
#include "KcDbObjectPointer.h"
#include "KcDbPoint.h"
#include "KcDbPolyline.h"
#include "KcDbSpline.h"
#include "KcDbText.h"
#include "KcDbTextStyleTableRecord.h"
#include "KcGeCircArc2d.h"
#include "KcGeEllipArc2d.h"
#include "KcGeLinearEnt2d.h"
#include "KcGeTol.h"
#include "KyCompareImp.h"
#include "KyMathConstants.h"
#include "KyNumeric.h"

namespace
{
constexpr double kTolerance = 1e-7;

// An empty name comes back when the record cannot be opened. So two unopenable records compare
// equal by name, and an unopenable block counts as anonymous in IsAnonymous.
template <class Record> KyStringA recordName(const KcDbObjectId& id)
{
    KyStringA name;
    KcDbObjectPointer<Record> record(id, KcDb::kForRead);
    if (record.m_openStatus == Kcad::eOk)
        record.m_pObject->getName(name);
    return name;
}

// Whether the single-line texts sit at one place: the same position and
// alignment point, or else the same extents.
bool samePlacement(const KcDbText* left, const KcDbText* right)
{
    // Both points must match. If either one is off, the test falls back to the extents.
    if (left->position().isEqualTo(right->position(), KcGeTol(kTolerance)) &&
        left->alignmentPoint().isEqualTo(right->alignmentPoint(), KcGeTol(kTolerance)))
        return true;
    // The fallback lets texts with different anchor data still count as placed alike when they
    // cover the same box. A failure to get extents on either side means they are not.
    KcDbExtents leftBox, rightBox;
    if (left->getGeomExtents(leftBox, true) != Kcad::eOk || right->getGeomExtents(rightBox, true) != Kcad::eOk)
        return false;
    return leftBox.minPoint().isEqualTo(rightBox.minPoint(), KcGeTol(kTolerance)) &&
           leftBox.maxPoint().isEqualTo(rightBox.maxPoint(), KcGeTol(kTolerance));
}
// Both angles reduced by 2 pi (keeping their sign), then equal within 0.009.
bool anglesDiffer(double a, double b)
{
    // Example: a = 7 and b = 0.7168. fmod(7, 2 pi) is about 0.7168, so their gap is under 0.009
    // and they count as equal.
    return !(std::fabs(std::fmod(a, KyMath::kTwoPi) - std::fmod(b, KyMath::kTwoPi)) <= 0.009);
}

// Whether two hatch edges of one type differ; spline edges are not compared.
bool edgesDiffer(const KcGeCurve2d* left, const KcGeCurve2d* right, int32_t type)
{
    const KcGeTol tol(kTolerance);
    // `number` treats values as equal only when they are strictly closer than kTolerance.
    auto number = [](double a, double b) { return !(std::fabs(a - b) < kTolerance); };
    switch (type) {
    case KcDbHatch::kLine: {
        // The casts hold because CompareKcDbHatch calls this only after both edges carry the same
        // type.
        const auto* a = static_cast<const KcGeLineSeg2d*>(left);
        const auto* b = static_cast<const KcGeLineSeg2d*>(right);
        // Start and end are matched in order, so a reversed segment differs here, unlike in
        // CompareKcDbLine.
        return !a->startPoint().isEqualTo(b->startPoint(), tol) || !a->endPoint().isEqualTo(b->endPoint(), tol);
    }
    case KcDbHatch::kCirArc: {
        const auto* a = static_cast<const KcGeCircArc2d*>(left);
        const auto* b = static_cast<const KcGeCircArc2d*>(right);
        // Circular arc angles use the whole-turn reduction and the 0.009 test. Elliptical arc
        // angles below use the plain 1e-7 test.
        return !a->center().isEqualTo(b->center(), tol) || number(a->radius(), b->radius()) ||
               anglesDiffer(a->startAng(), b->startAng()) || anglesDiffer(a->endAng(), b->endAng()) ||
               a->isClockWise() != b->isClockWise();
    }
    case KcDbHatch::kEllArc: {
        const auto* a = static_cast<const KcGeEllipArc2d*>(left);
        const auto* b = static_cast<const KcGeEllipArc2d*>(right);
        return !a->center().isEqualTo(b->center(), tol) || number(a->minorRadius(), b->minorRadius()) ||
               number(a->majorRadius(), b->majorRadius()) || a->isClockWise() != b->isClockWise() ||
               number(a->startAng(), b->startAng()) || number(a->endAng(), b->endAng()) ||
               !a->minorAxis().isEqualTo(b->minorAxis(), tol) || !a->majorAxis().isEqualTo(b->majorAxis(), tol);
    }
    // Spline edges, and any other type, fall here and count as equal.
    default: return false;
    }
}
} // namespace

// Arrays differ in their counts or in a pair that differs by 1e-7 or more.
template <class T>
bool KyCompareImp::anyPairDiffers(const KcArray<T>& a, const KcArray<T>& b)
{
    // Example: with both lengths 3, a gap of 2e-7 at index 1 makes the arrays differ, while a gap
    // of 5e-8 would not.
    if (a.length() != b.length())
        return true;
    for (int32_t i = 0; i < a.length(); ++i)
        if (IsNoEqual(a[i], b[i], kTolerance))
            return true;
    return false;
}

bool KyCompareImp::CompareEntity(KcDbEntity* left, KcDbObjectId id, InfoType& type, KcGePoint3d& pos)
{
    KcDbObjectPointer<KcDbEntity> right(id, KcDb::kForRead);
    // An entity that cannot be opened, or whose exact class differs from `left`, has no
    // counterpart and counts as different.
    if (right.m_openStatus != Kcad::eOk || right.m_pObject->isA() != left->isA()) {
        type = kNoCounterpart;
        return true;
    }
    // When a common property differs, the class rule still runs. It fills `pos` for dimensions. If
    // the geometry also differs, the specific kind (say kColorChanged) is replaced by kModified.
    // typeOwn takes the rule's kind so that it does not overwrite `type`.
    if (CompareEntity(left, right.m_pObject, type)) {
        InfoType typeOwn = kPending;
        if (CompareEntitySharp(left, right.m_pObject, typeOwn, pos))
            type = kModified;
        return true;
    }
    // When the common properties match, the class rule alone sets `type` and the answer.
    return CompareEntitySharp(left, right.m_pObject, type, pos);
}

bool KyCompareImp::CompareEntity(KcDbEntity* left, KcDbEntity* right, InfoType& type)
{
    // The checks run in this order and stop at the first difference. So an entity whose colour and
    // layer both changed reports only kColorChanged. Colour is compared by index alone.
    if (left->colorIndex() != right->colorIndex()) {
        type = kColorChanged;
        return true;
    }
    // An unopenable layer or linetype gives an empty name, which equals another empty name.
    if (GetLayerName(left->layerId()) != GetLayerName(right->layerId())) {
        type = kLayerChanged;
        return true;
    }
    if (GetLinetypeName(left->linetypeId()) != GetLinetypeName(right->linetypeId())) {
        type = kLinetypeChanged;
        return true;
    }
    if (IsNoEqual(left->normal(), right->normal(), kTolerance)) {
        type = kModified;
        return true;
    }
    return false;
}

bool KyCompareImp::CompareEntitySharp(KcDbEntity* left, KcDbEntity* right, InfoType& type, KcGePoint3d& pos)
{
    // kPending lets a rule leave the kind open, and the code below turns it into kModified on a
    // difference. A rule that sets its own kind, such as kTextChanged, keeps it.
    type = kPending;
    const KcRxClass* cls = left->isA();
    bool differs = true;
    // Dispatch matches the exact class pointer, so a class derived from one of these takes no
    // branch.
    if (cls == KcDbLine::desc())
        differs = CompareKcDbLine(KcDbLine::cast(left), KcDbLine::cast(right), type);
    else if (cls == KcDbPolyline::desc())
        differs = CompareKcDbPolyline(KcDbPolyline::cast(left), KcDbPolyline::cast(right), type);
    else if (cls == KcDbArc::desc())
        differs = CompareKcDbArc(KcDbArc::cast(left), KcDbArc::cast(right), type);
    else if (cls == KcDbCircle::desc())
        differs = CompareKcDbCircle(KcDbCircle::cast(left), KcDbCircle::cast(right), type);
    else if (cls == KcDbEllipse::desc())
        differs = CompareKcDbEllipse(KcDbEllipse::cast(left), KcDbEllipse::cast(right), type);
    else if (cls == KcDbBlockReference::desc())
        differs = CompareKcDbBlockReference(KcDbBlockReference::cast(left), KcDbBlockReference::cast(right), type);
    else if (cls == KcDbPoint::desc())
        differs = CompareKcDbPoint(KcDbPoint::cast(left), KcDbPoint::cast(right), type);
    else if (cls == KcDbSpline::desc())
        differs = CompareKcDbSpline(KcDbSpline::cast(left), KcDbSpline::cast(right), type);
    else if (cls == KcDbHatch::desc())
        differs = CompareKcDbHatch(KcDbHatch::cast(left), KcDbHatch::cast(right), type);
    else if (cls == KcDbText::desc())
        differs = CompareKcDbText(KcDbText::cast(left), KcDbText::cast(right), type);
    else if (cls == KcDbMText::desc())
        differs = CompareKcDbMText(KcDbMText::cast(left), KcDbMText::cast(right), type);
    else if (cls == KcDbRotatedDimension::desc())
        differs = CompareKcDbRotatedDimension(KcDbRotatedDimension::cast(left), KcDbRotatedDimension::cast(right),
                                              type, pos);
    else if (cls == KcDbAlignedDimension::desc())
        differs = CompareKcDbAlignedDimension(KcDbAlignedDimension::cast(left), KcDbAlignedDimension::cast(right),
                                              type, pos);
    else if (cls == KcDbRadialDimension::desc())
        differs = CompareKcDbRadialDimension(KcDbRadialDimension::cast(left), KcDbRadialDimension::cast(right),
                                             type, pos);
    else if (cls == KcDbDiametricDimension::desc())
        differs = CompareKcDbDiametricDimension(KcDbDiametricDimension::cast(left),
                                                KcDbDiametricDimension::cast(right), type, pos);
    else if (cls == KcDb2LineAngularDimension::desc())
        differs = CompareKcDb2LineAngularDimension(KcDb2LineAngularDimension::cast(left),
                                                   KcDb2LineAngularDimension::cast(right), type, pos);
    if (differs) {
        if (type == kPending)
            type = kModified;
        return true;
    }
    // On equality the kind is overwritten, so equal entities always report kNoDifference.
    type = kNoDifference;
    return false;
}

bool KyCompareImp::CompareKcDbLine(KcDbLine* left, KcDbLine* right, InfoType& type)
{
    // A line drawn the other way round is the same: start matches end and end matches start. This
    // rule uses the global geometry tolerance, not kTolerance.
    const bool same =
        (PointIsEquel(left->startPoint(), right->startPoint()) && PointIsEquel(left->endPoint(), right->endPoint())) ||
        (PointIsEquel(left->startPoint(), right->endPoint()) && PointIsEquel(left->endPoint(), right->startPoint()));
    if (!same)
        type = kModified;
    return !same;
}

bool KyCompareImp::CompareKcDbPolyline(KcDbPolyline* left, KcDbPolyline* right, InfoType& type)
{
    // The vertex count is checked first. The loop then stops at the first vertex whose bulge,
    // widths, point or closed flag differ.
    bool differs = left->numVerts() != right->numVerts();
    for (uint32_t i = 0; !differs && i < left->numVerts(); ++i) {
        double leftBulge = 0, rightBulge = 0, leftStart = 0, leftEnd = 0, rightStart = 0, rightEnd = 0;
        KcGePoint2d leftPoint, rightPoint;
        left->getBulgeAt(i, leftBulge);
        right->getBulgeAt(i, rightBulge);
        left->getWidthsAt(i, leftStart, leftEnd);
        right->getWidthsAt(i, rightStart, rightEnd);
        left->getPointAt(i, leftPoint);
        right->getPointAt(i, rightPoint);
        differs = IsNoEqual(leftBulge, rightBulge, kTolerance) || IsNoEqual(leftStart, rightStart, kTolerance) ||
                  IsNoEqual(leftEnd, rightEnd, kTolerance) || IsNoEqual(leftPoint, rightPoint, kTolerance) ||
                  left->isClosed() != right->isClosed();
    }
    if (differs)
        type = kModified;
    return differs;
}

// This rule and the ones below that ignore `type` leave it kPending, which CompareEntitySharp
// turns into kModified. Angles here are compared raw, without whole-turn reduction, so 0 and 2 pi
// count as different.
bool KyCompareImp::CompareKcDbArc(KcDbArc* left, KcDbArc* right, InfoType& /*type*/)
{
    return IsNoEqual(left->center(), right->center(), kTolerance) ||
           IsNoEqual(left->radius(), right->radius(), kTolerance) ||
           IsNoEqual(left->startAngle(), right->startAngle(), kTolerance) ||
           IsNoEqual(left->endAngle(), right->endAngle(), kTolerance);
}

bool KyCompareImp::CompareKcDbCircle(KcDbCircle* left, KcDbCircle* right, InfoType& /*type*/)
{
    return IsNoEqual(left->center(), right->center(), kTolerance) ||
           IsNoEqual(left->radius(), right->radius(), kTolerance);
}

bool KyCompareImp::CompareKcDbEllipse(KcDbEllipse* left, KcDbEllipse* right, InfoType& /*type*/)
{
    return IsNoEqual(left->center(), right->center(), kTolerance) ||
           IsNoEqual(left->majorAxis(), right->majorAxis(), kTolerance) ||
           IsNoEqual(left->minorAxis(), right->minorAxis(), kTolerance) ||
           IsNoEqual(left->radiusRatio(), right->radiusRatio(), kTolerance) ||
           IsNoEqual(left->startAngle(), right->startAngle(), kTolerance) ||
           IsNoEqual(left->endAngle(), right->endAngle(), kTolerance);
}

bool KyCompareImp::CompareKcDbBlockReference(KcDbBlockReference* left, KcDbBlockReference* right, InfoType& /*type*/)
{
    // The block definition is compared by name. Two anonymous blocks match even under different
    // names, such as *U1 and *U7.
    return IsNoEqual(left->position(), right->position(), kTolerance) ||
           IsNoEqual(left->scaleFactors(), right->scaleFactors(), kTolerance) ||
           IsNoEqual(left->rotation(), right->rotation(), kTolerance) ||
           !CompareBlockName(left->blockTableRecord(), right->blockTableRecord());
}

bool KyCompareImp::CompareKcDbPoint(KcDbPoint* left, KcDbPoint* right, InfoType& /*type*/)
{
    return IsNoEqual(left->position(), right->position(), kTolerance);
}

bool KyCompareImp::CompareKcDbSpline(KcDbSpline* left, KcDbSpline* right, InfoType& /*type*/)
{
    struct Nurbs
    {
        int degree = 0;
        bool rational = false, closed = false, periodic = false;
        KcArray<KcGePoint3d> points;
        KcArray<double> knots, weights;
        double pointTol = 0, knotTol = 0;
    } a, b;
    // Each spline's NURBS data is read into its own record so that the fields line up one to one.
    // The degree is compared as a double with kTolerance, so any change of degree counts.
    left->getNurbsData(a.degree, a.rational, a.closed, a.periodic, a.points, a.knots, a.weights, a.pointTol,
                       a.knotTol);
    right->getNurbsData(b.degree, b.rational, b.closed, b.periodic, b.points, b.knots, b.weights, b.pointTol,
                        b.knotTol);
    return IsNoEqual(double(a.degree), double(b.degree), kTolerance) || a.rational != b.rational ||
           a.closed != b.closed || a.periodic != b.periodic || IsNoEqual(a.pointTol, b.pointTol, kTolerance) ||
           IsNoEqual(a.knotTol, b.knotTol, kTolerance) || IsNoEqual(a.points, b.points, kTolerance) ||
           IsNoEqual(a.knots, b.knots, kTolerance) || IsNoEqual(a.weights, b.weights, kTolerance);
}

bool KyCompareImp::CompareKcDbHatch(KcDbHatch* left, KcDbHatch* right, InfoType& /*type*/)
{
    // The loop count is checked first. Each loop is then read twice, as edges with their types and
    // as vertices with bulges, and any mismatch returns at once.
    if (left->numLoops() != right->numLoops())
        return true;
    for (int i = 0; i < left->numLoops(); ++i) {
        int32_t leftType = 0, rightType = 0;
        KcArray<KcGeCurve2d*> leftEdges, rightEdges;
        KcArray<int32_t> leftEdgeTypes, rightEdgeTypes;
        left->getLoopAt(i, leftType, leftEdges, leftEdgeTypes);
        right->getLoopAt(i, rightType, rightEdges, rightEdgeTypes);
        if (leftEdges.length() != rightEdges.length())
            return true;
        for (int32_t k = 0; k < leftEdges.length(); ++k)
            if (leftEdgeTypes[k] != rightEdgeTypes[k] || edgesDiffer(leftEdges[k], rightEdges[k], leftEdgeTypes[k]))
                return true;
        KcArray<KcGePoint2d> leftVertices, rightVertices;
        KcArray<double> leftBulges, rightBulges;
        left->getLoopAt(i, leftType, leftVertices, leftBulges);
        right->getLoopAt(i, rightType, rightVertices, rightBulges);
        if (leftVertices.length() != rightVertices.length())
            return true;
        for (int32_t k = 0; k < leftVertices.length(); ++k)
            if (IsNoEqual(leftVertices[k], rightVertices[k], kTolerance))
                return true;
        if (anyPairDiffers(leftBulges, rightBulges))
            return true;
    }
    // Pattern and gradient settings are compared only after every boundary matched. The pattern
    // name is compared as exact text, with null read as empty.
    return IsNoEqual(double(left->patternType()), double(right->patternType()), kTolerance) ||
           IsNoEqual(left->patternName(), right->patternName()) ||
           IsNoEqual(left->patternAngle(), right->patternAngle(), kTolerance) ||
           IsNoEqual(left->patternScale(), right->patternScale(), kTolerance) ||
           left->numPatternDefinitions() != right->numPatternDefinitions() ||
           left->hatchObjectType() != right->hatchObjectType() || left->gradientType() != right->gradientType();
}

bool KyCompareImp::CompareKcDbText(KcDbText* left, KcDbText* right, InfoType& type)
{
    // The order of checks sets the kind of difference. Placement, angles and size leave it open as
    // kModified. A changed string gives kTextChanged. Alignment and mirroring leave it open again.
    // kTextStyleChanged can be reported only when everything else matches.
    if (!samePlacement(left, right) || IsNoEqual(left->oblique(), right->oblique(), kTolerance) ||
        IsNoEqual(left->rotation(), right->rotation(), kTolerance) ||
        IsNoEqual(left->height(), right->height(), kTolerance) ||
        IsNoEqual(left->widthFactor(), right->widthFactor(), kTolerance))
        return true;
    // Both strings pass through procUncode first, so \U+ escapes are decoded the same way on each
    // side.
    if (IsNoEqualText(left->textStringConst(), right->textStringConst())) {
        type = kTextChanged;
        return true;
    }
    if (left->horizontalMode() != right->horizontalMode() || left->verticalMode() != right->verticalMode() ||
        left->isMirroredInX() != right->isMirroredInX() || left->isMirroredInY() != right->isMirroredInY())
        return true;
    if (GetTextStyleName(left->textStyle()) != GetTextStyleName(right->textStyle())) {
        type = kTextStyleChanged;
        return true;
    }
    return false;
}

bool KyCompareImp::CompareKcDbMText(KcDbMText* left, KcDbMText* right, InfoType& type)
{
    if (IsNoEqual(left->location(), right->location(), kTolerance) ||
        IsNoEqual(left->direction(), right->direction(), kTolerance) ||
        IsNoEqual(left->rotation(), right->rotation(), kTolerance) ||
        IsNoEqual(left->width(), right->width(), kTolerance) ||
        IsNoEqual(left->textHeight(), right->textHeight(), kTolerance) || left->attachment() != right->attachment())
        return true;
    // A true result from compareContent is taken as a content difference.
    if (left->getKcDbMTextImp()->compareContent(right->getKcDbMTextImp())) {
        type = kTextChanged;
        return true;
    }
    if (GetTextStyleName(left->textStyle()) != GetTextStyleName(right->textStyle())) {
        type = kTextStyleChanged;
        return true;
    }
    return false;
}

bool KyCompareImp::CompareKcDbDimension(KcDbDimension* left, KcDbDimension* right, InfoType& /*type*/,
                                       KcGePoint3d& pos)
{
    // pos always takes the left text position, whether or not the dimensions differ, so the caller
    // gets a location for every dimension compared.
    pos = left->textPosition();
    return IsNoEqual(left->textPosition(), right->textPosition(), kTolerance) ||
           IsNoEqual(left->dimensionText(), right->dimensionText()) ||
           IsNoEqual(left->textRotation(), right->textRotation(), kTolerance);
}

bool KyCompareImp::CompareKcDbRotatedDimension(KcDbRotatedDimension* left, KcDbRotatedDimension* right,
                                              InfoType& type, KcGePoint3d& pos)
{
    // The shared text checks run first. Through short-circuiting, a text difference skips the
    // geometry checks that follow.
    return CompareKcDbDimension(left, right, type, pos) ||
           IsNoEqual(left->xLine1Point(), right->xLine1Point(), kTolerance) ||
           IsNoEqual(left->xLine2Point(), right->xLine2Point(), kTolerance) ||
           IsNoEqual(left->dimLinePoint(), right->dimLinePoint(), kTolerance) ||
           IsNoEqual(left->oblique(), right->oblique(), kTolerance) ||
           IsNoEqual(left->rotation(), right->rotation(), kTolerance);
}

bool KyCompareImp::CompareKcDbAlignedDimension(KcDbAlignedDimension* left, KcDbAlignedDimension* right,
                                              InfoType& type, KcGePoint3d& pos)
{
    return CompareKcDbDimension(left, right, type, pos) ||
           IsNoEqual(left->xLine1Point(), right->xLine1Point(), kTolerance) ||
           IsNoEqual(left->xLine2Point(), right->xLine2Point(), kTolerance) ||
           IsNoEqual(left->dimLinePoint(), right->dimLinePoint(), kTolerance) ||
           IsNoEqual(left->oblique(), right->oblique(), kTolerance);
}

bool KyCompareImp::CompareKcDbRadialDimension(KcDbRadialDimension* left, KcDbRadialDimension* right,
                                             InfoType& type, KcGePoint3d& pos)
{
    return CompareKcDbDimension(left, right, type, pos) ||
           IsNoEqual(left->leaderLength(), right->leaderLength(), kTolerance) ||
           IsNoEqual(left->center(), right->center(), kTolerance) ||
           IsNoEqual(left->chordPoint(), right->chordPoint(), kTolerance);
}

bool KyCompareImp::CompareKcDbDiametricDimension(KcDbDiametricDimension* left, KcDbDiametricDimension* right,
                                                InfoType& type, KcGePoint3d& pos)
{
    // Diametric dimensions use both chord points where radial ones use the centre.
    return CompareKcDbDimension(left, right, type, pos) ||
           IsNoEqual(left->leaderLength(), right->leaderLength(), kTolerance) ||
           IsNoEqual(left->chordPoint(), right->chordPoint(), kTolerance) ||
           IsNoEqual(left->farChordPoint(), right->farChordPoint(), kTolerance);
}

bool KyCompareImp::CompareKcDb2LineAngularDimension(KcDb2LineAngularDimension* left,
                                                   KcDb2LineAngularDimension* right, InfoType& type,
                                                   KcGePoint3d& pos)
{
    return CompareKcDbDimension(left, right, type, pos) ||
           IsNoEqual(left->arcPoint(), right->arcPoint(), kTolerance) ||
           IsNoEqual(left->xLine1Start(), right->xLine1Start(), kTolerance) ||
           IsNoEqual(left->xLine1End(), right->xLine1End(), kTolerance) ||
           IsNoEqual(left->xLine2Start(), right->xLine2Start(), kTolerance) ||
           IsNoEqual(left->xLine2End(), right->xLine2End(), kTolerance);
}

KyStringA KyCompareImp::GetBlockName(const KcDbObjectId& id)
{
    return recordName<KcDbBlockTableRecord>(id);
}

KyStringA KyCompareImp::GetLayerName(const KcDbObjectId& id)
{
    return recordName<KcDbLayerTableRecord>(id);
}

KyStringA KyCompareImp::GetLinetypeName(const KcDbObjectId& id)
{
    return recordName<KcDbLinetypeTableRecord>(id);
}

KyStringA KyCompareImp::GetTextStyleName(const KcDbObjectId& id)
{
    return recordName<KcDbTextStyleTableRecord>(id);
}

bool KyCompareImp::IsAnonymous(KyStringA name)
{
    // An empty name counts as anonymous, so a missing or unopenable block matches any other
    // anonymous one. A single character is never anonymous, even "*". Otherwise the name is
    // anonymous if it starts with '*', or, ignoring case, with "A$" or "$D". So "*U3", "a$C12" and
    // "$d1" are anonymous, and "Door" is not.
    if (name.empty())
        return true;
    if (name.size() == 1)
        return false;
    if (name[0] == '*')
        return true;
    const char first = char(std::toupper(static_cast<unsigned char>(name[0])));
    const char second = char(std::toupper(static_cast<unsigned char>(name[1])));
    return (first == 'A' && second == '$') || (first == '$' && second == 'D');
}

bool KyCompareImp::CompareBlockName(const KcDbObjectId& left, const KcDbObjectId& right)
{
    const KyStringA leftName = GetBlockName(left);
    const KyStringA rightName = GetBlockName(right);
    // The loose match needs both names to be anonymous. Otherwise the names compare exactly, with
    // case counting.
    if (IsAnonymous(leftName) && IsAnonymous(rightName))
        return true;
    return leftName == rightName;
}

KyStringA KyCompareImp::procUncode(const char* text)
{
    KyStringA decoded;
    if (!text)
        return decoded;
    const size_t length = std::strlen(text);
    for (size_t i = 0; i < length; ++i) {
        // i + 6 < length keeps the last digit, at i + 6, inside the string.
        if (text[i] == '\\' && i + 6 < length && (text[i + 1] == 'U' || text[i + 1] == 'u') && text[i + 2] == '+') {
            int code = 0;
            bool hex = true;
            for (size_t k = 3; k < 7 && hex; ++k) {
                const int digit = KyT::HexDigitValue(text[i + k]);
                hex = digit >= 0;
                code = code * 16 + digit;
            }
            if (hex) {
                decoded.push_back(char(code >> 8));
                decoded.push_back(char(code & 0xFF));
                // Together with the loop's ++i, this steps past all seven characters of the
                // escape.
                i += 6;
                continue;
            }
        }
        decoded.push_back(text[i]);
    }
    return decoded;
}

bool KyCompareImp::IsNoEqualText(const char* left, const char* right)
{
    return procUncode(left) != procUncode(right);
}

bool KyCompareImp::IsEqual(const double& a, const double& b, const double& tolerance)
{
    // The test is strict: a gap of exactly the tolerance counts as unequal.
    return tolerance > std::fabs(a - b);
}

bool KyCompareImp::IsEqual(KcGePoint2d a, KcGePoint2d b, const double& tolerance)
{
    return a.isEqualTo(b, KcGeTol(tolerance));
}

bool KyCompareImp::IsEqual(KcGePoint3d a, KcGePoint3d b, const double& tolerance)
{
    return a.isEqualTo(b, KcGeTol(tolerance));
}

bool KyCompareImp::IsNoEqual(const double& a, const double& b, const double& tolerance)
{
    return !IsEqual(a, b, tolerance);
}

// The tolerance argument is not read. anyPairDiffers compares each element with kTolerance.
bool KyCompareImp::IsNoEqual(const KcArray<double>& a, const KcArray<double>& b, const double& /*tolerance*/)
{
    return anyPairDiffers(a, b);
}

bool KyCompareImp::IsNoEqual(const KcArray<KcGePoint3d>& a, const KcArray<KcGePoint3d>& b,
                             const double& /*tolerance*/)
{
    return anyPairDiffers(a, b);
}

bool KyCompareImp::IsNoEqual(const KcGePoint2d& a, const KcGePoint2d& b, const double& tolerance)
{
    return !a.isEqualTo(b, KcGeTol(tolerance));
}

bool KyCompareImp::IsNoEqual(const KcGePoint3d& a, const KcGePoint3d& b, const double& tolerance)
{
    return !a.isEqualTo(b, KcGeTol(tolerance));
}

bool KyCompareImp::IsNoEqual(const KcGeVector2d& a, const KcGeVector2d& b, const double& tolerance)
{
    return !a.isEqualTo(b, KcGeTol(tolerance));
}

bool KyCompareImp::IsNoEqual(const KcGeVector3d& a, const KcGeVector3d& b, const double& tolerance)
{
    return !a.isEqualTo(b, KcGeTol(tolerance));
}

bool KyCompareImp::IsNoEqual(const KcGeScale3d& a, const KcGeScale3d& b, const double& tolerance)
{
    // Only the x and y factors are compared, so a change in z alone counts as equal.
    return !(std::fabs(a.sx - b.sx) < tolerance && std::fabs(a.sy - b.sy) < tolerance);
}

bool KyCompareImp::IsNoEqual(const char* a, const char* b)
{
    // Null is read as empty, so null and "" compare equal.
    return std::strcmp(a ? a : "", b ? b : "") != 0;
}

bool KyCompareImp::IsNoEqualAngle(double a, double b)
{
    return anglesDiffer(a, b);
}

bool KyCompareImp::PointIsEquel(KcGePoint3d a, KcGePoint3d b)
{
    // Uses the library's global tolerance rather than kTolerance.
    return a.isEqualTo(b, KcGeContext::gTol);
}
