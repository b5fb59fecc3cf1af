#pragma once

#include "KyExport.h"

// Engine-wide switches kept in the engine state.
namespace Ky
{
// The engine flag word; bit 1 selects box grips for block references.
KYCAD_API int GetArxDataFlag();
// Sets (on) or clears the given bits of the flag word; returns the previous word.
KYCAD_API int SetArxDataFlag(int bits, bool on);
// 0 no add/erase notification, 1 notify additions and erasures, 2 also every
// object closed after a write open.
KYCAD_API void SetEnableEntityAddOrEraseEvent(int mode);
// The undo setting that new document databases take.
KYCAD_API void SetIsEnableUndo(bool enable);
KYCAD_API bool IsEnableUndo();
// Low two bits: the preferred reader (1 DXF plug-in, 2 second DWG reader);
// value 4 disables the DWG plug-in.
KYCAD_API void SetPriorityDwgDxfLib(int priority);
// Lets text with a typeface be drawn in TrueType (on at start-up); off, every
// text is drawn in its SHX fonts.
KYCAD_API void SetSupportTrueTypeFont(bool support);
} // namespace Ky
