// The block output of rotated and aligned dimensions: MakeDimensions::
// WriteLinearDim takes the DimLinearOutput that MakeLinearDim
// (MakeDimensionsLinear.cpp) worked out in the dimension's local frame, maps
// it to drawing coordinates and appends, in this order, the two definition
// points, the extension lines, the dimension line, the arrowheads with their
// pieces, the line between the extension lines, the leader and its landing,
// the text and, for a negative gap, a frame around the text. It stops at the
// first entity that cannot be appended; what was appended stays.
#include "MakeDimensions.h"

#include <cmath>

#include "KcDbBlockTableRecord.h"
#include "KcDbMText.h"
#include "KyDimGeometry.h"
#include "KyDimLinearOutput.h"

namespace
{
// The block output of one linear layout: the generator's writers, the open
// block, and the map from the local frame to the drawing.
struct LinearBlockWriter
{
    MakeDimensions& generator;
    KcDbBlockTableRecord* block;
    const DimLinearOutput& out;
    DimData* data;
    DimVarEntry* vars;
    int16_t extColor, extWeight, lineColor, lineWeight;

    LinearBlockWriter(MakeDimensions& generator, KcDbBlockTableRecord* block, const DimLinearOutput& out,
                      DimData* data, DimVarEntry* vars)
        : generator(generator), block(block), out(out), data(data), vars(vars),
          extColor(int16_t(vars[kDimClre].intValue)), extWeight(int16_t(vars[kDimLwe].intValue)),
          lineColor(int16_t(vars[kDimClrd].intValue)), lineWeight(int16_t(vars[kDimLwd].intValue))
    {
    }

