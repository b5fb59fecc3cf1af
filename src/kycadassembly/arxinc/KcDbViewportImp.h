#pragma once

#include "KcArray.h"
#include "KcDbAbstractViewTableRecord.h"
#include "KcDbEntityImp.h"
#include "KcDbObjectId.h"
#include "KcGeMatrix3d.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KcGeVector2d.h"
#include "KcGeVector3d.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcDbViewport;

namespace KyT
{
// The paper rectangle and view of a viewport: centre c (x, y), width w and
// height h on paper, view height H, twist θ, target T (x, y) and view
// centre V. Model point shown at the rectangle's centre P = T + Rz(-θ) V,
// scale s = h / H, and M(q) = c + s Rz(θ) (q - P).
struct ViewportPlacement
{
    KcGePoint2d center;
    double width = 0.0;
    double height = 0.0;
    double viewHeight = 0.0;
    double twist = 0.0;
    KcGePoint2d target;
    KcGePoint2d viewCenter;
};

// True when width, height and view height all exceed 1e-10 in size.
KYCAD_API bool ViewportHasView(const ViewportPlacement& placement);
// The model-to-paper matrix M of a placement with a view.
KYCAD_API KcGeMatrix3d ViewportModelToPaper(const ViewportPlacement& placement);
// The paper rectangle's corners lower-left, upper-left, upper-right,
// lower-right.
KYCAD_API void ViewportCorners(const ViewportPlacement& placement, KcGePoint2d corners[4]);
// The model area shown: the x and y bounds of the corners mapped by the
// inverse of M.
KYCAD_API void ViewportModelArea(const ViewportPlacement& placement, KcGePoint2d& minPoint, KcGePoint2d& maxPoint);
} // namespace KyT

// The fields of a paper-space viewport, in filing order after the entity's,
// and the question which model-space block references it shows.
class KYCAD_API KcDbViewportImp : public KcDbEntityImp
{
public:
    explicit KcDbViewportImp(KcDbViewport* viewport);
    KcDbViewportImp(const KcDbViewportImp&) = default;
    KcDbViewportImp& operator=(const KcDbViewportImp&) = default;
    ~KcDbViewportImp() override;

    KyT::ViewportPlacement placement() const;
    // Whether the viewport maps model space at all: it has a view, is in a
    // database and is valid.
    bool takesPartInMapping() const;

    // When the viewport maps model space, its document shows a paper layout
    // and its model-space display exists: the model-space entities of exact
    // class KcDbBlockReference inside the model area (when the viewport is
    // on), leaving out those on layers it freezes (its "ACAD" 1003 items);
    // the four paper corners (lower-left, upper-left, upper-right,
    // lower-right); and M. Otherwise the outputs are left as they are. True.
    bool collectVisibleModelEntities(KcGeMatrix3d& modelToPaper, KcArray<KcDbObjectId>& ids,
                                     KcArray<KcGePoint2d>& corners) const;

    Kcad::ErrorStatus readViewportFields(KcDbDwgFiler* filer);
    void writeViewportFields(KcDbDwgFiler* filer) const;

    double m_height = 0.0;
    double m_width = 0.0;
    double m_viewHeight = 0.0;
    double m_twistAngle = 0.0;
    double m_brightness = 0.0;
    double m_contrast = 0.0;
    double m_customScale = 1.0;
    double m_snapAngle = 0.0;
    double m_frontClipDistance = 0.0;
    double m_backClipDistance = 0.0;
    double m_lensLength = 0.0;
    KcGePoint3d m_centerPoint;
    KcGePoint3d m_viewTarget;
    KcGeVector3d m_viewDirection{0.0, 0.0, 1.0};
    KcGePoint2d m_viewCenter;
    KcGePoint3d m_ucsOrigin;
    KcGeVector3d m_ucsXAxis{1.0, 0.0, 0.0};
    KcGeVector3d m_ucsYAxis{0.0, 1.0, 0.0};
    KcGePoint2d m_snapBasePoint;
    KcGeVector2d m_snapIncrement{1.0, 1.0};
    KcGeVector2d m_gridIncrement{1.0, 1.0};
    KcDbObjectId m_nonRectClipEntityId;
    KyStringA m_plotStyleSheet;
    KcDbAbstractViewTableRecord::RenderMode m_renderMode = KcDbAbstractViewTableRecord::k2DOptimized;
    int32_t m_standardScale = 2;
    bool m_frontClipOn = false;
    bool m_backClipOn = false;
    bool m_frontClipAtEye = false;
    bool m_perspectiveOn = false;
    bool m_ucsFollowModeOn = false;
    bool m_ucsIconVisible = false;
    bool m_ucsIconAtOrigin = true;
    bool m_fastZoomOn = false;
    int32_t m_circleSides = 1;
    bool m_snapOn = false;
    bool m_snapIsometric = false;
    bool m_gridOn = false;
    bool m_hiddenLinesRemoved = false;
    bool m_locked = false;
    bool m_on = false;
    bool m_nonRectClipOn = false;
    bool m_valid = true;
};
