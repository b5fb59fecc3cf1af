// KcDbRasterImage and KcDbRasterImageImp: the accessors of a placed
// picture, and the Imp's extents, grips, transform, drawing and record. The
// wipeout (KcDbWipeout.cpp) derives from it and uses only the vertices; the
// picture's definition lives in KcDbRasterImageDef.cpp.
//
// Geometry is the parallelogram O, O + u, O + u + v, O + v in world
// coordinates; the clip boundary is in the drawing's XY, the vertices (the
// clip polygon) in world coordinates. A corner grip keeps the picture's turn
// about O while it reshapes the box. There are extents only while the
// definition's file is there on a local disk. Drawing shows the outline
// while dragging, else the file through DrawImageEx, clipped by the vertices
// (clip types 1 and 2) merged with any outer clip. The record: O, u, v, the
// definition id, the clip type, both point lists behind their counts (read
// point by point, never reserved from a count), the display settings, and
// the picture size above entity file version 9.
#include "KcDbRasterImage.h"

#include <cmath>
#include <memory>
#include <vector>

#include "GraphUnitOpt.h"
#include "KcDbDwgFiler.h"
#include "KcDbExtents.h"
#include "KcDbObjectPointer.h"
#include "KcDbRasterImageDef.h"
#include "KcDbRasterImageImp.h"
#include "KcGeTol.h"
#include "KcGeMatrix2d.h"
#include "KcGeMatrix3d.h"
#include "KcGiSubEntityTraitsGuards.h"
#include "KcGiSubEntityTraitsImp.h"
#include "KcGiWorldDrawImp.h"
#include "KcGiWorldGeometryImp.h"
#include "KcGiWorldGeometryImpWithEcs.h"
#include "KcRxClass.h"
#include "KyClipPoints.h"
#include "KyDisplayParam.h"
#include "KyFileUtils.h"

namespace
{
// Factory passed to the class registration below; each call yields a new image with a default Imp.
KcRxObject* newRasterImage()
{
    return new KcDbRasterImage();
}

// The picture size is filed above this entity file version.
constexpr int kRasterImageSizeVersion = 9;

// Reads a 32-bit count; 360 for a negative one.
Kcad::ErrorStatus readRasterImageCount(KcDbDwgFiler* filer, int& count)
{
    // A failed read passes its status on. A negative count becomes an error, so the point loops in
    // dwgInFields never see it. A count of zero is accepted and reads no points.
    const Kcad::ErrorStatus status = filer->readInt(&count);
    if (status != Kcad::eOk)
        return status;
    return count < 0 ? Kcad::eMemoryFilerExhausted : Kcad::eOk;
}
} // namespace

// Registers the class under KcDbEntity, with newRasterImage as its factory.
KCRX_DEFINE_MEMBERS(KcDbRasterImage, "KcDbEntity", &newRasterImage, true)

KcDbRasterImage::KcDbRasterImage() : KcDbEntity(new KcDbRasterImageImp(this)) {}

// Lets a derived class supply its own Imp. That Imp must derive from KcDbRasterImageImp, because
// getKcDbRasterImageImp static_casts to it.
KcDbRasterImage::KcDbRasterImage(KcDbRasterImageImp* imp) : KcDbEntity(imp) {}

KcDbRasterImage::~KcDbRasterImage() = default;

KcDbRasterImageImp* KcDbRasterImage::getKcDbRasterImageImp() const
{
    return static_cast<KcDbRasterImageImp*>(getImpObject());
}

// The base entity's fields come first, then the Imp's, mirroring dwgOutFields. If the base read
// fails, the Imp is not read.
Kcad::ErrorStatus KcDbRasterImage::dwgInFields(KcDbDwgFiler* filer)
{
    const Kcad::ErrorStatus status = KcDbEntity::dwgInFields(filer);
    return status != Kcad::eOk ? status : getKcDbRasterImageImp()->dwgInFields(filer);
}

Kcad::ErrorStatus KcDbRasterImage::dwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = KcDbEntity::dwgOutFields(filer);
    return status != Kcad::eOk ? status : getKcDbRasterImageImp()->dwgOutFields(filer);
}

bool KcDbRasterImage::worldDraw(KcGiWorldDraw* worldDraw)
{
    assertReadEnabled();
    return getKcDbRasterImageImp()->worldDraw(worldDraw);
}

