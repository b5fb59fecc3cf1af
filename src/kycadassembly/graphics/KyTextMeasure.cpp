#include "KyTextMeasure.h"

#include <algorithm>
#include <atomic>

#include "KcGeMatrix2d.h"
#include "KcGeBoundBlock2d.h"
#include "KcGePoint2d.h"
#include "KernelData.h"
#include "KyShxFilesManage.h"
#include "KyTrueTypeFont.h"
#include "KyTrueTypeFontManager.h"
#include "KyTrueTypeOutline.h"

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

bool CalceTrueTypeFontSize(const char* text, double height, double widthFactor, const char* typeface,
                           KyExtents& extents, double* ascent)
{
    if (!text || !*text)
    {
        extents.addPoint(KcGePoint2d(0.0, 0.0));
        return true;
    }
    KyTTF::KyTrueTypeFontManager* manager = KernelData::get().trueTypeFontManager;
    KyTTF::KyTrueTypeFont* font = manager ? manager->getTrueTypeFont(KyStringA(typeface ? typeface : "")) : nullptr;
    const double em = font ? font->getUnitsPerEM() : 0.0;
    const double f = em > 0.0 ? height / em : 0.0;
    double width = 0.0;
    double boxHeight = height;
    double top = 0.0;
    for (const char* at = text; font && f > 0.0;)
    {
        int used = 0;
        bool isWide = false;
        const int code = KyShxFilesManage::GetCharCode(at, KyShxFile::kBigfont, used, isWide, true);
        if (code == KyShxFilesManage::kEndOfText)
            break;
        at += used > 0 ? used : 1;
        if (code < 0)
            continue;
        Ky::stuTrueTypeOutline outline;
        if (font->getFillTriangle(char16_t(code), outline) != KyResult::eOk || !outline.advance || !outline.box)
            continue;
        KcGePoint2d low, high;
        outline.box->getMinMaxPoints(low, high);
        width += f * widthFactor * outline.advance[0];
        boxHeight = std::max(boxHeight, (high.y - low.y) * f);
        top = std::max(top, high.y);
    }
    extents.set(KcGePoint2d(0.0, 0.0), KcGePoint2d(width, boxHeight));
    if (ascent)
        *ascent = top * f;
    return true;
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
