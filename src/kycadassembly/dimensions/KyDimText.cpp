/*
 * Builds the MText contents of a dimension's measured text. MakeDimText formats the number with
 * FormatDimDistance or FormatDimAngle, then passes it through StackDimFractions and
 * AppendDimTolerance. StackDimFractions adds the centring code, the kind prefix and fraction
 * stacking; AppendDimTolerance adds a tolerance or replaces the text by limits. The DIMPOST and
 * DIMAPOST parts and the user text are wrapped around the result. All of these read the same table
 * `vars` by kDim index, and stacked parts take their height from data.toleranceTextHeight.
 */
#include "KyDimText.h"

#include <cmath>

#include "KyDimNumberFormat.h"
#include "KyMathConstants.h"
#include "KyStringUtils.h"
#include "platform/KyUserNumberFormat.h"

namespace
{
// Strings from drawings at this length or longer are not taken.
constexpr size_t kDimTextLongestString = 2049;
constexpr double kDimTextGradsPerDegree = 1.1111111111111112;

// A prefix and a suffix split from DIMPOST at `open` and `close` ('<' and '>',
// or '[' and ']' for DIMAPOST). Without both marks the whole text is the
// suffix. The suffix is the first run of characters other than `close` after
// the first `open` (after the first `close` when the text begins with `open`).
void dimTextSplitAround(const std::string& text, char open, char close, std::string& prefix, std::string& suffix)
{
    prefix.clear();
    suffix.clear();
    const size_t openAt = text.find(open);
    const size_t closeAt = text.find(close);
    if (openAt == std::string::npos || closeAt == std::string::npos) {
        suffix = text;
        return;
    }
    prefix = text.substr(0, openAt);
    // With "A<>mm" the prefix is "A", and the suffix starts after the '<' and the '>' that follows
    // it, giving "mm". With "<>mm" the text begins with the open mark, so the search starts after
    // the first '>', again giving "mm".
    size_t from = (openAt == 0 ? closeAt : openAt) + 1;
    while (from < text.size() && text[from] == close)
        ++from;
    if (from < text.size())
        suffix = text.substr(from, text.find(close, from) - from);
}

// The value rounded to the nearest multiple of `step`; a tie goes down.
double dimTextRound(double value, double step)
{
    // A step within 1e-11 of zero leaves the value unrounded.
    if (std::fabs(step) <= 1e-11)
        return value;
    const double q = std::fabs(value / step);
    const double lo = std::floor(q) * step;
    const double hi = std::floor(q + 1.0) * step;
    // For 7.3 with step 0.5: q is 14.6, lo is 7.0 and hi is 7.5, and 7.5 is nearer. 7.25 lies
    // equally far from both and gives 7.0.
    return std::fabs(value - lo) > std::fabs(value - hi) ? hi : lo;
}

// When DIMTFAC is 1, stacked parts use the relative 1.000000x or no height code; otherwise they
// use the absolute tolerance text height.
bool dimTextUnitFactorIsOne(const DimVarEntry* vars)
{
    return std::fabs(vars[kDimTfac].realValue - 1.0) <= 1e-11;
}

std::string dimTextHeight(const DimData& data)
{
    return KyStringUtils::Format("%f", data.toleranceTextHeight);
}

// A tolerance part keeps its slash, but as the MText code "\/", so it does not stack: "1/8"
// becomes "1\/8". Only the text up to the next space after the slash is kept, so "3/4 x" becomes
// "3\/4". Unit -7 adds an inch mark whether or not there is a fraction.
void dimTextStackTolerancePart(int unit, std::string& text)
{
    const size_t slash = text.find('/');
    if (slash == std::string::npos) {
        if (unit == -7)
            text += "\"";
        return;
    }
    const size_t end = text.find(' ', slash + 1);
    const std::string before = text.substr(0, slash);
    const std::string after = text.substr(slash + 1, end == std::string::npos ? std::string::npos : end - slash - 1);
    text = before + "\\/" + after + (unit == -7 ? "\"" : "");
}

void dimTextRemoveInchMark(std::string& text)
{
    if (!text.empty() && text.back() == '"')
        text.pop_back();
}
} // namespace

void CopyDimString(std::string& out, const KyStringA& source)
{
    if (source.size() >= kDimTextLongestString)
        out.clear();
    else
        out = source;
}

