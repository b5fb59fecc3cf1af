// KcDbDimension and its kinds (rotated, aligned, two angular, diametric,
// ordinate, radial, large radial, arc): the API over the implementations in
// KcDbDimensionImp.cpp, each getter asserting read access and each setter
// write access before handing on. Besides the accessors it holds the block's
// rebuild (recomputeDimBlock), copies, deep clone, notifications and the
// kinds' transform and filing, which run the entity's fields first, then the
// common data, then the kind's points.
//
// A copy or deep clone shares the source's block and is not rebuilt; a
// rebuild binds any arrowhead block names that waited for their block.
// GetInnerFileListId answers one process-wide list (block, then style) that
// the kyweb writer reads before the next call; SetInnerFileListId takes the
// two back in that order.
#include "KcDbDimension.h"

#include <list>

#include "ArxData.h"
#include "KcDbDimStyleTable.h"
#include "KcDbDimensionImp.h"
#include "KcDbDwgFiler.h"
#include "KcDbLine.h"
#include "KcGeTol.h"
#include "KcGeVector3d.h"
#include "KcGeMatrix3d.h"
#include "KcRxClass.h"
#include "KrxDbgUtils.h"
#include "KyArxScopeGuards.h"
#include "KyMathConstants.h"

namespace
{
// Factory handed to the class registration for each kind. It default-constructs the named class,
// so every registered kind starts from its default constructor's points.
template <class Dimension>
KcRxObject* newDimension()
{
    return new Dimension();
}

// 2π, stored in single precision as the end angle of a radial dimension's
// extension arc.
} // namespace

// Each kind is registered with KcDbDimension as its parent, and KcDbDimension itself under
// KcDbEntity, so a cast to KcDbDimension accepts any of the nine kinds.
KCRX_DEFINE_MEMBERS(KcDbDimension, "KcDbEntity", &newDimension<KcDbDimension>, true)
KCRX_DEFINE_MEMBERS(KcDbRotatedDimension, "KcDbDimension", &newDimension<KcDbRotatedDimension>, true)
KCRX_DEFINE_MEMBERS(KcDbAlignedDimension, "KcDbDimension", &newDimension<KcDbAlignedDimension>, true)
KCRX_DEFINE_MEMBERS(KcDb3PointAngularDimension, "KcDbDimension", &newDimension<KcDb3PointAngularDimension>, true)
KCRX_DEFINE_MEMBERS(KcDb2LineAngularDimension, "KcDbDimension", &newDimension<KcDb2LineAngularDimension>, true)
KCRX_DEFINE_MEMBERS(KcDbDiametricDimension, "KcDbDimension", &newDimension<KcDbDiametricDimension>, true)
KCRX_DEFINE_MEMBERS(KcDbOrdinateDimension, "KcDbDimension", &newDimension<KcDbOrdinateDimension>, true)
KCRX_DEFINE_MEMBERS(KcDbRadialDimension, "KcDbDimension", &newDimension<KcDbRadialDimension>, true)
KCRX_DEFINE_MEMBERS(KcDbRadialDimensionLarge, "KcDbDimension", &newDimension<KcDbRadialDimensionLarge>, true)
KCRX_DEFINE_MEMBERS(KcDbArcDimension, "KcDbDimension", &newDimension<KcDbArcDimension>, true)

template class KcDbObjectPointerBase<KcDbDimension>;
// Explicit instantiations of the object pointer templates for KcDbDimension.
template class KcDbObjectPointer<KcDbDimension>;

// A plain dimension gets the base implementation. Each kind instead passes its own implementation
// through the constructor below, and the entity base keeps whichever it is given.
KcDbDimension::KcDbDimension() : KcDbEntity(new KcDbDimensionImp(this)) {}

KcDbDimension::KcDbDimension(KcDbDimensionImp* imp) : KcDbEntity(imp) {}

KcDbDimension::~KcDbDimension() = default;

// The static_cast holds because every constructor in this file hands the entity a KcDbDimensionImp
// or one of the kind implementations.
KcDbDimensionImp* KcDbDimension::getKcDbDimensionImp() const
{
    return static_cast<KcDbDimensionImp*>(getImpObject());
}

// Every kind's full constructor uses this once its implementation exists. The text is set before
// the style, each through the public setter with its write check.
void KcDbDimension::takeTextAndStyle(const char* text, const KcDbObjectId& style)
{
    setDimensionText(text);
    setDimensionStyle(style);
}

// Getters assert read access and setters write access (all six flags), then
// hand on to the implementation's member of the same name.
#define KY_DIMENSION_READ(Type, name)                           \
    Type KcDbDimension::name() const                            \
    {                                                           \
        assertReadEnabled();                                    \
        return getKcDbDimensionImp()->name();                   \
    }
// The setter answers whatever status the implementation gives.
#define KY_DIMENSION_WRITE(name, Param)                         \
    Kcad::ErrorStatus KcDbDimension::name(Param value)          \
    {                                                           \
        assertWriteEnabled(true, true, true, true, true, true); \
        return getKcDbDimensionImp()->name(value);              \
    }
// Used for the block's id, position, scale and rotation; the implementation's result is not passed
// on, and the public member is void.
#define KY_DIMENSION_WRITE_QUIET(name, Param)                   \
    void KcDbDimension::name(Param value)                       \
    {                                                           \
        assertWriteEnabled(true, true, true, true, true, true); \
        getKcDbDimensionImp()->name(value);                     \
    }
