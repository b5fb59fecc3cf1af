#pragma once

#include "KcCmColor.h"
#include "KcDbDimVarList.h"
#include "KcDbEntity.h"
#include "KcDbMText.h"
#include "KcDbObjectPointer.h"
#include "KcGePoint3d.h"
#include "KcGeScale3d.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcDbDimensionImp;

// The base of dimensions. A dimension shows itself through an anonymous block
// of its own, placed by a position, a rotation and a scale like a block
// reference; its data lives in KcDbDimensionImp and the kind
// implementations. Every dimension variable reads as the dimension's own
// value (an override kept in its "ACAD" extended data) or else its style's.
//
// Getters assert read access; setters assert write access, which marks the
// block for regeneration (`modified`). Sizes and angles other than points
// are kept in single precision: a value read back is the rounded one.
//
// For callers:
// - clone() shares the source's block until recomputeDimBlock(false, true)
//   unshares it: a caller that changes the copy must unshare first.
// - copy filings drop the block id (undo and deep-clone filings keep it);
//   the kyweb layout carries neither block nor style, which travel through
//   GetInnerFileListId.
// - override integers are 16-bit items: 70000 reads back as 4464.
// - setTextPosition leaves the default-text-position flag as it is; only
//   useSetTextPosition clears it.
// - worldDraw, explode and getGeomExtents show the block at its placement,
//   not in the plane of the normal for explode and extents; transformBy
//   moves the placement as the matrix turns and scales the x direction (a
//   mirror turns the block by half a turn); transformByExplode moves it
//   exactly as a block reference moves.
// thread: its database's.
class KYCAD_API KcDbDimension : public KcDbEntity
{
    KCRX_DECLARE_MEMBERS(KcDbDimension);

public:
    // No block, placement at the origin with rotation 0 and scale (1, 1, 1),
    // the default text position, the block to be rebuilt unless a file is
    // being read.
    KcDbDimension();
    ~KcDbDimension() override;

    // The effective value of every dimension variable; setters write an
    // override and answer 0.
    KCDB_DIMVAR_DECLARE_ACCESSORS()

    // lifetime of the texts: until the next call of the same accessor on this
    // dimension, or its end.
    const char* dimpost() const;
    const char* dimapost() const;
    Kcad::ErrorStatus setDimapost(const char* text);
    char dimdsep() const;
    Kcad::ErrorStatus setDimdsep(char separator);
    // Pending arrowhead block names: "" when none is pending. A name whose
    // block exists in the dimension's database becomes an id override of the
    // variable (DIMBLK, DIMBLK1, DIMBLK2, DIMLDRBLK) and stops being
    // pending; any other name is kept pending (0).
    const char* getDimblk() const;
    const char* getDimblk1() const;
    const char* getDimblk2() const;
    const char* getDimldrblk() const;
    Kcad::ErrorStatus setDimblk(const char* name);
    Kcad::ErrorStatus setDimblk1(const char* name);
    Kcad::ErrorStatus setDimblk2(const char* name);
    Kcad::ErrorStatus setDimldrblk(const char* name);

    // Access by DXF group code: the effective value; the setters write an
    // override.
    double GetDimVarDouble(int code) const;
    int GetDimVarInt(int code) const;
    KcDbObjectId GetDimVarObjectId(int code) const;
    KyStringA GetDimVarString(int code) const;
    void SetDimVarDouble(int code, double value);
    void SetDimVarInt(int code, int value);
    void SetDimVarObjectId(int code, KcDbObjectId value);
    void SetDimVarString(int code, const char* value);

