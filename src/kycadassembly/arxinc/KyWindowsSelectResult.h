#pragma once

#include <cstdint>

#include "KyExport.h"

// The states a window selection test met among the units it tested: some unit
// was not inside (state 0), some unit was inside (state 1), some unit was
// ignored (state -1). Copies take the three flags.
class KYCAD_API KyWindowsSelectResult
{
public:
    KyWindowsSelectResult() = default;

    // Sets the flag of `state` (0, 1 or -1); any other value is ignored.
    void addRet(int state)
    {
        switch (state) {
        case 0: m_notInside = 1; break;
        case 1: m_inside = 1; break;
        case -1: m_ignored = 1; break;
        default: break;
        }
    }

    // True when some unit was inside.
    bool isOne() const { return m_inside != 0; }

    uint8_t m_notInside = 0;
    uint8_t m_inside = 0;
    uint8_t m_ignored = 0;
};