// Every listed dimension variable gets a read-checked getter and a write-checked setter that
// forward to the implementation.
#define KY_DIMENSION_GETTER(getter, setter, Type, Param, code) KY_DIMENSION_READ(Type, getter)
#define KY_DIMENSION_SETTER(getter, setter, Type, Param, code) KY_DIMENSION_WRITE(setter, Param)
KCDB_DIMVARS(KY_DIMENSION_GETTER)
KCDB_DIMVARS(KY_DIMENSION_SETTER)
KY_DIMENSION_WRITE(setDimpost, const char*)
KY_DIMENSION_READ(const char*, dimpost)
KY_DIMENSION_READ(const char*, dimapost)
KY_DIMENSION_WRITE(setDimapost, const char*)
KY_DIMENSION_READ(char, dimdsep)
KY_DIMENSION_WRITE(setDimdsep, char)
KY_DIMENSION_READ(const char*, getDimblk)
KY_DIMENSION_READ(const char*, getDimblk1)
KY_DIMENSION_READ(const char*, getDimblk2)
KY_DIMENSION_READ(const char*, getDimldrblk)
KY_DIMENSION_WRITE(setDimblk, const char*)
KY_DIMENSION_WRITE(setDimblk1, const char*)
KY_DIMENSION_WRITE(setDimblk2, const char*)
KY_DIMENSION_WRITE(setDimldrblk, const char*)
KY_DIMENSION_READ(KcDbObjectId, dimBlockId)
KY_DIMENSION_WRITE_QUIET(setDimBlockId, const KcDbObjectId&)
KY_DIMENSION_READ(KcGePoint3d, dimBlockPosition)
KY_DIMENSION_WRITE_QUIET(setDimBlockPosition, const KcGePoint3d&)
KY_DIMENSION_READ(KcGeScale3d, dimBlockScale)
KY_DIMENSION_WRITE_QUIET(setDimBlockScale, const KcGeScale3d&)
KY_DIMENSION_READ(double, dimBlockRotation)
KY_DIMENSION_WRITE_QUIET(setDimBlockRotation, double)
KY_DIMENSION_READ(KcGePoint3d, textPosition)
KY_DIMENSION_WRITE(setTextPosition, const KcGePoint3d&)
KY_DIMENSION_READ(bool, isUsingDefaultTextPosition)
KY_DIMENSION_READ(double, elevation)
KY_DIMENSION_WRITE(setElevation, double)
KY_DIMENSION_READ(double, textRotation)
KY_DIMENSION_WRITE(setTextRotation, double)
KY_DIMENSION_READ(double, horizontalRotation)
KY_DIMENSION_WRITE(setHorizontalRotation, double)
KY_DIMENSION_READ(double, textLineSpacingFactor)
KY_DIMENSION_WRITE(setTextLineSpacingFactor, double)
KY_DIMENSION_READ(KcDb::LineSpacingStyle, textLineSpacingStyle)
KY_DIMENSION_WRITE(setTextLineSpacingStyle, KcDb::LineSpacingStyle)
KY_DIMENSION_READ(KcDbMText::AttachmentPoint, textAttachment)
KY_DIMENSION_WRITE(setTextAttachment, KcDbMText::AttachmentPoint)
KY_DIMENSION_READ(const char*, dimensionText)
KY_DIMENSION_WRITE(setDimensionText, const char*)
KY_DIMENSION_READ(KcDbObjectId, dimensionStyle)
KY_DIMENSION_WRITE(setDimensionStyle, const KcDbObjectId&)
#undef KY_DIMENSION_GETTER
#undef KY_DIMENSION_SETTER

Kcad::ErrorStatus KcDbDimension::useDefaultTextPosition()
{
    // Switching between the default text position and a set one is left to the implementation;
    // isUsingDefaultTextPosition reports the result.
    assertWriteEnabled(true, true, true, true, true, true);
    return getKcDbDimensionImp()->useDefaultTextPosition();
}

Kcad::ErrorStatus KcDbDimension::useSetTextPosition()
{
    assertWriteEnabled(true, true, true, true, true, true);
    return getKcDbDimensionImp()->useSetTextPosition();
}

double KcDbDimension::GetDimVarDouble(int code) const
{
    // Access by group code is handed on after the access check, so the rules for unlisted codes
    // and mismatched kinds are the implementation's.
    assertReadEnabled();
    return getKcDbDimensionImp()->GetDimVarDouble(code);
}

int KcDbDimension::GetDimVarInt(int code) const
{
    assertReadEnabled();
    return getKcDbDimensionImp()->GetDimVarInt(code);
}

KcDbObjectId KcDbDimension::GetDimVarObjectId(int code) const
{
    assertReadEnabled();
    return getKcDbDimensionImp()->GetDimVarObjectId(code);
}

KyStringA KcDbDimension::GetDimVarString(int code) const
{
    assertReadEnabled();
    return getKcDbDimensionImp()->GetDimVarString(code);
}

void KcDbDimension::SetDimVarDouble(int code, double value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getKcDbDimensionImp()->SetDimVarDouble(code, value);
}

void KcDbDimension::SetDimVarInt(int code, int value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getKcDbDimensionImp()->SetDimVarInt(code, value);
}

void KcDbDimension::SetDimVarObjectId(int code, KcDbObjectId value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getKcDbDimensionImp()->SetDimVarObjectId(code, value);
}

void KcDbDimension::SetDimVarString(int code, const char* value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getKcDbDimensionImp()->SetDimVarString(code, value);
}

// The block.

Kcad::ErrorStatus KcDbDimension::recomputeDimBlock(bool force, bool clone)
{
    // The write check runs before either path, so both need the entity open for write.
    assertWriteEnabled(true, true, true, true, true, true);
    KcDbDimensionImp* imp = getKcDbDimensionImp();
    // The clone path builds nothing: it copies the current block record, points the dimension at
    // the copy and clears the rebuild flag. A dimension with no block, or a copy whose id is not
    // valid, answers eInvalidInput and keeps its old block.
    if (clone) {
        if (imp->dimBlockId().isNull())
            return Kcad::eInvalidInput;
        const KcDbObjectId copy = KrxDbgUtils::cloneBlockRecord(imp->dimBlockId(), nullptr);
        if (!copy.isValid())
            return Kcad::eInvalidInput;
        imp->setDimBlockId(copy);
        imp->setNeedsRegeneration(false);
        return Kcad::eOk;
    }
    // A failed rebuild returns its status at once, before any arrowhead name is bound.
    const Kcad::ErrorStatus status = imp->regenerate(database(), this, 1, force);
    if (status != Kcad::eOk)
        return status;
    // Arrowhead blocks the rebuild may have made get bound now.
    const KyStringA pending[] = {imp->getDimblk(), imp->getDimblk1(), imp->getDimblk2(), imp->getDimldrblk()};
    if (!pending[0].empty())
        imp->setDimblk(pending[0].c_str());
    if (!pending[1].empty())
        imp->setDimblk1(pending[1].c_str());
    if (!pending[2].empty())
        imp->setDimblk2(pending[2].c_str());
    if (!pending[3].empty())
        imp->setDimldrblk(pending[3].c_str());
    return status;
}

