#pragma once

// The least text drawing the world geometry needs: GraphUnitOpt::ShxText and
// GraphUnitOpt::TrueTypeText draw nothing yet. Each call is kept here with
// the arguments it received, so that the path a text took can be seen.

#include <cstdint>
#include <string>
#include <vector>

#include "KcGeMatrix2d.h"
#include "KcGePoint2d.h"
#include "KyExport.h"

// One call of either text primitive. Fields the primitive has not are left
// at their defaults.
struct KyTextCall
{
    bool trueType = false;
    KcGePoint2d position;
    std::string text;
    int horizontalMode = 0;
    int verticalMode = 0;
    int64_t fontId = 0;
    int64_t bigFontId = 0;
    std::string typeface;
    bool bold = false;
    int charset = 0;
    int pitchAndFamily = 0;
    double height = 0.0;
    double rotation = 0.0;
    double widthFactor = 0.0;
    double obliquingAngle = 0.0;
    bool upsideDown = false;
    bool backward = false;
    bool vertical = false;
    bool hasMatrix = false;
    KcGeMatrix2d matrix;
    double value = 0.0;
    bool flag = false;
    double scaledHeight = 0.0;
    int codePage = 0;
};

// The calls since the last Clear, in order; the last 1,000 at most.
// thread: the drawing thread.
namespace KyTextCalls
{
KYCAD_API const std::vector<KyTextCall>& All();
KYCAD_API void Clear();
} // namespace KyTextCalls
