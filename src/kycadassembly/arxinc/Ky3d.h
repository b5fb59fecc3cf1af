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

// The installed drawing-mode provider, which says whether the engine draws
// in 3D. The least the display and the regeneration need: a provider is only
// installed and asked; the 2D and 3D providers come with the 3D switch.
// thread: installed at start-up; asked on the drawing thread.
class KYCAD_API Ky3dBase
{
public:
    Ky3dBase() = default;
    virtual ~Ky3dBase() = default;
    // True in 3D mode.
    virtual bool is3D() const = 0;

    // Installs `provider` (not owned; may be null for none).
    static void init(Ky3dBase* provider);
    // The installed provider, or null.
    static Ky3dBase* instance();
    // Whether a provider is installed and reports 3D mode.
    static bool isInstalled3D();

    static Ky3dBase* s_pInstance;
};

// Sets the 3D drawing flag for the regeneration of one space from the
// installed provider (false without one), the add mode with it (2 in 3D,
// else 1), and puts the flag it found back at its end, the add mode
// following it. thread: the drawing thread.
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
