#pragma once

#include <cstdint>

#include "KyExport.h"

// A length-counted, malloc'ed text as the database filers read and write it.
// Invariant: m_pStr is null exactly when m_nLength is 0.
class KYCAD_API KyStringVariable
{
public:
    KyStringVariable();
    KyStringVariable(const KyStringVariable& other);
    ~KyStringVariable();
    KyStringVariable& operator=(const KyStringVariable& other);

    // Takes a copy of the zero-terminated text; null or empty gives the empty variable.
    void assign(const char* text);
    void clear();

    const char* text() const { return m_pStr; }
    int32_t length() const { return m_nLength; }
    bool isEmpty() const { return m_pStr == nullptr || m_nLength < 1; }

    char* m_pStr;
    int32_t m_nLength;
};
