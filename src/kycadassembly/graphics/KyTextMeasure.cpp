#include "KyTextMeasure.h"

#include <algorithm>
#include <atomic>

#include "KcGeMatrix2d.h"
#include "KcGePoint2d.h"

namespace
{
bool measureWithoutGlyphs(KyExtents&, const KcGePoint3d&, const KcGeVector3d&, double, double, double, double,
                          const char*, bool, bool, bool, int, int, int64_t, int64_t, const KcGeMatrix2d*,
                          const char*, bool, bool, int, int, bool, bool, int)
{
    return false;
}

std::atomic<KyT::CalcTextWidthFunction> g_measure{&measureWithoutGlyphs};
} // namespace

namespace KyT
{
bool CalcTextWidth(KyExtents& extents, const KcGePoint3d& position, const KcGeVector3d& normal, double rotation,
                   double height, double widthFactor, double oblique, const char* text, bool mirrorX, bool mirrorY,
                   bool vertical, int horizontalMode, int verticalMode, int64_t shxId, int64_t bigShxId,
                   const KcGeMatrix2d* transform, const char* typeface, bool bold, bool italic, int charset,
                   int pitchAndFamily, bool trim, bool newText, int codePage)
{
    return g_measure.load()(extents, position, normal, rotation, height, widthFactor, oblique, text, mirrorX,
                            mirrorY, vertical, horizontalMode, verticalMode, shxId, bigShxId, transform, typeface,
                            bold, italic, charset, pitchAndFamily, trim, newText, codePage);
}

CalcTextWidthFunction SetCalcTextWidthFunction(CalcTextWidthFunction measure)
{
    return g_measure.exchange(measure ? measure : &measureWithoutGlyphs);
}

void CalcRotationRect(double minX, double minY, double maxX, double maxY, double angle, double* width,
                      double* height, const double* centreX, const double* centreY, double* minXOut, double* minYOut,
                      double* maxXOut, double* maxYOut)
{
    const KcGePoint2d centre = centreX && centreY ? KcGePoint2d(*centreX, *centreY)
                                                  : KcGePoint2d((minX + maxX) / 2, (minY + maxY) / 2);
    const KcGeMatrix2d turn = KcGeMatrix2d::rotation(angle, centre);
    const KcGePoint2d corners[4] = {KcGePoint2d(minX, minY), KcGePoint2d(minX, maxY), KcGePoint2d(maxX, maxY),
                                    KcGePoint2d(maxX, minY)};
    KcGePoint2d low = KcGePoint2d(corners[0]).transformBy(turn);
    KcGePoint2d high = low;
    for (const KcGePoint2d& corner : corners) {
        const KcGePoint2d p = KcGePoint2d(corner).transformBy(turn);
        low = KcGePoint2d(std::min(low.x, p.x), std::min(low.y, p.y));
        high = KcGePoint2d(std::max(high.x, p.x), std::max(high.y, p.y));
    }
    if (width)
        *width = high.x - low.x;
    if (height)
        *height = high.y - low.y;
    if (minXOut)
        *minXOut = low.x;
    if (minYOut)
        *minYOut = low.y;
    if (maxXOut)
        *maxXOut = high.x;
    if (maxYOut)
        *maxYOut = high.y;
}
} // namespace KyT
