#pragma once

#include <cstdint>
#include <string>

#include "KyDimData.h"
#include "KyStringA.h"

class KcDbDatabase;

// The MText contents of a dimension's text: the number in the primary unit
// with its radius or diameter prefix, DIMPOST prefix and suffix, stacked
// fractions, tolerances or limits, and the alternate-unit value in brackets
// with DIMAPOST. `vars` is the effective-variable table of the generator
// (kDimVarCount entries). The text has no length limit; strings of 2049 or
// more characters read from the style or the entity count as empty.

// The contents for `value` (a length, radius, diameter, or an angle in
// radians when `linear` is 0) into `out`. `prefix` is the layout's kind prefix:
// empty, "R" for radial or "D" for diametric dimensions. The user text of
// `data` replaces the result, or takes it in place of its "<>". Degree signs
// follow the code page of `database` (the current drawing's when null).
void MakeDimText(const DimData& data, std::string& out, double value, const char* prefix, int16_t linear,
                 const DimVarEntry* vars, KcDbDatabase* database = nullptr);

// Adds the centring code "\A1;" (unless `noCentring`), the kind prefix (when
// the text starts with a digit; "D" is written "%%c") and the MText stacking of
// a fraction for units 4 and 5; negative units are tolerance parts, whose
// fractions get an MText slash that does not stack. A null text is left.
void StackDimFractions(int unit, std::string* text, const char* prefix, bool noCentring, const DimData& data,
                       const DimVarEntry* vars);

// The tolerance kinds of AppendDimTolerance.
enum DimToleranceKind : int
{
    kDimTolerancePrimary = 57,
    kDimToleranceAlternate = 1,
    kDimToleranceAngle = -1,
};

// Appends the tolerance of `value` to `text`, or replaces `text` by the limits,
// as DIMTOL and DIMLIM say; nothing when both are off.
void AppendDimTolerance(int kind, double value, std::string& text, const DimData& data, const DimVarEntry* vars,
                        KcDbDatabase* database = nullptr);

// `source` into `out`; empty when it has 2049 or more characters.
void CopyDimString(std::string& out, const KyStringA& source);