    KcDbObjectId dimBlockId() const;
    void setDimBlockId(const KcDbObjectId& blockId);
    KcGePoint3d dimBlockPosition() const;
    void setDimBlockPosition(const KcGePoint3d& position);
    KcGeScale3d dimBlockScale() const;
    void setDimBlockScale(const KcGeScale3d& scale);
    double dimBlockRotation() const;
    void setDimBlockRotation(double rotation);
    KcGePoint3d textPosition() const;
    Kcad::ErrorStatus setTextPosition(const KcGePoint3d& position);
    bool isUsingDefaultTextPosition() const;
    Kcad::ErrorStatus useDefaultTextPosition();
    Kcad::ErrorStatus useSetTextPosition();
    double elevation() const;
    Kcad::ErrorStatus setElevation(double elevation);
    double textRotation() const;
    Kcad::ErrorStatus setTextRotation(double rotation);
    double horizontalRotation() const;
    Kcad::ErrorStatus setHorizontalRotation(double rotation);
    double textLineSpacingFactor() const;
    Kcad::ErrorStatus setTextLineSpacingFactor(double factor);
    KcDb::LineSpacingStyle textLineSpacingStyle() const;
    Kcad::ErrorStatus setTextLineSpacingStyle(KcDb::LineSpacingStyle style);
    KcDbMText::AttachmentPoint textAttachment() const;
    Kcad::ErrorStatus setTextAttachment(KcDbMText::AttachmentPoint attachment);
    // The text that replaces the measurement; "" (never null) when none is
    // set, and a null text clears it.
    const char* dimensionText() const;
    Kcad::ErrorStatus setDimensionText(const char* text);
    KcDbObjectId dimensionStyle() const;
    Kcad::ErrorStatus setDimensionStyle(const KcDbObjectId& style);

    // With `clone` true, gives the dimension its own copy of its block
    // (KrxDbgUtils::cloneBlockRecord) and clears the regeneration flag: 3,
    // changing nothing, without a block or when the copy fails. Otherwise
    // brings the block up to date when it is marked (or `force`) and then
    // binds the pending arrowhead names whose blocks exist. Asserts write
    // access.
    Kcad::ErrorStatus recomputeDimBlock(bool force, bool clone);
    // Sets or clears the regeneration flag; no access is asserted.
    void SetUpDimBlock(bool rebuild);
    // True when DIMTMOVE of the dimension's style record is not 0; an
    // override on the dimension does not count. False without a style, or
    // one that does not open as a style record.
    bool IsMoveText() const;

    // Moves the block's placement as a reference to the block moves, the
    // text position and the kind's points with it, keeping the block.
    // Asserts write access; 0, or the status of moving the placement.
    Kcad::ErrorStatus transformByExplode(const KcGeMatrix3d& transform);

    // The block and the style, in that order, in one list the whole process
    // shares, refilled by every call. It serves the one thread that reads or
    // writes kyweb files, and must be used before the next call.
    // lifetime: the process's.
    void* GetInnerFileListId() const override;
    // A std::list<KcDbObjectId> of exactly two ids gives the block and the
    // style; any other list changes nothing. No access is asserted.
    void SetInnerFileListId(void* list) override;

    // The copy shows the source's block (see the class comment).
    KcRxObject* clone() const override;
    // The entity's deep clone, whose status is answered (3001 for an object
    // the mapping already holds); a clone with a block keeps it, its
    // regeneration flag cleared.
    Kcad::ErrorStatus deepClone(KcDbObject*& clone, KcDbCloneIdMapping& mapping) const override;
    // Marks the block for regeneration.
    void modified(const KcDbObject* object) override;
    // While a file is read (KySetCallReadOpt), keeps the block read with the
    // dimension: clears the regeneration flag.
    void objectClose(const KcDbObject* object) override;
    // The extents of the block at its placement (the normal is not
    // applied); 3 without a block.
    Kcad::ErrorStatus getGeomExtents(KcDbExtents& extents, bool useCache) const override;
    // Rebuilds the block when it is marked (the status is not used) and
    // draws it; true without a block.
    bool worldDraw(KcGiWorldDraw* worldDraw) override;
    // The entities of the block at its placement, owned by the caller; 0
    // with nothing added without a block.
    Kcad::ErrorStatus explode(KcArray<void*>& pieces) const override;
    // Asserts write access and moves the common data (the block placement
    // and the text position, see the class comment); 0.
    Kcad::ErrorStatus transformBy(const KcGeMatrix3d& transform) override;
    // The entity's fields, then the dimension's (KcDbDimensionImp); the
    // first status that is not 0.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;

    // lifetime: as long as the dimension.
    KcDbDimensionImp* getKcDbDimensionImp() const;

protected:
    // Takes ownership of a kind's implementation.
    explicit KcDbDimension(KcDbDimensionImp* imp);
    // Applies the text and the style of an argument constructor.
    void takeTextAndStyle(const char* text, const KcDbObjectId& style);
};

