/*
 * Reads and writes the engine-wide settings kept in the shared engine state. Each setter only
 * stores its value; only the flag word setter returns what was held before.
 */
#include "editor/KyArxSettings.h"

#include "ArxData.h"

namespace Ky
{
int GetArxDataFlag()
{
    return int(arxData().flagBits);
}

int SetArxDataFlag(int bits, bool on)
{
    ArxData& data = arxData();
    const uint32_t previous = data.flagBits;
    // Example: word 5 with bits 1 cleared becomes 4, and 5 is returned.
    if (on)
        data.flagBits |= uint32_t(bits);
    else
        data.flagBits &= ~uint32_t(bits);
    return int(previous);
}

void SetEnableEntityAddOrEraseEvent(int mode)
{
    // The mode is truncated to its low 8 bits.
    arxData().addOrEraseEventMode = uint8_t(mode);
}

void SetIsEnableUndo(bool enable)
{
    arxData().undoEnabled = enable;
}

bool IsEnableUndo()
{
    return arxData().undoEnabled;
}

void SetPriorityDwgDxfLib(int priority)
{
    arxData().priorityDwgDxfLib = priority;
}

void SetSupportTrueTypeFont(bool support)
{
    arxData().supportTrueTypeFont = support;
}
} // namespace Ky
