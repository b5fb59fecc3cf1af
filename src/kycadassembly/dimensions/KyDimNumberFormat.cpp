// The number text of a dimension (see KyDimNumberFormat.h for the units,
// zero-suppression bits and defaults): FormatDimDistance for lengths in the
// scientific, decimal, engineering, architectural, fractional and locale
// forms, FormatDimAngle for angles in decimal degrees, degrees-minutes-
// seconds, grads, radians and surveyor's bearings, and the degree sign in the
// drawing's code page (ReplaceDegreeMarks).
//
// Numbers are written in the C locale whatever the process locale; only unit
// 8 goes through the user's number format (KyPlatform). The routines return
// 5100 (KyRb::kNorm) when done and -5001 (KyRb::kError) on a bad argument,
// which their callers test. Feet, inch and fraction forms are worked on the
// magnitude, with a leading minus for a negative value, and refuse a whole
// part beyond 64 bits. Missing system variables of the working drawing take
// each routine's default rather than failing.
#include "KyDimNumberFormat.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "CCharCodePage.h"
#include "CKySysVar.h"
#include "KcDbDatabase.h"
#include "KyDimGeometry.h"
#include "KyIconv.h"
#include "KyMathConstants.h"
#include "KyNumeric.h"
#include "KyStringA.h"
#include "KyStringUtils.h"
#include "platform/KyCLocale.h"
#include "platform/KyUserNumberFormat.h"
#include "resbuf.h"

