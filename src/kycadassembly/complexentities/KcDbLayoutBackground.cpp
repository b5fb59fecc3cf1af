/*
 * An entity holding a paper sheet: its corner of least x and y, its width and height, and four
 * margins. setPaper and getPaper move these values in and out. fitPaperToExtents rescales the
 * sheet around a drawing's extents, and getGeomExtents reports the sheet with a border.
 */
#include "KcDbLayoutBackground.h"

#include <algorithm>
#include <cmath>

#include "KcDbExtents.h"
#include "KcRxClass.h"

namespace
{
KcRxObject* newLayoutBackground()
{
    return new KcDbLayoutBackground();
}

// A span this small is no span.
constexpr double kNearZero = 1e-10;
} // namespace

KCRX_DEFINE_MEMBERS(KcDbLayoutBackground, "KcDbEntity", &newLayoutBackground, true)

template class KcDbObjectPointerBase<KcDbLayoutBackground>;
template class KcDbObjectPointer<KcDbLayoutBackground>;

KcDbLayoutBackground::KcDbLayoutBackground() = default;

KcDbLayoutBackground::~KcDbLayoutBackground() = default;

void KcDbLayoutBackground::setPaper(const KcGePoint3d& origin, double width, double height, double left,
                                    double right, double top, double bottom)
{
    assertWriteEnabled();
    m_origin = origin;
    m_width = width;
    m_height = height;
    m_left = left;
    m_right = right;
    m_top = top;
    m_bottom = bottom;
}

void KcDbLayoutBackground::getPaper(stuPaper& paper) const
{
    assertReadEnabled();
    paper.origin = m_origin;
    paper.width = m_width;
    paper.height = m_height;
    paper.left = m_left;
    paper.right = m_right;
    paper.top = m_top;
    paper.bottom = m_bottom;
}

void KcDbLayoutBackground::fitPaperToExtents(double minX, double minY, double maxX, double maxY)
{
    const double spanX = maxX - minX;
    const double spanY = maxY - minY;
    const bool hasX = std::fabs(spanX) > kNearZero;
    const bool hasY = std::fabs(spanY) > kNearZero;
    // When both spans are near zero the sheet is left as it is, and no write access is asserted.
    if (!hasX && !hasY)
        return;
    assertWriteEnabled();
    const double rx = hasX ? (m_width - m_left - m_right) / spanX : 0.0;
    const double ry = hasY ? (m_height - m_top - m_bottom) / spanY : 0.0;
    // The smaller factor wins, so the extents fit the printable area on both axes. An axis with no
    // span takes the other axis's factor. Example: width 100 with margins 5 and a span of 45 gives
    // rx 2; ry 3.5 gives t 2, and the sheet becomes 50 wide with 45 printable.
    const double t = ry == 0.0 ? rx : rx == 0.0 ? ry : std::min(rx, ry);
    // A factor of 0 would blow the sheet up, a negative one turn it inside out.
    if (!(t > 0.0))
        return;
    m_width /= t;
    m_height /= t;
    m_left /= t;
    m_right /= t;
    m_top /= t;
    m_bottom /= t;
    // The whole sheet, not its printable area, is centred on the middle of the extents.
    m_origin.x = minX + spanX / 2.0 - m_width / 2.0;
    m_origin.y = minY + spanY / 2.0 - m_height / 2.0;
}

Kcad::ErrorStatus KcDbLayoutBackground::getGeomExtents(KcDbExtents& extents, bool) const
{
    assertReadEnabled();
    // The box reaches a tenth of the sheet past each edge. For example, a 50 by 40 sheet at (0,0)
    // gives (-5,-4) to (55,44).
    return extents.set(KcGePoint3d(m_origin.x - 0.1 * m_width, m_origin.y - 0.1 * m_height, 0.0),
                       KcGePoint3d(m_origin.x + 1.1 * m_width, m_origin.y + 1.1 * m_height, 0.0));
}
