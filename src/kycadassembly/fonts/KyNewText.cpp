#include "KyNewText.h"

namespace
{
int hexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}
} // namespace

namespace KyNewText
{
bool ParseUnicodeEscape(const char16_t* text, uint16_t& code)
{
    if (!text || text[0] != u'\\' || (text[1] != u'U' && text[1] != u'u') || text[2] != u'+')
        return false;
    uint32_t value = 0;
    for (int i = 3; i < 7; ++i) {
        const int digit = hexDigitValue(text[i]);
        if (digit < 0)
            return false;
        value = value * 16 + uint32_t(digit);
    }
    code = uint16_t(value);
    return true;
}
} // namespace KyNewText
