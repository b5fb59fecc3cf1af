/*
 * Returns the default text for any key; a null default gives an empty string.
 */
#include "KyLanguageText.h"

KyStringA Ky::GetLanguageString(const char* /*key*/, const char* defaultText)
{
    return KyStringA(defaultText ? defaultText : "");
}