void KcDbDimension::SetUpDimBlock(bool rebuild)
{
    // Only sets or clears the rebuild flag; no block is built and no write check is made.
    getKcDbDimensionImp()->setNeedsRegeneration(rebuild);
}

bool KcDbDimension::IsMoveText() const
{
    // Answers false when the dimension has no style, the style cannot be opened for read, or the
    // object is not a dimension style record. Otherwise it answers true for any non-zero DIMTMOVE,
    // such as 1 or 2.
    const KcDbObjectId styleId = dimensionStyle();
    if (styleId.isNull())
        return false;
    KcDbObject* object = nullptr;
    if (Ky::kcdbOpenKcDbObject(object, styleId, KcDb::kForRead) != Kcad::eOk || !object)
        return false;
    const KcDbDimStyleTableRecord* style = KcDbDimStyleTableRecord::cast(object);
    const bool moves = style && style->dimtmove() != 0;
    // An opened object with no id is deleted rather than closed; one with an id is closed, which
    // releases the read open.
    if (object->objectId().isNull())
        delete object;
    else
        object->close();
    return moves;
}

Kcad::ErrorStatus KcDbDimension::transformByExplode(const KcGeMatrix3d& transform)
{
    assertWriteEnabled(true, true, true, true, true, true);
    // The implementation's own step runs first, with the entity's normal. If it fails, the common
    // data and the kind's points are left untouched.
    const Kcad::ErrorStatus status = getKcDbDimensionImp()->transformByExplode(transform, normal());
    if (status != Kcad::eOk)
        return status;
    {
        // The guard lives only for the transformBy call below. That call's status is not checked,
        // and eOk is answered once the first step succeeded.
        CDisabledBrowseAssert_KcDbDimension_transformBy commonDataStays;
        transformBy(transform);
    }
    // Moving the kind's points marked the block; it moved with them.
    getKcDbDimensionImp()->setNeedsRegeneration(false);
    return Kcad::eOk;
}

void* KcDbDimension::GetInnerFileListId() const
{
    // One list for the process: the kyweb writer reads it before the next call.
    static std::list<KcDbObjectId> s_fileIds;
    // The list is cleared on each call, so it holds exactly two ids: the block id first, then the
    // style id. The returned pointer stays valid for the life of the process, but the next call on
    // any dimension replaces its contents.
    s_fileIds.clear();
    s_fileIds.push_back(getKcDbDimensionImp()->dimBlockId());
    s_fileIds.push_back(getKcDbDimensionImp()->dimensionStyle());
    return &s_fileIds;
}

void KcDbDimension::SetInnerFileListId(void* list)
{
    const auto* ids = static_cast<const std::list<KcDbObjectId>*>(list);
    // A null pointer, or a list of any size but two, changes nothing. For a list {B, S}, the block
    // becomes B and the style S.
    if (!ids || ids->size() != 2)
        return;
    getKcDbDimensionImp()->setDimBlockId(ids->front());
    getKcDbDimensionImp()->setDimensionStyle(ids->back());
}

KcRxObject* KcDbDimension::clone() const
{
    // The entity's copy comes first. If it is a dimension and the source has a block, the copy is
    // pointed at the same block id and its rebuild flag is cleared; a copy that is not a dimension
    // is returned as made.
    KcRxObject* copy = KcDbEntity::clone();
    KcDbDimension* dimension = KcDbDimension::cast(copy);
    const KcDbObjectId block = getKcDbDimensionImp()->dimBlockId();
    if (dimension && !block.isNull()) {
        dimension->getKcDbDimensionImp()->setDimBlockId(block);
        dimension->getKcDbDimensionImp()->setNeedsRegeneration(false);
    }
    return copy;
}

Kcad::ErrorStatus KcDbDimension::deepClone(KcDbObject*& clone, KcDbCloneIdMapping& mapping) const
{
    // A failed deep clone returns its status unchanged. On success, a clone that holds a block
    // keeps it and is not marked for rebuild.
    const Kcad::ErrorStatus status = KcDbEntity::deepClone(clone, mapping);
    if (status != Kcad::eOk)
        return status;
    KcDbDimension* dimension = KcDbDimension::cast(clone);
    if (dimension && !dimension->getKcDbDimensionImp()->dimBlockId().isNull())
        dimension->getKcDbDimensionImp()->setNeedsRegeneration(false);
    return Kcad::eOk;
}

void KcDbDimension::modified(const KcDbObject* object)
{
    // After the entity's own handling, any notification that `object` changed marks this
    // dimension's block for rebuild.
    KcDbEntity::modified(object);
    getKcDbDimensionImp()->setNeedsRegeneration(true);
}

void KcDbDimension::objectClose(const KcDbObject* object)
{
    KcDbEntity::objectClose(object);
    // When the shared arxData flag calledFromRead is set, closing clears the rebuild flag;
    // otherwise the flag is left as it was.
    if (Ky::arxData().calledFromRead)
        getKcDbDimensionImp()->setNeedsRegeneration(false);
}

Kcad::ErrorStatus KcDbDimension::getGeomExtents(KcDbExtents& extents, bool) const
{
    assertReadEnabled();
    return getKcDbDimensionImp()->getGeomExtents(extents);
}

bool KcDbDimension::worldDraw(KcGiWorldDraw* worldDraw)
{
    // Drawing makes no read check and hands the implementation the database and this entity.
    return getKcDbDimensionImp()->worldDraw(worldDraw, database(), 1, this);
}

