#pragma once

#include <string>

#include "KcadErrorStatus.h"

class KcDbDatabase;

// The sample drawing of the example host, built in code through the public
// API: a frame, lines, arcs, circles, an ellipse, a lightweight polyline with
// bulges and widths, dashed lines on a layer with its own linetype,
// single-line texts (Latin and CJK) in the SHX font kst32b.shx, or in the
// engine's default TrueType font when that SHX font is not in the font folder,
// and a block with an attribute inserted three times at different scales and
// rotations.
// The numbers below are the places a reader of the picture can check.
namespace KyHostSample
{
// The frame: the drawing's extents, (0, 0) to (400, 250).
constexpr double kWidth = 400.0;
constexpr double kHeight = 250.0;
// The red line, from (kRedStartX, kRedY) to (kRedEndX, kRedY).
constexpr double kRedY = 30.0;
constexpr double kRedStartX = 20.0;
constexpr double kRedEndX = 380.0;
// The two single-line texts (left baseline, height kTextHeight), both green
// (colour 3); nothing else of the drawing is green.
constexpr double kTextHeight = 12.0;
constexpr double kLatinX = 20.0;
constexpr double kCjkX = 250.0;
constexpr double kTextY = 42.0;
constexpr const char* kLatinText = "kycadlib 0.1";
// "図面テキスト" ("drawing text"), written with the drawing's code-independent escapes.
constexpr const char* kCjkText = "\\U+56F3\\U+9762\\U+30C6\\U+30AD\\U+30B9\\U+30C8";
// The names the sample gives its table records.
constexpr const char* kFontFile = "kst32b.shx";
constexpr const char* kTextStyle = "KST32B";
constexpr const char* kDashedLayer = "DASHED-LINES";
constexpr const char* kDashedLinetype = "SAMPLE-DASH";
constexpr const char* kBlock = "MARKER";

// Adds the sample to the model space of `database`; the first failing step's
// status, with `failedStep` naming it.
Kcad::ErrorStatus build(KcDbDatabase* database, std::string& failedStep);
} // namespace KyHostSample
