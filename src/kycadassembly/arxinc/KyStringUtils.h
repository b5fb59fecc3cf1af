#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "KyExport.h"
#include "KyStringA.h"

// Formatting, blank tests and the hex and percent encodings of the engine.
class KYCAD_API KyStringUtils
{
public:
    // printf-style formatting in the C locale; empty when format is null or nothing is produced.
    static std::string Format(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 1, 2)))
#endif
        ;

    // True when text is null, n <= 0, or each of the first n bytes is ' '.
    static bool strIsEmpty(const char* text, int32_t n);

    // Each byte as "%XX" (upper-case hex).
    static std::string strToHex(const char* text);
    // Each byte as two upper-case hex digits.
    static std::string stringToHex(const char* text);
    // Reverses strToHex; decoding stops at a '%' with fewer than two characters after it.
    static std::string hexToStr(const std::string& text);
    // Reverses stringToHex; an odd length gives "", a pair above 255 ends the result.
    static std::string hexToString(const std::string& text);
};

namespace KyT
{
// Splits text at the first character of separator and appends the pieces to out
// ("a,,b" gives "a", "", "b"; a trailing separator adds no empty piece).
// Returns true when out is non-empty afterwards.
KYCAD_API bool AnalyzeString(const char* text, const char* separator, std::vector<KyStringA>& out);

// Adds UTF-8 statistics of the zero-terminated text to five counters without
// zeroing them: [0] characters, [1]..[4] characters of 1 to 4 bytes.
KYCAD_API void GetUtf8Length(const char* text, int32_t counters[5]);

// 1 when no byte of the text has its high bit set, else 0.
KYCAD_API int isASCII(const char* text);
} // namespace KyT

// True for a plain decimal number after trimming blanks: only digits, at most one
// '.', at most one '-' and only in first place. Blanks alone count as a number.
KYCAD_API bool isNumericText(const std::string& text);
