#pragma once

#include <cstdint>

#include "KcDbEntity.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KyExport.h"

// A picture placed in the drawing: the parallelogram with corners O, O + u,
// O + u + v and O + v, showing the picture its definition
// (KcDbRasterImageDef) names. The least the image organiser of the host
// needs: placement, definition and display options; clipping, drawing,
// grips and filing come with the complex entities. thread: its database's.
class KYCAD_API KcDbRasterImage : public KcDbEntity
{
    KCRX_DECLARE_MEMBERS(KcDbRasterImage);

public:
    // Origin and edges zero, no definition, display options 1.
    KcDbRasterImage();
    ~KcDbRasterImage() override;

    void getOrientation(KcGePoint3d& origin, KcGeVector3d& u, KcGeVector3d& v) const;
    // True.
    bool setOrientation(const KcGePoint3d& origin, const KcGeVector3d& u, const KcGeVector3d& v);
    KcDbObjectId imageDefId() const;
    // 0.
    Kcad::ErrorStatus setImageDefId(const KcDbObjectId& id);
    // Sets (`on`) or clears the bits of `option`.
    void setDisplayOpt(int32_t option, bool on);
    // True when any bit of `option` is set.
    bool isSetDisplayOpt(int32_t option) const;

private:
    KcGePoint3d m_origin;
    KcGeVector3d m_u;
    KcGeVector3d m_v;
    KcDbObjectId m_imageDefId;
    int32_t m_displayOptions = 1;
};