void StackDimFractions(int unit, std::string* text, const char* prefix, bool noCentring, const DimData& data,
                       const DimVarEntry* vars)
{
    if (!text)
        return;
    const std::string centring = noCentring ? "" : "\\A1;";
    std::string kind;
    // The kind prefix goes in only when the text starts with a digit, and "D" is written as the
    // diameter code "%%c".
    if (prefix && *prefix && !text->empty() && (*text)[0] >= '0' && (*text)[0] <= '9')
        kind = std::string(prefix) == "D" ? "%%c" : prefix;

    switch (unit) {
    case 1:
    case 2:
    case 3:
    case 6:
    case 7:
        *text = centring + kind + *text;
        return;
    case 8: {
        *text = centring + kind + *text;
        KyPlatform::UserNumberFormat format;
        if (KyPlatform::ReadUserNumberFormat(format) && format.decimalSeparator != ".") {
            // When the user's decimal separator is not ".", every '.' after the first character is
            // replaced by it. By this point the text already begins with the centring code or the
            // prefix, if either was added.
            std::string out(text->substr(0, 1));
            for (size_t i = 1; i < text->size(); ++i)
                out += (*text)[i] == '.' ? format.decimalSeparator : std::string(1, (*text)[i]);
            *text = out;
        }
        return;
    }
    case 4:
    case 5: {
        // Without a slash there is nothing to stack, and a text holding '^' gets neither centring
        // nor prefix.
        if (text->find('/') == std::string::npos) {
            if (text->find('^') == std::string::npos)
                *text = centring + kind + *text;
            return;
        }
        std::string lead, rest;
        size_t cut = std::string::npos, skip = 0;
        // The cut separates the whole part from the fraction: at a space (which is skipped), after
        // "0'-0", after the first "-0", or after the first '-'. For 1'-2 1/2" the cut falls at the
        // space, giving lead 1'-2, numerator 1 and denominator 2.
        if ((cut = text->find(' ')) != std::string::npos) {
            skip = 1;
        } else if (text->compare(0, 4, "0'-0") == 0) {
            cut = 4;
        } else if ((cut = text->find("-0")) != std::string::npos) {
            cut += 2;
        } else if ((cut = text->find('-')) != std::string::npos) {
            cut += 1;
        }
        if (cut == std::string::npos) {
            lead = *text;
            dimTextRemoveInchMark(lead);
            *text = centring + kind + "{\\H1.000000x;\\S" + lead + ";}\"";
        } else {
            lead = text->substr(0, cut);
            rest = text->substr(cut + skip);
            const size_t slash = rest.find('/');
            const std::string numerator = rest.substr(0, slash);
            std::string denominator = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
            denominator = denominator.substr(0, denominator.find('"'));
            // When DIMTFAC is not 1, the fraction takes the absolute tolerance text height in
            // place of the relative factor. The closing inch mark is always written here, and unit
            // 5 drops it again below.
            const std::string height = dimTextUnitFactorIsOne(vars) ? "1.000000x" : dimTextHeight(data);
            *text = centring + kind + lead + "{\\H" + height + ";\\S" + numerator + "/" + denominator + ";}\"";
        }
        if (unit == 5)
            dimTextRemoveInchMark(*text);
        return;
    }
    case -4:
    case -5:
    case -6:
    case -7:
        dimTextStackTolerancePart(unit, *text);
        return;
    // Unit 0 and any unit not listed leave the text untouched, without centring.
    default:
        return;
    }
}

