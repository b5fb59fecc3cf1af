// KcDbBlockReference, the insert of a block: position, scale, rotation and
// block record, the block transform, the record, grips, extents (exact or
// by the transformed box), transform, mirror, and the ids the kyweb writer
// files. The rest of the class lives beside it: drawing in
// KcDbBlockReferenceDraw.cpp, attributes in KcDbBlockReferenceAttributes.cpp,
// clipping in KcDbBlockReferenceClip.cpp, explode in
// KcDbBlockReferenceExplode.cpp, intersection in
// KcDbBlockReferenceIntersect.cpp.
//
// Scale factors are kept as floats and rotation in radians about the
// normal. The block record's id travels in every record but the file's;
// only undo images carry the attribute list, so that undo gives a reference
// its attributes back while a copy never shares its source's. A file
// reading hands the attributes over afterwards.
#include "KcDbBlockReference.h"

#include "KcDbAttribute.h"
#include "KcDbAttributeDefinition.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordImp.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbDatabase.h"
#include "KcDbDwgFiler.h"
#include "KcDbObjectPointer.h"
#include "KcRxClass.h"
#include "KyBase.h"
#include "KyFilter.h"
#include "KyIdListDirectObject.h"
#include "KyNumeric.h"
#include "KyResbufList.h"
#include "editor/KyArxSettings.h"
#include "entities/KyBlockReferenceAttributes.h"
#include "entities/KyBlockCallPath.h"

