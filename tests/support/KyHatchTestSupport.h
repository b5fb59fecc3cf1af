#pragma once

#include <charconv>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "GraphUnitOpt.h"
#include "KcArray.h"
#include "KcDbHatch.h"
#include "KcDbHatchImp.h"
#include "KcGeCircArc2d.h"
#include "KcGeEllipArc2d.h"
#include "KcGeLineSeg2d.h"
#include "KcGeNurbCurve2d.h"
#include "complexentities/CHpCreate.h"

// ---- hatches built in code ----

inline KcArray<KcGePoint2d> hatchSquare(double low, double high)
{
    KcArray<KcGePoint2d> points;
    points.append(KcGePoint2d(low, low));
    points.append(KcGePoint2d(high, low));
    points.append(KcGePoint2d(high, high));
    points.append(KcGePoint2d(low, high));
    return points;
}

inline KcArray<double> hatchValues(std::initializer_list<double> values)
{
    KcArray<double> out;
    for (double value : values)
        out.append(value);
    return out;
}

// The gradient colours red, then blue.
inline KcArray<KcCmColor> redAndBlue()
{
    KcArray<KcCmColor> colors;
    KcCmColor red, blue;
    red.setRGB(255, 0, 0);
    blue.setRGB(0, 0, 255);
    colors.append(red);
    colors.append(blue);
    return colors;
}

// A NURBS edge from (0, 10) to (0, 0), bulging to the left, built from fit points.
inline KcGeNurbCurve2d* newFittedHatchSpline()
{
    auto* spline = new KcGeNurbCurve2d();
    KcArray<KcGePoint2d> fit;
    fit.append(KcGePoint2d(0, 10));
    fit.append(KcGePoint2d(-3, 5));
    fit.append(KcGePoint2d(0, 0));
    spline->setFitData(fit, KcGeVector2d(0, 0), KcGeVector2d(0, 0), KcGeTol(1e-7), false, true);
    return spline;
}

// A closed loop of all four edge types around the square 0..10: a line, a
// half circle, a half ellipse and a fitted spline (new curves, and their types).
inline void allHatchEdgeKinds(KcArray<KcGeCurve2d*>& edges, KcArray<int32_t>& types)
{
    edges.append(new KcGeLineSeg2d(KcGePoint2d(0, 0), KcGePoint2d(10, 0)));
    types.append(KcDbHatch::kLine);
    edges.append(new KcGeCircArc2d(KcGePoint2d(10, 5), 5, -1.5707963, 1.5707963, KcGeVector2d(1, 0), false));
    types.append(KcDbHatch::kCirArc);
    edges.append(new KcGeEllipArc2d(KcGePoint2d(5, 10), KcGeVector2d(1, 0), KcGeVector2d(0, 1), 5, 2, 0, 3.1415926));
    types.append(KcDbHatch::kEllArc);
    edges.append(newFittedHatchSpline());
    types.append(KcDbHatch::kSpline);
}

// A hatch with every kind of data its record carries: a polyline loop with
// bulges, an edge loop of all four edge types, dashed pattern lines, gradient
// colours and values and the descriptive values.
inline KcDbHatch* newHatchWithEveryKindOfData()
{
    auto* hatch = new KcDbHatch();
    hatch->setPattern(KcDbHatch::kCustomDefined, "ANSI37");
    hatch->setPatternAngle(0.5);
    hatch->setPatternScale(2.0);
    hatch->setPatternSpace(0.75);
    hatch->setPatternDouble(true);
    hatch->setHatchStyle(KcDbHatch::kOuter);
    hatch->setGradient(KcDbHatch::kUserDefinedGradient, "CYLINDER");
    hatch->setGradientAngle(0.25);
    hatch->setGradientShift(0.125);
    hatch->setShadeTintValue(0.5);
    hatch->setGradientOneColorMode(true);
    hatch->setGradientColors(redAndBlue(), hatchValues({0.0, 1.0}));
    hatch->setPixelSize(3.0);
    hatch->setElevation(1.5);
    hatch->setMaterialFile("stone.mat");
    hatch->appendLoop(KcDbHatch::kLoopExternal, hatchSquare(-20, 20), hatchValues({0.0, 0.5, 0.0, -0.25}));
    KcArray<KcGeCurve2d*> edges;
    KcArray<int32_t> types;
    allHatchEdgeKinds(edges, types);
    hatch->appendLoop(KcDbHatch::kLoopOutermost, edges, types);
    hatch->addPatternDefinition(0.7853981633974483, 0, 0, -2.2450640303, 2.2450640303, KcArray<double>());
    hatch->addPatternDefinition(0.0, 1, 2, 0, 3.175, hatchValues({3.175, -1.5875, 0, -1.5875}));
    return hatch;
}

