#pragma once

#include <vector>

#include "KyExport.h"
#include "KyStringA.h"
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

    // Reads the file into the database; 0 on success. A plug-in that refuses
    // the file says why in one message to the debugger output (KyT::Bug):
    // kReadFailure, the file name, ": " and the reason, as in
    // "KyDxf: cannot read plan.dxf: line 9: \"abc\" is not a group code".
    // A read that left entities of the file out of the drawing says so in
    // one message: kReadLeftOut, the file name, ": " and what was left out,
    // as in "KyDxf: read plan.dxf: 12 entities left out (the DXF reader does
    // not take them): MTEXT 8, DIMENSION 4".
    virtual int read(KcDbDatabase* database, const char* fileName) = 0;
    // Writes the database to the file; 0 on success.
    virtual int write(KcDbDatabase* database, const char* fileName) = 0;
    // Never called by the engine.
    virtual int reserved() = 0;

    static constexpr const char* kReadFailure = "KyDxf: cannot read ";
    static constexpr const char* kReadLeftOut = "KyDxf: read ";

    // Stores (Init) or clears (Uinit) the registered object.
    static void Init(IKyDxf* dxf);
    static void Uinit();

    // System variables by name for the plug-in, as Ky::kcedGetVar and
    // Ky::kcedSetVar give them: 5100, or -5001 for an unknown name.
    static int GetSysVar(const char* name, resbuf* out, KcDbDatabase* database);
    static int SetSysVar(const char* name, const resbuf* value, KcDbDatabase* database);
    // The value class of a DXF group code, as Ky::DXFToType gives it.
    static int DXFToType(int code);
    // Appends the names of every system variable of `database` to `names`;
    // nothing for a null database.
    static void GetAllSysVarName(std::vector<KyStringA>& names, KcDbDatabase* database);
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
    // The plug-in's write status (0 or 3); 3 when no plug-in is registered.
    // This is how DXF files are written: the engine's own saving writes DXF
    // only through the DWG plug-in.
    int writeDxfFile(KcDbDatabase* database, const char* fileName);

    // Loads the plug-in module "KyDxf.so" of the engine folder, else of its
    // "DXF" sub-folder, once. True when it was loaded before, else what its
    // "Init" answers (the module stays loaded even when that is false).
    // False when neither file is there, it cannot be loaded or it exports no
    // "Init" (it is freed again).
    static bool AtuoLoad();
    // Calls the module's "Uninit" (when it has one) and frees it; nothing
    // when it is not loaded.
    static void UnLoad();

    // The registered object; null when none. lifetime: until Uinit.
    static IKyDxf* s_pKyDxf;
    // The module AtuoLoad loaded; null when none.
    static void* s_hKyDxfLib;

private:
    IKyDxf* m_dxf;
};

namespace Ky
{
// Whether a DXF plug-in has registered itself.
KYCAD_API bool IsValidDxfModule();
} // namespace Ky
