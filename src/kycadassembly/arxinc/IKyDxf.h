#pragma once

#include <functional>

#include "KyExport.h"
#include "resbuf.h"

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

    // System variables by name for the plug-in, as Ky::kcedGetVar and
    // Ky::kcedSetVar give them: 5100, or -5001 for an unknown name.
    static int GetSysVar(const char* name, resbuf* out, KcDbDatabase* database);
    static int SetSysVar(const char* name, const resbuf* value, KcDbDatabase* database);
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

    // Loads the DXF plug-in from the engine's folder once; whether its
    // "Init" succeeded. No plug-in module is loaded yet, so the built-in
    // loader answers false; the installed loader (SetAtuoLoadFunction)
    // answers instead.
    static bool AtuoLoad();
    typedef std::function<bool()> LoadFunction;
    // Installs the loader (empty: the built-in one); returns the one it replaces.
    static LoadFunction SetAtuoLoadFunction(LoadFunction loader);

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