void AppendDimTolerance(int kind, double value, std::string& text, const DimData& data, const DimVarEntry* vars,
                        KcDbDatabase* database)
{
    // Limits apply only when DIMLIM is exactly 1, and tolerances only when DIMTOL is 1.
    const bool limits = vars[kDimLim].intValue == 1;
    if (vars[kDimTol].intValue != 1 && !limits)
        return;
    const int separator = vars[kDimDsep].intValue;
    double upper = vars[kDimTp].realValue;
    double lower = vars[kDimTm].realValue;
    int unit = 0, precision = 0, zin = 0;
    if (kind == kDimTolerancePrimary) {
        unit = vars[kDimUnit].intValue, precision = vars[kDimTdec].intValue, zin = vars[kDimTzin].intValue;
        // With limits, DIMTP and DIMTM become the upper and lower limits: value 10 with DIMTP 0.2
        // and DIMTM 0.1 gives 10.2 and 9.9.
        if (limits)
            upper = value + upper, lower = value - lower;
    } else if (kind == kDimToleranceAlternate) {
        const double factor = vars[kDimAltf].realValue;
        unit = vars[kDimAltu].intValue, precision = vars[kDimAlttd].intValue, zin = vars[kDimAlttz].intValue;
        // The alternate tolerances are also scaled by DIMALTF, and the limits are taken around the
        // scaled value.
        upper *= factor, lower *= factor;
        if (limits)
            upper = factor * value + upper, lower = factor * value - lower;
    } else if (kind == kDimToleranceAngle) {
        unit = vars[kDimAunit].intValue, zin = vars[kDimAzin].intValue;
        precision = vars[kDimAdec].intValue == -1 ? vars[kDimDec].intValue : vars[kDimAdec].intValue;
        // DIMTP and DIMTM are given in the unit shown.
        if (unit != 3) {
            upper *= KyMath::kPi / 180.0, lower *= KyMath::kPi / 180.0;
            // For grads, the degree factor is further divided by grads per degree: 100 x pi/180 /
            // 1.1111 gives pi/2.
            if (unit == 2)
                upper /= kDimTextGradsPerDegree, lower /= kDimTextGradsPerDegree;
        }
        if (limits)
            upper = value + upper, lower = value - lower;
    } else {
        return;
    }

    const auto format = [&](double number, std::string& out) {
        if (kind == kDimToleranceAngle) {
            const bool negativeRadians = unit == 3 && number < 0.0;
            FormatDimAngle(negativeRadians ? -number : number, unit, precision, &out, zin, separator, database);
            if (negativeRadians)
                out = "-" + out;
        } else {
            FormatDimDistance(number, unit, precision, &out, zin, separator);
        }
        // Passing minus the unit sends units 4 to 7 through the tolerance-part branch of
        // StackDimFractions, so their fractions get a slash that does not stack.
        StackDimFractions(-unit, &out, nullptr, true, data, vars);
    };
    std::string upperText, lowerText;
    format(upper, upperText);
    if (lower != upper || limits)
        format(lower, lowerText);

    const bool plain = dimTextUnitFactorIsOne(vars);
    const std::string height = dimTextHeight(data);
    std::string tolerance;
    if (lower == upper && !limits) {
        // A symmetric tolerance becomes "%%p" followed by the upper text, and only that text is
        // formatted. Unit 7 gets an inch mark unless the text already ends in one.
        const std::string inch = unit == 7 && (upperText.empty() || upperText.back() != '"') ? "\"" : "";
        tolerance = plain ? "%%p" + upperText + inch : "{\\H" + height + ";%%p" + upperText + inch + "}";
    } else if (limits) {
        const std::string stacked = "\\S" + upperText + "^" + lowerText + ";";
        tolerance = plain ? stacked : "{\\H" + height + ";" + stacked + "}";
    } else {
        // The signs come from the values, and the formatted text's own leading sign is dropped.
        // DIMTM -0.05 gives a lower part of "+" and 0.05, since the lower deviation is subtracted.
        const char upperSign = upper < 0.0 ? '-' : '+';
        const char lowerSign = lower < 0.0 ? '+' : '-';
        for (std::string* part : {&upperText, &lowerText})
            if (!part->empty() && ((*part)[0] == '+' || (*part)[0] == '-'))
                part->erase(0, 1);
        const std::string stacked = "\\S" + std::string(1, upperSign) + upperText + "^" + std::string(1, lowerSign) +
                                    lowerText + ";";
        tolerance = plain ? stacked : "{\\H" + height + ";" + stacked + "}";
    }
    // Limits replace the text, so the main value and the prefix are gone.
    if (limits)
        text = tolerance;
    else
        text += tolerance;
}

