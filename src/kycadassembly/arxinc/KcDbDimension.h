#pragma once

#include "KcDbEntity.h"
#include "KcDbObjectPointer.h"
#include "KcGePoint3d.h"
#include "KcGeScale3d.h"
#include "KyExport.h"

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
// needs: their classes, on the base's data; their own geometry comes with the
// dimension subsystem.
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

    // Every filer but the drawing file's carries the block, its placement,
    // the text position, dimscale, the default text position flag and, last,
    // the rebuild flag.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;

private:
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
};

// A linear dimension along a given rotation.
class KYCAD_API KcDbRotatedDimension : public KcDbDimension
{
    KCRX_DECLARE_MEMBERS(KcDbRotatedDimension);
};

// A linear dimension parallel to its two extension-line points.
class KYCAD_API KcDbAlignedDimension : public KcDbDimension
{
    KCRX_DECLARE_MEMBERS(KcDbAlignedDimension);
};

// An angular dimension between two lines.
class KYCAD_API KcDb2LineAngularDimension : public KcDbDimension
{
    KCRX_DECLARE_MEMBERS(KcDb2LineAngularDimension);
};

extern template class KcDbObjectPointerBase<KcDbDimension>;
extern template class KcDbObjectPointer<KcDbDimension>;
