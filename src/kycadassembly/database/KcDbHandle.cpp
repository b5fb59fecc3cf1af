#include "KcDbHandle.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

KcDbHandle::KcDbHandle(const char* hexText) : m_value(hexText ? std::strtoull(hexText, nullptr, 16) : 0) {}

KcDbHandle& KcDbHandle::operator=(const KyStringW& hexText)
{
    // Hex digits, signs, prefixes and blanks are all ASCII, so the text up to
    // the first wider character reads exactly as the C-string form reads it.
    std::string narrow;
    for (char16_t c : hexText) {
        if (c >= 0x80)
            break;
        narrow.push_back(char(c));
    }
    m_value = std::strtoull(narrow.c_str(), nullptr, 16);
    return *this;
}

void KcDbHandle::getIntoAsciiBuffer(char* buffer) const
{
    if (buffer)
        std::snprintf(buffer, 17, "%" PRIX64, m_value);
}

KyStringA KcDbHandle::getString() const
{
    char buffer[17];
    getIntoAsciiBuffer(buffer);
    return KyStringA(buffer);
}
