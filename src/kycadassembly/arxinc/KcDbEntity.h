#pragma once

#include <cstdint>
#include <list>

#include "KcArray.h"
#include "KcCmColor.h"
#include "KcDbExtents.h"
#include "KcDbObject.h"
#include "KcDbObjectId.h"
#include "KcDbObjectPointer.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"

class KcDbDwgFiler;
class KcDbEntityImp;
class KcGiWorldDraw;
class KcDbFullSubentPath;
class KcGeMatrix3d;
class KcGePlane;

namespace KcDb
{
// A lineweight in hundredths of a millimetre, or one of the three indirect values.
enum LineWeight : int32_t
{
    kLnWt000 = 0,
    kLnWt005 = 5,
    kLnWt009 = 9,
    kLnWt013 = 13,
    kLnWt015 = 15,
    kLnWt018 = 18,
    kLnWt020 = 20,
    kLnWt025 = 25,
    kLnWt030 = 30,
    kLnWt035 = 35,
    kLnWt040 = 40,
    kLnWt050 = 50,
    kLnWt053 = 53,
    kLnWt060 = 60,
    kLnWt070 = 70,
    kLnWt080 = 80,
    kLnWt090 = 90,
    kLnWt100 = 100,
    kLnWt106 = 106,
    kLnWt120 = 120,
    kLnWt140 = 140,
    kLnWt158 = 158,
    kLnWt200 = 200,
    kLnWt211 = 211,
    kLnWtByLayer = -1,
    kLnWtByBlock = -2,
    kLnWtByLwDefault = -3,
};

enum Visibility : int32_t
{
    kVisible = 0,
    kInvisible = 1,
};

// Which operands of an intersection are extended beyond their ends.
enum Intersect : int32_t
{
    kOnBothOperands = 0,
    kExtendThis = 1,
    kExtendArg = 2,
    kExtendBoth = 3,
};

enum OsnapMode : int32_t
{
    kOsModeEnd = 1,
    kOsModeMid = 2,
    kOsModeCen = 3,
    kOsModeNode = 4,
    kOsModeQuad = 5,
    kOsModeIns = 7,
    kOsModePerp = 8,
    kOsModeTan = 9,
    kOsModeNear = 10,
};
} // namespace KcDb

// The base of every drawable database object. Adds to KcDbObject the
// properties all entities share (layer, linetype, colour, lineweight,
// linetype scale, visibility, normal, text style, draw order), their filing,
// and the default answers of the geometric protocol. Entities live in the
// entity store of a block table record (KcDbBlockTableRecord::appendAcDbEntity).
// Setters require the entity to be open for write or outside any database.
// thread: the thread of its database.
class KYCAD_API KcDbEntity : public KcDbObject
{
    KCRX_DECLARE_MEMBERS(KcDbEntity);

public:
    // A plain entity with the default properties: colour not yet set (method
    // 9), lineweight -3, linetype scale 1, normal +Z, visible, draw order 0.
    KcDbEntity();
    ~KcDbEntity() override;

    // Erases the entity and removes it for good from its block's store. 124
    // without an id, a database or an owner; 3 when the owner is not a block
    // table record; 291 while an iterator over the owner lives (the entity then
    // stays erased). On 0 the entity is deleted: the caller's pointer is gone.
    Kcad::ErrorStatus clear() override;
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
    // A copy appended to the mapping's destination block. 3 without a
    // destination block, 3001 for an entity already in the mapping, 3 when an
    // insert or merge copies the entities of another block than this entity's
    // owner, 6 when the class creates no object. A copy that cannot be appended
    // is deleted: 0 with a null clone. lifetime of `clone`: open for write in
    // the destination database; the caller closes it.
    Kcad::ErrorStatus deepClone(KcDbObject*& clone, KcDbCloneIdMapping& mapping) const override;
    // Forward to the implementation object's display control.
    void OnObjectCloseEvent() override;
    void OnObjectAttributeModiftEvent(uint32_t flags) override;
    // After a write open of an entity of its database's current space, the
    // stored extents of that space are no longer valid; nothing while close
    // processing is off (CDisableCloseOption).
    void objectClose(const KcDbObject* object) override;

