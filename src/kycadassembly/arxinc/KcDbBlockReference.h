#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <set>

#include "KcArray.h"
#include "KcDbEntity.h"
#include "KcGeMatrix3d.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KcGeScale3d.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcDbAttribute;
class KcDbCloneIdMapping;
class KcDbObjectIterator;
class KcDbSpatialFilter;
class KyFilter;

// A placed block: the block table record B shows at position P, turned by
// the rotation r about the entity's normal N and scaled by (sx, sy, sz); a
// block point p lands on P + R(r, N) * PlaneToWorld(N) * S * (p - base),
// where base is the block's origin. The fields live in the public object
// beside a plain KcDbEntityImp; the scale factors are kept as floats.
//
// The reference lists its attributes (KcDbAttribute, world coordinates) and
// carries them along whenever it moves. Its clip is a spatial filter in its
// extension dictionary ("ACAD_FILTER", "SPATIAL"); drawing turns it into the
// clip boundary object (KyFilter) the reference keeps.
// thread: the thread of its database.
class KYCAD_API KcDbBlockReference : public KcDbEntity
{
    KCRX_DECLARE_MEMBERS(KcDbBlockReference);

public:
    // Reference flag: look the spatial filter up again at the next drawing.
    static constexpr uint8_t kReFindFilter = 0x02;

    // At the origin, rotation 0, scale (1, 1, 1), no block, no attributes.
    KcDbBlockReference();
    KcDbBlockReference(const KcGePoint3d& position, KcDbObjectId blockTableRecord);
    ~KcDbBlockReference() override;

