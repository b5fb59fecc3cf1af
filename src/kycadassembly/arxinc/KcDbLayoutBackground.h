#pragma once

#include "KcDbEntity.h"
#include "KcDbObjectPointer.h"
#include "KcGePoint3d.h"
#include "KyExport.h"

// The paper sheet of a layout: the sheet's lower-left corner, its width and
// height and the four margins of its printable area, in drawing units. It
// draws nothing itself (the layout viewport display draws the sheet it
// reads here) and files only the entity fields. thread: the OpenGL thread.
class KYCAD_API KcDbLayoutBackground : public KcDbEntity
{
    KCRX_DECLARE_MEMBERS(KcDbLayoutBackground);

public:
    // The sheet as getPaper hands it out.
    struct stuPaper
    {
        KcGePoint3d origin;
        double width = 0.0;
        double height = 0.0;
        double left = 0.0;
        double right = 0.0;
        double top = 0.0;
        double bottom = 0.0;
    };

    // An A4 sheet in landscape at the origin: 297 x 210 with margins 14
    // (left and right) and 18 (top and bottom).
    KcDbLayoutBackground();
    ~KcDbLayoutBackground() override;

    void getPaper(stuPaper& paper) const;

    // Asserts write access and stores the sheet.
    void setPaper(const KcGePoint3d& origin, double width, double height, double left, double right, double top,
                  double bottom);
    // Scales the sheet so that its printable area fits the box (min x, min
    // y)-(max x, max y) and centres the sheet on the box (z stays). Nothing
    // changes when both spans are within 1e-10 of zero, or when the margins
    // leave no positive printable area to scale by. Asserts write access.
    void fitPaperToExtents(double minX, double minY, double maxX, double maxY);
    // The sheet widened by a tenth of its width and height on every side, at
    // z 0. 0.
    Kcad::ErrorStatus getGeomExtents(KcDbExtents& extents, bool useCache) const override;

    const KcGePoint3d& origin() const { return m_origin; }
    double width() const { return m_width; }
    double height() const { return m_height; }
    double left() const { return m_left; }
    double right() const { return m_right; }
    double top() const { return m_top; }
    double bottom() const { return m_bottom; }

private:
    KcGePoint3d m_origin;
    double m_width = 297.0;
    double m_height = 210.0;
    double m_left = 14.0;
    double m_right = 14.0;
    double m_top = 18.0;
    double m_bottom = 18.0;
};

extern template class KcDbObjectPointerBase<KcDbLayoutBackground>;
extern template class KcDbObjectPointer<KcDbLayoutBackground>;
