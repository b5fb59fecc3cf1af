#pragma once

#include <cstdint>

#include "KyExport.h"

// The persistent 64-bit handle of an object within its drawing; 0 is no handle.
class KYCAD_API KcDbHandle
{
public:
    KcDbHandle() = default;
    KcDbHandle(uint64_t value) : m_value(value) {}

    bool isNull() const { return m_value == 0; }
    uint64_t value() const { return m_value; }

    bool operator==(const KcDbHandle& other) const { return m_value == other.m_value; }
    bool operator!=(const KcDbHandle& other) const { return m_value != other.m_value; }

private:
    uint64_t m_value = 0;
};
