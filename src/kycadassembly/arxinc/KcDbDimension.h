#pragma once

#include "KcDbEntity.h"
#include "KcDbObjectPointer.h"
#include "KcGePoint3d.h"
#include "KcGeScale3d.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcDbBlockReference;

// The base of dimensions: a dimension shows itself through an anonymous
// block of its own, placed by a position, a rotation and a scale like a block
// reference. The least block reference explode needs: the block and its
// placement, the text position, the overall scale (DIMSCALE, kept on the
// dimension; style lookup and the other dimension variables come with the
// dimension styles), the flag that asks for the block to be rebuilt, and the
// exact transform explode applies. Placement values are kept in single
// precision. The kinds of dimension and the rebuilding of the block come
// with the dimension subsystem. thread: its database's.
//
// The kinds of dimension below are the least the dynamic drawing of a drag
// and the drawing comparison need: their classes and defining points, lengths
// and angles, kept on the base (the n-th point of every kind in one place),
// and the extension-arc angles of radial and diametric dimensions; their
// transforms and block generation come with the dimension subsystem.
class KYCAD_API KcDbDimension : public KcDbEntity
{
    KCRX_DECLARE_MEMBERS(KcDbDimension);

public:
    // No block, placement at the origin with rotation 0 and scale (1, 1, 1),
    // dimscale 1, the block to be rebuilt.
    KcDbDimension();
    ~KcDbDimension() override;

    // Getters assert read access, setters write access.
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
    // The text that replaces the measurement; empty (never null) when none is
    // set, and a null text clears it.
    const char* dimensionText() const;
    Kcad::ErrorStatus setDimensionText(const char* text);
    // Kept in single precision.
    double textRotation() const;
    Kcad::ErrorStatus setTextRotation(double rotation);
    double dimscale() const;
    Kcad::ErrorStatus setDimscale(double scale);
    // Sets or clears the flag that has the block rebuilt before it is next
    // used; no access is asserted.
    void SetUpDimBlock(bool rebuild);
    // Whether the text sits at the position the dimension computes for it
    // (true for a new dimension); useSetTextPosition marks it as placed by
    // hand. The setters assert write access and return 0.
    bool isUsingDefaultTextPosition() const;
    Kcad::ErrorStatus useDefaultTextPosition();
    Kcad::ErrorStatus useSetTextPosition();

    // Moves the block's placement as a reference to the block with that
    // placement moves (KcDbBlockReference::transformBy: turned and scaled as
    // the x direction is), transforms the text position and keeps the block
    // as it is, without a rebuild. Asserts write access; 0.
    Kcad::ErrorStatus transformByExplode(const KcGeMatrix3d& transform);

    // The extents of the block at its placement; eInvalidInput without a
    // block.
    Kcad::ErrorStatus getGeomExtents(KcDbExtents& extents, bool useCache) const override;

    // Every filer but the drawing file's carries the block, its placement,
    // the text position, dimscale, the default text position flag, the
    // dimension text, the text rotation, the kind's points and values and,
    // last, the rebuild flag.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;

protected:
    // A kind whose first length starts at `firstKindValue`.
    explicit KcDbDimension(double firstKindValue);

    // The kinds' data: the n-th defining point and the n-th length or angle
    // of each kind. The getters assert read access, the setters write access
    // and return 0.
    static constexpr int kKindPoints = 5;
    static constexpr int kKindValues = 3;
    KcGePoint3d kindPoint(int index) const;
    Kcad::ErrorStatus setKindPoint(int index, const KcGePoint3d& point);
    double kindValue(int index) const;
    Kcad::ErrorStatus setKindValue(int index, double value);

private:
    // Gives `placement` the block and its placement.
    void placeBlock(KcDbBlockReference& placement) const;
    // Kept in single precision.
    void storeBlockScale(const KcGeScale3d& scale);

    KcDbObjectId m_dimBlockId;
    KcGePoint3d m_blockPosition;
    float m_blockScale[3] = {1.0f, 1.0f, 1.0f};
    float m_blockRotation = 0.0f;
    KcGePoint3d m_textPosition;
    double m_dimscale = 1.0;
    bool m_rebuildBlock = true;
    bool m_defaultTextPosition = true;
    KyStringA m_dimensionText;
    float m_textRotation = 0.0f;
    KcGePoint3d m_kindPoints[kKindPoints];
    double m_kindValues[kKindValues] = {0.0, 0.0, 0.0};
};

// A linear dimension along a given rotation. All points start at the
// origin, rotation and oblique angle at 0.
class KYCAD_API KcDbRotatedDimension : public KcDbDimension
{
    KCRX_DECLARE_MEMBERS(KcDbRotatedDimension);

public:
    KcGePoint3d xLine1Point() const { return kindPoint(0); }
    Kcad::ErrorStatus setXLine1Point(const KcGePoint3d& point) { return setKindPoint(0, point); }
    KcGePoint3d xLine2Point() const { return kindPoint(1); }
    Kcad::ErrorStatus setXLine2Point(const KcGePoint3d& point) { return setKindPoint(1, point); }
    KcGePoint3d dimLinePoint() const { return kindPoint(2); }
    Kcad::ErrorStatus setDimLinePoint(const KcGePoint3d& point) { return setKindPoint(2, point); }
    double rotation() const { return kindValue(0); }
    Kcad::ErrorStatus setRotation(double rotation) { return setKindValue(0, rotation); }
    double oblique() const { return kindValue(1); }
    Kcad::ErrorStatus setOblique(double oblique) { return setKindValue(1, oblique); }
};

