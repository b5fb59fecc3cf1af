#include "KyTextMeasure.h"

#include <atomic>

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
} // namespace KyT