    // Getters assert read access; setters write access and answer 0.
    KcGePoint3d position() const;
    double rotation() const;
    KcGeScale3d scaleFactors() const;
    KcDbObjectId blockTableRecord() const;
    virtual Kcad::ErrorStatus setBlockTableRecord(KcDbObjectId blockTableRecord);
    virtual Kcad::ErrorStatus setPosition(const KcGePoint3d& position);
    // Stored as floats.
    virtual Kcad::ErrorStatus setScaleFactors(const KcGeScale3d& scale);
    virtual Kcad::ErrorStatus setRotation(double rotation);
    // Takes position, x and y scale and rotation (about world Z) from the
    // matrix's coordinate system; z scale 1; the normal is left. 3, nothing
    // changed, for a singular matrix or one whose axes are not perpendicular.
    virtual Kcad::ErrorStatus setBlockTransform(const KcGeMatrix3d& transform);
    // From the block's definition coordinates to world coordinates; `flat`
    // drops the Z of the position and of the base point. A block that does
    // not open has its base point at the origin.
    KcGeMatrix3d blockTransform(bool flat = false) const;

    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
    // worldDrawImp with the block transform.
    bool worldDraw(KcGiWorldDraw* worldDraw) override;
    // Draws the block's entities through a geometry that applies `matrix`
    // (null: the block transform), in append order or, with
    // "KyWebSortDrawEntity", by draw order, each child placed in this
    // reference's draw-order range; then the attributes above every child;
    // then, when XCLIPFRAME asks, the clip frame. Entities of a block already
    // being drawn on this thread (a block cycle) and this reference itself
    // are passed over. While dragging the reduced drawing below. True.
    bool worldDrawImp(KcGiWorldDraw* worldDraw, const KcGeMatrix3d* matrix);
    // Copies of the block's entities placed by the block transform (nested
    // references stay references, with copies of their attributes), then a
    // text for each visible attribute; see explodeImp. The caller owns the
    // pieces. 0.
    Kcad::ErrorStatus explode(KcArray<void*>& pieces) const override;
    // The points where the block's lines, arcs, circles, ellipses, polylines,
    // splines and nested references meet `other`, found piece by piece among
    // the pieces whose box overlaps other's, at most 100 of them; the pieces
    // of a block are never extended, so type 1 acts as 0 and 3 as 2. 3 for
    // another reference, boxes that do not overlap (touching included), a
    // block cycle or no point; else 0. `points` is emptied first.
    Kcad::ErrorStatus intersectWith(const KcDbEntity* other, KcDb::Intersect type, KcArray<KcGePoint3d>& points,
                                    int thisGsMarker = 0, int otherGsMarker = 0, int extendMask = 0) const override;
    using KcDbEntity::intersectWith;
    // False for no block; otherwise whether the block draws as a shared instance.
    bool isInstanceworldDraw() const;
    // Box mode (bit 1 of Ky::GetArxDataFlag()): the minimum, maximum and
    // centre of the extents, or none. Position mode: P, then the first grip of
    // every attribute that opens, is not flagged invisible and has a text;
    // 291, the array emptied, when such an attribute gives none. The integer
    // arrays are not filled.
    Kcad::ErrorStatus getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>& osnapModes,
                                    KcArray<int>& geomIds) const override;
    // The first index counts. Box mode: 0 and 1 scale the reference about the
    // opposite corner of its extents, 2 moves it with its attributes. Position
    // mode: 0 moves P and every attribute, k >= 1 the first grip of the k-th
    // attribute counted as getGripPoints counts them. Always 0.
    Kcad::ErrorStatus moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset) override;
    // The block's extents (with `useCache` as given) through the block
    // transform, all eight corners. 291 when the block does not open or is
    // already being measured on this thread (a block cycle); the block's own
    // failure otherwise.
    Kcad::ErrorStatus getGeomExtents(KcDbExtents& extents, bool useCache) const override;
    // getGeomExtents, then, unless `transform` is the identity, all eight
    // corners through `transform`.
    Kcad::ErrorStatus geomExtentsBestFit(KcDbExtents& extents, const KcGeMatrix3d& transform,
                                         bool useCache) const;
    // P through the matrix; the rotation turns by the image of the X axis
    // (backwards for a normal of -Z) and the scale factors scale with its
    // length; the normal stays, so a mirror is not represented. The
    // attributes move by the same matrix. 0.
    Kcad::ErrorStatus transformBy(const KcGeMatrix3d& transform) override;
    // None; 0.
    Kcad::ErrorStatus getOsnapPoints(KcDb::OsnapMode mode, int gsSelectionMark, const KcGePoint3d& pickPoint,
                                     const KcGePoint3d& lastPoint, const KcGeMatrix3d& viewTransform,
                                     KcArray<KcGePoint3d>& snapPoints, KcArray<int>& geomIds) const override;
    // Mirrors P about the line first-second, flips the normal's Z and turns
    // the rotation to match, keeping it in [0, 2pi); the attributes are
    // mirrored as texts. The scale
    // factors stay. 3, nothing changed, when the points coincide.
    Kcad::ErrorStatus Mirror(KcGePoint3d first, KcGePoint3d second) override;
    // The block table record, read and set without a write check.
    KcDbObjectId GetInnerId() const override;
    void SetInnerId(KcDbObjectId id) override;
    // The attribute list (std::list<KcDbObjectId>*), or null. lifetime: the reference's.
    void* GetInnerListId() const override;
    // A null or empty list drops this reference's list. Otherwise this
    // reference lists the given ids and becomes their owner; the attributes
    // are changed without being opened.
    void SetInnerListId(void* list) override;

    // Whether the extended data "KyWebSortDrawEntity" asks for drawing by draw order.
    bool isSortDrawEntity() const;
    // True stores (1071, 1) under "KyWebSortDrawEntity"; false removes it.
    void setSortDrawEntity(bool sort);
    // The text of "_TzBlockName", or "".
    KyStringA getTzBlockName() const;
    // An empty name removes "_TzBlockName".
    void setTzBlockName(const KyStringA& name);

    // Attributes.
    // Lists the attribute. 3 for null. An attribute already in a database is
    // only listed; another is added to this reference's database with this
    // reference as owner (124 when there is none; the add's own failure).
    Kcad::ErrorStatus appendAttribute(KcDbAttribute* attribute);
    // Makes an attribute from the definition (text, placement, properties,
    // tag and invisible flag; its tag as text when the default value is
    // empty), moves it by `transform` when given and lists it. 44 when the id
    // does not open as a definition, 137 outside a database, 3 for a
    // definition of another database.
    Kcad::ErrorStatus appendAttributeEx(KcDbObjectId definition, const KcGeMatrix3d* transform = nullptr);
    // Makes the attributes of every definition of the block, placed by the
    // block transform, newest definition first. 26 when the reference has
    // attributes, 137 outside a database, 44 when the block does not open.
    Kcad::ErrorStatus createAttribute();
    // Null without an attribute list. lifetime: the caller deletes it, before
    // the list changes.
    KcDbObjectIterator* attributeIterator() const;
    // Replaces the target's attributes by copies of this reference's. 3,
    // nothing changed, for a null target, this reference itself or a reference
    // outside a database; 3 when nothing was copied, the target then left
    // without attributes.
    Kcad::ErrorStatus copyAttribute(KcDbBlockReference* target) const;
    // Deep-clones the attributes into the mapping and attaches the copies to
    // the target, recording each copy's id for its source. False, nothing
    // copied, without an attribute list or with this reference as target.
    bool deepCloneAttribute(KcDbBlockReference* target, KcDbCloneIdMapping& mapping) const;
    // Erases every attribute and drops the list.
    void eraseAllAttribute();

    // Clip.
    // The id under "SPATIAL" of "ACAD_FILTER" of the extension dictionary,
    // erased filters included; the null id when a step is missing.
    KcDbObjectId getSpatialFilter() const;
    // The spatial filter, made with its defaults when missing (with the
    // dictionaries it needs) and un-erased when erased. Null when a
    // dictionary does not open for write or the reference has no database.
    KcDbObjectId createSpatialFilter();
    // Stores a clone of the filter as this reference's. False when this
    // reference already has a filter, for a null id, or when the id does not
    // open as a spatial filter.
    bool copySpatialFilter(KcDbObjectId filter);
    // Asserts write access; false for null, else copySpatialFilter of the
    // other reference's filter.
    bool copySpatialFilter(KcDbBlockReference* other);
    // The clip polygon in the block's definition coordinates (not enlarged)
    // and whether it keeps the outside; nothing, false, without a filter.
    void getKcDbSpatialFilterBoundary(KcArray<KcGePoint2d>& points, bool& inverted) const;
    bool isReFindFilter() const;
    Kcad::ErrorStatus setReFindFilter(bool reFind);

    // Explodes this reference into the block record that owns it and
    // appends the new entities' ids to `ids`, in the order of explode; the
    // reference itself stays. A piece made from a nested reference gets
    // copies of that reference's attributes and spatial filter, a piece made
    // from a block entity that entity's extension dictionary, and a reference
    // piece not wholly inside the clip this reference was drawn with a copy
    // of this reference's spatial filter carried into its block. 3, every
    // piece deleted, when the owner does not open for write; else 0.
    Kcad::ErrorStatus addExplode(KcArray<KcDbObjectId>& ids) const;