// Kind data: each getter asserts read access and answers the stored value;
// each setter asserts write access, stores the value and answers 0.
#define KCDB_DIMENSION_POINT(getter, setter) \
    KcGePoint3d getter() const;              \
    Kcad::ErrorStatus setter(const KcGePoint3d& point);
#define KCDB_DIMENSION_VALUE(Type, getter, setter) \
    Type getter() const;                           \
    Kcad::ErrorStatus setter(Type value);

// Grip editing of the kinds that answer it themselves: the kind's grip
// points, appended in the kind's order (the other two arrays untouched);
// a move looks at the first index only and changes the points of that grip,
// the text following as the style's DIMTMOVE says. Both answer 0, also for
// an index that names no grip and for no index at all (nothing changes).
#define KCDB_DIMENSION_GRIPS()                                                                         \
    Kcad::ErrorStatus getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>& osnapModes,         \
                                    KcArray<int>& geomIds) const override;                              \
    Kcad::ErrorStatus moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset) override;

// A linear dimension along a given rotation; oblique angle 0.
class KYCAD_API KcDbRotatedDimension : public KcDbDimension
{
    KCRX_DECLARE_MEMBERS(KcDbRotatedDimension);

public:
    KcDbRotatedDimension();
    KcDbRotatedDimension(double rotation, const KcGePoint3d& xLine1Point, const KcGePoint3d& xLine2Point,
                         const KcGePoint3d& dimLinePoint, const char* dimText = nullptr,
                         KcDbObjectId dimStyle = KcDbObjectId::kNull);

    KCDB_DIMENSION_POINT(xLine1Point, setXLine1Point)
    KCDB_DIMENSION_POINT(xLine2Point, setXLine2Point)
    KCDB_DIMENSION_POINT(dimLinePoint, setDimLinePoint)
    KCDB_DIMENSION_VALUE(double, rotation, setRotation)
    KCDB_DIMENSION_VALUE(double, oblique, setOblique)

    KCDB_DIMENSION_GRIPS()
    Kcad::ErrorStatus transformBy(const KcGeMatrix3d& transform) override;
    // The rotation before the points.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
};

// A linear dimension parallel to its two extension-line points; oblique 0.
class KYCAD_API KcDbAlignedDimension : public KcDbDimension
{
    KCRX_DECLARE_MEMBERS(KcDbAlignedDimension);

public:
    KcDbAlignedDimension();
    KcDbAlignedDimension(const KcGePoint3d& xLine1Point, const KcGePoint3d& xLine2Point,
                         const KcGePoint3d& dimLinePoint, const char* dimText = nullptr,
                         KcDbObjectId dimStyle = KcDbObjectId::kNull);

    KCDB_DIMENSION_POINT(xLine1Point, setXLine1Point)
    KCDB_DIMENSION_POINT(xLine2Point, setXLine2Point)
    KCDB_DIMENSION_POINT(dimLinePoint, setDimLinePoint)
    KCDB_DIMENSION_VALUE(double, oblique, setOblique)

    KCDB_DIMENSION_GRIPS()
    Kcad::ErrorStatus transformBy(const KcGeMatrix3d& transform) override;
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
};

// An angular dimension of a centre and two extension-line points, its arc
// through arcPoint; no extension arc.
class KYCAD_API KcDb3PointAngularDimension : public KcDbDimension
{
    KCRX_DECLARE_MEMBERS(KcDb3PointAngularDimension);

public:
    KcDb3PointAngularDimension();
    KcDb3PointAngularDimension(const KcGePoint3d& centerPoint, const KcGePoint3d& xLine1Point,
                               const KcGePoint3d& xLine2Point, const KcGePoint3d& arcPoint,
                               const char* dimText = nullptr, KcDbObjectId dimStyle = KcDbObjectId::kNull);

    KCDB_DIMENSION_POINT(centerPoint, setCenterPoint)
    KCDB_DIMENSION_POINT(xLine1Point, setXLine1Point)
    KCDB_DIMENSION_POINT(xLine2Point, setXLine2Point)
    KCDB_DIMENSION_POINT(arcPoint, setArcPoint)
    KCDB_DIMENSION_VALUE(bool, extArcOn, setExtArcOn)

    Kcad::ErrorStatus transformBy(const KcGeMatrix3d& transform) override;
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
};