// Only the point list is filled; the two int arrays are left as passed in.
Kcad::ErrorStatus KcDbRasterImage::getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>&,
                                                 KcArray<int>&) const
{
    assertReadEnabled();
    return getKcDbRasterImageImp()->getGripPoints(gripPoints);
}

Kcad::ErrorStatus KcDbRasterImage::moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset)
{
    assertWriteEnabled();
    return getKcDbRasterImageImp()->moveGripPointsAt(indices, offset);
}

// The bool argument is ignored. The Imp fails, leaving extents unchanged, when there is no
// definition or its file is not on a local disk.
Kcad::ErrorStatus KcDbRasterImage::getGeomExtents(KcDbExtents& extents, bool) const
{
    assertReadEnabled();
    return getKcDbRasterImageImp()->getGeomExtents(extents);
}

Kcad::ErrorStatus KcDbRasterImage::transformBy(const KcGeMatrix3d& transform)
{
    assertWriteEnabled();
    return getKcDbRasterImageImp()->transformBy(transform);
}

// Of the snap inputs only the mode is used, and only insertion snap yields a point: the origin.
Kcad::ErrorStatus KcDbRasterImage::getOsnapPoints(KcDb::OsnapMode mode, int, const KcGePoint3d&, const KcGePoint3d&,
                                                  const KcGeMatrix3d&, KcArray<KcGePoint3d>& snapPoints,
                                                  KcArray<int>&) const
{
    assertReadEnabled();
    return getKcDbRasterImageImp()->getOsnapPoints(mode, snapPoints);
}

// Stores the type and the points as given, with no check between them. Drawing clips by the
// vertices, not by these points.
Kcad::ErrorStatus KcDbRasterImage::setClipBoundary(int32_t type, const KcArray<KcGePoint2d>& points)
{
    assertWriteEnabled();
    KcDbRasterImageImp* imp = getKcDbRasterImageImp();
    imp->m_clipBoundaryType = type;
    imp->m_clipBoundary = points;
    return Kcad::eOk;
}

const KcArray<KcGePoint2d>& KcDbRasterImage::clipBoundary() const
{
    assertReadEnabled();
    return getKcDbRasterImageImp()->m_clipBoundary;
}

int32_t KcDbRasterImage::clipBoundaryType() const
{
    assertReadEnabled();
    return getKcDbRasterImageImp()->m_clipBoundaryType;
}

// u and v are full edges, not unit vectors: the far corner is O+u+v.
void KcDbRasterImage::getOrientation(KcGePoint3d& origin, KcGeVector3d& u, KcGeVector3d& v) const
{
    assertReadEnabled();
    const KcDbRasterImageImp* imp = getKcDbRasterImageImp();
    origin = imp->m_origin;
    u = imp->m_u;
    v = imp->m_v;
}

// Stores the frame unchecked and always returns true.
bool KcDbRasterImage::setOrientation(const KcGePoint3d& origin, const KcGeVector3d& u, const KcGeVector3d& v)
{
    assertWriteEnabled();
    KcDbRasterImageImp* imp = getKcDbRasterImageImp();
    imp->m_origin = origin;
    imp->m_u = u;
    imp->m_v = v;
    return true;
}

KcDbObjectId KcDbRasterImage::imageDefId() const
{
    assertReadEnabled();
    return getKcDbRasterImageImp()->m_imageDefId;
}

Kcad::ErrorStatus KcDbRasterImage::setImageDefId(const KcDbObjectId& id)
{
    assertWriteEnabled();
    getKcDbRasterImageImp()->m_imageDefId = id;
    return Kcad::eOk;
}

KcGeVector2d KcDbRasterImage::getImageSize() const
{
    assertReadEnabled();
    return getKcDbRasterImageImp()->m_imageSize;
}

void KcDbRasterImage::setImageSize(const KcGeVector2d& size)
{
    assertWriteEnabled();
    getKcDbRasterImageImp()->m_imageSize = size;
}

const KcArray<KcGePoint3d>& KcDbRasterImage::getVertices() const
{
    assertReadEnabled();
    return getKcDbRasterImageImp()->m_vertices;
}

