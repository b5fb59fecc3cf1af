/*
 * A point entity: KcDbPointImp holds its position and ECS rotation, and each public method checks
 * read or write access before reading or changing them. The Imp's worldDraw turns the traits'
 * PDMODE and PDSIZE into a dot, a plus, a cross or a tick, with an optional square and circle, all
 * in the point's XY plane. getGeomExtents widens the point into a box from the database's PDMODE
 * and PDSIZE only when the size is in drawing units. Filing writes position then rotation after
 * the entity's own fields, and reading must follow that order.
 */
#include "KcDbPoint.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "GraphUnitOpt.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbDwgFiler.h"
#include "KcDbPointImp.h"
#include "KcGeMatrix3d.h"
#include "KcGiSubEntityTraitsImp.h"
#include "KcGiWorldDrawImp.h"
#include "KcGiWorldGeometryImp.h"
#include "KcRxClass.h"
#include "KyDabebaseSystemVariable.h"
#include "KyViewData.h"

namespace
{
// Creator handed to the class registration below; each call returns a new default point.
KcRxObject* newPoint()
{
    return new KcDbPoint();
}

// Points on the layer of this name (compared case-sensitively) are plain dots.
constexpr const char* kDefpointsLayer = "Defpoints";
// With h = s sin 45 the corner (h, h) lies s from P, so the cross's arms reach as far as the
// plus's; s = 2 gives h ≈ 1.414.
constexpr double kSin45 = 0.7071067811865476;
// PDSIZE values this close to 0 ask for the default size.
constexpr double kZeroSize = 1e-10;
// The default size in view units.
constexpr double kDefaultViewSize = 10.0;

// The enumerators are in PDMODE figure order 0 to 4, because decodePointMode casts the low bits
// straight to this type; reordering them changes what each mode draws.
enum class PointFigure
{
    kDot,
    kNone,
    kPlus,
    kCross,
    kTick,
};

// What a PDMODE value draws: its figure, and a circle and a square around it.
struct PointMarker
{
    PointFigure figure;
    bool circle;
    bool square;
};

// Modes 0 to 4 are the figures; adding 32 adds the circle, 64 the square.
// Every other value is a dot.
PointMarker decodePointMode(int mode)
{
    constexpr int kCircleBit = 32;
    constexpr int kSquareBit = 64;
    constexpr int kFigureBits = 31;
    // The largest valid mode, 100, is the tick with both the circle and the square.
    constexpr int kLargestMode = kCircleBit + kSquareBit + 4;
    // Mode 35 is 32 + 3, a cross in a circle; 37 has figure bits 5 and 101 is past the largest
    // mode, so both fall back to a dot. Modes 8 and 16 also fall in the figure bits and give a
    // dot.
    if (mode < 0 || mode > kLargestMode || (mode & kFigureBits) > 4)
        return {PointFigure::kDot, false, false};
    return {PointFigure(mode & kFigureBits), (mode & kCircleBit) != 0, (mode & kSquareBit) != 0};
}

// The marker size in drawing units for PDSIZE `size`.
double markerSize(double size, const KyViewData* view)
{
    // Drawing units per view unit, from the view's VlongToDlong; 1 when there is no view.
    const double perViewUnit = view ? view->VlongToDlong(1.0) : 1.0;
    // A size near 0 is 10 view units when there is a view, and 1 drawing unit when there is none.
    if (std::fabs(size) <= kZeroSize)
        return view ? kDefaultViewSize * perViewUnit : 1.0;
    // A negative size counts view units: -5 at 0.2 drawing units per view unit gives 1.0.
    if (size < 0.0)
        return -size * perViewUnit;
    // A positive size is already in drawing units and is used as it is.
    return size;
}

// Moves in x and y only and keeps z, so every marker lies in the plane of the point.
KcGePoint3d offset(const KcGePoint3d& point, double dx, double dy)
{
    return KcGePoint3d(point.x + dx, point.y + dy, point.z);
}

// How far from P the marker of PDMODE `mode` draws at marker size `s`: the
// plus its whole size, the cross, tick, square and circle s sin 45.
double markerReach(int mode, double s)
{
    const PointMarker marker = decodePointMode(mode);
    // Mode 34 (a plus in a circle) reaches max(s, 0.707 s) = s; modes 0 and 1 reach 0.
    double reach = marker.figure == PointFigure::kPlus ? s : 0.0;
    if (marker.figure == PointFigure::kCross || marker.figure == PointFigure::kTick || marker.square ||
        marker.circle)
        reach = std::max(reach, s * kSin45);
    return std::fabs(reach);
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbPoint, "KcDbEntity", &newPoint, true)

template class KcDbObjectPointerBase<KcDbPoint>;
template class KcDbObjectPointer<KcDbPoint>;

KcDbPointImp::KcDbPointImp(KcDbPoint* point) : KcDbEntityImp(point) {}

KcDbPointImp::~KcDbPointImp() = default;

// Returns true in every case, including mode 1, which draws nothing.
bool KcDbPointImp::worldDraw(KcGiWorldDrawImp& worldDraw, const GraphUnitOpt* builder) const
{
    const KcGiSubEntityTraitsImp& traits = *worldDraw.subEntityTraitsImp();
    int mode = traits.pointDisplayMode();
    double size = traits.pointDisplaySize();
    const char* layerName = nullptr;
    traits.getLayerName(layerName);
    // Points on Defpoints ignore PDMODE and PDSIZE: mode 0 and size 1 always give a single dot.
    if (layerName && std::strcmp(layerName, kDefpointsLayer) == 0) {
        mode = 0;
        size = 1.0;
    }
    // Without a builder there is no view, so negative and near-0 sizes follow the viewless rules
    // of markerSize.
    const double s = markerSize(size, builder ? builder->GetViewData() : nullptr);
    const double h = s * kSin45;
    const PointMarker marker = decodePointMode(mode);
    const KcGePoint3d& p = m_position;
    KcGiWorldGeometryImp& geometry = *worldDraw.GetGeometry();

    switch (marker.figure) {
    case PointFigure::kDot:
        geometry.point(p);
        break;
    case PointFigure::kNone:
        break;
    case PointFigure::kPlus:
        geometry.line(offset(p, s, 0), offset(p, -s, 0));
        geometry.line(offset(p, 0, s), offset(p, 0, -s));
        break;
    case PointFigure::kCross:
        // The plus turned by a quarter of a right angle about P.
        geometry.line(offset(p, h, h), offset(p, -h, -h));
        geometry.line(offset(p, -h, h), offset(p, h, -h));
        break;
    case PointFigure::kTick:
        // The tick is a single stroke from h above P down to P.
        geometry.line(offset(p, 0, h), p);
        break;
    }
    // The square has corners at (±h, ±h), a side of 2h ≈ 1.414 s, drawn as four lines in turn.
    if (marker.square) {
        geometry.line(offset(p, -h, -h), offset(p, -h, h));
        geometry.line(offset(p, -h, h), offset(p, h, h));
        geometry.line(offset(p, h, h), offset(p, h, -h));
        geometry.line(offset(p, h, -h), offset(p, -h, -h));
    }
    // Radius h about the Z axis puts the circle inside the square, touching the middle of each
    // side.
    if (marker.circle)
        geometry.circle(p, h, KcGeVector3d::kZAxis);
    return true;
}

// The Imp is made here and handed to the base; getKcDbPointImp depends on it being a KcDbPointImp.
KcDbPoint::KcDbPoint() : KcDbEntity(new KcDbPointImp(this)) {}

KcDbPoint::KcDbPoint(const KcGePoint3d& position) : KcDbPoint()
{
    getKcDbPointImp()->m_position = position;
}

KcDbPoint::~KcDbPoint() = default;

KcDbPointImp* KcDbPoint::getKcDbPointImp() const
{
    return static_cast<KcDbPointImp*>(getImpObject());
}

KcGePoint3d KcDbPoint::position() const
{
    assertReadEnabled();
    return getKcDbPointImp()->m_position;
}

Kcad::ErrorStatus KcDbPoint::setPosition(const KcGePoint3d& position)
{
    assertWriteEnabled();
    getKcDbPointImp()->m_position = position;
    return Kcad::eOk;
}

double KcDbPoint::ecsRotation() const
{
    assertReadEnabled();
    return getKcDbPointImp()->m_ecsRotation;
}

Kcad::ErrorStatus KcDbPoint::setEcsRotation(double rotation)
{
    assertWriteEnabled();
    // The rotation is narrowed to float when stored, so ecsRotation can return a value that
    // differs from the one set in its low digits.
    getKcDbPointImp()->m_ecsRotation = float(rotation);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPoint::dwgInFields(KcDbDwgFiler* filer)
{
    // The entity's fields come first, then position and rotation, which is the order dwgOutFields
    // writes; changing one order without the other misreads files.
    const Kcad::ErrorStatus status = KcDbEntity::dwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    KcDbPointImp* imp = getKcDbPointImp();
    filer->readPoint3d(&imp->m_position);
    filer->readReal_p(&imp->m_ecsRotation);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPoint::dwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = KcDbEntity::dwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    const KcDbPointImp* imp = getKcDbPointImp();
    filer->writePoint3d(imp->m_position);
    filer->writeReal_p(imp->m_ecsRotation);
    return Kcad::eOk;
}

bool KcDbPoint::worldDraw(KcGiWorldDraw* worldDraw)
{
    assertReadEnabled();
    if (!worldDraw)
        return false;
    // A null draw context draws nothing and returns false.
    return worldDraw->geometry().point(*this);
}

Kcad::ErrorStatus KcDbPoint::getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>&, KcArray<int>&) const
{
    assertReadEnabled();
    // The one grip is the position, at index 0, which is the index moveGripPointsAt looks for.
    gripPoints.append(getKcDbPointImp()->m_position);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPoint::moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset)
{
    assertWriteEnabled();
    // Only the first index counts, and only when it is 0; any other input leaves the point in
    // place and still returns eOk.
    if (!indices.isEmpty() && indices[0] == 0)
        getKcDbPointImp()->m_position += offset;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPoint::getGeomExtents(KcDbExtents& extents, bool) const
{
    assertReadEnabled();
    const KcGePoint3d& position = getKcDbPointImp()->m_position;
    // A marker of a size in drawing units (PDSIZE above 0) reaches around P;
    // one sized on the screen has no size in the drawing.
    int mode = 0;
    double size = 0.0;
    const KyDabebaseSystemVariable* variables =
        database() ? database()->getImpDatabase()->SysVar() : nullptr;
    double reach = 0.0;
    // For example, PDMODE 2 and PDSIZE 4 give a cross reaching 4 × 0.707 ≈ 2.83, so the box is P ±
    // 2.83 in x and y. Having no database, no variables or a size at or below 1e-10 leaves a
    // zero-size box at P.
    if (variables && variables->GetSysVar("PDMODE", mode) && variables->GetSysVar("PDSIZE", size) &&
        size > kZeroSize)
        reach = markerReach(mode, markerSize(size, nullptr));
    // Only x and y widen; both corners keep the point's z.
    extents.set(offset(position, -reach, -reach), offset(position, reach, reach));
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPoint::transformBy(const KcGeMatrix3d& transform)
{
    assertWriteEnabled();
    getKcDbPointImp()->m_position.transformBy(transform);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPoint::getOsnapPoints(KcDb::OsnapMode mode, int, const KcGePoint3d&, const KcGePoint3d&,
                                            const KcGeMatrix3d&, KcArray<KcGePoint3d>& snapPoints,
                                            KcArray<int>&) const
{
    assertReadEnabled();
    // Only node snap yields a point; every other mode adds nothing.
    if (mode == KcDb::kOsModeNode)
        snapPoints.append(getKcDbPointImp()->m_position);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPoint::Mirror(KcGePoint3d first, KcGePoint3d second)
{
    assertWriteEnabled();
    // Two coincident points define no mirror line, so the call fails with eInvalidInput and the
    // point stays where it is.
    if (first.isEqualTo(second, KcGeContext::gTol))
        return Kcad::eInvalidInput;
    getKcDbPointImp()->m_position.transformBy(KcGeMatrix3d::mirroring(first, second));
    return Kcad::eOk;
}
