// The least glyph filing that single-line TrueType text needs: one glyph's
// triangles as a graphic unit. Also the show test the text drawers ask the
// builder for.
#include "GraphUnitOpt.h"

#include "KcGeBoundBlock2d.h"
#include "KcGeMatrix2d.h"
#include "KyGeometryFunctions.h"
#include "KyTrueTypeOutline.h"
#include "KyVBOBuilders.h"
#include "graphics/GraphUnitOptSupport.h"

bool GraphUnitOpt::IsPrimitiveShown() const
{
    return GraphUnitOptSupport::isShown(m_pDisplayParam);
}

void GraphUnitOpt::AddTrueTypeChar(const Ky::stuTrueTypeOutline& outline, KcGeMatrix2d matrix, double height)
{
    if (!outline.box)
        return;
    KcGePoint2d low, high;
    outline.box->getMinMaxPoints(low, high);
    KcGePoint2d corners[4] = {low, KcGePoint2d(high.x, low.y), high, KcGePoint2d(low.x, high.y)};
    for (KcGePoint2d& corner : corners)
        corner.transformBy(matrix);
    KyT::GetOrthoBound(corners[0], corners[1], corners[2], corners[3], low, high);
    low = mapByTerms(low.x, low.y);
    high = mapByTerms(high.x, high.y);
    SpaceData::stuGraphUnit* unit = nullptr;
    if (!requestUnit(unit, low.x, low.y, high.x, high.y))
        return;
    fileObject(KyVBO::CreateTrueTypeCharVBO(outline, &matrix, height, this), unit, true, 0, false);
}