Kcad::ErrorStatus KcDbDimension::explode(KcArray<void*>& pieces) const
{
    assertReadEnabled();
    return getKcDbDimensionImp()->explode(pieces);
}

Kcad::ErrorStatus KcDbDimension::transformBy(const KcGeMatrix3d& transform)
{
    assertWriteEnabled(true, true, true, true, true, true);
    return getKcDbDimensionImp()->transformBy(transform);
}

Kcad::ErrorStatus KcDbDimension::dwgInFields(KcDbDwgFiler* filer)
{
    // The entity's fields are read first, and a failure stops there; the implementation then reads
    // its own data in the order dwgOutFields wrote it.
    const Kcad::ErrorStatus status = KcDbEntity::dwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    return getKcDbDimensionImp()->dwgInFields(filer);
}

Kcad::ErrorStatus KcDbDimension::dwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = KcDbEntity::dwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    // Written in the order dwgInFields reads: entity fields, then the implementation's data.
    return getKcDbDimensionImp()->dwgOutFields(filer);
}

// The kinds: each reaches its own implementation.

namespace
{
// The static_cast is valid only for the kind whose constructor installed that implementation. Each
// macro use below pairs a class with the implementation its constructors create.
template <class Imp>
Imp* dimensionKindImp(const KcDbDimension* dimension)
{
    return static_cast<Imp*>(dimension->getKcDbDimensionImp());
}
} // namespace

// Every kind getter checks read access on the kind's object before asking its implementation.
#define KY_DIMENSION_KIND_READ(Class, Imp, Type, getter)                     \
    Type Class::getter() const                                               \
    {                                                                        \
        assertReadEnabled();                                                 \
        return dimensionKindImp<Imp>(this)->getter();                        \
    }
// Kind setters answer the implementation's status; the check asks for write access with all six
// flags set.
#define KY_DIMENSION_KIND_WRITE(Class, Imp, Param, setter)                   \
    Kcad::ErrorStatus Class::setter(Param value)                             \
    {                                                                        \
        assertWriteEnabled(true, true, true, true, true, true);              \
        return dimensionKindImp<Imp>(this)->setter(value);                   \
    }
// Points come back by value and go in by const reference.
#define KY_DIMENSION_KIND_POINT(Class, Imp, getter, setter)                  \
    KY_DIMENSION_KIND_READ(Class, Imp, KcGePoint3d, getter)                  \
    KY_DIMENSION_KIND_WRITE(Class, Imp, const KcGePoint3d&, setter)
// Other values are passed by value both ways.
#define KY_DIMENSION_KIND_VALUE(Class, Imp, Type, getter, setter)            \
    KY_DIMENSION_KIND_READ(Class, Imp, Type, getter)                         \
    KY_DIMENSION_KIND_WRITE(Class, Imp, Type, setter)
// Transform of the common data, then of the kind's points; filing through the kind's
// implementation after the entity's fields.
#define KY_DIMENSION_KIND_MEMBERS(Class, Imp)                                \
    Kcad::ErrorStatus Class::transformBy(const KcGeMatrix3d& transform)      \
    {                                                                        \
        KcDbDimension::transformBy(transform);                               \
        dimensionKindImp<Imp>(this)->transformKindPoints(transform);         \
        return Kcad::eOk;                                                    \
    }                                                                        \
    Kcad::ErrorStatus Class::dwgInFields(KcDbDwgFiler* filer)                \
    {                                                                        \
        const Kcad::ErrorStatus status = KcDbEntity::dwgInFields(filer);     \
        if (status != Kcad::eOk)                                             \
            return status;                                                   \
        return dimensionKindImp<Imp>(this)->dwgInFields(filer);              \
    }                                                                        \
    Kcad::ErrorStatus Class::dwgOutFields(KcDbDwgFiler* filer) const         \
    {                                                                        \
        const Kcad::ErrorStatus status = KcDbEntity::dwgOutFields(filer);    \
        if (status != Kcad::eOk)                                             \
            return status;                                                   \
        return dimensionKindImp<Imp>(this)->dwgOutFields(filer);             \
    }

// Rotation 0.0 and all three points at the origin.
KcDbRotatedDimension::KcDbRotatedDimension()
    : KcDbDimension(new KcDbRotatedDimensionImp(this, 0.0, KcGePoint3d(), KcGePoint3d(), KcGePoint3d()))
{
}

KcDbRotatedDimension::KcDbRotatedDimension(double rotation, const KcGePoint3d& xLine1Point,
                                           const KcGePoint3d& xLine2Point, const KcGePoint3d& dimLinePoint,
                                           const char* dimText, KcDbObjectId dimStyle)
    : KcDbDimension(new KcDbRotatedDimensionImp(this, rotation, xLine1Point, xLine2Point, dimLinePoint))
{
    // The implementation already holds the geometry when the text and style are set.
    takeTextAndStyle(dimText, dimStyle);
}

KY_DIMENSION_KIND_POINT(KcDbRotatedDimension, KcDbRotatedDimensionImp, xLine1Point, setXLine1Point)
KY_DIMENSION_KIND_POINT(KcDbRotatedDimension, KcDbRotatedDimensionImp, xLine2Point, setXLine2Point)
KY_DIMENSION_KIND_POINT(KcDbRotatedDimension, KcDbRotatedDimensionImp, dimLinePoint, setDimLinePoint)
KY_DIMENSION_KIND_VALUE(KcDbRotatedDimension, KcDbRotatedDimensionImp, double, rotation, setRotation)
KY_DIMENSION_KIND_VALUE(KcDbRotatedDimension, KcDbRotatedDimensionImp, double, oblique, setOblique)
KY_DIMENSION_KIND_MEMBERS(KcDbRotatedDimension, KcDbRotatedDimensionImp)

KcDbAlignedDimension::KcDbAlignedDimension()
    : KcDbDimension(new KcDbAlignedDimensionImp(this, KcGePoint3d(), KcGePoint3d(), KcGePoint3d()))
{
}

