#pragma once

#include "KcDbObjectId.h"
#include "KyExport.h"

class KcDbDatabase;
class KyOcxObject;

namespace Ky3d
{
// True while the engine draws in 3D mode. thread: set and read on the drawing thread.
KYCAD_API extern bool _ky_is3D;
// The add mode of new graphic units: 1 in 2D (units outside the store's
// range become static objects), 2 while 3D drawing is active (every unit is a
// static object). 1 at start-up. thread: as _ky_is3D.
KYCAD_API extern int _ky_iStaticAddOpt;
// Whether the host allows the 3D mode at all (KyDraw::Enable3D); false at
// start-up. thread: the UI thread.
KYCAD_API extern bool _ky_isEnable3D;

// The installed drawing mode: whether the engine draws in 3D, and the
// control's view as the JSON text a host stores to restore the view.
// thread: installed and asked on the UI (drawing) thread.
class KYCAD_API Ky3dBase
{
public:
    Ky3dBase() = default;
    virtual ~Ky3dBase() = default;
    // True in 3D mode.
    virtual bool is3D() const = 0;
    // The view of `control` as compact JSON; `useSavedBounds` asks the 2D
    // mode for the bounds kept at the last regeneration. An empty text for a
    // control without view data. lifetime: until this mode answers again.
    virtual const char* viewDataJson(KyOcxObject* control, bool useSavedBounds) = 0;

    // Installs `provider` (not owned; may be null for none).
    static void init(Ky3dBase* provider);
    // The installed provider, or null.
    static Ky3dBase* instance();
    // Whether a provider is installed and reports 3D mode.
    static bool isInstalled3D();

    static Ky3dBase* s_pInstance;
};

// The plain 2D mode: the view's bounds in small coordinates, its angle and
// the document-to-small matrix.
class KYCAD_API KyDraw2d : public Ky3dBase
{
public:
    bool is3D() const override { return false; }
    const char* viewDataJson(KyOcxObject* control, bool useSavedBounds) override;
};

// The 3D mode: the camera of the drawing's active viewport record, its size
// and clipping, and the document-to-small matrix.
class KYCAD_API KyDraw3d : public Ky3dBase
{
public:
    bool is3D() const override { return true; }
    // `useSavedBounds` is not used.
    const char* viewDataJson(KyOcxObject* control, bool useSavedBounds) override;
};

// Sets the 3D drawing flag; the add mode stays as it is. With the guard, the
// only way the flag changes.
KYCAD_API void set3D(bool is3d);

// Installs the 3D mode when `want3d` and the host allowed 3D, else the 2D
// mode.
KYCAD_API void initDrawMode(bool want3d);
// Installs the mode a freshly read drawing asks for: 3D when the host
// allowed 3D and the drawing's active viewport record ("*Active") looks
// along another direction than Z; 2D otherwise, also when that record does
// not open.
KYCAD_API void initDrawModeFromDatabase(KcDbDatabase* database);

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
