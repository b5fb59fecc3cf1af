#pragma once

#include "KyExport.h"

class KcDbDatabase;

// The DXF plug-in as the engine reaches it. The plug-in's "Init" export
// registers its one object with Init and its "Uninit" withdraws it with
// Uinit; the engine never deletes a registered object.
// thread: registration at engine start-up and shut-down, on the host's thread.
class KYCAD_API IKyDxf
{
public:
    IKyDxf() = default;
    IKyDxf(const IKyDxf&) = default;
    IKyDxf& operator=(const IKyDxf&) = default;
    virtual ~IKyDxf();

    // Reads the file into the database; 0 on success.
    virtual int read(KcDbDatabase* database, const char* fileName) = 0;
    // Writes the database to the file; 0 on success.
    virtual int write(KcDbDatabase* database, const char* fileName) = 0;
    // Never called by the engine.
    virtual int reserved() = 0;

    // Stores (Init) or clears (Uinit) the registered object.
    static void Init(IKyDxf* dxf);
    static void Uinit();
};

// Forwards to the DXF plug-in registered when the forwarder was made; an
// object registered later is not seen by it. Made on the stack for one call
// sequence.
class KYCAD_API KyDxfOpt
{
public:
    KyDxfOpt();
    KyDxfOpt(const KyDxfOpt&) = default;
    KyDxfOpt& operator=(const KyDxfOpt&) = default;
    virtual ~KyDxfOpt();

    // The plug-in's read status (0 or 3), read as a plug-in read (interior
    // operation, called-from-read, no custom-entity relations); 3 when no
    // plug-in is registered.
    int readDxfFile(KcDbDatabase* database, const char* fileName);

    // The registered object; null when none. lifetime: until Uinit.
    static IKyDxf* s_pKyDxf;

private:
    IKyDxf* m_dxf;
};

namespace Ky
{
// Whether a DXF plug-in has registered itself.
KYCAD_API bool IsValidDxfModule();
} // namespace Ky