protected:
    // The pieces of explode. Passed over: attribute definitions, invisible
    // entities, entities wholly outside a clip this reference was drawn with
    // and, with `curvesAndBlocksOnly`, all but curves and references. Each
    // piece keeps its source's draw order and layer and takes this
    // reference's colour when its source is by block, or by layer on layer
    // "0"; polylines have their widths scaled by |x scale| and their bulges
    // negated when the reference is mirrored. A multiline gives its own
    // pieces, placed (without draw order or source); a dimension keeps its
    // block, moves its placement exactly and has a dimscale above 1e-9
    // multiplied by |x scale|. `nestedSources` maps each
    // reference piece to its source, `pieceSources` every piece made from a
    // block entity to its source (both may be null). 0.
    Kcad::ErrorStatus explodeImp(KcArray<void*>& pieces, std::map<KcDbBlockReference*, KcDbObjectId>* nestedSources,
                                 std::map<void*, KcDbObjectId>* pieceSources, bool curvesAndBlocksOnly) const;
    // The same pieces handed one by one to `take`, which owns each from then
    // on and stops the process by answering false; reference pieces carry no
    // attribute copies. With `classes` only entities of exactly those classes
    // become pieces, and attributes only when the set holds the attribute's
    // class. 0.
    Kcad::ErrorStatus explodeImpEx(const std::function<bool(KcDbEntity*)>& take,
                                   const std::set<const KcRxClass*>* classes) const;
    // The drawing used while dragging: no draw-order values, no external
    // reference contents, nothing for a block holding this reference itself,
    // and at most the drag counter's number of entities.
    bool worldDrawForDragDisplay(KcGiWorldDraw* worldDraw);
    // The pick line of a reference shown as a shared instance: the diagonal of
    // its extents, else a line from the position to itself.
    bool worldDrawSelectInstance(KcGiWorldDraw* worldDraw);
    // transformBy for a reference nested in one being exploded with the outer
    // scale factors: a mirror in exactly one of x and y adds pi to the
    // rotation, and each factor takes the sign of the outer one. Attributes
    // without an owner get this reference as owner. 0.
    Kcad::ErrorStatus transformByexplode(const KcGeMatrix3d& transform, KcGeScale3d outer);
    // The box of the block's visible entities other than attribute
    // definitions, through the block transform, stopping at this reference
    // itself. 291 when the block does not open, when `limit` and it holds
    // more than 300 entities, or no entity gives a box; 3 for an
    // external-reference block.
    Kcad::ErrorStatus getGeomExtentsImp(KcDbExtents& extents, bool limit) const;
    // The attribute list, made empty when missing. lifetime: the reference's.
    std::list<KcDbObjectId>* getListAttribate();
    // Appends copies of this reference's attributes to the target, in its
    // database or else this one's. False without either or without a list.
    bool copyAtrributeImp(KcDbBlockReference* target) const;
    // This reference's clone with copies of its attributes. lifetime: owned by the caller.
    KcDbBlockReference* MyClone() const;
    // Builds or refreshes the clip boundary object for a drawing whose
    // definition-to-world matrix is `toWorld`. The object is kept only while
    // the filter it was built from is in the drawing, not erased, enabled and
    // bounded; such a filter that gives no clip yet is looked for again.
    void InitFilter(KcGeMatrix3d toWorld);
    // The clip boundary in world coordinates, closed; false without one.
    bool getClipPoints(KcArray<KcGePoint2d>& points) const;