// Replaces the polygon that drawing clips by. Drawing clips only when the clip type is 1 or 2 and
// there are at least three vertices.
void KcDbRasterImage::setVertices(const KcArray<KcGePoint3d>& vertices)
{
    assertWriteEnabled();
    getKcDbRasterImageImp()->m_vertices = vertices;
}

void KcDbRasterImage::setClipBoundaryType(int32_t type)
{
    assertWriteEnabled();
    getKcDbRasterImageImp()->m_clipBoundaryType = type;
}

// Any nonzero type counts as clipped, although drawing applies a clip only for types 1 and 2.
bool KcDbRasterImage::isClipped() const
{
    assertReadEnabled();
    return getKcDbRasterImageImp()->m_clipBoundaryType != 0;
}

// Sets or clears the given bits. For example, with options 5, setDisplayOpt(2, true) gives 7, and
// setDisplayOpt(4, false) then gives 3.
void KcDbRasterImage::setDisplayOpt(int32_t option, bool on)
{
    assertWriteEnabled();
    int32_t& options = getKcDbRasterImageImp()->m_displayOptions;
    options = on ? (options | option) : (options & ~option);
}

// True when any bit of option is set.
bool KcDbRasterImage::isSetDisplayOpt(int32_t option) const
{
    assertReadEnabled();
    return (getKcDbRasterImageImp()->m_displayOptions & option) != 0;
}

int32_t KcDbRasterImage::brightness() const
{
    assertReadEnabled();
    return getKcDbRasterImageImp()->m_brightness;
}

void KcDbRasterImage::setBrightness(int32_t value)
{
    assertWriteEnabled();
    getKcDbRasterImageImp()->m_brightness = value;
}

int32_t KcDbRasterImage::contrast() const
{
    assertReadEnabled();
    return getKcDbRasterImageImp()->m_contrast;
}

void KcDbRasterImage::setContrast(int32_t value)
{
    assertWriteEnabled();
    getKcDbRasterImageImp()->m_contrast = value;
}

int32_t KcDbRasterImage::fade() const
{
    assertReadEnabled();
    return getKcDbRasterImageImp()->m_fade;
}

void KcDbRasterImage::setFade(int32_t value)
{
    assertWriteEnabled();
    getKcDbRasterImageImp()->m_fade = value;
}

KcDbRasterImageImp::KcDbRasterImageImp(KcDbRasterImage* image) : KcDbEntityImp(image) {}

KcDbRasterImageImp::~KcDbRasterImageImp() = default;

// False when the definition cannot be opened for read, when its file name is a local-area-network
// path, or when the file is missing.
bool KcDbRasterImageImp::isHaveImage() const
{
    KcDbObjectPointer<KcDbRasterImageDef> definition(m_imageDefId, KcDb::kForRead);
    if (definition.m_openStatus != Kcad::eOk)
        return false;
    const KyStringA name(definition.m_pObject->sourceFileName());
    return !KyT::isLocalAreaNetworkPath(name) && KyT::isFileExist(name);
}

// All four corners are added, because a turned or sheared box can have its extremes at any of
// them. For example, O=(0,0,0), u=(4,3,0) and v=(-3,4,0) give corners (0,0), (4,3), (1,7) and
// (-3,4), so min is (-3,0,0) and max is (4,7,0).
Kcad::ErrorStatus KcDbRasterImageImp::getGeomExtents(KcDbExtents& extents) const
{
    if (m_imageDefId.isNull() || !isHaveImage())
        return Kcad::eInvalidInput;
    KcDbExtents box;
    box.set(m_origin, m_origin);
    box.addPoint(m_origin + m_u);
    box.addPoint(m_origin + m_u + m_v);
    box.addPoint(m_origin + m_v);
    extents = box;
    return Kcad::eOk;
}

// Appends the corners in the order 0 O, 1 O+u, 2 O+u+v, 3 O+v, which are the indices
// moveGripPointsAt works with. Points already in the array stay.
Kcad::ErrorStatus KcDbRasterImageImp::getGripPoints(KcArray<KcGePoint3d>& points) const
{
    points.append(m_origin);
    points.append(m_origin + m_u);
    points.append(m_origin + m_u + m_v);
    points.append(m_origin + m_v);
    return Kcad::eOk;
}

