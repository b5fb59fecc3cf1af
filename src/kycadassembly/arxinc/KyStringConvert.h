#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "KyExport.h"
#include "KyStringA.h"

// Conversions with the local narrow code page, which is UTF-8 on this system,
// for file names, configuration and host texts. They never consult the process
// locale. Conversions between two 8-bit forms pass through UTF-16 and cut the
// result at its first zero byte; a byte outside a valid UTF-8 form stands for
// the character of the same value. Drawing code pages go through KyIconv instead.
class KYCAD_API KyStringConvert
{
public:
    // Local text to UTF-8.
    static KyStringA LocalToUtf8(const KyStringA& text);
    static KyStringA KyStringToUtf8(const KyStringA& text);
    // UTF-8 to local text.
    static KyStringA Utf8ToLocal(const std::string& text);
    // Converts every element from local text to UTF-8 in place.
    static void AsciiToUtf8(std::vector<KyStringA>& texts);
};

namespace KyT
{
// Local text to UTF-8; `unused` has no effect.
KYCAD_API KyStringA Gb2312ToUtf8(const KyStringA& text, const char* unused);
KYCAD_API KyStringA Gb2312ToUtf8_run_script(const KyStringA& text, const char* unused);
// UTF-8 to local text; `unused` has no effect.
KYCAD_API KyStringA Utf8ToGb2312(const KyStringA& text, const char* unused);
// Local text to UTF-8 into `buffer` of `size` bytes: 0 when the result and its
// terminating zero fit, else -1 with the buffer untouched.
KYCAD_API int gb23122utf8(char* buffer, int32_t size, const char* text);
} // namespace KyT

// Local text to a zero-terminated wide buffer without a leading U+FEFF. The
// caller frees it with delete[].
KYCAD_API char16_t* KyStringA_GetChar(const KyStringA& text);
// Wide text to a zero-terminated local buffer. The caller frees it with delete[].
KYCAD_API char* KyStringW_GetChar(const KyStringW& wide);
// Zero-terminated local text to wide text without a leading U+FEFF, assigned to
// `out`; a null text leaves `out` unchanged.
KYCAD_API void KyStringW_KyStringW(KyStringW& out, const char* text);