void MakeDimText(const DimData& data, std::string& out, double value, const char* prefix, int16_t linear,
                 const DimVarEntry* vars, KcDbDatabase* database)
{
    out.clear();
    const char* kindPrefix = prefix ? prefix : "";
    std::string post, postPrefix, postSuffix;
    CopyDimString(post, vars[kDimPost].strValue);
    if (!post.empty())
        dimTextSplitAround(post, '<', '>', postPrefix, postSuffix);
    std::string altPost, altPrefix, altSuffix;
    CopyDimString(altPost, vars[kDimApost].strValue);
    if (!altPost.empty())
        dimTextSplitAround(altPost, '[', ']', altPrefix, altSuffix);
    std::string userText;
    CopyDimString(userText, data.text);
    const size_t userMark = userText.find("<>");
    // A user text without "<>" is the whole result; neither DIMPOST nor the measurement is used.
    if (!userText.empty() && userMark == std::string::npos) {
        out = userText;
        return;
    }

    std::string text;
    if (linear != 0) {
        // DIMLFAC is applied as its absolute value, and DIMRND rounds the scaled value.
        const double v = value * std::fabs(vars[kDimLfac].realValue);
        const double rounded = dimTextRound(v, vars[kDimRnd].realValue);
        const int separator = vars[kDimDsep].intValue;
        const int unit = vars[kDimUnit].intValue;
        FormatDimDistance(rounded, unit, vars[kDimDec].intValue, &text, vars[kDimZin].intValue, separator);
        if (!postPrefix.empty()) {
            // A DIMPOST prefix takes the place of the kind prefix.
            StackDimFractions(unit, &text, nullptr, true, data, vars);
            AppendDimTolerance(kDimTolerancePrimary, rounded, text, data, vars, database);
            text = "\\A1;" + postPrefix + text;
        } else if (vars[kDimLim].intValue != 0) {
            StackDimFractions(unit, &text, kindPrefix, true, data, vars);
            AppendDimTolerance(kDimTolerancePrimary, rounded, text, data, vars, database);
            const char lead = kindPrefix[0];
            text = (lead == 'D' ? "\\A1;%%c" : lead == 'R' ? "\\A1;R" : "\\A1;") + text;
        } else {
            StackDimFractions(unit, &text, kindPrefix, false, data, vars);
            AppendDimTolerance(kDimTolerancePrimary, rounded, text, data, vars, database);
        }
        text += postSuffix;

        if (vars[kDimAlt].intValue != 0) {
            // The alternate value is scaled from the unrounded primary value and rounded by
            // DIMALTRND. Its tolerance, however, is taken around the rounded primary value.
            const double alternate = dimTextRound(v * vars[kDimAltf].realValue, vars[kDimAltrnd].realValue);
            const int altUnit = vars[kDimAltu].intValue;
            std::string altText;
            FormatDimDistance(alternate, altUnit, vars[kDimAltd].intValue, &altText, vars[kDimAltz].intValue,
                              separator);
            StackDimFractions(altUnit, &altText, kindPrefix, true, data, vars);
            AppendDimTolerance(kDimToleranceAlternate, rounded, altText, data, vars, database);

            const bool tolerance = vars[kDimTol].intValue != 0;
            const bool limits = vars[kDimLim].intValue != 0;
            double bracketHeight = data.toleranceTextHeight;
            if ((tolerance && vars[kDimTp].realValue != vars[kDimTm].realValue) || limits)
                bracketHeight *= 2.4;
            const double mainHeight =
                std::fabs(data.textHeightOverride) > 1e-11 ? data.textHeightOverride : vars[kDimTxt].realValue;
            const bool tall = (tolerance || limits) && bracketHeight > mainHeight;
            const std::string height = KyStringUtils::Format("%f", bracketHeight);
            text += tall ? " {\\o\\l\\H" + height + ";[}" : std::string(" [");
            text += altPrefix + altText + altSuffix;
            text += tall ? "{\\o\\l\\H" + height + ";]}" : std::string("]");
        }
    } else {
        const int precision = vars[kDimAdec].intValue == -1 ? vars[kDimDec].intValue : vars[kDimAdec].intValue;
        const int angularUnit = vars[kDimAunit].intValue;
        FormatDimAngle(value, angularUnit, precision, &text, vars[kDimAzin].intValue, vars[kDimDsep].intValue,
                       database);
        if (angularUnit == 0)
            text += "%%d";
        StackDimFractions(vars[kDimUnit].intValue, &text, kindPrefix, true, data, vars);
        AppendDimTolerance(kDimToleranceAngle, value, text, data, vars, database);
        if (!post.empty()) {
            const size_t open = post.find('<');
            const size_t close = post.find('>');
            if (open != std::string::npos && close != std::string::npos) {
                // For an angle, the DIMPOST text from '<' to '>' is replaced by the formatted
                // angle: "at <> deg" puts the angle between "at " and " deg". Without '<', the
                // whole DIMPOST is appended.
                text = post.substr(0, open) + text + post.substr(close + 1);
            } else if (open != std::string::npos) {
                // An unclosed "<" ends the text here, uncentred and without the user text.
                out = text;
                return;
            } else {
                text += post;
            }
        }
        text = "\\A1;" + text;
    }

    // The result is put in place of the first "<>" of the user text: "<> TYP" becomes the text
    // followed by " TYP".
    if (userMark != std::string::npos)
        out = userText.substr(0, userMark) + text + userText.substr(userMark + 2);
    else
        out = text;
}