// Only the first index acts. Any index other than 0 to 3 leaves the picture as it was.
Kcad::ErrorStatus KcDbRasterImageImp::moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset)
{
    if (indices.isEmpty())
        return Kcad::eOk;
    const KcGeVector3d zAxis(0.0, 0.0, 1.0);
    // Corners are worked on in the picture's own turn: R takes u onto the X
    // axis about O, R' turns the result back.
    const double angle = std::atan2(m_u.y, m_u.x);
    const KcGeMatrix3d unrotate = KcGeMatrix3d::rotation(-angle, zAxis, m_origin);
    const KcGeMatrix3d rotate = KcGeMatrix3d::rotation(angle, zAxis, m_origin);
    const KcGePoint3d o = m_origin;
    switch (indices[0]) {
    // Grip 0 moves the origin alone, so the whole picture shifts with u and v kept.
    case 0:
        m_origin = o + offset;
        break;
    // Grip 1 (O+u) stretches u along its own line. In the unturned frame, the new origin takes the
    // x of O+v and the y of O, the dragged point keeps only its x, and v comes out at right angles
    // to u. With O=(0,0,0), u=(10,0,0), v=(0,5,0) and offset (2,3,0): a=(10,0), p=(12,3), the
    // origin stays (0,0,0), u becomes (12,0,0), and v stays (0,5,0).
    case 1: {
        const KcGePoint3d a = (o + m_u).transformBy(unrotate);
        const KcGePoint3d b = o + m_v;
        const KcGePoint3d p = (o + m_u + offset).transformBy(unrotate);
        const KcGePoint3d newOrigin = KcGePoint3d(KcGePoint3d(b).transformBy(unrotate).x, a.y, 0.0).transformBy(rotate);
        const KcGePoint3d corner = KcGePoint3d(p.x, a.y, p.z).transformBy(rotate);
        m_u = corner - newOrigin;
        m_v = b - newOrigin;
        m_origin = newOrigin;
        break;
    }
    // Grip 3 (O+v) mirrors grip 1: v stretches along its own line, and only the drag's component
    // along v counts. With the same box and offset: c=(0,5), p=(2,8), the origin stays, v becomes
    // (0,8,0), and u stays (10,0,0).
    case 3: {
        const KcGePoint3d c = (o + m_v).transformBy(unrotate);
        const KcGePoint3d a = o + m_u;
        const KcGePoint3d p = (o + m_v + offset).transformBy(unrotate);
        const KcGePoint3d newOrigin = KcGePoint3d(c.x, KcGePoint3d(a).transformBy(unrotate).y, 0.0).transformBy(rotate);
        const KcGePoint3d corner = KcGePoint3d(c.x, p.y, p.z).transformBy(rotate);
        m_u = a - newOrigin;
        m_v = corner - newOrigin;
        m_origin = newOrigin;
        break;
    }
    // Grip 2 (O+u+v) scales the box about O and keeps its proportion. P is projected onto the line
    // O-F, and u and v take that point's x and y in the unturned frame. O is the centre of the
    // turn, so it needs no unturning. With the same box and offset: F=(10,5), P=(12,8),
    // t=160/125=1.28, Q=(12.8,6.4), giving u=(12.8,0,0) and v=(0,6.4,0).
    case 2: {
        const KcGePoint3d f = (o + m_u + m_v).transformBy(unrotate);
        const KcGePoint3d p = (o + m_u + m_v + offset).transformBy(unrotate);
        // The point of the diagonal through O and F (extended) closest to P.
        const KcGeVector3d diagonal = f - o;
        const double length2 = diagonal.dotProduct(diagonal);
        // When the diagonal is shorter than the point tolerance, the box is left as it was instead
        // of dividing by a near-zero length.
        if (length2 <= KcGeContext::gTol.equalPoint() * KcGeContext::gTol.equalPoint())
            break;
        const KcGePoint3d q = o + diagonal * ((p - o).dotProduct(diagonal) / length2);
        m_u = KcGePoint3d(q.x, o.y, 0.0).transformBy(rotate) - o;
        m_v = KcGePoint3d(o.x, q.y, 0.0).transformBy(rotate) - o;
        break;
    }
    default:
        break;
    }
    return Kcad::eOk;
}