KcDbAlignedDimension::KcDbAlignedDimension(const KcGePoint3d& xLine1Point, const KcGePoint3d& xLine2Point,
                                           const KcGePoint3d& dimLinePoint, const char* dimText,
                                           KcDbObjectId dimStyle)
    : KcDbDimension(new KcDbAlignedDimensionImp(this, xLine1Point, xLine2Point, dimLinePoint))
{
    takeTextAndStyle(dimText, dimStyle);
}

KY_DIMENSION_KIND_POINT(KcDbAlignedDimension, KcDbAlignedDimensionImp, xLine1Point, setXLine1Point)
KY_DIMENSION_KIND_POINT(KcDbAlignedDimension, KcDbAlignedDimensionImp, xLine2Point, setXLine2Point)
KY_DIMENSION_KIND_POINT(KcDbAlignedDimension, KcDbAlignedDimensionImp, dimLinePoint, setDimLinePoint)
KY_DIMENSION_KIND_VALUE(KcDbAlignedDimension, KcDbAlignedDimensionImp, double, oblique, setOblique)
KY_DIMENSION_KIND_MEMBERS(KcDbAlignedDimension, KcDbAlignedDimensionImp)

KcDb3PointAngularDimension::KcDb3PointAngularDimension()
    : KcDbDimension(
          new KcDb3PointAngularDimensionImp(this, KcGePoint3d(), KcGePoint3d(), KcGePoint3d(), KcGePoint3d()))
{
}

KcDb3PointAngularDimension::KcDb3PointAngularDimension(const KcGePoint3d& centerPoint,
                                                       const KcGePoint3d& xLine1Point,
                                                       const KcGePoint3d& xLine2Point, const KcGePoint3d& arcPoint,
                                                       const char* dimText, KcDbObjectId dimStyle)
    : KcDbDimension(new KcDb3PointAngularDimensionImp(this, centerPoint, xLine1Point, xLine2Point, arcPoint))
{
    takeTextAndStyle(dimText, dimStyle);
}

KY_DIMENSION_KIND_POINT(KcDb3PointAngularDimension, KcDb3PointAngularDimensionImp, centerPoint, setCenterPoint)
KY_DIMENSION_KIND_POINT(KcDb3PointAngularDimension, KcDb3PointAngularDimensionImp, xLine1Point, setXLine1Point)
KY_DIMENSION_KIND_POINT(KcDb3PointAngularDimension, KcDb3PointAngularDimensionImp, xLine2Point, setXLine2Point)
KY_DIMENSION_KIND_POINT(KcDb3PointAngularDimension, KcDb3PointAngularDimensionImp, arcPoint, setArcPoint)
KY_DIMENSION_KIND_VALUE(KcDb3PointAngularDimension, KcDb3PointAngularDimensionImp, bool, extArcOn, setExtArcOn)
KY_DIMENSION_KIND_MEMBERS(KcDb3PointAngularDimension, KcDb3PointAngularDimensionImp)

KcDb2LineAngularDimension::KcDb2LineAngularDimension()
    : KcDbDimension(new KcDb2LineAngularDimensionImp(this, KcGePoint3d(), KcGePoint3d(), KcGePoint3d(),
                                                     KcGePoint3d(), KcGePoint3d()))
{
}

KcDb2LineAngularDimension::KcDb2LineAngularDimension(const KcGePoint3d& xLine1Start, const KcGePoint3d& xLine1End,
                                                     const KcGePoint3d& xLine2Start, const KcGePoint3d& xLine2End,
                                                     const KcGePoint3d& arcPoint, const char* dimText,
                                                     KcDbObjectId dimStyle)
    : KcDbDimension(
          new KcDb2LineAngularDimensionImp(this, xLine1Start, xLine1End, xLine2Start, xLine2End, arcPoint))
{
    takeTextAndStyle(dimText, dimStyle);
}

KY_DIMENSION_KIND_POINT(KcDb2LineAngularDimension, KcDb2LineAngularDimensionImp, xLine1Start, setXLine1Start)
KY_DIMENSION_KIND_POINT(KcDb2LineAngularDimension, KcDb2LineAngularDimensionImp, xLine1End, setXLine1End)
KY_DIMENSION_KIND_POINT(KcDb2LineAngularDimension, KcDb2LineAngularDimensionImp, xLine2Start, setXLine2Start)
KY_DIMENSION_KIND_POINT(KcDb2LineAngularDimension, KcDb2LineAngularDimensionImp, xLine2End, setXLine2End)
KY_DIMENSION_KIND_POINT(KcDb2LineAngularDimension, KcDb2LineAngularDimensionImp, arcPoint, setArcPoint)
KY_DIMENSION_KIND_VALUE(KcDb2LineAngularDimension, KcDb2LineAngularDimensionImp, bool, extArcOn, setExtArcOn)
KY_DIMENSION_KIND_MEMBERS(KcDb2LineAngularDimension, KcDb2LineAngularDimensionImp)

KcDbDiametricDimension::KcDbDiametricDimension()
    : KcDbDimension(new KcDbDiametricDimensionImp(this, KcGePoint3d(), KcGePoint3d(), 1.0))
{
}

KcDbDiametricDimension::KcDbDiametricDimension(const KcGePoint3d& chordPoint, const KcGePoint3d& farChordPoint,
                                               double leaderLength, const char* dimText, KcDbObjectId dimStyle)
    : KcDbDimension(new KcDbDiametricDimensionImp(this, chordPoint, farChordPoint, leaderLength))
{
    takeTextAndStyle(dimText, dimStyle);
}

KY_DIMENSION_KIND_POINT(KcDbDiametricDimension, KcDbDiametricDimensionImp, chordPoint, setChordPoint)
KY_DIMENSION_KIND_POINT(KcDbDiametricDimension, KcDbDiametricDimensionImp, farChordPoint, setFarChordPoint)
KY_DIMENSION_KIND_VALUE(KcDbDiametricDimension, KcDbDiametricDimensionImp, double, leaderLength, setLeaderLength)
KY_DIMENSION_KIND_VALUE(KcDbDiametricDimension, KcDbDiametricDimensionImp, double, extArcStartAngle,
                        setExtArcStartAngle)