    // Grip points; the base adds none and answers 0.
    virtual Kcad::ErrorStatus getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>& osnapModes,
                                            KcArray<int>& geomIds) const;
    // The base only asserts write access; 0.
    virtual Kcad::ErrorStatus moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset);
    // The world box of the entity; the base has none: 20050.
    virtual Kcad::ErrorStatus getGeomExtents(KcDbExtents& extents, bool useCache) const;
    virtual Kcad::ErrorStatus setColor(const KcCmColor& color, bool doSubents = true);
    virtual Kcad::ErrorStatus setColorIndex(uint16_t colorIndex, bool doSubents = true);
    // Stores the id without looking it up.
    virtual Kcad::ErrorStatus setLayer(KcDbObjectId layerId, bool doSubents = true);
    virtual Kcad::ErrorStatus setLinetype(KcDbObjectId linetypeId, bool doSubents = true);
    virtual Kcad::ErrorStatus setLinetypeScale(double scale, bool doSubents = true);
    // 1 makes the entity invisible; every other value visible.
    virtual Kcad::ErrorStatus setVisibility(KcDb::Visibility visibility, bool doSubents = true);
    // Keeps the low 16 bits.
    virtual Kcad::ErrorStatus setLineWeight(KcDb::LineWeight weight, bool doSubents = true);
    virtual bool cloneMeForDragging();
    virtual Kcad::ErrorStatus setNormal(const KcGeVector3d& normal);
    // Marks the entity highlighted (unhighlighted) for its next close; the path
    // and the bool are not used. Needs a write open, records no undo. 0.
    virtual Kcad::ErrorStatus highlight(const KcDbFullSubentPath& path, bool highlightAll);
    virtual Kcad::ErrorStatus unhighlight(const KcDbFullSubentPath& path, bool highlightAll);
    // The plane is not used: the form without a plane answers.
    virtual Kcad::ErrorStatus intersectWith(const KcDbEntity* other, KcDb::Intersect type,
                                            const KcGePlane& projPlane, KcArray<KcGePoint3d>& points,
                                            int64_t thisGsMarker, int64_t otherGsMarker, int extendMask) const;
    // Appends the points where this entity and `other` meet, in the XY plane
    // (intersectWithImp). `type` says which of the two may be extended
    // (lines to infinite lines, arcs to circles, open polylines at their
    // first and last segments); `extendMask` bits 1 and 2 let this entity
    // pass its start and end, bits 4 and 8 the argument. Points already in
    // `points` stay; 0 when this call found a point, else 3. Extension
    // classes override it and call the base.
    virtual Kcad::ErrorStatus intersectWith(const KcDbEntity* other, KcDb::Intersect type,
                                            KcArray<KcGePoint3d>& points, int thisGsMarker = 0,
                                            int otherGsMarker = 0, int extendMask = 0) const;
    // The base asserts write access and answers 3.
    virtual Kcad::ErrorStatus transformBy(const KcGeMatrix3d& transform);
    // New pieces appended to `pieces`, owned by the caller; the base has none: 3.
    virtual Kcad::ErrorStatus explode(KcArray<void*>& pieces) const;
    // The base has no snap points: 3.
    virtual Kcad::ErrorStatus getOsnapPoints(KcDb::OsnapMode mode, int gsSelectionMark, const KcGePoint3d& pickPoint,
                                             const KcGePoint3d& lastPoint, const KcGeMatrix3d& viewTransform,
                                             KcArray<KcGePoint3d>& snapPoints, KcArray<int>& geomIds) const;
    // The base asserts write access and answers 3.
    virtual Kcad::ErrorStatus Mirror(KcGePoint3d first, KcGePoint3d second);
    // Entities that keep an inner id or id lists answer them; the base keeps none.
    virtual KcDbObjectId GetInnerId() const;
    virtual void SetInnerId(KcDbObjectId id);
    virtual void* GetInnerListId() const;
    virtual void SetInnerListId(void* list);
    virtual void* GetInnerFileListId() const;
    virtual void SetInnerFileListId(void* list);
    // The ids of the entity's preview entities, or null (the base).
    virtual std::list<KcDbObjectId>* getPreViewEntity();

    // The intersection behind intersectWith. Lines, arcs, circles and
    // lightweight polylines (their exact classes) are intersected here; a
    // pair the row of this entity's class does not handle goes to `other`'s
    // intersectWith once, with the roles exchanged. Any other class of this
    // entity, or a mode outside 0..3 for a line, arc or circle: 3.
    Kcad::ErrorStatus intersectWithImp(const KcDbEntity* other, KcDb::Intersect type, KcArray<KcGePoint3d>& points,
                                       int thisGsMarker, int otherGsMarker, int extendMask) const;

    KcCmColor color() const;
    // 256 by layer, 0 by block, else the index whose channels match, or the nearest.
    uint16_t colorIndex() const;
    KcDbObjectId layerId() const;
    KcDbObjectId linetypeId() const;
    // The name of the layer (linetype) record; null when the record cannot be
    // opened for read (null id, no object, open for write) or is of another
    // kind. lifetime: while the record lives unrenamed.
    const char* layer() const;
    const char* linetype() const;
    // The layer (linetype) record of that exact name in the entity's
    // database; 3, changing nothing and creating nothing, for a null name,
    // an entity outside a database or a name the table does not hold.
    Kcad::ErrorStatus setLayer(const char* name, bool doSubents = true);
    Kcad::ErrorStatus setLinetype(const char* name, bool doSubents = true);
    double linetypeScale() const;
    KcDb::Visibility visibility() const;
    KcDb::LineWeight lineWeight() const;
    KcGeVector3d normal() const;
    KcDbObjectId textStyle() const;
    // Stores the id without looking it up; 0.
    Kcad::ErrorStatus setTextStyle(KcDbObjectId textStyleId);
    // 0 when none was given: appending to a block then numbers the entity.
    int32_t DrawOrder() const;
    void SetDrawOrder(int32_t drawOrder);
    // The normal's x and y lie within 1e-10 of 0 and its z does not.
    bool is2d() const;
    // Takes the current layer, linetype, text style, colour and lineweight of
    // `database`, or of the entity's own database for null. Nothing changes
    // when `database` is another database than the entity's, or when there is
    // none.
    void applyDatabaseCurrentyProperties(KcDbDatabase* database = nullptr);
    // Marks the entity's properties window as the host's own, in the extended
    // data (1001 "KyWebProWinCustom", 1071 1). Clearing removes that
    // application's data only when its first item is a 1071 other than 0.
    void setPropertiesWindowCustom(bool custom);
    // The entity's data of "KyWebProWinCustom" begin with a 1071 other than 0.
    bool isPropertiesWindowCustom() const;
    // While id flag 0x2000 is set, closing the entity does not draw it again.
    // Starting needs no open; ending asserts write access.
    void startTempDisableUpdateGraphics();
    void endTempDisableUpdateGraphics();
    // Draws the entity again now (KyEntityDisplayDataControl::UpDisplay);
    // nothing for an entity outside a database.
    void callUpdateGraphics();

    // lifetime: as long as the entity.
    KcDbEntityImp* getKcDbEntityImp() const;

    // ---- cached render data (entities whose implementation keeps it) ----
    // Hands a heap vector of full render records to the implementation,
    // which owns it from then on (a plain entity frees it). No access check.
    void internalSetOpenGLData(void* records);
    // No access check.
    void clearODDrawingOpenGLData();
    void convertToSimplifyData2d();
    // Files the held records after the entity's own fields, for the file
    // and deep-clone filers at an entity file version of at least
    // `minimumVersion`: full records (at most 65,535; a warning is logged for
    // those left out), then simplified ones. An empty simplified vector is
    // written as one entry without points. 0.
    Kcad::ErrorStatus dwgOutFieldsForExDrawingEntity(KcDbDwgFiler* filer, int minimumVersion) const;
    // Drops the held records and reads them back as written; colours from
    // entity file version 5, simplified records from 6. Stops at the first
    // read that fails and answers its status, holding nothing.
    Kcad::ErrorStatus dwgInFieldsForExDrawingEntity(KcDbDwgFiler* filer, int minimumVersion);