namespace
{
constexpr int kDimNumberDone = 5100;
constexpr int kDimNumberFailed = -5001;
// Grads per degree, 400 / 360.
constexpr double kDimNumberGradsPerDegree = 1.1111111111111112;
// Whole parts from here on do not fit in a 64-bit integer.
constexpr double kDimNumberWholeLimit = 9223372036854775808.0;
// The longest text the locale's number formatting may give.
constexpr size_t kDimNumberLocaleCapacity = 2032;
// For the drawing code page at this index the degree sign stays the single byte 0xB0.
constexpr int kDimNumberUtf8Index = 45;

// An integer system variable of the working drawing; false when unreadable.
bool dimNumberReadVariable(const char* name, int& value)
{
    resbuf node{};
    if (Ky::kcedGetVar(name, &node) != KyRb::kNorm)
        return false;
    // Only short and long results count; any other type reports the variable as unreadable and
    // leaves `value` unchanged.
    if (node.type == KyRb::kShort) {
        value = node.value.shortValue;
        return true;
    }
    if (node.type == KyRb::kLong) {
        value = int(node.value.longValue);
        return true;
    }
    return false;
}

int dimNumberVariableOr(const char* name, int fallback)
{
    int value = fallback;
    return dimNumberReadVariable(name, value) ? value : fallback;
}

bool dimNumberIn(int value, std::initializer_list<int> set)
{
    return std::find(set.begin(), set.end(), value) != set.end();
}

double dimNumberFraction(double value)
{
    return value - std::trunc(value);
}

// Halves numerator and denominator while the numerator is even.
void dimNumberReduce(double& numerator, double& denominator)
{
    // The fmod tolerance absorbs rounding in the doubles: 6/16 becomes 3/8 and 4/8 becomes 1/2; a
    // zero numerator leaves the denominator as it is.
    while (numerator != 0.0 && std::fabs(std::fmod(numerator, 2.0)) <= 1e-11) {
        numerator /= 2.0;
        denominator /= 2.0;
    }
}

// 2 to the power of the precision, the fraction forms' denominator; a negative
// precision counts as 0.
double dimNumberDenominator(int precision)
{
    // Precision 3 gives 8, so the fraction is in eighths; the clamp keeps the exponent within 0 to
    // 30.
    return std::ldexp(1.0, std::clamp(precision, 0, 30));
}

std::string dimNumberScientific(double value, int precision)
{
    // Digits are capped at 15; a negative precision is, by printf's rule, treated as omitted,
    // giving six digits.
    return KyStringUtils::Format("%0.*E", std::min(precision, 15), value);
}

// Feet and decimal inches of a value that is not negative.
std::string dimNumberEngineering(double value, int precision, int zin, int unitMode)
{
    const int digits = std::min(precision, 15);
    const double feet = std::trunc(value / 12.0);
    const double inches = 12.0 * dimNumberFraction(value / 12.0);
    // The inches are printed and parsed back so the zero tests below see the rounded value: 24.001
    // at precision 2 gives 2 feet and shown 0, and then 2' alone unless zin is 1 or 3.
    const double shown = KyPlatform::ParseDoubleInCLocale(KyStringUtils::Format("%0.*f", digits, inches).c_str());
    std::string text;
    bool feetWritten = false;
    if (std::fabs(feet) <= 1e-11) {
        // With no whole feet, a 0 foot part is written only for these zin values and only when
        // inches remain.
        if (shown > 0.0 && dimNumberIn(zin, {1, 2, 5, 6, 9, 10, 13, 14}))
            text += unitMode == 0 ? "0'-" : "0'";
    } else if (shown > 0.0 || zin == 1 || zin == 3) {
        text += KyStringUtils::Format(unitMode == 0 ? "%0.0f'-" : "%0.0f'", feet);
        feetWritten = true;
    } else {
        return text + KyStringUtils::Format("%0.0f'", feet);
    }
    std::string inchText;
    if (zin >= 8 && zin <= 15) {
        // Zin 8 to 15 drops trailing zeros through %g; for values of a foot or more an inch part
        // below 1 also loses its leading 0.
        inchText = KyStringUtils::Format("%0.*g\"", digits, shown);
        const size_t point = inchText.find('.');
        if (value >= 12.0 && shown < 1.0 && point != std::string::npos)
            inchText.erase(0, point);
    } else {
        inchText = KyStringUtils::Format("%0.*f\"", digits, shown);
    }
    if (shown > 0.0 || feetWritten)
        text += inchText;
    else
        text = inchText;
    // Zin 4, 7 or 12 with no feet and under one whole inch drops the leading 0 before the point.
    if (std::fabs(feet) <= 1e-11 && dimNumberIn(zin, {4, 7, 12}) && std::trunc(shown) == 0.0) {
        const size_t point = text.find('.');
        if (point != std::string::npos)
            text.erase(0, point);
    }
    return text;
}

// Feet, inches and a fraction of an inch of a value that is not negative.
std::string dimNumberArchitectural(double value, int precision, int zin)
{
    double denominator = dimNumberDenominator(precision);
    // Half the smallest fraction step, in feet, slightly enlarged so a value exactly at the half
    // rounds up: precision 4 gives 1/16 inch steps and a half of about 0.0026 feet.
    const double half = 0.500000000005 / (12.0 * denominator);
    double feet = std::trunc(value / 12.0);
    double fraction = dimNumberFraction(value / 12.0);
    // Within half a step of the next foot the value carries into it.
    if (half >= 1.0 - fraction) {
        feet += 1.0;
        fraction = 0.0;
    }
    double inches = std::trunc(12.0 * fraction);
    double inchFraction = dimNumberFraction(12.0 * fraction);
    if (12.0 * half >= 1.0 - inchFraction) {
        inches += 1.0;
        // Rounding up to 12 inches carries into the feet instead.
        if (inches >= 11.99999999988) {
            inches = 0.0;
            feet += 1.0;
        }
        inchFraction = 0.0;
    }
    double numerator = std::trunc(inchFraction * denominator);
    if (dimNumberFraction(inchFraction * denominator) >= 0.499999999995)
        numerator += 1.0;
    dimNumberReduce(numerator, denominator);
    // Worked case: 30.5 at precision 3 gives 2 feet, 6 inches and 4/8, reduced to 1/2, so the
    // result is 2'-6 1/2".
    const int den = int(denominator);

    std::string text = KyStringUtils::Format("%0.0f'", feet);
    // Zero feet are left out for these zin values; the inch text then stands alone.
    if (feet <= 0.0 && dimNumberIn(zin, {0, 3, 4, 7, 8, 11, 12, 15}))
        text.clear();

    std::string inchText;
    // Inches show whenever there are whole inches or zin is 16 or more; otherwise an even zin
    // suppresses a zero inch part and an odd zin keeps it.
    if (inches > 0.0 || zin >= 16) {
        inchText = numerator <= 0.0 ? KyStringUtils::Format("%0.0f\"", inches)
                                    : KyStringUtils::Format("%0.0f %0.0f/%d\"", inches, numerator, den);
    } else if (zin % 2 == 0) {
        if (numerator != 0.0) {
            const bool bare = dimNumberIn(zin, {0, 4, 8, 12}) && feet <= 0.0;
            inchText = KyStringUtils::Format(bare ? "%0.0f/%d\"" : "0%0.0f/%d\"", numerator, den);
        }
    } else if (numerator == 0.0) {
        inchText = "0\"";
    } else {
        const bool bare = feet <= 0.0 && dimNumberIn(zin, {3, 7, 11, 15});
        inchText = KyStringUtils::Format(bare ? "%0.0f/%d\"" : "0%0.0f/%d\"", numerator, den);
    }

    if (!text.empty()) {
        if (!inchText.empty())
            text += "-" + inchText;
        return text;
    }
    // Without feet, a value below one fraction step prints as zero inches.
    if (std::fabs(value) <= 1e-11 || value < 1.0 / denominator)
        return "0\"";
    return inchText;
}

// Whole units and a fraction of a value that is not negative.
std::string dimNumberFractional(double value, int precision, int unitMode)
{
    double denominator = dimNumberDenominator(precision);
    const int64_t whole = int64_t(std::trunc(value));
    const double fraction = dimNumberFraction(value);
    std::string text;
    if (whole > 0)
        text = KyStringUtils::Format("%" PRId64, whole);
    double numerator = std::trunc(denominator * fraction);
    if (dimNumberFraction(denominator * fraction) >= 0.499999999995)
        numerator += 1.0;
    // A fraction rounding up to a whole carries: 2.999 at precision 2 gives 4/4 and the text 3.
    if (numerator == denominator)
        return KyStringUtils::Format("%" PRId64, whole + 1);
    if (numerator == 0.0)
        return whole == 0 ? std::string("0") : text;
    dimNumberReduce(numerator, denominator);
    if (whole > 0)
        text += unitMode != 0 ? "-" : " ";
    return text + KyStringUtils::Format("%i/%i", int(numerator), int(denominator));
}

// The decimal text written again in the conventions of the user's locale.
void dimNumberInUserLocale(std::string& text, int zin)
{
    const size_t point = text.find('.');
    // The decimals already written are kept in the locale form; the 4 bit of zin decides the
    // leading zero, and a failed formatting leaves the text as it was.
    const int decimals = point == std::string::npos ? 0 : int(text.size() - point - 1);
    KyPlatform::UserNumberFormat format;
    KyPlatform::ReadUserNumberFormat(format);
    std::string local;
    if (KyPlatform::FormatNumber(text, decimals, (zin & 4) == 0, format, kDimNumberLocaleCapacity, local))
        text = local;
}

// The digits behind the k-th decimal as a small stacked superscript (DIMSS,
// DIMSSPOS), for decimals printed with `precision` digits.
void dimNumberSubUnits(std::string& text, int precision)
{
    int enabled = 0, position = 0;
    // Both DIMSS and DIMSSPOS must be readable and DIMSS non-zero; the position must then fall
    // inside the printed decimals.
    if (!dimNumberReadVariable("DIMSS", enabled) || enabled == 0 || !dimNumberReadVariable("DIMSSPOS", position))
        return;
    const size_t point = text.find('.');
    if (position < 0 || position >= precision || point == std::string::npos ||
        text.size() - point - 1 <= size_t(position))
        return;
    // Example: 1.23450 at precision 5 with DIMSSPOS 2 keeps 1.23 and stacks 45; a tail of only
    // zeros is dropped and nothing is stacked.
    const size_t cut = point + 1 + size_t(position);
    std::string rest = text.substr(cut);
    rest.erase(rest.find_last_not_of('0') + 1);
    text.erase(cut);
    if (!rest.empty())
        text += "{\\A0;\\H0.5x;\\S" + rest + "^ ;}";
}

char dimNumberSeparator(int code)
{
    // Going through unsigned char turns codes 128 to 255 into that byte.
    return char(static_cast<unsigned char>(code));
}

void dimNumberReplacePoint(std::string& text, int decimalSeparator)
{
    if (decimalSeparator == 0 || decimalSeparator == '.')
        return;
    const size_t point = text.find('.');
    if (point != std::string::npos)
        text[point] = dimNumberSeparator(decimalSeparator);
}

// The bearing of surveyor's units: north or south, then east or west.
int dimNumberSurveyor(double a, int precision, int unitMode, std::string& text)
{
    const bool spaced = unitMode == 0;
    const char* const fmt[4] = {spaced ? "N %s E" : "N%sE", spaced ? "N %s W" : "N%sW",
                                spaced ? "S %s W" : "S%sW", spaced ? "S %s E" : "S%sE"};
    // Angles run counter-clockwise from east; bearings measure from north or south toward east or
    // west.
    const double quarter = KyMath::kPi / 2.0;
    const double threeQuarters = 3.0 * KyMath::kPi / 2.0;
    int form = -1;
    double bearing = 0.0;
    // East is matched within 1e-10 at either end of the turn; the other three axis directions only
    // when exactly equal. Precision 0 spells an axis as a bearing, any higher precision as its
    // letter alone.
    if (DimAnglesEqual(a, 0.0, 1e-10) || DimAnglesEqual(a, KyMath::kTwoPi, 1e-10)) {
        text = precision == 0 ? (spaced ? "N 90d E" : "N90dE") : "E";
    } else if (a < quarter) {
        // Example: 60 degrees gives form 0 and a bearing of 30 degrees, N 30d E at precision 0
        // with UNITMODE 0.
        form = 0, bearing = quarter - a;
    } else if (a == quarter) {
        text = precision == 0 ? (spaced ? "N 0d W" : "N0dW") : "N";
    } else if (a < KyMath::kPi) {
        form = 1, bearing = a - quarter;
    } else if (a == KyMath::kPi) {
        text = precision == 0 ? (spaced ? "S 90d W" : "S90dW") : "W";
    } else if (a < threeQuarters) {
        form = 2, bearing = threeQuarters - a;
    } else if (a == threeQuarters) {
        text = precision == 0 ? (spaced ? "S 0d E" : "S0dE") : "S";
    } else {
        form = 3, bearing = a - threeQuarters;
    }
    if (form >= 0) {
        std::string dms;
        // A failed degree text makes the whole bearing fail.
        if (FormatDegMinSec(bearing, precision, &dms) != kDimNumberDone)
            return kDimNumberFailed;
        text = KyStringUtils::Format(fmt[form], dms.c_str());
    }
    return kDimNumberDone;
}
} // namespace