KY_DIMENSION_KIND_VALUE(KcDbDiametricDimension, KcDbDiametricDimensionImp, double, extArcEndAngle,
                        setExtArcEndAngle)
KY_DIMENSION_KIND_MEMBERS(KcDbDiametricDimension, KcDbDiametricDimensionImp)

KcDbOrdinateDimension::KcDbOrdinateDimension()
    : KcDbDimension(new KcDbOrdinateDimensionImp(this, false, KcGePoint3d(), KcGePoint3d()))
{
}

KcDbOrdinateDimension::KcDbOrdinateDimension(bool useXAxis, const KcGePoint3d& definingPoint,
                                             const KcGePoint3d& leaderEndPoint, const char* dimText,
                                             KcDbObjectId dimStyle)
    : KcDbDimension(new KcDbOrdinateDimensionImp(this, useXAxis, definingPoint, leaderEndPoint))
{
    takeTextAndStyle(dimText, dimStyle);
}

// The origin has a getter and setter, though no constructor takes one.
KY_DIMENSION_KIND_POINT(KcDbOrdinateDimension, KcDbOrdinateDimensionImp, origin, setOrigin)
KY_DIMENSION_KIND_POINT(KcDbOrdinateDimension, KcDbOrdinateDimensionImp, definingPoint, setDefiningPoint)
KY_DIMENSION_KIND_POINT(KcDbOrdinateDimension, KcDbOrdinateDimensionImp, leaderEndPoint, setLeaderEndPoint)
KY_DIMENSION_KIND_READ(KcDbOrdinateDimension, KcDbOrdinateDimensionImp, bool, isUsingXAxis)
KY_DIMENSION_KIND_READ(KcDbOrdinateDimension, KcDbOrdinateDimensionImp, bool, isUsingYAxis)
KY_DIMENSION_KIND_MEMBERS(KcDbOrdinateDimension, KcDbOrdinateDimensionImp)

Kcad::ErrorStatus KcDbOrdinateDimension::useXAxis()
{
    // Switching the measured axis goes through the implementation after a write check.
    assertWriteEnabled(true, true, true, true, true, true);
    return dimensionKindImp<KcDbOrdinateDimensionImp>(this)->useXAxis();
}

Kcad::ErrorStatus KcDbOrdinateDimension::useYAxis()
{
    assertWriteEnabled(true, true, true, true, true, true);
    return dimensionKindImp<KcDbOrdinateDimensionImp>(this)->useYAxis();
}

KcDbRadialDimension::KcDbRadialDimension()
    : KcDbDimension(new KcDbRadialDimensionImp(this, KcGePoint3d(), KcGePoint3d(), 1.0, 0.0))
{
}

// A radial built from points passes KyMath::kTwoPi as the last implementation argument, where the
// default constructor passes 0.0.
KcDbRadialDimension::KcDbRadialDimension(const KcGePoint3d& center, const KcGePoint3d& chordPoint, double leaderLength,
                                         const char* dimText, KcDbObjectId dimStyle)
    : KcDbDimension(new KcDbRadialDimensionImp(this, center, chordPoint, leaderLength, KyMath::kTwoPi))
{
    takeTextAndStyle(dimText, dimStyle);
}

KY_DIMENSION_KIND_POINT(KcDbRadialDimension, KcDbRadialDimensionImp, center, setCenter)
KY_DIMENSION_KIND_POINT(KcDbRadialDimension, KcDbRadialDimensionImp, chordPoint, setChordPoint)
KY_DIMENSION_KIND_VALUE(KcDbRadialDimension, KcDbRadialDimensionImp, double, leaderLength, setLeaderLength)
KY_DIMENSION_KIND_VALUE(KcDbRadialDimension, KcDbRadialDimensionImp, double, extArcStartAngle, setExtArcStartAngle)
KY_DIMENSION_KIND_VALUE(KcDbRadialDimension, KcDbRadialDimensionImp, double, extArcEndAngle, setExtArcEndAngle)
KY_DIMENSION_KIND_MEMBERS(KcDbRadialDimension, KcDbRadialDimensionImp)

KcDbRadialDimensionLarge::KcDbRadialDimensionLarge()
    : KcDbDimension(
          new KcDbRadialDimensionLargeImp(this, KcGePoint3d(), KcGePoint3d(), KcGePoint3d(), KcGePoint3d(), 0.0))
{
}

KcDbRadialDimensionLarge::KcDbRadialDimensionLarge(const KcGePoint3d& center, const KcGePoint3d& chordPoint,
                                                   const KcGePoint3d& overrideCenter, const KcGePoint3d& jogPoint,
                                                   double jogAngle, const char* dimText, KcDbObjectId dimStyle)
    : KcDbDimension(new KcDbRadialDimensionLargeImp(this, center, chordPoint, overrideCenter, jogPoint, jogAngle))
{
    takeTextAndStyle(dimText, dimStyle);
}

KY_DIMENSION_KIND_POINT(KcDbRadialDimensionLarge, KcDbRadialDimensionLargeImp, center, setCenter)
KY_DIMENSION_KIND_POINT(KcDbRadialDimensionLarge, KcDbRadialDimensionLargeImp, chordPoint, setChordPoint)
KY_DIMENSION_KIND_POINT(KcDbRadialDimensionLarge, KcDbRadialDimensionLargeImp, overrideCenter, setOverrideCenter)
KY_DIMENSION_KIND_POINT(KcDbRadialDimensionLarge, KcDbRadialDimensionLargeImp, jogPoint, setJogPoint)
KY_DIMENSION_KIND_VALUE(KcDbRadialDimensionLarge, KcDbRadialDimensionLargeImp, double, jogAngle, setJogAngle)
KY_DIMENSION_KIND_VALUE(KcDbRadialDimensionLarge, KcDbRadialDimensionLargeImp, double, extArcStartAngle,
                        setExtArcStartAngle)
KY_DIMENSION_KIND_VALUE(KcDbRadialDimensionLarge, KcDbRadialDimensionLargeImp, double, extArcEndAngle,
                        setExtArcEndAngle)