protected:
    // The entity holds neither kind of render records.
    bool isEmptyODDrawingEntity() const;
    // Draws the held records through the engine's geometry (`mode` and
    // `size` are the entity's); true when they stood in for the entity's
    // drawing: full records, or simplified ones, an empty vector included.
    bool worldDrawForODDrawingEntity(KcGiWorldDraw* worldDraw, int mode, double size);
    // Appends new lines (owned by the caller) at z 0, through `matrix` when
    // given: three per triangle (p0-p1, p1-p2, p2-p0) with `triangles`, one
    // per line piece with `linePieces`. A triangle naming a point the record
    // has not is left out. False without records.
    bool explodeForODDrawingEntity(KcArray<void*>& pieces, const KcGeMatrix3d* matrix, bool triangles,
                                   bool linePieces) const;

    // Takes ownership of a derived implementation object.
    explicit KcDbEntity(KcDbEntityImp* imp);
};

// A sub-entity path; the entity base only passes it through.
class KYCAD_API KcDbFullSubentPath
{
public:
    // The path of the whole entity.
    static const KcDbFullSubentPath kNullSubent;
};

namespace Ky
{
// The entity's draw order, read without the open protocol; 0 for null.
KYCAD_API int32_t GetEnityDrawOrder(const KcDbEntity* entity);
// KcDbEntity::SetDrawOrder; nothing for null.
KYCAD_API void SetEnityDrawOrder(KcDbEntity* entity, int32_t drawOrder);
} // namespace Ky

extern template class KcDbObjectPointerBase<KcDbEntity>;
extern template class KcDbObjectPointer<KcDbEntity>;