// u and v are rebuilt from the transformed corners O+u and O+v, so the edges land where the matrix
// puts those corners. Both corners must be taken before m_origin changes.
Kcad::ErrorStatus KcDbRasterImageImp::transformBy(const KcGeMatrix3d& transform)
{
    const KcGePoint3d uCorner = (m_origin + m_u).transformBy(transform);
    const KcGePoint3d vCorner = (m_origin + m_v).transformBy(transform);
    m_origin.transformBy(transform);
    m_u = uCorner - m_origin;
    m_v = vCorner - m_origin;
    KcGeVector3d normal(0.0, 0.0, 1.0);
    double elevation = 0.0;
    // The clip boundary lies in the XY plane, so it gets the matrix's 2D part for normal Z at
    // elevation 0. The vertices take the full 3D matrix.
    const KcGeMatrix2d inPlane = transform.convertToLocal(normal, elevation);
    for (int32_t i = 0; i < m_clipBoundary.length(); ++i)
        m_clipBoundary[i].transformBy(inPlane);
    for (int32_t i = 0; i < m_vertices.length(); ++i)
        m_vertices[i].transformBy(transform);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbRasterImageImp::getOsnapPoints(KcDb::OsnapMode mode, KcArray<KcGePoint3d>& snapPoints) const
{
    if (mode == KcDb::kOsModeIns)
        snapPoints.append(m_origin);
    return Kcad::eOk;
}

// Returns true on every path except the last, which returns DrawImageEx's result. Without a
// geometry implementation nothing is drawn.
bool KcDbRasterImageImp::worldDraw(KcGiWorldDraw* worldDraw) const
{
    KcGiWorldGeometryImp* geometry = worldDraw ? KcGiWorldGeometryImp::cast(&worldDraw->geometry()) : nullptr;
    if (!geometry)
        return true;
    // While dragging, only the closed outline O, O+v, O+u+v, O+u, O is drawn, and the definition
    // is not opened.
    if (worldDraw->regenType() == kKcGiRegenForDrag) {
        const KcGePoint3d outline[5] = {m_origin, m_origin + m_v, m_origin + m_u + m_v, m_origin + m_u, m_origin};
        geometry->polyline(5, outline);
        return true;
    }
    KyStringA fileName;
    {
        KcDbObjectPointer<KcDbRasterImageDef> definition(m_imageDefId, KcDb::kForRead);
        if (definition.m_openStatus != Kcad::eOk)
            return true;
        fileName = KyT::AnalyzeFileName(KyStringA(definition.m_pObject->sourceFileName()), true);
    }
    // Holds the clip setter until the function returns, so it spans the DrawImageEx call. It stays
    // empty, and the picture draws unclipped, when the type, vertex count, builder or allocation
    // rules a clip out.
    std::unique_ptr<KySetClipPoints> clip;
    KcGiWorldDrawImp* draw = KcGiWorldDrawImp::cast(worldDraw);
    KcGiSubEntityTraitsImp* traits = draw ? draw->subEntityTraitsImp() : nullptr;
    GraphUnitOpt* builder = traits ? traits->builder() : nullptr;
    if ((m_clipBoundaryType == 1 || m_clipBoundaryType == 2) && m_vertices.length() >= 3 && builder) {
        const KcGiWorldGeometryImpWithEcs* ecs = KcGiWorldGeometryImpWithEcs::cast(geometry);
        // With an ECS geometry, each vertex goes through its transform matrix; only x and y are
        // kept.
        const KcGeMatrix3d toParent = ecs ? ecs->getTransformMatrix() : KcGeMatrix3d::kIdentity;
        std::vector<KcGePoint2d> polygon;
        for (int32_t i = 0; i < m_vertices.length(); ++i) {
            const KcGePoint3d point = ecs ? KcGePoint3d(m_vertices[i]).transformBy(toParent) : m_vertices[i];
            polygon.emplace_back(point.x, point.y);
        }
        KyClipPoints* points = builder->AllocClipPoints();
        if (points) {
            // The data holds the polygon, closed if needed, followed by its low and high corners.
            // For vertices (0,0), (4,0), (4,3), (0,3) it holds those four, then (0,0) to close,
            // then (0,0) and (4,3): seven points.
            KcArray<KcGePoint2d>& data = *points->allocData(false);
            KcGePoint2d low = polygon.front();
            KcGePoint2d high = polygon.front();
            for (const KcGePoint2d& point : polygon) {
                data.append(point);
                low.set(std::min(low.x, point.x), std::min(low.y, point.y));
                high.set(std::max(high.x, point.x), std::max(high.y, point.y));
            }
            if (!polygon.front().isEqualTo(polygon.back(), KcGeContext::gTol))
                data.append(polygon.front());
            data.append(low);
            data.append(high);
            points->initMinMax(points->getClipPoints(), KcGeMatrix3d::kIdentity, false);
            // An outer clip already in the display parameters is merged in, both its points and
            // its bounds.
            if (const KyClipPoints* outer = traits->getDisplayParam()->m_displayParam.pClipPoints) {
                points->Merge(*outer);
                points->mergeMinMax(*outer, KcGeMatrix3d::kIdentity);
            }
            clip.reset(new KySetClipPoints(traits, points));
        }
    }
    return geometry->DrawImageEx(m_origin, m_u, m_v, fileName);
}

// dwgInFields must read in exactly this order. Each count is written just before its points, and
// the size test matches the one used when reading.
Kcad::ErrorStatus KcDbRasterImageImp::dwgOutFields(KcDbDwgFiler* filer) const
{
    filer->writePoint3d(m_origin);
    filer->writeVector3d(m_u);
    filer->writeVector3d(m_v);
    filer->writeHardPointerId(KcDbHardPointerId(m_imageDefId));
    filer->writeInt(m_clipBoundaryType);
    filer->writeInt(m_clipBoundary.length());
    for (int32_t i = 0; i < m_clipBoundary.length(); ++i)
        filer->writePoint2d(m_clipBoundary[i]);
    filer->writeInt(m_vertices.length());
    for (int32_t i = 0; i < m_vertices.length(); ++i)
        filer->writePoint3d(m_vertices[i]);
    filer->writeInt(m_displayOptions);
    filer->writeInt(m_brightness);
    filer->writeInt(m_contrast);
    filer->writeInt(m_fade);
    if (int(filer->getEntityFileVersion()) > kRasterImageSizeVersion)
        filer->writeVector2d(m_imageSize);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbRasterImageImp::dwgInFields(KcDbDwgFiler* filer)
{
    // Both lists are emptied first, so a reload never appends to old points. A failure part way
    // keeps the fields read so far and leaves the lists partly filled.
    m_clipBoundary.removeAll();
    m_vertices.removeAll();
    KcDbHardPointerId definition;
    Kcad::ErrorStatus status = Kcad::eOk;
    if ((status = filer->readPoint3d(&m_origin)) != Kcad::eOk || (status = filer->readVector3d(&m_u)) != Kcad::eOk ||
        (status = filer->readVector3d(&m_v)) != Kcad::eOk ||
        (status = filer->readHardPointerId(&definition)) != Kcad::eOk ||
        (status = filer->readInt(&m_clipBoundaryType)) != Kcad::eOk)
        return status;
    // The definition id is set only once all five leading fields have read.
    m_imageDefId = definition;
    int count = 0;
    if ((status = readRasterImageCount(filer, count)) != Kcad::eOk)
        return status;
    // Points are read while they come: nothing is reserved from a count.
    for (int i = 0; i < count; ++i) {
        KcGePoint2d point;
        if ((status = filer->readPoint2d(&point)) != Kcad::eOk)
            return status;
        m_clipBoundary.append(point);
    }
    if ((status = readRasterImageCount(filer, count)) != Kcad::eOk)
        return status;
    for (int i = 0; i < count; ++i) {
        KcGePoint3d point;
        if ((status = filer->readPoint3d(&point)) != Kcad::eOk)
            return status;
        m_vertices.append(point);
    }
    if ((status = filer->readInt(&m_displayOptions)) != Kcad::eOk ||
        (status = filer->readInt(&m_brightness)) != Kcad::eOk || (status = filer->readInt(&m_contrast)) != Kcad::eOk ||
        (status = filer->readInt(&m_fade)) != Kcad::eOk)
        return status;
    // Files at version 9 or below leave m_imageSize at its prior value.
    if (int(filer->getEntityFileVersion()) > kRasterImageSizeVersion)
        return filer->readVector2d(&m_imageSize);
    return Kcad::eOk;
}