// An angular dimension between two lines, its arc through arcPoint.
class KYCAD_API KcDb2LineAngularDimension : public KcDbDimension
{
    KCRX_DECLARE_MEMBERS(KcDb2LineAngularDimension);

public:
    KcDb2LineAngularDimension();
    KcDb2LineAngularDimension(const KcGePoint3d& xLine1Start, const KcGePoint3d& xLine1End,
                              const KcGePoint3d& xLine2Start, const KcGePoint3d& xLine2End,
                              const KcGePoint3d& arcPoint, const char* dimText = nullptr,
                              KcDbObjectId dimStyle = KcDbObjectId::kNull);

    KCDB_DIMENSION_POINT(xLine1Start, setXLine1Start)
    KCDB_DIMENSION_POINT(xLine1End, setXLine1End)
    KCDB_DIMENSION_POINT(xLine2Start, setXLine2Start)
    KCDB_DIMENSION_POINT(xLine2End, setXLine2End)
    KCDB_DIMENSION_POINT(arcPoint, setArcPoint)
    KCDB_DIMENSION_VALUE(bool, extArcOn, setExtArcOn)

    KCDB_DIMENSION_GRIPS()
    Kcad::ErrorStatus transformBy(const KcGeMatrix3d& transform) override;
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
};

// A diameter: two opposite points on the circle, the leader length (1 for a
// default dimension) and the extension-arc angles (radians, 0).
class KYCAD_API KcDbDiametricDimension : public KcDbDimension
{
    KCRX_DECLARE_MEMBERS(KcDbDiametricDimension);

public:
    KcDbDiametricDimension();
    KcDbDiametricDimension(const KcGePoint3d& chordPoint, const KcGePoint3d& farChordPoint, double leaderLength,
                           const char* dimText = nullptr, KcDbObjectId dimStyle = KcDbObjectId::kNull);

    KCDB_DIMENSION_POINT(chordPoint, setChordPoint)
    KCDB_DIMENSION_POINT(farChordPoint, setFarChordPoint)
    KCDB_DIMENSION_VALUE(double, leaderLength, setLeaderLength)
    KCDB_DIMENSION_VALUE(double, extArcStartAngle, setExtArcStartAngle)
    KCDB_DIMENSION_VALUE(double, extArcEndAngle, setExtArcEndAngle)

    KCDB_DIMENSION_GRIPS()
    Kcad::ErrorStatus transformBy(const KcGeMatrix3d& transform) override;
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
};

// An ordinate dimension: the X-axis flag says whether it measures along x
// (useXAxis) or y (useYAxis). The Y-axis flag is filed with the dimension
// and changed by no setter.
class KYCAD_API KcDbOrdinateDimension : public KcDbDimension
{
    KCRX_DECLARE_MEMBERS(KcDbOrdinateDimension);

public:
    KcDbOrdinateDimension();
    KcDbOrdinateDimension(bool useXAxis, const KcGePoint3d& definingPoint, const KcGePoint3d& leaderEndPoint,
                          const char* dimText = nullptr, KcDbObjectId dimStyle = KcDbObjectId::kNull);

    KCDB_DIMENSION_POINT(origin, setOrigin)
    KCDB_DIMENSION_POINT(definingPoint, setDefiningPoint)
    KCDB_DIMENSION_POINT(leaderEndPoint, setLeaderEndPoint)
    bool isUsingXAxis() const;
    bool isUsingYAxis() const;
    Kcad::ErrorStatus useXAxis();
    Kcad::ErrorStatus useYAxis();

    Kcad::ErrorStatus transformBy(const KcGeMatrix3d& transform) override;
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
};

// A radius: the centre, the point on the circle, the leader length and the
// extension-arc angles. Made from its data the end angle is 2π (in single
// precision); a default dimension has leader length 1 and both angles 0.
class KYCAD_API KcDbRadialDimension : public KcDbDimension
{
    KCRX_DECLARE_MEMBERS(KcDbRadialDimension);

public:
    KcDbRadialDimension();
    KcDbRadialDimension(const KcGePoint3d& center, const KcGePoint3d& chordPoint, double leaderLength,
                        const char* dimText = nullptr, KcDbObjectId dimStyle = KcDbObjectId::kNull);

