/*
 * Owns a malloc'd, zero-terminated copy of a text together with its length; an empty value is
 * always held as a null pointer and length 0. Copying allocates a fresh buffer, assignment copies
 * before it frees its own, and clear() releases the buffer and resets both fields.
 */
#include "KyStringVariable.h"

#include <cstdlib>
#include <cstring>

KyStringVariable::KyStringVariable() : m_pStr(nullptr), m_nLength(0) {}

// Copies exactly m_nLength bytes and then terminates; a failed malloc leaves the new object empty.
KyStringVariable::KyStringVariable(const KyStringVariable& other) : m_pStr(nullptr), m_nLength(0)
{
    if (!other.m_pStr || other.m_nLength < 1)
        return;
    char* copy = static_cast<char*>(std::malloc(size_t(other.m_nLength) + 1));
    if (!copy)
        return;
    std::memcpy(copy, other.m_pStr, size_t(other.m_nLength));
    copy[other.m_nLength] = '\0';
    m_pStr = copy;
    m_nLength = other.m_nLength;
}

KyStringVariable::~KyStringVariable()
{
    clear();
}

KyStringVariable& KyStringVariable::operator=(const KyStringVariable& other)
{
    if (this == &other)
        return *this;
    // The copy is made before clear(), so the source text is still intact while it is read;
    // ownership then moves from the temporary.
    KyStringVariable copy(other);
    clear();
    m_pStr = copy.m_pStr;
    m_nLength = copy.m_nLength;
    copy.m_pStr = nullptr;
    copy.m_nLength = 0;
    return *this;
}

// Null or empty text leaves the object empty, with no allocation.
void KyStringVariable::assign(const char* text)
{
    clear();
    if (!text || !*text)
        return;
    const size_t n = std::strlen(text);
    char* copy = static_cast<char*>(std::malloc(n + 1));
    if (!copy)
        return;
    std::memcpy(copy, text, n + 1);
    m_pStr = copy;
    m_nLength = int32_t(n);
}

// free(nullptr) does nothing, so clear() may be called repeatedly.
void KyStringVariable::clear()
{
    std::free(m_pStr);
    m_pStr = nullptr;
    m_nLength = 0;
}