    // A local point in drawing coordinates.
    KcGePoint3d image(const KcGePoint3d& p) const
    {
        const KcGePoint3d& o = data->point13;
        const double cs = out.cosDir, sn = out.sinDir;
        return KcGePoint3d(cs * p.x - sn * p.y + o.x, cs * p.y + sn * p.x + o.y, o.z);
    }
    bool dimensionLine(const KcGePoint3d& p1, const KcGePoint3d& p2) const
    {
        return generator.AddLine(generator.layer(), lineColor, lineWeight, p1, p2, block) == kDimWriteDone;
    }
    // The direction from the point one unit inside a tip to the tip, in the drawing.
    double arrowDirection(const KcGePoint3d& tip, double inward) const
    {
        const KcGePoint3d from = image(KcGePoint3d(tip.x + inward, tip.y, 0));
        const KcGePoint3d to = image(tip);
        return DimVectorAngle(&from, &to);
    }
    bool suppressed1() const { return vars[kDimSd1].intValue != 0; }
    bool suppressed2() const { return vars[kDimSd2].intValue != 0; }
};

// 4. and 5. The two definition points and the extension lines.
bool linearWriteExtensionLines(const LinearBlockWriter& writer, int16_t pointWeight)
{
    MakeDimensions& generator = writer.generator;
    const KyStringA& layer = generator.layer();
    const DimData* data = writer.data;
    const DimLinearOutput& out = writer.out;
    if (DimAddPoint(layer, writer.extColor, pointWeight, data->point13, writer.block) != kDimWriteDone ||
        DimAddPoint(layer, writer.extColor, pointWeight, data->point14, writer.block) != kDimWriteDone)
        return false;
    if (!writer.vars[kDimSe1].intValue &&
        generator.AddLine(layer, writer.extColor, writer.extWeight, writer.image(out.ext1Start),
                          writer.image(out.ext1End), writer.block) != kDimWriteDone)
        return false;
    if (!writer.vars[kDimSe2].intValue &&
        generator.AddLine(layer, writer.extColor, writer.extWeight, writer.image(out.ext2Start),
                          writer.image(out.ext2End), writer.block) != kDimWriteDone)
        return false;
    return true;
}

// 6. The dimension line: both pieces, or with one end suppressed the part
// that leads to the other end.
bool linearWriteDimensionLine(const LinearBlockWriter& writer)
{
    const DimLinearOutput& out = writer.out;
    if (out.noDimensionLine)
        return true;
    const KcGePoint3d start1 = writer.image(out.piece1Start), end1 = writer.image(out.piece1End);
    const KcGePoint3d start2 = writer.image(out.piece2Start), end2 = writer.image(out.piece2End);
    const bool sd1 = writer.suppressed1(), sd2 = writer.suppressed2();
    const int tad = writer.vars[kDimTad].intValue;
    const KcGePoint3d t2 = writer.image(out.tips[0]), t1 = writer.image(out.tips[1]);
    const KcGePoint3d c0 = writer.image(out.corners[0]), c2 = writer.image(out.corners[2]);
    if (!sd1 && !sd2)
        return writer.dimensionLine(start1, end1) && (!out.twoPieces || writer.dimensionLine(start2, end2));
    if (sd2 && !sd1) {
        const double A = (end2.x - t2.x) * (t1.x - t2.x) + (end2.y - t2.y) * (t1.y - t2.y);
        const double B = (end2.x - t2.x) * (end2.x - t1.x) + (end2.y - t2.y) * (end2.y - t1.y) +
                         (end2.z - t2.z) * (end2.z - t1.z);
        if (A > 0 && B > 0)
            return writer.dimensionLine(start2, end2);
        if (B > 0)
            return writer.dimensionLine(start1, end2);
        const bool across =
            std::fabs((c2.x - c0.x) * (end2.x - end1.x) + (c2.y - c0.y) * (end2.y - end1.y)) <= 1e-11;
        return writer.dimensionLine(start1, tad != 0 && across ? end2 : end1);
    }
    if (sd1 && !sd2) {
        const double A = (end2.x - t2.x) * (end2.x - t1.x) + (end2.y - t2.y) * (end2.y - t1.y) +
                         (end2.z - t2.z) * (end2.z - t1.z);
        const double B = (t1.x - t2.x) * (end2.x - t2.x) + (t1.y - t2.y) * (end2.y - t2.y);
        const KcGePoint3d far = A > 0 && B > 0 ? end1 : start2;
        KcGePoint3d nearPoint = end2;
        if (tad > 0 && A < 0 &&
            std::fabs((c2.x - c0.x) * (far.x - end2.x) + (c2.y - c0.y) * (far.y - end2.y)) < 1e-11) {
            KcGePoint3d crossing;
            if (MakeDimensions::LineIntersection(end2, far, c0, c2, false, crossing) == kDimWriteDone)
                nearPoint = crossing;
        }
        return writer.dimensionLine(far, nearPoint);
    }
    return true;
}

// 7. and 8. The arrowheads, each with its piece appended once more.
bool linearWriteArrowheads(const LinearBlockWriter& writer, const KyStringA& arrow1, const KyStringA& arrow2)
{
    const DimLinearOutput& out = writer.out;
    if (out.noDimensionLine)
        return true;
    MakeDimensions& generator = writer.generator;
    const KcGePoint3d& origin = writer.data->point13;
    if (!writer.suppressed1()) {
        if (!writer.dimensionLine(writer.image(out.piece1Start), writer.image(out.piece1End)))
            return false;
        const double direction = writer.arrowDirection(out.tips[1], out.arrowsInside ? 1.0 : -1.0);
        if (!generator.AddArrowhead(out.tips, arrow1, writer.block, out.sinDir, out.cosDir, direction,
                                    !out.arrowsInside, false, origin, writer.data, writer.vars))
            return false;
    }
    if (!writer.suppressed2()) {
        if (out.twoPieces && !writer.dimensionLine(writer.image(out.piece2Start), writer.image(out.piece2End)))
            return false;
        const double direction = writer.arrowDirection(out.tips[0], out.arrowsInside ? -1.0 : 1.0);
        if (!generator.AddArrowhead(out.tips, arrow2, writer.block, out.sinDir, out.cosDir, direction,
                                    out.arrowsInside, true, origin, writer.data, writer.vars))
            return false;
    }
    return true;
}

// 9. The line between the extension lines, the leader and its landing.
bool linearWriteExtraLines(const LinearBlockWriter& writer)
{
    const DimLinearOutput& out = writer.out;
    if (out.drawTextOutsideLine &&
        !writer.dimensionLine(writer.image(out.outsideLineStart), writer.image(out.outsideLineEnd)))
        return false;
    if (out.drawLeader && !writer.dimensionLine(writer.image(out.leaderStart), writer.image(out.leaderEnd)))
        return false;
    if (out.drawLanding) {
        const KcGePoint3d start = writer.image(out.landingStart);
        const KcGePoint3d end = out.landingRelative ? KcGePoint3d(start.x + out.landingEnd.x,
                                                                  start.y + out.landingEnd.y,
                                                                  start.z + out.landingEnd.z)
                                                    : writer.image(out.landingEnd);
        if (!writer.dimensionLine(start, end))
            return false;
    }
    return true;
}

// 10. and 11. The text at its final position, which the dimension keeps.
bool linearWriteText(const LinearBlockWriter& writer, double height)
{
    const DimLinearOutput& out = writer.out;
    DimData* data = writer.data;
    const DimVarEntry* vars = writer.vars;
    const KcGePoint3d start = writer.image(out.landingStart);
    data->textPoint = out.landingRelative ? KcGePoint3d(start.x + out.textOffset.x, start.y + out.textOffset.y,
                                                        start.z + out.textOffset.z)
                                          : writer.image(out.textOffset);
    return DimAddMText(writer.generator.layer(), int16_t(vars[kDimClrt].intValue), int16_t(data->lineWeight),
                       data->textPoint, height, KyStringA(out.text.c_str()), out.textAngle, 0.0,
                       vars[kDimTxsty].strValue, vars[kDimTxsty].objectId, KcDbMText::kMiddleCenter,
                       writer.block) == kDimWriteDone;
}

// 12. A frame around the text for a negative gap.
bool linearWriteFrame(const LinearBlockWriter& writer)
{
    const DimVarEntry* vars = writer.vars;
    if (!(vars[kDimGap].realValue * vars[kDimScale].realValue < 0.0))
        return true;
    const DimLinearOutput& out = writer.out;
    const double hw = out.boxWidth / 2.0, hh = out.boxHeight / 2.0;
    const double ca = std::cos(out.textAngle), sa = std::sin(out.textAngle);
    const KcGePoint3d& t = writer.data->textPoint;
    auto corner = [&](double x, double y) { return KcGePoint3d(t.x + x * ca - y * sa, t.y + x * sa + y * ca, t.z); };
    return writer.generator.AddFrame(writer.lineColor, writer.lineWeight, corner(-hw, hh), corner(hw, hh),
                                     corner(-hw, -hh), corner(hw, -hh), writer.block);
}
} // namespace

int MakeDimensions::WriteLinearDim(DimData* data, int, const DimLinearOutput& out, DimVarEntry* vars,
                                   KcDbDatabase*)
{
    // 1. and 2.
    const int16_t current = DimCurrentLineWeight();
    double height = vars[kDimTxt].realValue * vars[kDimScale].realValue;
    if (std::fabs(data->textHeightOverride) > 1e-11)
        height = data->textHeightOverride;
    KyStringA arrow1, arrow2;
    GetArrowBlocks(m_pDatabase, data, vars, arrow1, arrow2);
    // 3.
    if (!openBlock())
        return 0;
    m_pBlock->setOrigin(KcGePoint3d(0, 0, 0));

    const LinearBlockWriter writer(*this, m_pBlock, out, data, vars);
    const bool written = linearWriteExtensionLines(writer, current) && linearWriteDimensionLine(writer) &&
                         linearWriteArrowheads(writer, arrow1, arrow2) && linearWriteExtraLines(writer) &&
                         linearWriteText(writer, height) && linearWriteFrame(writer);
    return written ? 1 : 0;
}
