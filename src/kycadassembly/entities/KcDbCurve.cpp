/*
 * KcDbCurve sits between KcDbEntity and concrete curves such as the ellipse. It registers the
 * class under KcDbEntity with a factory and instantiates the object pointer templates for it. It
 * also gives every curve query a default that does nothing. Parameter, point, distance,
 * derivative, closest-point, area and sample queries answer eNotApplicable, and offset and split
 * requests answer eInvalidInput. None of them touch their output arguments, so a caller must check
 * the status before reading them. Subclasses override the queries they can answer and chain their
 * record through dwgInFields and dwgOutFields here.
 */
#include "KcDbCurve.h"

#include "KcDbEntityImp.h"
#include "KcRxClass.h"

namespace
{
KcRxObject* newCurve()
{
    return new KcDbCurve();
}
} // namespace

// Registers the class with "KcDbEntity" as its parent and newCurve as the factory that builds an
// empty curve.
KCRX_DEFINE_MEMBERS(KcDbCurve, "KcDbEntity", &newCurve, true)

template class KcDbObjectPointerBase<KcDbCurve>;
template class KcDbObjectPointer<KcDbCurve>;

KcDbCurve::KcDbCurve() = default;

KcDbCurve::KcDbCurve(KcDbEntityImp* imp) : KcDbEntity(imp) {}

KcDbCurve::~KcDbCurve() = default;

Kcad::ErrorStatus KcDbCurve::dwgInFields(KcDbDwgFiler* filer)
{
    // Reading replaces the object's state, so the write check runs with all six flags set before
    // the entity's fields are read.
    assertWriteEnabled(true, true, true, true, true, true);
    return KcDbEntity::dwgInFields(filer);
}

Kcad::ErrorStatus KcDbCurve::dwgOutFields(KcDbDwgFiler* filer) const
{
    return KcDbEntity::dwgOutFields(filer);
}

Kcad::ErrorStatus KcDbCurve::getStartParam(double&) const
{
    return Kcad::eNotApplicable;
}

Kcad::ErrorStatus KcDbCurve::getEndParam(double&) const
{
    return Kcad::eNotApplicable;
}

Kcad::ErrorStatus KcDbCurve::getStartPoint(KcGePoint3d&) const
{
    return Kcad::eNotApplicable;
}

Kcad::ErrorStatus KcDbCurve::getEndPoint(KcGePoint3d&) const
{
    return Kcad::eNotApplicable;
}

Kcad::ErrorStatus KcDbCurve::getPointAtParam(double, KcGePoint3d&) const
{
    return Kcad::eNotApplicable;
}

Kcad::ErrorStatus KcDbCurve::getParamAtPoint(const KcGePoint3d&, double&) const
{
    return Kcad::eNotApplicable;
}

Kcad::ErrorStatus KcDbCurve::getDistAtParam(double, double&) const
{
    return Kcad::eNotApplicable;
}

Kcad::ErrorStatus KcDbCurve::getParamAtDist(double, double&) const
{
    return Kcad::eNotApplicable;
}

Kcad::ErrorStatus KcDbCurve::getDistAtPoint(const KcGePoint3d&, double&) const
{
    return Kcad::eNotApplicable;
}

Kcad::ErrorStatus KcDbCurve::getPointAtDist(double, KcGePoint3d&) const
{
    return Kcad::eNotApplicable;
}

Kcad::ErrorStatus KcDbCurve::getFirstDeriv(const KcGePoint3d&, KcGeVector3d&) const
{
    return Kcad::eNotApplicable;
}

Kcad::ErrorStatus KcDbCurve::getFirstDeriv(double, KcGeVector3d&) const
{
    return Kcad::eNotApplicable;
}

Kcad::ErrorStatus KcDbCurve::getClosestPointTo(const KcGePoint3d&, const KcGeVector3d&, KcGePoint3d&, bool) const
{
    return Kcad::eNotApplicable;
}

Kcad::ErrorStatus KcDbCurve::getClosestPointTo(const KcGePoint3d&, KcGePoint3d&, bool) const
{
    return Kcad::eNotApplicable;
}

// Offset and split default to eInvalidInput rather than eNotApplicable, and they append nothing to
// the curve array.
Kcad::ErrorStatus KcDbCurve::getOffsetCurves(double, KcArray<void*>&) const
{
    return Kcad::eInvalidInput;
}

Kcad::ErrorStatus KcDbCurve::getOffsetCurvesEx(double, KcArray<void*>&, KcGePoint3d) const
{
    return Kcad::eInvalidInput;
}

Kcad::ErrorStatus KcDbCurve::getSplitCurves(const KcArray<KcGePoint3d>&, KcArray<void*>&) const
{
    return Kcad::eInvalidInput;
}

Kcad::ErrorStatus KcDbCurve::getSplitCurves(const KcArray<double>&, KcArray<void*>&) const
{
    return Kcad::eInvalidInput;
}

Kcad::ErrorStatus KcDbCurve::getArea(double&) const
{
    return Kcad::eNotApplicable;
}

Kcad::ErrorStatus KcDbCurve::getSamplePoints(double, KcArray<KcGePoint3d>&, KcArray<double>&) const
{
    return Kcad::eNotApplicable;
}