    KCDB_DIMENSION_POINT(center, setCenter)
    KCDB_DIMENSION_POINT(chordPoint, setChordPoint)
    KCDB_DIMENSION_VALUE(double, leaderLength, setLeaderLength)
    KCDB_DIMENSION_VALUE(double, extArcStartAngle, setExtArcStartAngle)
    KCDB_DIMENSION_VALUE(double, extArcEndAngle, setExtArcEndAngle)

    KCDB_DIMENSION_GRIPS()
    Kcad::ErrorStatus transformBy(const KcGeMatrix3d& transform) override;
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
};

// A jogged radius: the centre, the point on the circle, the centre shown
// instead, the jog point and angle, the extension-arc angles (all 0 for a
// new dimension).
class KYCAD_API KcDbRadialDimensionLarge : public KcDbDimension
{
    KCRX_DECLARE_MEMBERS(KcDbRadialDimensionLarge);

public:
    KcDbRadialDimensionLarge();
    KcDbRadialDimensionLarge(const KcGePoint3d& center, const KcGePoint3d& chordPoint,
                             const KcGePoint3d& overrideCenter, const KcGePoint3d& jogPoint, double jogAngle,
                             const char* dimText = nullptr, KcDbObjectId dimStyle = KcDbObjectId::kNull);

    KCDB_DIMENSION_POINT(center, setCenter)
    KCDB_DIMENSION_POINT(chordPoint, setChordPoint)
    KCDB_DIMENSION_POINT(overrideCenter, setOverrideCenter)
    KCDB_DIMENSION_POINT(jogPoint, setJogPoint)
    KCDB_DIMENSION_VALUE(double, jogAngle, setJogAngle)
    KCDB_DIMENSION_VALUE(double, extArcStartAngle, setExtArcStartAngle)
    KCDB_DIMENSION_VALUE(double, extArcEndAngle, setExtArcEndAngle)
    // Change nothing; 20017.
    Kcad::ErrorStatus setJogPointPP(const KcGePoint3d& point);
    Kcad::ErrorStatus setOverrideCenterPP(const KcGePoint3d& point);
    Kcad::ErrorStatus setTextPositionPP(const KcGePoint3d& point);

    Kcad::ErrorStatus transformBy(const KcGeMatrix3d& transform) override;
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
};

// An arc length: the arc's centre, extension-line and arc points, the
// parameters of the measured part (0 and 1 for a new dimension), the
// leader points and the arc symbol type (one signed byte).
class KYCAD_API KcDbArcDimension : public KcDbDimension
{
    KCRX_DECLARE_MEMBERS(KcDbArcDimension);

public:
    KcDbArcDimension();
    KcDbArcDimension(const KcGePoint3d& centerPoint, const KcGePoint3d& xLine1Point, const KcGePoint3d& xLine2Point,
                     const KcGePoint3d& arcPoint, const char* dimText = nullptr,
                     KcDbObjectId dimStyle = KcDbObjectId::kNull);

    double arcStartParam() const;
    Kcad::ErrorStatus setArcStartParam(const double& param);
    double arcEndParam() const;
    Kcad::ErrorStatus setArcEndParam(const double& param);
    KCDB_DIMENSION_POINT(arcPoint, setArcPoint)
    KCDB_DIMENSION_POINT(xLine1Point, setXLine1Point)
    KCDB_DIMENSION_POINT(xLine2Point, setXLine2Point)
    KCDB_DIMENSION_POINT(centerPoint, setCenterPoint)
    KCDB_DIMENSION_POINT(leader1Point, setLeader1Point)
    KCDB_DIMENSION_POINT(leader2Point, setLeader2Point)
    bool isPartial() const;
    Kcad::ErrorStatus setIsPartial(const bool& partial);
    bool hasLeader() const;
    Kcad::ErrorStatus setHasLeader(const bool& leader);
    KCDB_DIMENSION_VALUE(int, arcSymbolType, setArcSymbolType)

    Kcad::ErrorStatus transformBy(const KcGeMatrix3d& transform) override;
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
};

#undef KCDB_DIMENSION_POINT
#undef KCDB_DIMENSION_VALUE

extern template class KcDbObjectPointerBase<KcDbDimension>;
extern template class KcDbObjectPointer<KcDbDimension>;
