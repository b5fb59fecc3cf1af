#pragma once

#include "KcDbObjectId.h"
#include "KyExport.h"

namespace Ky3d
{
// True while the engine draws in 3D mode. thread: set and read on the drawing thread.
KYCAD_API extern bool _ky_is3D;

// Sets the 3D drawing flag for the regeneration of one space and puts the
// value it found back at its end. The least the free regeneration functions
// need: no 3D provider exists yet, so every space is drawn in 2D (the flag is
// false while the guard lives). thread: the drawing thread.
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
