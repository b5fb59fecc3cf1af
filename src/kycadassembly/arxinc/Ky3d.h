#pragma once

#include "KcDbObjectId.h"
#include "KyExport.h"

namespace Ky3d
{
// True while the engine draws in 3D mode. thread: set and read on the drawing thread.
KYCAD_API extern bool _ky_is3D;
// The add mode of new graphic units: 1 in 2D (units outside the store's
// range become static objects), 2 while 3D drawing is active (every unit is a
// static object). 1 at start-up. thread: as _ky_is3D.
KYCAD_API extern int _ky_iStaticAddOpt;

// Sets the 3D drawing flag for the regeneration of one space and puts the
// value it found back at its end. The least the free regeneration functions
// need: no 3D provider exists yet, so every space is drawn in 2D (the flag is
// false and the add mode 1 while the guard lives; at its end the add mode
// follows the flag put back). thread: the drawing thread.
class KYCAD_API KyTempSet3dVariablerStatus
{
public:
    explicit KyTempSet3dVariablerStatus(const KcDbObjectId& blockId);
    virtual ~KyTempSet3dVariablerStatus();
    KyTempSet3dVariablerStatus(const KyTempSet3dVariablerStatus&) = default;
    KyTempSet3dVariablerStatus& operator=(const KyTempSet3dVariablerStatus&) = default;

private:
    bool m_saved;
};
} // namespace Ky3d