void FormatDecimal(double value, int precision, int zeroSuppression, std::string& text)
{
    text = KyStringUtils::Format("%.*f", precision, value);
    // Below 4 nothing is suppressed and the text keeps all `precision` decimals.
    if (zeroSuppression < 4)
        return;
    // Precisions of 16 and more print 10 decimals once suppression applies.
    text = KyStringUtils::Format("%0.*f", precision < 16 ? precision : 10, value);
    // The leading zero goes for every value from 4 on except 8 to 11; trailing zeros go only from
    // 8 on.
    if (zeroSuppression < 8 || zeroSuppression > 11) {
        if (text.compare(0, 2, "0.") == 0)
            text.erase(0, 1);
        else if (text.compare(0, 3, "-0.") == 0)
            text.erase(1, 1);
    }
    if (text.find('.') == std::string::npos || zeroSuppression < 8)
        return;
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    if (std::fabs(value) <= 1e-11 && text.empty())
        text = "0";
}

int FormatDimDistance(double value, int unit, int precision, std::string* text, int zeroSuppression,
                      int decimalSeparator)
{
    if (!text)
        return kDimNumberFailed;
    text->clear();
    if (!std::isfinite(value))
        return kDimNumberFailed;
    if (unit < 1)
        dimNumberReadVariable("LUNITS", unit);
    if (precision < 0)
        dimNumberReadVariable("LUPREC", precision);
    const int passedZin = zeroSuppression;
    static const char* const kZinNames[4] = {"DIMZIN", "DIMALTZ", "DIMALTTZ", "DIMTZIN"};
    int zin = zeroSuppression;
    // -1 to -4 pick DIMZIN, DIMALTZ, DIMALTTZ and DIMTZIN in that order through -zin - 1.
    if (zin >= -4 && zin <= -1)
        zin = dimNumberVariableOr(kZinNames[-zin - 1], 0);
    const int unitMode = dimNumberVariableOr("UNITMODE", 0);
    if (unit < 1 || unit > 8)
        zin = 0;
    // 6 and 7 are formatted exactly as 4 and 5.
    if (unit == 6 || unit == 7)
        unit -= 2;

    const double magnitude = std::fabs(value);
    // The whole-part forms work on 64-bit integers, so larger magnitudes fail with an empty text.
    if ((unit == 3 || unit == 4 || unit == 5) && !(magnitude < kDimNumberWholeLimit))
        return kDimNumberFailed;
    // The feet, inch and fraction forms are written for the magnitude; a
    // negative value gets a leading minus sign.
    const std::string sign = value < 0.0 ? "-" : "";
    switch (unit) {
    case 1:
        *text = dimNumberScientific(value, precision);
        break;
    case 2:
    case 8: {
        // Magnitudes above 1e15 switch to the scientific form.
        if (magnitude > 1e15) {
            *text = dimNumberScientific(value, precision);
            break;
        }
        // Values below 1 may print up to 30 decimals, larger ones at most 15.
        const int digits = std::min(precision, magnitude < 1.0 ? 30 : 15);
        FormatDecimal(value, digits, zin, *text);
        if (unit == 8)
            dimNumberInUserLocale(*text, zin);
        // Sub-units are not added for the DIMALTTZ and DIMTZIN requests.
        if (passedZin != -3 && passedZin != -4)
            dimNumberSubUnits(*text, digits);
        // Unit 8 keeps its locale separator; only unit 2 takes the passed one.
        if (unit == 2)
            dimNumberReplacePoint(*text, decimalSeparator);
        break;
    }
    case 3:
        *text = sign + dimNumberEngineering(magnitude, precision, zin, unitMode);
        break;
    case 4:
        *text = sign + dimNumberArchitectural(magnitude, precision, zin);
        break;
    case 5:
        *text = sign + dimNumberFractional(magnitude, precision, unitMode);
        break;
    default:
        break;
    }
    return kDimNumberDone;
}

