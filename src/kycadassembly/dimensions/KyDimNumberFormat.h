#pragma once

#include <string>

class KcDbDatabase;

// The number text of a dimension: a measured length in one of the linear unit
// formats, an angle in one of the angular ones. Numbers are written in the C
// locale whatever the process locale.
//
// Linear units: 1 scientific, 2 decimal, 3 engineering (feet and decimal
// inches), 4 and 6 architectural (feet, inches and a fraction), 5 and 7
// fractional, 8 decimal in the user's locale; any other unit gives an empty
// text. Zero suppression (DIMZIN and its kin): the low two bits for feet and
// inches, 4 the leading zero of a decimal, 8 its trailing zeros.
// Angular units: 0 decimal degrees, 1 degrees, minutes and seconds, 2 grads,
// 3 radians, 4 surveyor's bearings. Angles are radians.
//
// The routines read LUNITS, LUPREC, AUNITS, AUPREC, UNITMODE, DIMZIN, DIMTZIN,
// DIMALTZ, DIMALTTZ, DIMSS and DIMSSPOS of the working drawing; a variable that
// cannot be read takes the default each routine names.
// Results: 5100 done, -5001 bad argument.

// Writes `value` into `text`. A unit below 1 means LUNITS and a precision below
// 0 means LUPREC (the argument stays when unreadable); a zero suppression of
// -1, -2, -3 or -4 means DIMZIN, DIMALTZ, DIMALTTZ or DIMTZIN (0 when
// unreadable). A decimal separator other than 0 and '.' replaces the point of
// unit 2. -5001 for a null `text`, and, with an empty text, for a value that
// is not finite or, in the feet, inch and fraction forms, whose whole part
// does not fit in 64 bits.
int FormatDimDistance(double value, int unit, int precision, std::string* text, int zeroSuppression,
                      int decimalSeparator);

// The decimal form of units 2 and 8: `precision` decimals, then the leading
// and trailing zeros suppressed as `zeroSuppression` says.
void FormatDecimal(double value, int precision, int zeroSuppression, std::string& text);

// Writes `angle` into `text`. A unit below 0 means AUNITS (0 when unreadable),
// one above 4 becomes 4; a precision below 0 means AUPREC (0 when unreadable),
// one above 15 becomes 10. The angular zero suppression 0 to 3 (DIMAZIN) stands
// for 0, 4, 8 and 12; any other value means DIMZIN. The decimal separator
// applies to units 0, 2 and 3. Degree signs are written in the code page of
// `database` (the current drawing code page when null). -5001 for a null
// `text` or an angle that is not finite.
int FormatDimAngle(double angle, int unit, int precision, std::string* text, int angularZeroSuppression,
                   int decimalSeparator, KcDbDatabase* database = nullptr);

// Degrees ("d"), minutes and seconds of `angle`: precision 0 whole degrees, 1
// and 2 minutes, 3 and 4 whole seconds, 5 and above decimal seconds. -5001 for
// a null `text`, a negative precision, or an angle too large for whole degrees.
int FormatDegMinSec(double angle, int precision, std::string* text);

// Replaces every 'd' and 'D' of `text` by the degree sign in the code page of
// `database`, or of the current drawing when null; the byte 0xB0 when that code
// page has no degree sign.
void ReplaceDegreeMarks(std::string& text, KcDbDatabase* database = nullptr);
