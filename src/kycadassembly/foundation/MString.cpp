/*
 * Wraps a heap-allocated KyStringA that every constructor creates and the destructor deletes, so
 * m_pData is never null and copies never share their text. Assignments write into the existing
 * inner string, and the conversions and getData expose it directly.
 */
#include "MString.h"

MString::MString() : m_pData(new KyStringA()) {}
MString::MString(const MString& other) : m_pData(new KyStringA(*other.m_pData)) {}
MString::MString(const KyStringA& text) : m_pData(new KyStringA(text)) {}
MString::MString(const char* text) : m_pData(new KyStringA(text)) {}
MString::~MString() { delete m_pData; }

MString& MString::operator=(const MString& other)
{
    if (this != &other)
        *m_pData = *other.m_pData;
    return *this;
}

MString& MString::operator=(const KyStringA& text)
{
    // The self-check compares against the inner string, so assigning getData() to its own MString
    // does nothing.
    if (&text != m_pData)
        *m_pData = text;
    return *this;
}

MString& MString::operator=(const char* text)
{
    *m_pData = KyStringA(text);   // a copy first: text may point into this string
    return *this;
}

MString::operator KyStringA() const { return *m_pData; }
// The pointer belongs to the inner string and is valid only while this MString exists and is
// unchanged.
MString::operator const char*() const { return m_pData->c_str(); }
const char* MString::c_str() const { return m_pData->c_str(); }
KyStringA& MString::getData() { return *m_pData; }
const KyStringA& MString::getData() const { return *m_pData; }
