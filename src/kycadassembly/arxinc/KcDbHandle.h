#pragma once

#include <cstdint>

#include "KyExport.h"
#include "KyStringA.h"

// The persistent name of an object within its drawing: an unsigned 64-bit
// number that files store and that survives saving and loading. 0 is the null
// handle. Handles order as unsigned integers.
class KYCAD_API KcDbHandle
{
public:
    KcDbHandle() = default;
    KcDbHandle(uint64_t value) : m_value(value) {}
    // Hexadecimal text: reading stops at the first character that is not a
    // hex digit, and text without digits gives 0. A null text gives 0.
    explicit KcDbHandle(const char* hexText);

    KcDbHandle& operator=(int64_t value)
    {
        m_value = uint64_t(value);
        return *this;
    }
    // Hexadecimal text read as the C-string form reads it.
    KcDbHandle& operator=(const KyStringW& hexText);

    void setValue(uint64_t value) { m_value = value; }
    void setNull() { m_value = 0; }
    bool isNull() const { return m_value == 0; }
    uint64_t value() const { return m_value; }
    operator uint64_t() const { return m_value; }

    bool operator==(const KcDbHandle& other) const { return m_value == other.m_value; }
    bool operator!=(const KcDbHandle& other) const { return m_value != other.m_value; }
    bool operator<(const KcDbHandle& other) const { return m_value < other.m_value; }
    bool operator<=(const KcDbHandle& other) const { return m_value <= other.m_value; }
    bool operator>(const KcDbHandle& other) const { return m_value > other.m_value; }
    bool operator>=(const KcDbHandle& other) const { return m_value >= other.m_value; }

    // Writes the value as upper-case hexadecimal without prefix or leading
    // zeros ("0" for the null handle) into `buffer`, which holds at least 17
    // bytes. A null buffer is left alone.
    void getIntoAsciiBuffer(char* buffer) const;
    // The same text as getIntoAsciiBuffer writes.
    KyStringA getString() const;

private:
    uint64_t m_value = 0;
};