KY_DIMENSION_KIND_MEMBERS(KcDbRadialDimensionLarge, KcDbRadialDimensionLargeImp)

Kcad::ErrorStatus KcDbRadialDimensionLarge::setJogPointPP(const KcGePoint3d& point)
{
    // The three PP setters share one handler and answer its status; none of them checks write
    // access.
    return dimensionKindImp<KcDbRadialDimensionLargeImp>(this)->unsupportedPointChange(point);
}

Kcad::ErrorStatus KcDbRadialDimensionLarge::setOverrideCenterPP(const KcGePoint3d& point)
{
    return dimensionKindImp<KcDbRadialDimensionLargeImp>(this)->unsupportedPointChange(point);
}

Kcad::ErrorStatus KcDbRadialDimensionLarge::setTextPositionPP(const KcGePoint3d& point)
{
    return dimensionKindImp<KcDbRadialDimensionLargeImp>(this)->unsupportedPointChange(point);
}

KcDbArcDimension::KcDbArcDimension()
    : KcDbDimension(new KcDbArcDimensionImp(this, KcGePoint3d(), KcGePoint3d(), KcGePoint3d(), KcGePoint3d()))
{
}

KcDbArcDimension::KcDbArcDimension(const KcGePoint3d& centerPoint, const KcGePoint3d& xLine1Point,
                                   const KcGePoint3d& xLine2Point, const KcGePoint3d& arcPoint, const char* dimText,
                                   KcDbObjectId dimStyle)
    : KcDbDimension(new KcDbArcDimensionImp(this, centerPoint, xLine1Point, xLine2Point, arcPoint))
{
    takeTextAndStyle(dimText, dimStyle);
}

// The arc kind's own parameters and flags go in by const reference rather than by value.
KY_DIMENSION_KIND_READ(KcDbArcDimension, KcDbArcDimensionImp, double, arcStartParam)
KY_DIMENSION_KIND_WRITE(KcDbArcDimension, KcDbArcDimensionImp, const double&, setArcStartParam)
KY_DIMENSION_KIND_READ(KcDbArcDimension, KcDbArcDimensionImp, double, arcEndParam)
KY_DIMENSION_KIND_WRITE(KcDbArcDimension, KcDbArcDimensionImp, const double&, setArcEndParam)
KY_DIMENSION_KIND_POINT(KcDbArcDimension, KcDbArcDimensionImp, arcPoint, setArcPoint)
KY_DIMENSION_KIND_POINT(KcDbArcDimension, KcDbArcDimensionImp, xLine1Point, setXLine1Point)
KY_DIMENSION_KIND_POINT(KcDbArcDimension, KcDbArcDimensionImp, xLine2Point, setXLine2Point)
KY_DIMENSION_KIND_POINT(KcDbArcDimension, KcDbArcDimensionImp, centerPoint, setCenterPoint)
KY_DIMENSION_KIND_POINT(KcDbArcDimension, KcDbArcDimensionImp, leader1Point, setLeader1Point)
KY_DIMENSION_KIND_POINT(KcDbArcDimension, KcDbArcDimensionImp, leader2Point, setLeader2Point)
KY_DIMENSION_KIND_READ(KcDbArcDimension, KcDbArcDimensionImp, bool, isPartial)
KY_DIMENSION_KIND_WRITE(KcDbArcDimension, KcDbArcDimensionImp, const bool&, setIsPartial)
KY_DIMENSION_KIND_READ(KcDbArcDimension, KcDbArcDimensionImp, bool, hasLeader)
KY_DIMENSION_KIND_WRITE(KcDbArcDimension, KcDbArcDimensionImp, const bool&, setHasLeader)
KY_DIMENSION_KIND_VALUE(KcDbArcDimension, KcDbArcDimensionImp, int, arcSymbolType, setArcSymbolType)
KY_DIMENSION_KIND_MEMBERS(KcDbArcDimension, KcDbArcDimensionImp)

#undef KY_DIMENSION_KIND_READ
#undef KY_DIMENSION_KIND_WRITE
#undef KY_DIMENSION_KIND_POINT
#undef KY_DIMENSION_KIND_VALUE
#undef KY_DIMENSION_KIND_MEMBERS
#undef KY_DIMENSION_READ
#undef KY_DIMENSION_WRITE
#undef KY_DIMENSION_WRITE_QUIET

// Grip editing.

namespace
{
// The grip index a move looks at, or -1 for none given.
int dimGripFirst(const KcArray<int>& indices)
{
    // Only the first index counts; an empty array gives -1, which every move below ignores.
    return indices.isEmpty() ? -1 : indices[0];
}

// Puts the text and the dimension-line point of a linear dimension on `p`
// and leaves the default text position.
template <class Linear>
void dimGripMoveLine(Linear& dimension, const KcGePoint3d& p)
{
    // The switch to a set text position comes first; then the text and the dimension-line point
    // both land on `p`.
    dimension.useSetTextPosition();
    dimension.setTextPosition(p);
    dimension.setDimLinePoint(p);
}
} // namespace