private:
    // The walk behind explodeImp and explodeImpEx: each piece goes to `take`
    // with its source (the null id for attribute texts) and whether it came
    // from a nested reference; a false answer ends the walk.
    using ExplodeSink = std::function<bool(KcDbEntity* piece, const KcDbObjectId& source, bool nested)>;
    void explodeWalk(const ExplodeSink& take, const std::set<const KcRxClass*>* classes, bool curvesAndBlocksOnly,
                     bool copyNestedAttributes) const;
    // Stores a clone of `source`, moved by `transform` when given, as this
    // reference's spatial filter; false when it has one or a dictionary does
    // not take it.
    bool storeSpatialFilterCopy(const KcDbSpatialFilter& source, const KcGeMatrix3d* transform);
    // Moves every listed attribute by the transform; all of them get this
    // reference as owner when it is in a database, else those without one.
    void transformListedAttributes(const KcGeMatrix3d& transform);
    void transformPlacement(const KcGeMatrix3d& transform);
    void moveWithAttributes(const KcGeVector3d& offset);
    void dropClipBoundary();
    void writeUndoAttributeList(KcDbDwgFiler* filer) const;
    Kcad::ErrorStatus readUndoAttributeList(KcDbDwgFiler* filer);

    KcGePoint3d m_position;
    double m_rotation = 0.0;
    float m_scale[3] = {1.0f, 1.0f, 1.0f};
    std::list<KcDbObjectId>* m_attributes = nullptr;
    KyFilter* m_clipBoundary = nullptr;
    KcDbObjectId m_blockTableRecord;
    uint8_t m_flags = kReFindFilter;
    // The spatial filter the clip boundary object was built from, or the one
    // last found that gave none.
    KcDbObjectId m_filterId;
};

extern template class KcDbObjectPointerBase<KcDbBlockReference>;
extern template class KcDbObjectPointer<KcDbBlockReference>;
