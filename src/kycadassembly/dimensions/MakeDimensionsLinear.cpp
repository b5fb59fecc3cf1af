// The layout of rotated and aligned dimensions.
//
// MakeDimensions::MakeLinearDim is a driver over named steps that share one
// LinearLayout: start (drag state, ticks), direction and user text, measure
// and orientation, the extension and dimension lines, the text and its box,
// the fit of text and arrowheads between the extension lines with its
// straddle correction, the one placement the fit calls for (both outside;
// text outside; both inside; text inside with the arrowheads outside), the
// leaders, mirroring back and the vertical text position. Everything is
// worked out in a local frame: origin point13, x along the dimension
// direction, y across it. WriteLinearDim (MakeDimensionsLinearOutput.cpp)
// turns the DimLinearOutput into drawing coordinates and appends the
// entities. The rest of MakeDimensions lives in MakeDimensions.cpp (the run)
// and the other MakeDimensions*.cpp, DimArrowheads.cpp and DimBlockWriters.cpp.
#include "KyMathConstants.h"
#include "MakeDimensions.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "ArxData.h"
#include "KcDbDatabase.h"
#include "KcDbDimension.h"
#include "KcDbExtents.h"
#include "KcDbMText.h"
#include "KcDbMTextImp.h"
#include "KcDbObjectPointer.h"
#include "KcDbSymbolTable.h"
#include "KcDbTextStyleTable.h"
#include "KyDimGeometry.h"
#include "KyDimText.h"
#include "KyDimTextPlacement.h"
#include "KyDimLinearOutput.h"
#include "KyNumeric.h"