Kcad::ErrorStatus KcDbRotatedDimension::getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>&,
                                                      KcArray<int>&) const
{
    // Grips 0 and 1 are the extension points. With DIMTMOVE off, grip 2 is the dimension-line
    // point. With it on, grip 2 is the text and grip 3 the dimension-line point, unless the two
    // coincide, in which case there is no grip 3.
    gripPoints.append(xLine1Point());
    gripPoints.append(xLine2Point());
    const bool textMoves = IsMoveText();
    if (textMoves)
        gripPoints.append(textPosition());
    if (!textMoves || !dimLinePoint().isEqualTo(textPosition()))
        gripPoints.append(dimLinePoint());
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbRotatedDimension::moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset)
{
    assertWriteEnabled(true, true, true, true, true, true);
    // The indices follow getGripPoints: grip 2 means the text only when IsMoveText answers true,
    // matching the list built there.
    switch (dimGripFirst(indices)) {
    case 0:
        setXLine1Point(xLine1Point() + offset);
        break;
    case 1:
        setXLine2Point(xLine2Point() + offset);
        break;
    case 2:
        // With moving text, grip 2 moves the text alone. A dimension whose text sat on its
        // dimension-line point therefore separates the two and gains a grip 3.
        if (IsMoveText()) {
            useSetTextPosition();
            setTextPosition(textPosition() + offset);
        } else {
            dimGripMoveLine(*this, dimLinePoint() + offset);
        }
        break;
    case 3:
        // Grip 3 exists only when the text moves and sits apart from the dimension-line point.
        dimGripMoveLine(*this, dimLinePoint() + offset);
        break;
    default:
        break;
    }
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbAlignedDimension::getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>&,
                                                      KcArray<int>&) const
{
    // Always three grips: both extension points, then the dimension-line point.
    gripPoints.append(xLine1Point());
    gripPoints.append(xLine2Point());
    gripPoints.append(dimLinePoint());
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbAlignedDimension::moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset)
{
    assertWriteEnabled(true, true, true, true, true, true);
    const int grip = dimGripFirst(indices);
    if (grip == 0 || grip == 1) {
        if (grip == 0)
            setXLine1Point(xLine1Point() + offset);
        else
            setXLine2Point(xLine2Point() + offset);
        // The dimension line keeps its offset from the extension points.
        const KcGePoint3d x1 = xLine1Point();
        const KcGePoint3d x2 = xLine2Point();
        const KcGePoint3d line = dimLinePoint();
        KcDbLine carrier(x1, x2);
        KcGePoint3d foot;
        if (carrier.getClosestPointTo(line, foot, true) == Kcad::eOk)
            setDimLinePoint(x1 + (x2 - x1) * 0.5 + (line - foot));
    } else if (grip == 2 || grip == 3) {
        // Grips 2 and 3 both move the text and the dimension-line point together.
        dimGripMoveLine(*this, dimLinePoint() + offset);
    }
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDb2LineAngularDimension::getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>&,
                                                           KcArray<int>&) const
{
    // With moving text, grip 0 is the text and grip 1 the arc point, unless both coincide.
    // Otherwise the single grip 0 is the arc point.
    if (IsMoveText()) {
        gripPoints.append(textPosition());
        if (!arcPoint().isEqualTo(textPosition()))
            gripPoints.append(arcPoint());
    } else {
        gripPoints.append(arcPoint());
    }
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDb2LineAngularDimension::moveGripPointsAt(const KcArray<int>& indices,
                                                              const KcGeVector3d& offset)
{
    assertWriteEnabled(true, true, true, true, true, true);
    const int grip = dimGripFirst(indices);
    const bool textMoves = IsMoveText();
    // Grip 0 with moving text shifts the text alone; the arc grip moves the arc point and puts the
    // text on it.
    if (textMoves && grip == 0) {
        setTextPosition(textPosition() + offset);
    } else if ((textMoves && grip == 1) || (!textMoves && grip == 0)) {
        const KcGePoint3d p = arcPoint() + offset;
        setArcPoint(p);
        setTextPosition(p);
    }
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDiametricDimension::getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>&,
                                                        KcArray<int>&) const
{
    // Grips: 0 is the chord point, 1 the far chord point, 2 the text.
    gripPoints.append(chordPoint());
    gripPoints.append(farChordPoint());
    gripPoints.append(textPosition());
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDiametricDimension::moveGripPointsAt(const KcArray<int>& indices,
                                                           const KcGeVector3d& offset)
{
    assertWriteEnabled(true, true, true, true, true, true);
    // The text's distance from the chord point is measured before any move.
    const KcGePoint3d text = textPosition();
    switch (dimGripFirst(indices)) {
    // The text is put back at its old distance past the new chord point, along the line from the
    // far chord point. With far chord (-5,0), chord (5,0), text (8,0) and offset (1,0), the
    // distance is 3 and the text goes to (9,0).
    case 0: {
        const KcGePoint3d chord = chordPoint() + offset;
        const double distance = text.distanceTo(chordPoint());
        const KcGeVector3d unit = (chord - farChordPoint()).normal(KcGeContext::gTol);
        setChordPoint(chord);
        setTextPosition(chord + unit * distance);
        break;
    }
    // The chord point stays; the text is re-aimed along the new far-chord-to-chord direction at
    // the same distance from the chord point.
    case 1: {
        const KcGePoint3d farChord = farChordPoint() + offset;
        const double distance = text.distanceTo(chordPoint());
        const KcGeVector3d unit = (chordPoint() - farChord).normal(KcGeContext::gTol);
        setFarChordPoint(farChord);
        setTextPosition(chordPoint() + unit * distance);
        break;
    }
    case 2:
        // The text grip moves only the text.
        setTextPosition(text + offset);
        break;
    default:
        break;
    }
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbRadialDimension::getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>&,
                                                     KcArray<int>&) const
{
    // Grips: 0 is the centre, 1 the chord point; the text has no grip.
    gripPoints.append(center());
    gripPoints.append(chordPoint());
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbRadialDimension::moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset)
{
    assertWriteEnabled(true, true, true, true, true, true);
    // Measured once before the switch, from the text to the unmoved chord point.
    const double distance = textPosition().distanceTo(chordPoint());
    switch (dimGripFirst(indices)) {
    // Moving the centre keeps the chord point and swings the text to stay on the centre-to-chord
    // line, at the same distance past the chord point.
    case 0: {
        const KcGePoint3d centre = center() + offset;
        const KcGeVector3d unit = (chordPoint() - centre).normal(KcGeContext::gTol);
        setCenter(centre);
        setTextPosition(chordPoint() + unit * distance);
        break;
    }
    // With centre (0,0), chord (4,0), text (6,0) and offset (0,4), the distance is 2, the chord
    // goes to (4,4) and the text to about (5.41,5.41).
    case 1: {
        const KcGePoint3d chord = chordPoint() + offset;
        const KcGeVector3d unit = (chord - center()).normal(KcGeContext::gTol);
        setChordPoint(chord);
        setTextPosition(chord + unit * distance);
        break;
    }
    default:
        break;
    }
    return Kcad::eOk;
}