int FormatDegMinSec(double angle, int precision, std::string* text)
{
    if (!text || precision < 0)
        return kDimNumberFailed;
    text->clear();
    // Only angles above one turn are reduced; negative angles are formatted as they are.
    if (angle > KyMath::kTwoPi)
        angle -= std::trunc(angle / KyMath::kTwoPi) * KyMath::kTwoPi;
    const double total = angle * KyMath::kRadiansToDegrees;
    // The degrees must fit in an int.
    if (!(std::fabs(total) < 2147483647.0))
        return kDimNumberFailed;
    int degrees = int(std::trunc(total));
    double rest = total - degrees;
    // Precision 0 rounds to whole degrees; higher precisions round only the last field shown.
    if (precision == 0 && rest >= 0.5)
        ++degrees;
    *text = KyStringUtils::Format("%dd", degrees);
    if (precision < 1)
        return kDimNumberDone;
    int minutes = int(std::trunc(rest * 60.0));
    rest = rest * 60.0 - minutes;
    if (precision <= 2 && rest >= 0.5)
        ++minutes;
    // At precision 1 or 2, minutes rounding up to 60 carry into the degrees.
    if (minutes == 60) {
        ++degrees;
        *text = KyStringUtils::Format("%dd", degrees);
        minutes = 0;
    }
    *text += KyStringUtils::Format("%d'", minutes);
    if (precision < 3)
        return kDimNumberDone;
    const double seconds = rest * 60.0;
    if (precision <= 4) {
        int whole = int(std::floor(seconds + 0.5));
        // Seconds that round to 60 carry: 10d59'59.6" at precision 3 becomes 11d0'0".
        if (whole == 60) {
            *text = minutes == 59 ? KyStringUtils::Format("%dd%d'", degrees + 1, 0)
                                  : KyStringUtils::Format("%dd%d'", degrees, minutes + 1);
            whole = 0;
        }
        *text += KyStringUtils::Format("%d\"", whole);
    } else {
        *text += KyStringUtils::Format("%0.*f\"", std::min(precision - 4, 13), seconds);
    }
    return kDimNumberDone;
}