// Pattern files as other CAD programs write them, read for tests and
// benchmarks only: "*NAME,description", then one line per family "angle,
// x, y, dx, dy[, dash...]" with the angle in degrees and the offset (dx, dy)
// measured along and across the line; ";" starts a comment.
struct KyHatchPatternFileLine
{
    double angle = 0.0;
    double x = 0.0;
    double y = 0.0;
    double dx = 0.0;
    double dy = 0.0;
    std::vector<double> dashes;
};

struct KyHatchPatternFile
{
    std::string name;
    std::vector<KyHatchPatternFileLine> lines;
};

inline std::vector<double> hatchPatternNumbers(const std::string& text)
{
    std::vector<double> numbers;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find(',', at);
        if (end == std::string::npos)
            end = text.size();
        std::string field = text.substr(at, end - at);
        const size_t first = field.find_first_not_of(" \t");
        const size_t last = field.find_last_not_of(" \t\r");
        if (first != std::string::npos) {
            field = field.substr(first, last - first + 1);
            if (field[0] == '+')
                field.erase(0, 1);
            double value = 0.0;
            std::from_chars(field.data(), field.data() + field.size(), value);
            numbers.push_back(value);
        }
        at = end + 1;
    }
    return numbers;
}

// The lines of a pattern file without their comments; blank ones left out.
inline std::vector<std::string> hatchPatternFileLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const size_t comment = line.find(';');
        if (comment != std::string::npos)
            line.erase(comment);
        if (line.find_first_not_of(" \t\r") != std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

// A family line "angle, x, y, dx, dy[, dash...]"; false, `family` untouched,
// for fewer than five numbers.
inline bool hatchPatternFamily(const std::string& text, KyHatchPatternFileLine& family)
{
    const std::vector<double> numbers = hatchPatternNumbers(text);
    if (numbers.size() < 5)
        return false;
    family.angle = numbers[0];
    family.x = numbers[1];
    family.y = numbers[2];
    family.dx = numbers[3];
    family.dy = numbers[4];
    family.dashes.assign(numbers.begin() + 5, numbers.end());
    return true;
}

inline KyHatchPatternFile readHatchPatternFile(const std::string& path)
{
    KyHatchPatternFile pattern;
    for (const std::string& line : hatchPatternFileLines(path)) {
        KyHatchPatternFileLine family;
        if (line[0] == '*')
            pattern.name = line.substr(1, line.find(',') - 1);
        else if (hatchPatternFamily(line, family))
            pattern.lines.push_back(family);
    }
    return pattern;
}

// The family as a pattern line of the hatch: the offset turned into drawing axes.
inline void addPatternFileLine(KcDbHatch& hatch, const KyHatchPatternFileLine& line)
{
    const double angle = line.angle * 3.14159265358979323846 / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    KcArray<double> dashes;
    for (double dash : line.dashes)
        dashes.append(dash);
    hatch.addPatternDefinition(angle, line.x, line.y, line.dx * c - line.dy * s, line.dx * s + line.dy * c, dashes);
}

// The hatch's pattern over the square 0..width with a square island a fifth
// as wide at its centre, as the display collects the loops; with
// `doubleFlag`, each family also turned by 90 degrees.
inline bool generateOverSquareWithIsland(KcDbHatch& hatch, double width, KcArray<Ky::stuLineSeg>& out,
                                         bool doubleFlag = false)
{
    if (hatch.numLoops() == 0) {
        hatch.appendLoop(KcDbHatch::kLoopExternal, hatchSquare(0, width), KcArray<double>());
        hatch.appendLoop(KcDbHatch::kLoopOutermost, hatchSquare(0.4 * width, 0.6 * width), KcArray<double>());
    }
    const KcDbHatchImp* imp = hatch.getKcDbHatchImp();
    GraphUnitOpt builder(nullptr);
    KcDbHatchImp::stuCollectedLoops collected;
    imp->collectLoops(&builder, nullptr, false, true, collected);
    return CHpCreate::Generate(collected.loops, collected.edgeLists, collected.textBoxLists, collected.minX,
                               collected.minY, collected.maxX, collected.maxY, imp->m_patternLines, out, nullptr,
                               doubleFlag, 0.0);
}