namespace
{
// Factory handed to the class registration below, so the runtime can create an empty reference
// from its class.
KcRxObject* newBlockReference()
{
    return new KcDbBlockReference();
}

// The image of the X axis measures how a transform turns and scales a reference.
constexpr double kTransformProbeLength = 10.0;
// Bit of the engine flag word: block references offer the corners and centre of their box as grips.
constexpr int kBoxGrips = 1;
// A block of more entities is not measured exactly when a limit is asked for.
constexpr int32_t kExactExtentsEntityLimit = 300;
// Tolerance of the normal's Z against -1 and of the grip distances against 0.
constexpr double kExactTolerance = KyBase::kDblEpsilon;

// The mere presence of this application's extended data marks the reference for sort-draw
// handling.
const char* const kSortDrawApp = "KyWebSortDrawEntity";
// Application whose extended data holds a block name as the text item right after the application
// name.
const char* const kTzBlockNameApp = "_TzBlockName";
// Extended-data group codes: 1001 opens an application's data, 1000 is a string and 1071 a 32-bit
// integer.
constexpr int kAppNameCode = 1001;
constexpr int kTextCode = 1000;
constexpr int kLongCode = 1071;

// The box of all eight corners of `box` through `transform`.
KcDbExtents transformedBox(const KcDbExtents& box, const KcGeMatrix3d& transform)
{
    KcDbExtents result = box;
    result.transformBy(transform);
    return result;
}

bool isBoxGripMode()
{
    // The flag word is read on every call, so changing the setting takes effect on the next grip
    // request.
    return (Ky::GetArxDataFlag() & kBoxGrips) != 0;
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbBlockReference, "KcDbEntity", &newBlockReference, true)

template class KcDbObjectPointerBase<KcDbBlockReference>;
template class KcDbObjectPointer<KcDbBlockReference>;

KcDbBlockReference::KcDbBlockReference() = default;

KcDbBlockReference::KcDbBlockReference(const KcGePoint3d& position, KcDbObjectId blockTableRecord)
    : m_position(position), m_blockTableRecord(blockTableRecord)
{
}

// The reference owns both the attribute-id list and the clip boundary; either may be null, and
// deleting null does nothing.
KcDbBlockReference::~KcDbBlockReference()
{
    delete m_attributes;
    delete m_clipBoundary;
}

KcGePoint3d KcDbBlockReference::position() const
{
    assertReadEnabled();
    return m_position;
}

double KcDbBlockReference::rotation() const
{
    assertReadEnabled();
    return m_rotation;
}

KcGeScale3d KcDbBlockReference::scaleFactors() const
{
    assertReadEnabled();
    return KcGeScale3d(m_scale[0], m_scale[1], m_scale[2]);
}

KcDbObjectId KcDbBlockReference::blockTableRecord() const
{
    assertReadEnabled();
    return m_blockTableRecord;
}

Kcad::ErrorStatus KcDbBlockReference::setBlockTableRecord(KcDbObjectId blockTableRecord)
{
    assertWriteEnabled();
    m_blockTableRecord = blockTableRecord;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbBlockReference::setPosition(const KcGePoint3d& position)
{
    assertWriteEnabled();
    m_position = position;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbBlockReference::setScaleFactors(const KcGeScale3d& scale)
{
    assertWriteEnabled();
    // Each factor is narrowed to float, so a value such as 0.1 reads back only as its nearest
    // float.
    m_scale[0] = float(scale.sx);
    m_scale[1] = float(scale.sy);
    m_scale[2] = float(scale.sz);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbBlockReference::setRotation(double rotation)
{
    assertWriteEnabled();
    m_rotation = rotation;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbBlockReference::setBlockTransform(const KcGeMatrix3d& transform)
{
    assertWriteEnabled();
    // A shear or a collapsed axis cannot be expressed as position, scale and rotation, so such
    // transforms are rejected before any field changes.
    if (transform.isSingular() || !transform.isScaledOrtho())
        return Kcad::eInvalidInput;
    KcGePoint3d origin;
    KcGeVector3d xAxis;
    KcGeVector3d yAxis;
    KcGeVector3d zAxis;
    transform.getCoordSystem(origin, xAxis, yAxis, zAxis);
    m_position = origin;
    // A zero X axis leaves both the X scale and the rotation unchanged. Otherwise the rotation is
    // the angle of the X axis about world Z: an X axis of (0,2,0) gives scale 2 and rotation π/2.
    if (!xAxis.isZeroLength()) {
        m_scale[0] = float(xAxis.length());
        m_rotation = KcGeVector3d::kXAxis.angleTo(xAxis, KcGeVector3d::kZAxis);
    }
    if (!yAxis.isZeroLength())
        m_scale[1] = float(yAxis.length());
    // The Z scale is reset to 1 whatever the transform does along Z.
    m_scale[2] = 1.0f;
    return Kcad::eOk;
}

KcGeMatrix3d KcDbBlockReference::blockTransform(bool flat) const
{
    assertReadEnabled();
    // Applied right to left to block points: scale first, then place in the plane of the normal,
    // then rotate about the normal, then translate to the position.
    const KcGeVector3d axis = normal();
    const KcGeMatrix3d scaling = KcGeMatrix3d::scaling(m_scale[0], m_scale[1], m_scale[2]);
    KcGeMatrix3d transform = KcGeMatrix3d::rotation(m_rotation, axis) * KcGeMatrix3d::planeToWorld(axis) * scaling;
    KcGePoint3d position = m_position;
    // The flat variant drops Z from both the position and the block base.
    if (flat)
        position.z = 0.0;
    transform.setTranslation(position.asVector());
    KcGePoint3d base;
    {
        // The record is open only inside this block, so it is released before the matrix is
        // adjusted. A record that cannot be read leaves the base at the origin.
        KyIdListDirectReadObject reader(m_blockTableRecord);
        if (const KcDbBlockTableRecord* record = KcDbBlockTableRecord::cast(reader.object()))
            base = record->origin();
    }
    if (flat)
        base.z = 0.0;
    // Shifting by the negated base puts the block's base point on the insertion point. For
    // example, base (5,0,0) and position (10,0,0) at unit scale put block point (5,0,0) at
    // (10,0,0).
    if (!base.isEqualTo(KcGePoint3d::kOrigin))
        transform = transform * KcGeMatrix3d::translation(-base.asVector());
    return transform;
}

Kcad::ErrorStatus KcDbBlockReference::dwgInFields(KcDbDwgFiler* filer)
{
    const Kcad::ErrorStatus status = KcDbEntity::dwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    // A file record neither carries the block record id nor the attribute list.
    const bool fromFile = filer->filerType() == KcDb::kFileFiler;
    // The drawing file carries the attributes itself and hands them over afterwards.
    if (fromFile) {
        delete m_attributes;
        m_attributes = nullptr;
    }
    // Field order is position, scale, rotation, then the record id and undo list where that filer
    // carries them; dwgOutFields writes the same order.
    Kcad::ErrorStatus read = filer->readPoint3d(&m_position);
    if (read != Kcad::eOk)
        return read;
    // The scale is read into a double-precision temporary seeded with the current factors, then
    // narrowed back to floats.
    KcGeScale3d scale(m_scale[0], m_scale[1], m_scale[2]);
    if ((read = filer->readScale3d(&scale)) != Kcad::eOk)
        return read;
    m_scale[0] = float(scale.sx);
    m_scale[1] = float(scale.sy);
    m_scale[2] = float(scale.sz);
    if ((read = filer->readDouble(&m_rotation)) != Kcad::eOk)
        return read;
    // Only non-file records carry the record id; a file reading leaves m_blockTableRecord as it
    // was.
    if (!fromFile) {
        KcDbHardPointerId record(m_blockTableRecord);
        if ((read = filer->readHardPointerId(&record)) != Kcad::eOk)
            return read;
        m_blockTableRecord = record;
    }
    if (filer->filerType() == KcDb::kUndoFiler)
        return readUndoAttributeList(filer);
    return Kcad::eOk;
}

// Undo images carry the list of attributes, so that undoing an append, or the
// deletion of the whole reference, gives the reference its attributes back. No
// other filer carries it: a copy must not share the attributes of its source.
void KcDbBlockReference::writeUndoAttributeList(KcDbDwgFiler* filer) const
{
    // The count comes first, then each id as a soft ownership id; a reference with no list writes
    // a count of 0.
    filer->writeInt32(m_attributes ? int32_t(m_attributes->size()) : 0);
    if (m_attributes)
        for (const KcDbObjectId& id : *m_attributes)
            filer->writeSoftOwnershipId(KcDbSoftOwnershipId(id));
}

Kcad::ErrorStatus KcDbBlockReference::readUndoAttributeList(KcDbDwgFiler* filer)
{
    int32_t count = 0;
    const Kcad::ErrorStatus status = filer->readInt32(&count);
    if (status != Kcad::eOk)
        return status;
    // The old list is dropped before reading, so a count of 0 leaves no list at all rather than an
    // empty one.
    delete m_attributes;
    m_attributes = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        KcDbSoftOwnershipId id;
        const Kcad::ErrorStatus read = filer->readSoftOwnershipId(&id);
        if (read != Kcad::eOk)
            return read;
        // A null id ends the loop; the ids read before it are kept.
        if (KcDbObjectId(id).isNull())
            break;
        // The list is created on the first id read, so it exists only when it holds at least one
        // id.
        if (!m_attributes)
            m_attributes = new std::list<KcDbObjectId>();
        m_attributes->push_back(id);
    }
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbBlockReference::dwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = KcDbEntity::dwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    filer->writePoint3d(m_position);
    filer->writeScale3d(KcGeScale3d(m_scale[0], m_scale[1], m_scale[2]));
    filer->writeDouble(m_rotation);
    // The file filer omits the record id, which matches the branch in dwgInFields.
    if (filer->filerType() != KcDb::kFileFiler)
        filer->writeHardPointerId(KcDbHardPointerId(m_blockTableRecord));
    if (filer->filerType() == KcDb::kUndoFiler)
        writeUndoAttributeList(filer);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbBlockReference::getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>&,
                                                    KcArray<int>&) const
{
    assertReadEnabled();
    // In box mode the grips are the minimum corner, the maximum corner and the centre, at indices
    // 0, 1 and 2, which moveGripPointsAt reads back. If the extents fail, the result is no grips
    // and still eOk.
    if (isBoxGripMode()) {
        KcDbExtents box;
        if (getGeomExtents(box, true) == Kcad::eOk) {
            const KcGePoint3d low = box.minPoint();
            const KcGePoint3d high = box.maxPoint();
            gripPoints.append(low);
            gripPoints.append(high);
            // A box from (0,0,0) to (4,2,0) gives grips (0,0,0), (4,2,0) and (2,1,0).
            gripPoints.append(KcGePoint3d((low.x + high.x) / 2.0, (low.y + high.y) / 2.0, (low.z + high.z) / 2.0));
        }
        return Kcad::eOk;
    }
    // Otherwise grip 0 is the insertion point. Each attribute that forEachGripAttribute yields
    // adds its first grip, in order, at indices 1, 2 and so on.
    gripPoints.append(m_position);
    bool gripless = false;
    KyBlockReferenceAttributes::forEachGripAttribute(m_attributes, [&](const KcDbAttribute& attribute) {
        KcArray<KcGePoint3d> own;
        KcArray<int> modes;
        KcArray<int> ids;
        attribute.getGripPoints(own, modes, ids);
        if (own.isEmpty()) {
            gripless = true;
            // Returning false from the callback stops the walk over the attributes.
            return false;
        }
        gripPoints.append(own.first());
        return true;
    });
    // One attribute without grips makes the whole request fail with no points, so indices never
    // shift against the attribute order.
    if (gripless) {
        gripPoints.removeAll();
        return Kcad::eNotApplicable;
    }
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbBlockReference::moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset)
{
    assertWriteEnabled();
    if (indices.isEmpty())
        return Kcad::eOk;
    // Only the first index is acted on; any further indices are ignored.
    const int index = indices.first();
    if (isBoxGripMode()) {
        KcDbExtents box;
        if (getGeomExtents(box, true) != Kcad::eOk)
            return Kcad::eOk;
        // Dragging a corner scales uniformly about the opposite corner by the ratio of the
        // distances. For box (0,0,0)–(4,3,0), dragging the maximum by (4,3,0) gives 10 against 5,
        // so the reference is scaled by 2 about the minimum.
        if (index == 0 || index == 1) {
            const KcGePoint3d moved = index == 0 ? box.minPoint() : box.maxPoint();
            const KcGePoint3d base = index == 0 ? box.maxPoint() : box.minPoint();
            const double before = moved.distanceTo(base);
            const double after = (moved + offset).distanceTo(base);
            // A zero distance before or after would give an infinite or zero factor, so such a
            // drag is ignored.
            if (KyT::IsZero(before, kExactTolerance) || KyT::IsZero(after, kExactTolerance))
                return Kcad::eOk;
            // Going through transformBy carries the attributes along with the reference.
            transformBy(KcGeMatrix3d::scaling(after / before, base));
        } else if (index == 2) {
            moveWithAttributes(offset);
        }
        return Kcad::eOk;
    }
    if (index == 0) {
        moveWithAttributes(offset);
        return Kcad::eOk;
    }
    if (index < 0)
        return Kcad::eOk;
    // Index n picks the n-th attribute, counting from 1 to match getGripPoints. With index 2, the
    // callback goes on at count 1 and stops at count 2.
    int counted = 0;
    KcDbObjectId chosen;
    KyBlockReferenceAttributes::forEachGripAttribute(m_attributes, [&](const KcDbAttribute& attribute) {
        if (++counted < index)
            return true;
        chosen = attribute.objectId();
        return false;
    });
    // An index past the last attribute leaves chosen null, and nothing moves.
    if (chosen.isNull())
        return Kcad::eOk;
    KcArray<int> first;
    first.append(0);
    // The chosen attribute's own grip 0 is moved. The flag tells the helper whether this reference
    // is outside a database.
    KyBlockReferenceAttributes::changeAttribute(chosen, database() == nullptr, [&](KcDbAttribute& attribute) {
        attribute.moveGripPointsAt(first, offset);
    });
    return Kcad::eOk;
}

void KcDbBlockReference::moveWithAttributes(const KcGeVector3d& offset)
{
    // Both the position and the alignment point move, so an attribute keeps its place relative to
    // the block whatever its justification.
    m_position += offset;
    KyBlockReferenceAttributes::changeAttributes(m_attributes, database() == nullptr, [&](KcDbAttribute& attribute) {
        attribute.setPosition(attribute.position() + offset);
        attribute.setAlignmentPoint(attribute.alignmentPoint() + offset);
    });
}

Kcad::ErrorStatus KcDbBlockReference::getGeomExtents(KcDbExtents& extents, bool useCache) const
{
    assertReadEnabled();
    const KyBlockCallPath path(m_blockTableRecord);
    if (!path.entered())
        return Kcad::eNotApplicable;
    KcDbNestedReadPointer<KcDbBlockTableRecord> record(m_blockTableRecord);
    if (record.m_openStatus != Kcad::eOk)
        return Kcad::eNotApplicable;
    KcDbExtents box;
    // The record's extents, in block coordinates, are mapped through the full 3D block transform.
    // The result is the axis-aligned box around the transformed box.
    const Kcad::ErrorStatus status = record.m_pObject->getBlockTableRecordImp()->getGeomExtents(box, useCache);
    if (status != Kcad::eOk)
        return status;
    extents = transformedBox(box, blockTransform(false));
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbBlockReference::geomExtentsBestFit(KcDbExtents& extents, const KcGeMatrix3d& transform,
                                                         bool useCache) const
{
    const Kcad::ErrorStatus status = getGeomExtents(extents, useCache);
    // A non-identity transform re-boxes the result, which can make it larger when the transform
    // rotates.
    if (status == Kcad::eOk && transform != KcGeMatrix3d::kIdentity)
        extents = transformedBox(extents, transform);
    return status;
}

// Unlike getGeomExtents, this version walks the block's entities itself. When limit is set, blocks
// with more than 300 entities are refused.
Kcad::ErrorStatus KcDbBlockReference::getGeomExtentsImp(KcDbExtents& extents, bool limit) const
{
    assertReadEnabled();
    const KyBlockCallPath path(m_blockTableRecord);
    if (!path.entered())
        return Kcad::eNotApplicable;
    KcDbNestedReadPointer<KcDbBlockTableRecord> record(m_blockTableRecord);
    if (record.m_openStatus != Kcad::eOk)
        return Kcad::eNotApplicable;
    // A block from an external reference is reported as invalid input rather than measured.
    if (record.m_pObject->isFromExternalReference())
        return Kcad::eInvalidInput;
    KcDbBlockTableRecordImp* block = record.m_pObject->getBlockTableRecordImp();
    if (limit && block->Count() > kExactExtentsEntityLimit)
        return Kcad::eNotApplicable;
    KcDbBlockTableRecordIterator* iterator = nullptr;
    block->newIterator(iterator, true, true);
    if (!iterator)
        return Kcad::eNotApplicable;
    const KcDbObjectId self = objectId();
    KcDbExtents total;
    bool found = false;
    // The loop also stops as soon as KyBlockCallPath::expand() returns false, and only the
    // entities seen so far count.
    for (; !iterator->done() && KyBlockCallPath::expand(); iterator->step(true, true)) {
        KcDbObjectId id;
        iterator->getEntityId(id);
        // Meeting this reference's own id inside its block ends the walk, so it never measures
        // itself.
        if (!self.isNull() && id == self)
            break;
        KyIdListDirectReadObject reader(id);
        const KcDbEntity* entity = KcDbEntity::cast(reader.object());
        // Attribute definitions, non-entities and entities that are not visible add nothing, and
        // neither do entities whose extents fail.
        if (!entity || entity->isA() == KcDbAttributeDefinition::desc() || entity->visibility() != KcDb::kVisible)
            continue;
        KcDbExtents box;
        if (entity->getGeomExtents(box, true) != Kcad::eOk)
            continue;
        // The first box seeds the total, and each later box widens it.
        if (found)
            total.addExt(box);
        else
            total = box;
        found = true;
    }
    delete iterator;
    if (!found)
        return Kcad::eNotApplicable;
    extents = transformedBox(total, blockTransform(false));
    return Kcad::eOk;
}

void KcDbBlockReference::transformPlacement(const KcGeMatrix3d& transform)
{
    // Rotation and scale changes come from imaging the X axis with the probe (10,0,0). A uniform
    // scale by 2 with a quarter turn sends it to (0,20,0) relative to the image of the origin,
    // which adds π/2 to the rotation and doubles every scale.
    m_position.transformBy(transform);
    KcGePoint3d origin = KcGePoint3d::kOrigin;
    KcGePoint3d probe(kTransformProbeLength, 0.0, 0.0);
    origin.transformBy(transform);
    probe.transformBy(transform);
    const KcGeVector3d image = probe - origin;
    const double turn = KcGeVector3d::kXAxis.angleTo(image, KcGeVector3d::kZAxis);
    // With the normal pointing down, a turn in world terms runs the other way in the reference's
    // plane, so it is subtracted.
    if (KyT::IsEqual(normal().z, -1.0, kExactTolerance))
        m_rotation -= turn;
    else
        m_rotation += turn;
    const double factor = image.length() / kTransformProbeLength;
    // All three factors take the same ratio, measured along the X axis alone.
    for (float& scale : m_scale)
        scale = float(double(scale) * factor);
}

Kcad::ErrorStatus KcDbBlockReference::transformBy(const KcGeMatrix3d& transform)
{
    assertWriteEnabled();
    transformPlacement(transform);
    KyBlockReferenceAttributes::changeAttributes(m_attributes, database() == nullptr,
                                                 [&](KcDbAttribute& attribute) { attribute.transformBy(transform); });
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbBlockReference::transformByexplode(const KcGeMatrix3d& transform, KcGeScale3d outer)
{
    assertWriteEnabled();
    transformPlacement(transform);
    // A mirror in exactly one of the outer X and Y axes reverses the turning sense, which a half
    // turn compensates. Each negative outer axis also negates the matching scale.
    if (outer.sx * outer.sy < 0.0)
        m_rotation += KyBase::kPI;
    for (unsigned axis = 0; axis < 3; ++axis)
        if (outer[axis] < 0.0)
            m_scale[axis] = -m_scale[axis];
    // Unlike transformBy, this path also hands the listed attributes to this reference as their
    // owner.
    transformListedAttributes(transform);
    return Kcad::eOk;
}

void KcDbBlockReference::transformListedAttributes(const KcGeMatrix3d& transform)
{
    const KcDbObjectId self = objectId();
    KcDbDatabase* owner = database();
    KyBlockReferenceAttributes::changeAttributes(m_attributes, owner == nullptr, [&](KcDbAttribute& attribute) {
        attribute.transformBy(transform);
        // Copies come owned by their database; a reference in one takes them all.
        if (!self.isNull() || attribute.ownerId().isNull())
            attribute.setOwnerId(self, owner);
    });
}

Kcad::ErrorStatus KcDbBlockReference::getOsnapPoints(KcDb::OsnapMode, int, const KcGePoint3d&, const KcGePoint3d&,
                                                     const KcGeMatrix3d&, KcArray<KcGePoint3d>&,
                                                     KcArray<int>&) const
{
    assertReadEnabled();
    // Offers no snap points and reports success.
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbBlockReference::Mirror(KcGePoint3d first, KcGePoint3d second)
{
    assertWriteEnabled();
    // Two equal points define no mirror line.
    if (first.isEqualTo(second))
        return Kcad::eInvalidInput;
    m_position.transformBy(KcGeMatrix3d::mirroring(first, second));
    KcGeVector3d flipped = normal();
    // A mirror reverses orientation, which is expressed here by negating the normal's Z.
    flipped.z = -flipped.z;
    setNormal(flipped);
    KcGeVector3d line = second - first;
    // The line is turned into the +Y half so its angle lies between 0 and π. With an up normal,
    // flipped here to down, a line along Y adds 2·(π/2 − π/2) = 0.
    if (line.dotProduct(KcGeVector3d::kYAxis) < 0.0)
        line.negate();
    const double angle = KcGeVector3d::kXAxis.angleTo(line, KcGeVector3d::kZAxis);
    if (normal().z == -1.0)
        m_rotation += 2.0 * (KyBase::kPIDiv2 - angle);
    else
        m_rotation += 2.0 * (angle + KyBase::kPIDiv2);
    // Brings the rotation back within a single turn after the additions above.
    m_rotation = KyT::NormalizeAngWithinTurn(m_rotation);
    KyBlockReferenceAttributes::changeAttributes(m_attributes, database() == nullptr,
                                                 [&](KcDbAttribute& attribute) { attribute.Mirror(first, second); });
    return Kcad::eOk;
}

// These id accessors work on the record id directly, without the open assertions that the public
// accessors take.
KcDbObjectId KcDbBlockReference::GetInnerId() const
{
    return m_blockTableRecord;
}

void KcDbBlockReference::SetInnerId(KcDbObjectId id)
{
    m_blockTableRecord = id;
}

// The list stays owned by the reference, which deletes it on destruction or when it is replaced.
void* KcDbBlockReference::GetInnerListId() const
{
    return m_attributes;
}

// A null or empty list drops this reference's list. Otherwise the ids are copied in, unless the
// list passed is this reference's own. Each listed attribute that opens is then given this
// reference as owner.
void KcDbBlockReference::SetInnerListId(void* list)
{
    auto* given = static_cast<std::list<KcDbObjectId>*>(list);
    if (!given || given->empty()) {
        delete m_attributes;
        m_attributes = nullptr;
        return;
    }
    std::list<KcDbObjectId>* own = getListAttribate();
    if (own != given)
        *own = *given;
    const KcDbObjectId self = objectId();
    KcDbDatabase* owner = database();
    for (const KcDbObjectId& id : *own) {
        KyIdListDirectWriteObject writer(id);
        if (KcDbAttribute* attribute = KcDbAttribute::cast(writer.object()))
            attribute->getImpObject()->setOwnerId(self, owner);
    }
}

bool KcDbBlockReference::isSortDrawEntity() const
{
    assertReadEnabled();
    // The presence of that application's extended data is the entire flag.
    return isHaveExData(kSortDrawApp);
}

void KcDbBlockReference::setSortDrawEntity(bool sort)
{
    // Clearing removes the application's data only when it is present. Setting writes the
    // application name and an integer value of 1.
    if (!sort) {
        if (isHaveExData(kSortDrawApp))
            delXData(KyStringA(kSortDrawApp));
        return;
    }
    resbuf* data = Ky::kcutBuildList(kAppNameCode, kSortDrawApp, kLongCode, 1, 0);
    setXData(data);
    Ky::kcutRelRb(data);
}

KyStringA KcDbBlockReference::getTzBlockName() const
{
    assertReadEnabled();
    const resbuf* data = getConstXData(kTzBlockNameApp);
    // The application name is the first item, so the block name is the item after it. Anything but
    // a non-null string there yields an empty name.
    const resbuf* name = data ? data->next : nullptr;
    if (!name || name->type != kTextCode || !name->value.string)
        return KyStringA();
    return KyStringA(name->value.string);
}

void KcDbBlockReference::setTzBlockName(const KyStringA& name)
{
    assertWriteEnabled();
    // An empty name removes the data instead of storing an empty string.
    if (name.empty()) {
        delXData(KyStringA(kTzBlockNameApp));
        return;
    }
    resbuf* data = Ky::kcutBuildList(kAppNameCode, kTzBlockNameApp, kTextCode, name.c_str(), 0);
    setXData(data);
    Ky::kcutRelRb(data);
}