void ReplaceDegreeMarks(std::string& text, KcDbDatabase* database)
{
    // Without a drawing, or with the current-index marker, the current code page is used.
    int32_t index = database ? database->getCodePage() : CCharCodePage::kCurrentIndex;
    if (index == CCharCodePage::kCurrentIndex)
        index = CCharCodePage::getCurrentCodePage();
    // The MText of a dimension is read in its drawing's code page: a UTF-8
    // sequence there would be misread, so the fallback is the single byte.
    std::string sign(1, char(0xB0));
    uint16_t code = 0;
    if (index != kDimNumberUtf8Index &&
        KyIconv::Instance()->unicodeToCodepage(0x00B0, KyIconv::getTheSameCodePage(index), code) == 0 && code != 0) {
        if (code > 0xFF)
            sign = std::string{char(code >> 8), char(code & 0xFF)};
        else
            sign = std::string(1, char(code));
    }
    std::string out;
    out.reserve(text.size());
    // Each d or D becomes the sign, so text passed here must use these letters only as degree
    // marks.
    for (char c : text) {
        if (c == 'd' || c == 'D')
            out += sign;
        else
            out += c;
    }
    text = std::move(out);
}

int FormatDimAngle(double angle, int unit, int precision, std::string* text, int angularZeroSuppression,
                   int decimalSeparator, KcDbDatabase* database)
{
    if (!text)
        return kDimNumberFailed;
    text->clear();
    if (!std::isfinite(angle))
        return kDimNumberFailed;
    // Units above 4 are clamped to 4; precisions above 15 drop to 10 below.
    if (unit < 0)
        unit = dimNumberVariableOr("AUNITS", 0);
    else if (unit > 4)
        unit = 4;
    if (precision < 0)
        precision = dimNumberVariableOr("AUPREC", 0);
    if (precision > 15)
        precision = 10;

    KyT::NormalizeAngPrecise(angle);
    const double epsilon = std::pow(10.0, -std::max(precision, 10));
    // Angles within epsilon of 0 or of a full turn print as 0: precision 2 gives epsilon 1e-10.
    if (angle < epsilon || std::fabs(KyMath::kTwoPi - angle) < epsilon)
        angle = 0.0;
    const int unitMode = dimNumberVariableOr("UNITMODE", 0);
    int zin = 0;
    if (angularZeroSuppression >= 0 && angularZeroSuppression <= 3)
        zin = angularZeroSuppression * 4;
    else
        zin = dimNumberVariableOr("DIMZIN", 0);

    switch (unit) {
    case 0:
    case 2:
    case 3: {
        double number = angle;
        // Unit 3 keeps radians; units 0 and 2 convert to degrees, and unit 2 then to grads.
        if (unit != 3)
            number *= KyMath::kRadiansToDegrees;
        if (unit == 2)
            number *= kDimNumberGradsPerDegree;
        const int digits = std::min(precision, number < 1.0 ? 30 : 15);
        *text = KyStringUtils::Format("%0.*f", digits, number);
        if ((zin & 4) && number < 1.0) {
            // Numbers below 1 lose the part before the point, so 0.50 becomes .50.
            const size_t point = text->find('.');
            *text = point == std::string::npos ? std::string() : text->substr(point);
        }
        if ((zin & 8) && digits > 0) {
            size_t end = text->size();
            // Trailing zeros go but the first character always stays, so a lone 0 survives.
            while (end > 1 && (*text)[end - 1] == '0')
                --end;
            text->erase(end);
            if (!text->empty() && text->back() == '.')
                text->pop_back();
        }
        if (text->empty())
            *text = "0";
        if (unit == 2)
            *text += "g";
        else if (unit == 3)
            *text += "r";
        dimNumberReplacePoint(*text, decimalSeparator);
        return kDimNumberDone;
    }
    case 1: {
        const int status = FormatDegMinSec(angle, precision, text);
        ReplaceDegreeMarks(*text, database);
        return status;
    }
    case 4: {
        const int status = dimNumberSurveyor(angle, precision, unitMode, *text);
        // A failed bearing leaves no partial text behind.
        if (status != kDimNumberDone) {
            text->clear();
            return status;
        }
        ReplaceDegreeMarks(*text, database);
        return kDimNumberDone;
    }
    default:
        return kDimNumberDone;
    }
}