namespace
{
// The angles the linear layout has always written with fewer digits than the
// double nearest pi; directions close to them fall on the side they always
// fell on, so the drawings depend on these digits.
// A quarter turn to 12 decimals, and the readable-text band about it.
constexpr double kLinearQuarter = 1.570796326795;
constexpr double kLinearUpperBound = 1.570796326805;
constexpr double kLinearLowerBound = 4.712388980395;
// Pi to 13 decimals: a rotation this close to it keeps its line in one piece.
constexpr double kLinearAlmostPi = 3.1415926535898;
// Pi less 1e-7, the threshold of the leaders: a dimension direction above it
// turns the landing back, so a direction of pi itself (within rounding) stays
// below it. The leaders also turn by it, as they always have.
constexpr double kLinearJustUnderPi = 3.1415925535897933;
constexpr double kLinear75 = 1.3089969389958334;

bool linearNear(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

bool linearBetweenQuarters(double angle)
{
    return angle > kLinearUpperBound && angle < kLinearLowerBound;
}

// The measured box of `contents` as the dimension's text: width and height
// of its extents with the rotation given, plus 2|gap| each.
void linearMeasureText(const std::string& contents, double rotation, double height, const DimVarEntry* vars,
                       KcDbDatabase* database, double gap, double& width, double& boxHeight)
{
    auto text = std::make_unique<KcDbMText>();
    text->setAttachment(KcDbMText::kTopLeft);
    text->setContents(contents.c_str());
    text->setLocation(KcGePoint3d(0, 0, 0));
    text->setRotation(rotation);
    text->setTextHeight(height);
    text->setWidth(0.0);
    KcDbObjectId style = vars[kDimTxsty].objectId;
    if (style.isNull() && database) {
        KcDbSymbolTablePointer<KcDbTextStyleTable> table(database, KcDb::kForRead);
        KcDbObjectId named;
        if (table.m_openStatus == Kcad::eOk &&
            table.m_pObject->getAt(vars[kDimTxsty].strValue.c_str(), named, true) == Kcad::eOk)
            style = named;
        if (style.isNull())
            style = database->textstyle();
    }
    if (!style.isNull())
        text->setTextStyle(style);
    KcDbMTextImp::RecomputeMText(text.get(), 0);
    KcDbExtents extents;
    width = 2.0 * std::fabs(gap);
    boxHeight = 2.0 * std::fabs(gap);
    // The measured runs, by which the text is laid out, not the ink it draws.
    if (text->getKcDbMTextImp()->getGeomExtents(extents, text->textStyle(), -1, true, false) == Kcad::eOk) {
        const double w = extents.maxPoint().x - extents.minPoint().x;
        const double h = extents.maxPoint().y - extents.minPoint().y;
        if (std::isfinite(w) && std::isfinite(h)) {
            width += w;
            boxHeight += h;
        }
    }
}

// A point at signed height `height` above (x0, y0) along the oblique direction.
KcGePoint3d linearOblique(double x0, double y0, double height, double oblique)
{
    return KcGePoint3d(x0 + height * std::sin(kLinearQuarter) * std::cos(oblique) / std::sin(oblique),
                       y0 + height, 0.0);
}

KcGePoint3d linearMidpoint(const KcGePoint3d& p1, const KcGePoint3d& p2)
{
    return KcGePoint3d((p1.x + p2.x) / 2.0, (p1.y + p2.y) / 2.0, 0.0);
}

// The working state of one linear layout. Lengths and positions are in the
// local frame; the sizes are the effective variables times DIMSCALE.
struct LinearLayout
{
    DimData* data = nullptr;
    const DimVarEntry* vars = nullptr;

    double scale = 1.0;
    double arrowSize = 0.0;       // DIMASZ
    double gap = 0.0;             // DIMGAP, negative for a framed text
    double textHeight = 0.0;      // DIMTXT, or the dimension's override
    double verticalOffset = 0.0;  // DIMTVP
    double lineExtension = 0.0;   // DIMDLE
    double extensionBeyond = 0.0; // DIMEXE
    double extensionOffset = 0.0; // DIMEXO
    int dimtad = 0;
    int dimfit = 0;
    int dimjust = 0;
    int dimtmove = 0;
    bool dimtih = false;
    bool dimtix = false;
    bool dimtoh = false;
    bool dimupt = false;

    // Start, direction and the kind of text.
    int dragMode = 0; // 0 outside a grip drag
    double textRotationAtStart = 0.0;
    bool tick1 = false, tick2 = false, ticks = false; // tick-like arrowheads at the first, second, either end
    bool aligned = false;
    double initialDirection = 0.0;
    bool textFollowsLine = false; // the text stays on the dimension line (always outside a grip drag)
    bool userText = false;
    bool placedText = false; // the text is at a position of its own, not the default

    // The frame: the dimension direction, and the positions measured in it.
    double direction = 0.0;
    double cosDirection = 1.0;
    double sinDirection = 0.0;
    double measured = 0.0;          // along-coordinate of point14, the measured value
    double lineHeight = 0.0;        // across-coordinate of the dimension line
    double secondPointHeight = 0.0; // across-coordinate of point14
    double linePointAlong = 0.0;    // along-coordinate of point10
    double textAlong = 0.0;         // the text centre
    double textAcross = 0.0;
    bool mirrored = false; // the dimension line lies on the negative side; heights are turned over

    double ext1Along = 0.0; // along-coordinates of the dimension-line ends at the extension lines
    double ext2Along = 0.0;

    // The text's boxes: turned by the text rotation, and unturned.
    double turnedWidth = 0.0;
    double turnedHeight = 0.0;
    double boxWidth = 0.0;
    double boxHeight = 0.0;
    double testAngle = 0.0; // the angle at which the box is laid on the line in the frame
    double laidAngle = 0.0; // the same, or 0 when the box is laid unturned
    bool emptyText = false;

    // The fit.
    bool arrowsInside = true;
    bool textInside = true;
    bool clearOfLine1 = true; // cleared when the straddle correction finds the text at extension line 1
    bool moved = false;       // the straddle correction moved the text
    double crossingLow = 0.0; // the box's crossings with the dimension line, sorted
    double crossingHigh = 0.0;
    double crossingDistance = 0.0; // from the text centre to the lower crossing
    bool textBeforeLine1 = false;
    bool textBeyondLine2 = false;

    KcDbExtents textBox() const { return KcDbExtents(KcGePoint3d(0, 0, 0), KcGePoint3d(boxWidth, boxHeight, 0)); }
    KcGePoint3d textCentre() const { return KcGePoint3d(textAlong, textAcross, 0); }
    bool justifiedOverLine() const { return dimjust == 3 || dimjust == 4; }
    bool textLifted() const { return dimtad || verticalOffset != 0.0; }
};

double linearAlong(const LinearLayout& run, const KcGePoint3d& point)
{
    const KcGePoint3d& origin = run.data->point13;
    return (point.x - origin.x) * run.cosDirection + (point.y - origin.y) * run.sinDirection;
}

double linearAcross(const LinearLayout& run, const KcGePoint3d& point)
{
    const KcGePoint3d& origin = run.data->point13;
    return -(point.x - origin.x) * run.sinDirection + (point.y - origin.y) * run.cosDirection;
}

// 1. Start: the sizes and the variables, the drag state, and which
// arrowheads are tick-like.
void linearStart(LinearLayout& run, DimData* data, const DimVarEntry* vars)
{
    run.data = data;
    run.vars = vars;
    run.scale = vars[kDimScale].realValue;
    run.arrowSize = vars[kDimAsz].realValue * run.scale;
    run.gap = vars[kDimGap].realValue * run.scale;
    run.textHeight = vars[kDimTxt].realValue * run.scale;
    if (std::fabs(data->textHeightOverride) > 1e-11)
        run.textHeight = data->textHeightOverride;
    run.verticalOffset = vars[kDimTvp].realValue * run.scale;
    run.lineExtension = vars[kDimDle].realValue * run.scale;
    run.extensionBeyond = vars[kDimExe].realValue * run.scale;
    run.extensionOffset = vars[kDimExo].realValue * run.scale;
    run.dimtad = vars[kDimTad].intValue;
    run.dimtih = vars[kDimTih].intValue != 0;
    run.dimtix = vars[kDimTix].intValue != 0;
    run.dimtoh = vars[kDimToh].intValue != 0;
    run.dimfit = vars[kDimFit].intValue;
    run.dimjust = vars[kDimJust].intValue;
    run.dimtmove = vars[kDimTmove].intValue;

    const ArxData& arx = Ky::arxData();
    run.dragMode = arx.dimDragStatus;
    data->dragFlag = arx.dimDragSubStatus;
    if (std::fabs(data->textRotation) > 1e-11)
        data->textRotated = 1;
    run.textRotationAtStart = data->textRotation;
    if (vars[kDimSah].intValue) {
        run.tick1 = !vars[kDimBlk1].strValue.empty() && MakeDimensions::IsTickArrow(kDimBlk1, vars);
        run.tick2 = !vars[kDimBlk2].strValue.empty() && MakeDimensions::IsTickArrow(kDimBlk2, vars);
    } else if (!vars[kDimBlk].strValue.empty()) {
        run.tick1 = run.tick2 = MakeDimensions::IsTickArrow(kDimBlk, vars);
    } else {
        run.tick1 = run.tick2 = std::fabs(vars[kDimTsz].realValue) > 1e-11;
    }
    run.ticks = run.tick1 || run.tick2;
}

// 2. and 3. Direction, and whether the text is user text.
void linearDirectionAndUserText(LinearLayout& run)
{
    DimData* data = run.data;
    const int kind = data->dimType & ~(32 | 64 | 128);
    run.aligned = kind == 1;
    if (run.aligned) {
        data->rotation = DimVectorAngle(&data->point13, &data->point14);
    }
    run.direction = data->rotation;
    run.initialDirection = run.direction;

    run.textFollowsLine = data->dragFlag != 0 || run.dimtmove == 0;
    run.dimupt = run.vars[kDimUpt].intValue != 0;
    run.userText = run.dragMode == 2 || (run.dimupt && !run.justifiedOverLine());
    if (run.textFollowsLine && run.dimupt && !run.justifiedOverLine())
        data->textPoint = data->point10;
    if (run.userText)
        data->dimType |= 128;
    run.placedText = (data->dimType & 128) != 0;
}

// 4. Measure in the frame of the current direction, turning it by pi while
// the measured value is negative; user text that follows the line takes the
// line with it.
void linearMeasure(LinearLayout& run)
{
    DimData* data = run.data;
    for (int turn = 0; turn < 3; ++turn) {
        run.cosDirection = std::cos(run.direction);
        run.sinDirection = std::sin(run.direction);
        if (std::fabs(run.cosDirection) <= 1e-11)
            run.cosDirection = 0.0;
        if (std::fabs(run.sinDirection) <= 1e-11)
            run.sinDirection = 0.0;
        run.measured = linearAlong(run, data->point14);
        if (!(run.measured < 0.0))
            break;
        run.direction += KyMath::kPi;
    }
    run.lineHeight = linearAcross(run, data->point10);
    run.secondPointHeight = linearAcross(run, data->point14);
    run.textAcross = linearAcross(run, data->textPoint);
    run.textAlong = linearAlong(run, data->textPoint);
    run.linePointAlong = linearAlong(run, data->point10);
    run.mirrored = false;
    if (run.textFollowsLine && run.userText) {
        const KcGePoint3d& origin = data->point13;
        run.lineHeight = run.textAcross;
        const double along = run.linePointAlong, across = run.textAcross;
        data->point10 = KcGePoint3d(origin.x + along * run.cosDirection - across * run.sinDirection,
                                    origin.y + along * run.sinDirection + across * run.cosDirection, origin.z);
    }
    if (run.lineHeight < 0.0) {
        run.lineHeight = -run.lineHeight;
        run.secondPointHeight = -run.secondPointHeight;
        run.textAcross = -run.textAcross;
        run.mirrored = true;
    }
}

// 5. Orientation: a line point beyond the second point along the line and
// between the two across it turns the direction by 90 degrees; the
// measurement is then taken once more.
void linearOrient(LinearLayout& run)
{
    const double secondAcross = std::fabs(run.secondPointHeight);
    const double larger = std::max(std::fabs(run.secondPointHeight), std::fabs(run.lineHeight));
    const double rise = larger < 1e-11 ? 0.0 : (run.lineHeight - run.secondPointHeight) / larger;
    const bool level = larger < 1e-11 || std::fabs(rise) < 1e-11 || rise < 0.0;
    const double span = std::max(std::fabs(run.measured), std::fabs(run.linePointAlong));
    double turn = 0.0;
    bool second = true;
    if (run.linePointAlong < 0.0) {
        turn = level ? kLinearQuarter : 0.0;
    } else if ((run.linePointAlong >= 0.0 && run.linePointAlong < run.measured) || span < 1e-11 ||
               std::fabs((run.linePointAlong - run.measured) / span) < 1e-11) {
        second = !level;
    } else {
        turn = run.lineHeight <= secondAcross ? kLinearQuarter : 0.0;
    }
    if (second) {
        double turned = run.data->rotation + turn;
        KyT::NormalizeAngPrecise(turned);
        run.data->rotation = turned;
        run.direction = turned;
        linearMeasure(run);
    }
}

// 6. and 7. The extension lines and the dimension line, moved along the
// oblique direction when the dimension has one.
void linearBuildLines(LinearLayout& run, DimLinearOutput& out)
{
    const double measured = run.measured, height = run.lineHeight, secondHeight = run.secondPointHeight;
    const double sign2 = secondHeight > height ? -1.0 : 1.0;
    out.ext1Start = KcGePoint3d(0, run.extensionOffset, 0);
    out.ext1End = KcGePoint3d(0, height + run.extensionBeyond, 0);
    out.ext2Start = KcGePoint3d(measured, secondHeight + sign2 * run.extensionOffset, 0);
    out.ext2End = KcGePoint3d(measured, height + sign2 * run.extensionBeyond, 0);
    out.piece1Start = out.piece1End = KcGePoint3d(0, height, 0);
    out.piece2Start = out.piece2End = KcGePoint3d(measured, height, 0);

    const double oblique = run.data->oblique;
    if (oblique != 0.0 && std::fabs(std::sin(oblique)) > 1e-11) {
        out.ext1Start = linearOblique(0, 0, out.ext1Start.y, oblique);
        out.ext1End = linearOblique(0, 0, out.ext1End.y, oblique);
        out.ext2Start = linearOblique(measured, secondHeight, out.ext2Start.y - secondHeight, oblique);
        out.ext2End = linearOblique(measured, secondHeight, out.ext2End.y - secondHeight, oblique);
        out.piece1Start = out.piece1End = linearOblique(0, 0, height, oblique);
        out.piece2Start = out.piece2End = linearOblique(measured, secondHeight, height - secondHeight, oblique);
    }
    run.ext1Along = out.piece1Start.x;
    run.ext2Along = out.piece2Start.x;
}

// 8. to 11. The text: its rotation preset, contents and boxes, its default
// position, and the angle at which its box is laid on the line.
void linearComposeText(LinearLayout& run, DimLinearOutput& out, KcDbDatabase* database)
{
    DimData* data = run.data;
    if (!run.dimtih && !data->textRotated)
        data->textRotation = data->rotation;

    MakeDimText(*data, out.text, run.measured, "", 1, run.vars, database);
    data->measurement = run.measured;
    linearMeasureText(out.text, data->textRotation, run.textHeight, run.vars, database, run.gap, run.turnedWidth,
                      run.turnedHeight);
    linearMeasureText(out.text, 0.0, run.textHeight, run.vars, database, run.gap, run.boxWidth, run.boxHeight);
    out.boxWidth = run.boxWidth;
    out.boxHeight = run.boxHeight;
    run.emptyText = out.text.empty() || out.text == " ";

    if (run.textFollowsLine)
        run.textAcross = run.lineHeight;
    if (!run.placedText || (data->textPoint.x == 0.0 && data->textPoint.y == 0.0))
        run.textAlong = (run.ext1Along + run.ext2Along) / 2.0;

    // The box is laid in the local frame: a horizontal text stands at -direction there.
    const bool inside = run.textAlong > std::min(run.ext1Along, run.ext2Along) &&
                        run.textAlong < std::max(run.ext1Along, run.ext2Along);
    double angle = 0.0;
    if (data->textRotated)
        angle = data->textRotation - run.direction;
    else if (!run.textFollowsLine)
        angle = (inside ? run.dimtih : run.dimtoh) ? -run.direction : 0.0;
    else if (run.dimtoh)
        angle = run.dimtih ? -run.direction : 0.0;
    else
        angle = inside && run.dimtih ? -run.direction : 0.0;
    run.testAngle = angle;
    run.laidAngle = run.dimtih ? angle : 0.0;
}

// 12. DIMJUST 1 and 2: the text moves along the line to extension line 1
// or 2.
void linearJustifyAlongLine(LinearLayout& run, const DimLinearOutput& out)
{
    if (!run.textFollowsLine || (run.dimjust != 1 && run.dimjust != 2) || (run.dragMode == 2 && run.dimupt))
        return;
    KcGePoint3d x1p, x2p, corners[4];
    int16_t code1 = 0, code2 = 0;
    const KcDbExtents turnedBox(KcGePoint3d(0, 0, 0), KcGePoint3d(run.turnedWidth, run.turnedHeight, 0));
    DimTextBoxLineCrossings(turnedBox, run.testAngle, run.textCentre(), out.piece1Start, out.piece2Start, x1p, x2p,
                            corners, code1, code2);
    double m1, m2;
    if (code1 != 0) {
        m1 = (corners[0].x + corners[2].x) / 2.0;
        m2 = (corners[1].x + corners[3].x) / 2.0;
    } else {
        m1 = (corners[0].x + corners[1].x) / 2.0;
        m2 = (corners[2].x + corners[3].x) / 2.0;
    }
    const double lo = std::min(m1, m2), hi = std::max(m1, m2);
    const double arrow = run.arrowSize;
    if (run.measured > 2 * arrow || !run.dimtih)
        run.textAlong = run.dimjust == 1 ? run.textAlong - (lo - run.ext1Along) : run.textAlong - (hi - run.ext2Along);
    else
        run.textAlong = run.dimjust == 1 ? -arrow : run.measured + arrow;
}

// Lays the text box on the dimension line at the text centre: the box
// corners, and its crossings with the line sorted along it (both at the
// centre when there are none).
void linearLayTextOnLine(LinearLayout& run, DimLinearOutput& out)
{
    KcGePoint3d p1, p2, corners[4];
    int16_t code1 = 0, code2 = 0;
    DimTextBoxLineCrossings(run.textBox(), run.laidAngle, run.textCentre(), out.piece1Start, out.piece2Start, p1, p2,
                            corners, code1, code2);
    for (int i = 0; i < 4; ++i)
        out.corners[i] = corners[i];
    run.crossingLow = std::min(p1.x, p2.x);
    run.crossingHigh = std::max(p1.x, p2.x);
    if (!std::isfinite(run.crossingLow) || !std::isfinite(run.crossingHigh) || code1 < 0 || code2 < 0)
        run.crossingLow = run.crossingHigh = run.textAlong;
}

// The text gap between the crossings; none for an empty text, and none when
// the text lies before extension line 1.
void linearCutGap(const LinearLayout& run, DimLinearOutput& out)
{
    const double lo = run.crossingLow, hi = run.crossingHigh;
    if (lo < run.ext1Along && hi < run.ext1Along) {
        out.piece1End = out.piece1Start;
        out.piece2End = out.piece2Start;
    } else if (run.emptyText) {
        out.piece1End.x = hi;
        out.piece2End.x = lo;
    } else {
        out.piece1End.x = lo;
        out.piece2End.x = hi;
    }
}

// 13.3 Whether the arrowheads and the text fit between the extension lines.
void linearDecideFit(LinearLayout& run, DimLinearOutput& out)
{
    const double arrow = run.arrowSize, measured = run.measured;
    const double textLength = std::fabs(run.crossingHigh - run.crossingLow);
    if (measured > 2 * arrow + textLength) {
        out.piece1Start.x += arrow;
        out.piece2Start.x -= arrow;
    } else if (((run.dimtad != 2 && !run.dimtih) || run.dimfit == 1) && textLength < measured) {
        run.arrowsInside = false;
    } else if (measured <= 2.5 * arrow || run.dimjust == 1 || run.dimjust == 2) {
        run.arrowsInside = false;
        run.textInside = false;
    } else if (run.dimtix) {
        run.arrowsInside = false;
    } else if (run.dimfit > 2 && textLength < measured) {
        run.arrowsInside = false;
    } else {
        run.textInside = false;
    }
}

// 13.5 The straddle correction: text across an extension line moves clear
// of it. Answers false when the text is inside and stays (no second pass).
bool linearCorrectStraddle(LinearLayout& run)
{
    const double arrow = run.arrowSize, measured = run.measured, along = run.textAlong;
    const double distance = run.crossingDistance, halfTurned = run.turnedWidth / 2.0;
    const double nearCrossing = run.mirrored ? run.crossingHigh : run.crossingLow;
    const double otherCrossing = run.mirrored ? run.crossingLow : run.crossingHigh;
    const bool turnedOutside = run.dimtoh && !linearNear(run.data->rotation, 0.0, 1e-11);
    if (nearCrossing <= run.ext1Along) {
        run.clearOfLine1 = false;
        if (along > run.ext1Along + 1e-11) {
            if (run.textInside) {
                run.textAlong = 1.25 * arrow + distance;
            } else {
                run.textAlong = measured / 2.0;
                run.textInside = true;
            }
        } else if (linearNear(along, run.ext1Along, 1e-11)) {
            run.textAlong = arrow + measured + distance;
            run.textInside = false;
        } else {
            if (run.crossingHigh >= -arrow)
                run.textAlong = turnedOutside ? -(halfTurned + arrow) : -(arrow + distance);
            run.textInside = false;
        }
    } else if (otherCrossing < measured) {
        run.textInside = true;
        return false;
    } else if (along < measured) {
        if (run.textInside) {
            run.textAlong = measured - (1.25 * arrow + distance);
        } else {
            run.textAlong = measured / 2.0;
            run.textInside = true;
        }
    } else {
        if (nearCrossing <= arrow + measured)
            run.textAlong = turnedOutside ? halfTurned + arrow + measured : arrow + measured + distance;
        run.textInside = false;
    }
    return true;
}

// 13. The fit, with its second pass for text the straddle correction moved.
void linearFit(LinearLayout& run, DimLinearOutput& out)
{
    linearLayTextOnLine(run, out);
    linearCutGap(run, out);
    linearDecideFit(run, out);
    run.crossingDistance = std::fabs(run.textAlong - run.crossingLow);
    const bool correct = run.userText || (run.placedText && run.dragMode != 0) || run.dimjust == 1 || run.dimjust == 2;
    if (correct && linearCorrectStraddle(run)) {
        linearLayTextOnLine(run, out);
        linearCutGap(run, out);
        run.crossingDistance = std::fabs(run.textAlong - run.crossingLow);
        run.moved = true;
    }
}

// 14. Placed text in the drag modes that carry it.
void linearTakeDraggedText(LinearLayout& run)
{
    if (run.dragMode < 3 || run.dragMode > 5 || !run.placedText)
        return;
    run.textAlong = linearAlong(run, run.data->textPoint);
    run.textAcross = linearAcross(run, run.data->textPoint);
    if (run.mirrored)
        run.textAcross = -run.textAcross;
    if (run.dragMode == 3)
        run.textAcross = run.lineHeight;
}

// Outside tails: the first before extension line 1, the second beyond
// extension line 2, or the other way round when `swapped`; a tick end
// starts at its extension line and runs DIMDLE.
void linearTails(const LinearLayout& run, DimLinearOutput& out, bool swapped)
{
    const double arrow = run.arrowSize;
    const double start1 = run.tick1 ? 0.0 : arrow, run1 = run.tick1 ? run.lineExtension : arrow;
    const double start2 = run.tick2 ? 0.0 : arrow, run2 = run.tick2 ? run.lineExtension : arrow;
    if (swapped) {
        out.piece1Start.x = run.ext2Along + start1;
        out.piece1End.x = run.ext2Along + start1 + run1;
        out.piece2Start.x = run.ext1Along - start2;
        out.piece2End.x = run.ext1Along - start2 - run2;
    } else {
        out.piece1Start.x = run.ext1Along - start1;
        out.piece1End.x = run.ext1Along - start1 - run1;
        out.piece2Start.x = run.ext2Along + start2;
        out.piece2End.x = run.ext2Along + start2 + run2;
    }
}

// 21. Leaders, in the local frame: leaderStart, leaderEnd, the landing's
// start (= leaderEnd) and its end.
void linearLeaderAt(const LinearLayout& run, DimLinearOutput& out, const KcGePoint3d& from, double angle)
{
    const DimVarEntry* vars = run.vars;
    const double length = (vars[kDimExe].realValue + vars[kDimDli].realValue + vars[kDimExo].realValue) * run.scale;
    out.leaderStart = from;
    out.leaderEnd = KcGePoint3d(from.x + length * std::cos(angle), from.y + length * std::sin(angle), 0.0);
    out.landingStart = out.leaderEnd;
}

// The 75-degree leader: its landing runs along the line and carries the text.
void linearLeader75(LinearLayout& run, DimLinearOutput& out, const KcGePoint3d& from)
{
    linearLeaderAt(run, out, from, kLinear75);
    const double gap = std::fabs(run.gap);
    out.landingEnd = KcGePoint3d(out.landingStart.x + (run.dimtad ? run.boxWidth : gap), out.landingStart.y, 0.0);
    run.textAlong = out.landingStart.x + (run.dimtad ? 0.0 : gap) + run.boxWidth / 2.0;
    run.textAcross = out.landingStart.y;
    out.drawLeader = true;
    out.drawLanding = true;
}

// The 90-degree leader. Unless the fit moved the text, a landing in the
// drawing's own directions carries it: the landing and the text centre are
// then offsets from the landing's start.
void linearLeader90(LinearLayout& run, DimLinearOutput& out, const KcGePoint3d& from)
{
    linearLeaderAt(run, out, from, kLinearQuarter);
    out.drawLeader = true;
    if (run.moved)
        return; // the text stays where the fit put it
    double direction = kLinearJustUnderPi;
    if (!run.clearOfLine1)
        direction = kLinearQuarter;
    else if ((run.direction > kLinearJustUnderPi) != run.mirrored || linearNear(run.direction, 0.0, 1e-7) ||
             linearNear(run.direction, kLinearJustUnderPi, 1e-7))
        direction = 0.0;
    const double gap = std::fabs(run.gap);
    const double landing = run.dimtad ? run.boxWidth : gap;
    out.landingEnd = KcGePoint3d(landing * std::cos(direction), landing * std::sin(direction), 0.0);
    const double along = run.turnedWidth / 2.0 + (run.dimtad ? 0.0 : gap);
    run.textAlong = along * std::cos(direction);
    run.textAcross = along * std::sin(direction) +
                     (run.dimtad ? run.turnedHeight / 2.0 + (run.gap < 0.0 ? std::fabs(run.gap) : 0.0) : 0.0);
    out.landingRelative = true;
    out.drawLanding = true;
}

// The reflected leader of horizontal outside text on a turned dimension: it
// runs across the line from the end of the second piece (or from the moved
// text), and the dimension line moves to its start.
void linearReflectedLeader(LinearLayout& run, DimLinearOutput& out, bool drawLeader, double halfTurn)
{
    DimData* data = run.data;
    const double arrow = run.arrowSize, turnedWidth = run.turnedWidth;
    double reflected = data->rotation;
    DimReflectTextAngle(run.mirrored, run.clearOfLine1, reflected);
    if (!run.moved) {
        out.leaderStart = out.piece2End;
        const double phi = reflected + kLinearJustUnderPi;
        const double length = run.textLifted() ? turnedWidth : arrow;
        const double toText = (run.dimtad == 0 && run.verticalOffset == 0.0) ? turnedWidth / 2.0 + arrow
                                                                              : turnedWidth / 2.0;
        out.leaderEnd = KcGePoint3d(out.leaderStart.x + length * std::cos(phi),
                                    out.leaderStart.y + length * std::sin(phi), 0.0);
        run.textAlong = out.leaderStart.x + toText * std::cos(phi);
        run.textAcross = out.leaderStart.y + toText * std::sin(phi);
    } else {
        const double cr = std::cos(reflected), sr = std::sin(reflected);
        out.leaderEnd =
            KcGePoint3d(run.textAlong + turnedWidth / 2.0 * cr, run.textAcross + turnedWidth / 2.0 * sr, 0.0);
        out.leaderStart = KcGePoint3d(run.textAlong + (turnedWidth / 2.0 + arrow) * cr,
                                      run.textAcross + (turnedWidth / 2.0 + arrow) * sr, 0.0);
        out.piece2End = out.leaderStart;
    }
    // The dimension line moves to the leader's start, the extension lines end there.
    const double height = out.leaderStart.y;
    run.lineHeight = height;
    for (KcGePoint3d* point : {&out.piece1Start, &out.piece1End, &out.piece2Start, &out.piece2End,
                               &out.outsideLineStart, &out.outsideLineEnd})
        point->y = height;
    const double secondHeight = run.secondPointHeight, oblique = data->oblique, offset = run.extensionOffset;
    const double end1 = height + offset, end2 = secondHeight > height ? height - offset : height + offset;
    out.ext1End = oblique != 0.0 ? linearOblique(0, 0, end1, oblique) : KcGePoint3d(out.ext1End.x, end1, 0);
    out.ext2End = oblique != 0.0 ? linearOblique(run.measured, secondHeight, end2 - secondHeight, oblique)
                                 : KcGePoint3d(out.ext2End.x, end2, 0);
    out.drawLeader = drawLeader && reflected != 0.0;
    if (!data->textRotated)
        data->textRotation = 0.0;
    if (run.textLifted() &&
        (linearNear(data->rotation, 0.0, 1e-11) || linearNear(data->rotation, halfTurn, 1e-11)))
        out.piece2End.x += run.clearOfLine1 ? turnedWidth : -turnedWidth;
}

// 15. Arrows and text outside: tails beyond the extension lines, the text
// beside the second tail or on a leader.
void linearBothOutside(LinearLayout& run, DimLinearOutput& out)
{
    DimData* data = run.data;
    const double turnedWidth = run.turnedWidth;
    const bool tofl = run.vars[kDimTofl].intValue != 0;
    out.outsideLineStart = KcGePoint3d(run.ext1Along, run.lineHeight, 0);
    out.outsideLineEnd = KcGePoint3d(run.ext2Along, run.lineHeight, 0);
    linearTails(run, out, run.textBeforeLine1);
    const double tailEnd = out.piece2End.x;
    if (run.dimtix) {
        out.drawTextOutsideLine = tofl;
        if (run.vars[kDimSoxd].intValue)
            out.noDimensionLine = true;
    } else if (run.dimtoh) {
        if (run.dimfit == 4) {
            linearLeader90(run, out, linearMidpoint(out.outsideLineStart, out.outsideLineEnd));
            out.drawTextOutsideLine = true;
        } else {
            if (data->rotation != 0.0) {
                linearReflectedLeader(run, out, !run.justifiedOverLine(), KyMath::kPi);
            } else {
                // Beside the second tail, half the turned width beyond its end.
                run.textAlong = run.textBeforeLine1 ? tailEnd - turnedWidth / 2.0 : tailEnd + turnedWidth / 2.0;
                if (run.textLifted())
                    out.piece2End.x += run.clearOfLine1 ? turnedWidth : -turnedWidth;
            }
            out.drawTextOutsideLine = tofl;
        }
        if (!data->textRotated)
            data->textRotation = 0.0;
    } else {
        if (run.dimfit == 4) {
            linearLeader75(run, out, linearMidpoint(out.outsideLineStart, out.outsideLineEnd));
            out.drawTextOutsideLine = true;
        } else if (!run.moved) {
            run.textAlong = run.textBeforeLine1 ? tailEnd - turnedWidth / 2.0 : tailEnd + turnedWidth / 2.0;
            if (run.textLifted())
                out.piece2End.x += turnedWidth; // under the lifted text
            out.drawTextOutsideLine = tofl;
        } else {
            // The second tail runs to the moved text.
            const double along = run.textAlong, distance = run.crossingDistance;
            const double textEdge = run.clearOfLine1 ? along + turnedWidth / 2.0 : along - turnedWidth / 2.0;
            if (run.textBeforeLine1) {
                out.piece2End.x = run.dimtad == 0 ? along + distance : textEdge;
            } else {
                out.piece2End.x = run.dimtad == 0 ? along - distance : textEdge;
                if (!run.mirrored && !run.clearOfLine1)
                    out.piece2Start.x += run.arrowSize;
            }
            out.drawTextOutsideLine = tofl;
        }
        if (!data->textRotated)
            data->textRotation = data->rotation;
    }
}

// 16. Text outside, arrows inside: the first piece spans the line, the
// second leads from an extension line toward the text.
void linearTextOutside(LinearLayout& run, DimLinearOutput& out)
{
    DimData* data = run.data;
    const double arrow = run.arrowSize, turnedWidth = run.turnedWidth, dle = run.lineExtension;
    out.piece1Start.x = run.ticks ? run.ext1Along - dle : run.ext1Along + arrow;
    out.piece1End.x = run.ticks ? run.ext2Along : run.ext2Along - arrow;
    if (run.textBeforeLine1) {
        out.piece2Start.x = run.ext1Along;
        if (run.ticks || run.dimfit != 4)
            out.piece2End.x = run.crossingHigh + (run.ticks ? dle : arrow);
        if (!run.moved)
            run.textAlong = out.piece2End.x - turnedWidth / 2.0;
    } else {
        // piece2Start stays at the measured value, or arrow size inside it where the fit moved the arrows in.
        out.piece2End.x = out.piece2Start.x + (run.ticks ? dle : (run.dimfit == 4 ? 0.0 : arrow));
        if (!run.moved)
            run.textAlong = out.piece2End.x + turnedWidth / 2.0;
    }
    if (!run.dimtoh || data->rotation == 0.0) {
        if (run.dimfit == 4) {
            linearLeader75(run, out, linearMidpoint(out.piece1Start, out.piece1End));
        } else {
            if (run.moved && !run.ticks) {
                // The text moves clear of the extension line it lies beside,
                // and the second piece leads from that line to it.
                const double lineAlong = run.clearOfLine1 ? out.ext2Start.x : out.ext1Start.x;
                const double clearance = std::max(turnedWidth / 2.0 + arrow, std::fabs(run.textAlong - lineAlong));
                const bool wasBefore = run.textAlong < out.ext1Start.x;
                out.piece2Start.x = lineAlong;
                run.textAlong = run.clearOfLine1 ? lineAlong + clearance : lineAlong - clearance;
                double offset;
                if (run.dimtad == 0)
                    offset = wasBefore ? turnedWidth / 2.0 : -turnedWidth / 2.0;
                else if (wasBefore)
                    offset = run.clearOfLine1 ? 1.5 * turnedWidth : -1.5 * turnedWidth;
                else
                    offset = run.clearOfLine1 ? -turnedWidth / 2.0 : turnedWidth / 2.0;
                out.piece2End.x = run.textAlong + offset;
            }
            if (run.textLifted())
                out.piece2End.x += turnedWidth;
        }
        if (!data->textRotated)
            data->textRotation = data->rotation;
    } else {
        if (run.dimfit == 4)
            linearLeader90(run, out, linearMidpoint(out.piece1Start, out.piece1End));
        else
            linearReflectedLeader(run, out, true, kLinearJustUnderPi);
        if (!data->textRotated)
            data->textRotation = 0.0;
    }
    run.textInside = false;
}

// Text above the line (DIMTAD 2 and 3, unturned): it moves across the line
// by the height of its box above its centre and the gap.
double linearAboveLineShift(const LinearLayout& run, const DimLinearOutput& out)
{
    double top = run.textAcross;
    for (const KcGePoint3d& corner : out.corners)
        top = std::max(top, corner.y);
    return top - run.textAcross + std::fabs(run.gap);
}

// 17. Text inside, arrows inside: the line stays broken by the text or
// becomes one piece under or beside it.
void linearBothInside(LinearLayout& run, DimLinearOutput& out)
{
    DimData* data = run.data;
    const int tad = run.dimtad;
    if (run.ticks) {
        out.piece1Start.x = run.ext1Along - (run.tick1 ? run.lineExtension : 0.0);
        out.piece2Start.x = run.ext2Along + (run.tick2 ? run.lineExtension : 0.0);
    }
    const bool gapStays = (((tad != 1 && run.verticalOffset <= 0.0 && (tad == 0 || data->rotation != 0.0)) ||
                            (run.dimtih && data->rotation != 0.0)) &&
                           !run.justifiedOverLine());
    bool onePiece = !gapStays;
    if (gapStays) {
        if (tad == 1)
            onePiece = linearNear(data->rotation, kLinearAlmostPi, 1e-9);
        else if (tad == 2 || tad == 3) {
            onePiece = true;
            if (std::fabs(data->textRotation) <= 1e-11) {
                double shiftAcross = linearAboveLineShift(run, out);
                if (tad == 3 && run.aligned) {
                    const bool leftToRight = data->point13.x > data->point14.x + 1e-11 ||
                                             (linearNear(data->point13.x, data->point14.x, 1e-11) &&
                                              data->point13.y > data->point14.y);
                    if (leftToRight != run.mirrored)
                        shiftAcross = -shiftAcross;
                }
                run.textAcross += shiftAcross;
            }
        }
    }
    if (onePiece) {
        out.piece1End = out.piece2Start;
        out.twoPieces = false;
    }
    if (!data->textRotated && !run.justifiedOverLine())
        data->textRotation = run.dimtih ? 0.0 : data->rotation;
}

// 18. Text inside, arrows outside: the inner parts of the line, tails
// outside the extension lines.
void linearTextInsideArrowsOutside(LinearLayout& run, DimLinearOutput& out)
{
    DimData* data = run.data;
    const int tad = run.dimtad;
    out.outsideLineStart = KcGePoint3d(run.ext1Along, run.lineHeight, 0);
    out.outsideLineEnd = out.piece1End;
    out.leaderStart = KcGePoint3d(run.ext2Along, run.lineHeight, 0);
    out.leaderEnd = out.piece2End;
    linearTails(run, out, run.textBeforeLine1);
    if (run.vars[kDimSoxd].intValue) {
        out.noDimensionLine = true;
    } else if (run.dimfit != 1 && run.dimfit != 3) {
        out.drawTextOutsideLine = true;
        out.drawLeader = (tad == 0 || run.dimtih) && run.verticalOffset == 0.0;
    }
    if ((tad == 1 || run.verticalOffset > 0.0) && !run.dimtih) {
        out.outsideLineEnd = out.leaderStart;
        out.drawLeader = false;
    } else if ((tad == 2 || tad == 3) && std::fabs(data->textRotation) <= 1e-11) {
        run.textAcross += linearAboveLineShift(run, out);
        out.piece1End = out.piece2Start;
        out.twoPieces = false;
    } else if (tad == 2 || tad == 3) {
        out.outsideLineEnd = out.leaderEnd;
    }
    if (!data->textRotated)
        data->textRotation = run.dimtih ? 0.0 : data->rotation;
}

// 19. DIMJUST 3 and 4: the text stands over extension line 1 or 2.
void linearStandOverExtensionLine(LinearLayout& run, const DimLinearOutput& out)
{
    if (!run.justifiedOverLine() || run.dragMode == 2)
        return;
    const bool first = run.dimjust == 3;
    const KcGePoint3d& end = first ? out.ext1End : out.ext2End;
    const KcGePoint3d& start = first ? out.ext1Start : out.ext2Start;
    const double direction = end.y >= start.y ? 1.0 : -1.0;
    run.textAlong = first ? run.ext1Along : run.ext2Along;
    run.textAcross = end.y + direction * run.turnedWidth / 2.0;
    run.data->textRotation =
        linearNear(run.data->rotation, 0.0, 1e-11) ? kLinearQuarter : run.data->rotation - kLinearQuarter;
}

// 13. to 19. Text that follows the dimension line: the fit, then the one
// placement that the fit and the text position call for.
void linearPlaceFollowingText(LinearLayout& run, DimLinearOutput& out)
{
    linearFit(run, out);
    linearTakeDraggedText(run);
    run.textBeforeLine1 = run.textAlong < run.ext1Along;
    run.textBeyondLine2 = run.textAlong > run.ext2Along;
    const bool textOutside = run.arrowsInside && !run.textInside && !run.justifiedOverLine();
    if (!run.arrowsInside && !run.textInside)
        linearBothOutside(run, out);
    else if (textOutside || run.textBeforeLine1 || run.textBeyondLine2)
        linearTextOutside(run, out);
    else if (run.arrowsInside || run.justifiedOverLine())
        linearBothInside(run, out);
    else
        linearTextInsideArrowsOutside(run, out);
    linearStandOverExtensionLine(run, out);
}

// 20. Text that does not follow the dimension line (a grip drag): the line
// is cut around the text where the text lies on it, else stays whole, with a
// leader beside it for DIMTMOVE 1.
void linearPlaceFreeText(LinearLayout& run, DimLinearOutput& out)
{
    DimData* data = run.data;
    const double arrow = run.arrowSize, measured = run.measured;
    const double ext1 = run.ext1Along, ext2 = run.ext2Along;
    KcGePoint3d p1, p2, corners[4];
    int16_t code1 = 0, code2 = 0;
    const KcDbExtents box = run.textBox();
    DimTextBoxLineCrossings(box, run.laidAngle, run.textCentre(), out.piece1Start, out.piece2Start, p1, p2, corners,
                            code1, code2);
    for (int i = 0; i < 4; ++i)
        out.corners[i] = corners[i];
    KcGePoint3d s1, s2;
    const bool onLine = (code1 == 3 && code2 == 3) ||
                        DimTextBoxSegmentCrossings(box, run.laidAngle, run.textCentre(), out.piece1Start,
                                                   out.piece2Start, s1, s2);
    const double lo = std::min(p1.x, p2.x), hi = std::max(p1.x, p2.x);
    const double along = run.textAlong, across = run.textAcross;
    if (along > ext1 && along < ext2 && onLine && measured >= 2.5 * arrow && lo >= ext1 + arrow &&
        hi <= ext2 - arrow) {
        out.piece1End.x = lo;
        out.piece2End.x = hi;
        const int tad = run.dimtad;
        const bool close = ((tad == 1 || run.verticalOffset > 0.0) && (!run.dimtih || data->rotation == 0.0)) ||
                           (tad >= 2 && data->rotation == 0.0) || run.justifiedOverLine() ||
                           ((tad == 2 || tad == 3) && std::fabs(data->textRotation) > 1e-11);
        if (!run.placedText && close) {
            out.piece1End = out.piece2Start;
            out.twoPieces = false;
        }
    } else if (measured >= 2.5 * arrow) {
        out.piece1End = out.piece2End = out.piece2Start;
        out.twoPieces = false;
        if (run.dimtmove == 1) {
            // Beside-the-line leader: from the line's midpoint to the box
            // corner facing it, then along the line toward the text.
            const KcGePoint3d middle = linearMidpoint(out.piece1Start, out.piece1End);
            const double towardX = along >= middle.x ? 1.0 : -1.0, towardY = across >= middle.y ? 1.0 : -1.0;
            out.leaderStart = middle;
            out.leaderEnd =
                KcGePoint3d(along - towardX * run.boxWidth / 2.0, across - towardY * run.boxHeight / 2.0, 0.0);
            out.landingStart = out.leaderEnd;
            const double landing = run.dimtad ? run.boxWidth : std::fabs(run.scale * run.vars[kDimGap].realValue);
            out.landingEnd = KcGePoint3d(out.landingStart.x + towardX * landing, out.landingStart.y, 0.0);
            out.drawLeader = true;
            out.drawLanding = true;
        }
    } else {
        out.outsideLineStart = KcGePoint3d(ext1, run.lineHeight, 0);
        out.outsideLineEnd = KcGePoint3d(ext2, run.lineHeight, 0);
        linearTails(run, out, false);
        out.drawTextOutsideLine = run.vars[kDimTofl].intValue != 0;
        run.arrowsInside = false;
    }
    run.textInside = true;
}

// 22. The final text angle: text along the line is kept readable.
double linearFinalTextAngle(const LinearLayout& run)
{
    const DimData* data = run.data;
    if (data->textRotation == data->rotation && (!run.dimtih || !run.textInside) && (!run.dimtoh || run.textInside))
        return linearBetweenQuarters(data->rotation) ? data->rotation - KyMath::kPi : data->rotation;
    return data->textRotation;
}

// 23. Mirror back, and the box corners handed on: laid unturned at the
// final text position (for a relative landing, the offset from the
// landing's start turned back into the frame).
void linearMirrorBack(LinearLayout& run, DimLinearOutput& out)
{
    if (run.mirrored) {
        for (KcGePoint3d* point : {&out.ext1Start, &out.ext1End, &out.ext2Start, &out.ext2End, &out.piece1Start,
                                   &out.piece1End, &out.piece2Start, &out.piece2End, &out.outsideLineStart,
                                   &out.outsideLineEnd, &out.leaderStart, &out.leaderEnd, &out.landingStart})
            point->y = -point->y;
        if (!out.landingRelative)
            out.landingEnd.y = -out.landingEnd.y;
        for (KcGePoint3d& tip : out.tips)
            tip.y = -tip.y;
        run.lineHeight = -run.lineHeight;
        if (!out.landingRelative)
            run.textAcross = -run.textAcross;
    }
    KcGePoint3d at = run.textCentre();
    if (out.landingRelative)
        at = KcGePoint3d(out.landingStart.x + run.cosDirection * run.textAlong + run.sinDirection * run.textAcross,
                         out.landingStart.y - run.sinDirection * run.textAlong + run.cosDirection * run.textAcross, 0);
    KcGePoint3d p1, p2;
    int16_t code1 = 0, code2 = 0;
    const KcDbExtents handed(KcGePoint3d(0, 0, 0),
                             KcGePoint3d(run.textInside ? run.boxWidth : run.turnedWidth, run.boxHeight, 0));
    DimTextBoxLineCrossings(handed, run.textInside ? run.laidAngle : 0.0, at, out.piece1Start, out.piece2Start, p1, p2,
                            out.corners, code1, code2);
}

// 24. The vertical text position: text above the line (DIMTAD) or offset
// by DIMTVP is lifted by half its box, along the drawing's y axis for
// horizontal text, across the line otherwise.
void linearLiftText(LinearLayout& run, const DimLinearOutput& out, double textAngle)
{
    const DimData* data = run.data;
    const int tad = run.dimtad;
    const double offsetVar = run.verticalOffset, height = run.lineHeight;
    const bool outsideText = !run.textInside;
    bool lifted = (tad && (outsideText || !run.dimtih || data->rotation == 0.0)) ||
                  (offsetVar > 0.0 && (outsideText || !run.dimtih));
    if (tad && (data->rotation == 0.0 || linearNear(data->rotation, KyMath::kPi, 1e-9)))
        lifted = true;
    if (!lifted || !run.textFollowsLine || out.landingRelative ||
        (run.placedText && (run.dragMode == 4 || run.dragMode == 5)))
        return;
    const double lift = run.boxHeight / 2.0 + (run.gap < 0.0 ? std::fabs(run.gap) : 0.0);
    const bool horizontal = (run.dimtih && run.textInside) || (run.dimtoh && outsideText);
    double offset;
    if (horizontal) {
        offset = lift;
        if (offsetVar != 0.0 && tad == 0)
            offset = lift + offsetVar;
        else if (tad == 2 && height < 0.0)
            offset = -lift;
        if (offsetVar == 0.0 && tad == 0 && linearBetweenQuarters(run.direction))
            offset = -offset;
        // Along the drawing's y axis, expressed in the local frame.
        run.textAlong += offset * run.sinDirection;
        run.textAcross += offset * run.cosDirection;
    } else {
        double angle = textAngle;
        KyT::NormalizeAngPrecise(angle);
        if (linearBetweenQuarters(angle)) {
            offset = (tad == 0 && offsetVar != 0.0) ? -(lift + offsetVar) : (height > 0.0 && tad == 2 ? lift : -lift);
        } else {
            offset = (tad == 2 && height < 0.0) ? -lift : (tad == 0 && offsetVar != 0.0 ? lift + offsetVar : lift);
        }
        if (std::fabs(run.textAcross - (height + offset)) > 1e-11)
            run.textAcross += offset;
    }
}
} // namespace

bool MakeDimensions::IsTickArrow(int index, const DimVarEntry* vars)
{
    if (!vars || (index != kDimBlk && index != kDimBlk1 && index != kDimBlk2))
        return false;
    std::string name = vars[index].strValue.c_str();
    for (char& ch : name)
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return name == "_OBLIQUE" || name == "_ARCHTICK" || name == "_INTEGRAL" || name == "_NONE";
}

bool MakeDimensions::MakeLinearDim(DimData* data, KcDbDatabase* database, int mode)
{
    if (!data || !m_pDimVars)
        return false;
    LinearLayout run;
    DimLinearOutput out;
    linearStart(run, data, m_pDimVars);
    linearDirectionAndUserText(run);
    linearMeasure(run);
    linearOrient(run);
    linearBuildLines(run, out);
    linearComposeText(run, out, database);
    linearJustifyAlongLine(run, out);
    if (run.textFollowsLine)
        linearPlaceFollowingText(run, out);
    else
        linearPlaceFreeText(run, out);
    // Arrow tips at the ends of the extension lines on the dimension line.
    out.tips[0] = KcGePoint3d(run.ext2Along, run.lineHeight, 0);
    out.tips[1] = KcGePoint3d(run.ext1Along, run.lineHeight, 0);
    out.arrowsInside = run.arrowsInside;
    const double textAngle = linearFinalTextAngle(run);
    linearMirrorBack(run, out);
    linearLiftText(run, out, textAngle);

    // 25. Finish.
    data->textRotation = run.textRotationAtStart;
    if (run.aligned)
        data->rotation = run.initialDirection;
    out.textAngle = textAngle;
    out.textOffset = run.textCentre();
    out.cosDir = run.cosDirection;
    out.sinDir = run.sinDirection;
    return WriteLinearDim(data, mode, out, m_pDimVars, database) == 1;
}