// A linear dimension parallel to its two extension-line points. All points
// start at the origin, the oblique angle at 0.
class KYCAD_API KcDbAlignedDimension : public KcDbDimension
{
    KCRX_DECLARE_MEMBERS(KcDbAlignedDimension);

public:
    KcGePoint3d xLine1Point() const { return kindPoint(0); }
    Kcad::ErrorStatus setXLine1Point(const KcGePoint3d& point) { return setKindPoint(0, point); }
    KcGePoint3d xLine2Point() const { return kindPoint(1); }
    Kcad::ErrorStatus setXLine2Point(const KcGePoint3d& point) { return setKindPoint(1, point); }
    KcGePoint3d dimLinePoint() const { return kindPoint(2); }
    Kcad::ErrorStatus setDimLinePoint(const KcGePoint3d& point) { return setKindPoint(2, point); }
    double oblique() const { return kindValue(1); }
    Kcad::ErrorStatus setOblique(double oblique) { return setKindValue(1, oblique); }
};

// An angular dimension between two lines, its arc through arcPoint. All
// points start at the origin.
class KYCAD_API KcDb2LineAngularDimension : public KcDbDimension
{
    KCRX_DECLARE_MEMBERS(KcDb2LineAngularDimension);

public:
    KcGePoint3d xLine1Start() const { return kindPoint(0); }
    Kcad::ErrorStatus setXLine1Start(const KcGePoint3d& point) { return setKindPoint(0, point); }
    KcGePoint3d xLine1End() const { return kindPoint(1); }
    Kcad::ErrorStatus setXLine1End(const KcGePoint3d& point) { return setKindPoint(1, point); }
    KcGePoint3d xLine2Start() const { return kindPoint(2); }
    Kcad::ErrorStatus setXLine2Start(const KcGePoint3d& point) { return setKindPoint(2, point); }
    KcGePoint3d xLine2End() const { return kindPoint(3); }
    Kcad::ErrorStatus setXLine2End(const KcGePoint3d& point) { return setKindPoint(3, point); }
    KcGePoint3d arcPoint() const { return kindPoint(4); }
    Kcad::ErrorStatus setArcPoint(const KcGePoint3d& point) { return setKindPoint(4, point); }
};

// The least radial dimension the drawing comparison and the extension
// utilities need: its centre, the point on the circle, the leader length
// (kept in single precision, 1 for a new dimension) and the start and end
// angles of its extension arc (radians, 0 for a new dimension).
class KYCAD_API KcDbRadialDimension : public KcDbDimension
{
    KCRX_DECLARE_MEMBERS(KcDbRadialDimension);

public:
    KcDbRadialDimension();
    KcGePoint3d center() const { return kindPoint(0); }
    Kcad::ErrorStatus setCenter(const KcGePoint3d& point) { return setKindPoint(0, point); }
    KcGePoint3d chordPoint() const { return kindPoint(1); }
    Kcad::ErrorStatus setChordPoint(const KcGePoint3d& point) { return setKindPoint(1, point); }
    double leaderLength() const { return kindValue(0); }
    Kcad::ErrorStatus setLeaderLength(double length) { return setKindValue(0, float(length)); }
    double extArcStartAngle() const { return kindValue(1); }
    Kcad::ErrorStatus setExtArcStartAngle(double angle) { return setKindValue(1, angle); }
    double extArcEndAngle() const { return kindValue(2); }
    Kcad::ErrorStatus setExtArcEndAngle(double angle) { return setKindValue(2, angle); }
};

// The least diametric dimension the drawing comparison and the extension
// utilities need: the two opposite points on the circle, the leader length
// (kept in single precision, 1 for a new dimension) and the start and end
// angles of its extension arc (radians, 0 for a new dimension).
class KYCAD_API KcDbDiametricDimension : public KcDbDimension
{
    KCRX_DECLARE_MEMBERS(KcDbDiametricDimension);

public:
    KcDbDiametricDimension();
    KcGePoint3d chordPoint() const { return kindPoint(0); }
    Kcad::ErrorStatus setChordPoint(const KcGePoint3d& point) { return setKindPoint(0, point); }
    KcGePoint3d farChordPoint() const { return kindPoint(1); }
    Kcad::ErrorStatus setFarChordPoint(const KcGePoint3d& point) { return setKindPoint(1, point); }
    double leaderLength() const { return kindValue(0); }
    Kcad::ErrorStatus setLeaderLength(double length) { return setKindValue(0, float(length)); }
    double extArcStartAngle() const { return kindValue(1); }
    Kcad::ErrorStatus setExtArcStartAngle(double angle) { return setKindValue(1, angle); }
    double extArcEndAngle() const { return kindValue(2); }
    Kcad::ErrorStatus setExtArcEndAngle(double angle) { return setKindValue(2, angle); }
};

extern template class KcDbObjectPointerBase<KcDbDimension>;
extern template class KcDbObjectPointer<KcDbDimension>;
