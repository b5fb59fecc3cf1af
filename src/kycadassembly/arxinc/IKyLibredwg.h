#pragma once

#include "KyExport.h"

class KcDbDatabase;

// The second DWG reader as the engine reaches it. The plug-in's "Init" export
// registers its one object with Init and its "Uninit" withdraws it with
// Uinit; the engine never deletes a registered object.
// thread: registration at engine start-up and shut-down, on the host's thread.
class KYCAD_API IKyLibredwg
{
public:
    IKyLibredwg() = default;
    IKyLibredwg(const IKyLibredwg&) = default;
    IKyLibredwg& operator=(const IKyLibredwg&) = default;
    virtual ~IKyLibredwg();

    // Reads the file into the database; 0 on success.
    virtual int read(KcDbDatabase* database, const char* fileName) = 0;
    // Writes the database to the file; 0 on success.
    virtual int write(KcDbDatabase* database, const char* fileName) = 0;
    // Never called by the engine.
    virtual int reserved() = 0;

    // Stores (Init) or clears (Uinit) the registered object.
    static void Init(IKyLibredwg* reader);
    static void Uinit();
};

// Forwards to the second DWG reader registered when the forwarder was made; an
// object registered later is not seen by it. Made on the stack for one call
// sequence.
class KYCAD_API KyLibredwgOpt
{
public:
    KyLibredwgOpt();
    KyLibredwgOpt(const KyLibredwgOpt&) = default;
    KyLibredwgOpt& operator=(const KyLibredwgOpt&) = default;
    virtual ~KyLibredwgOpt();

    // The reader's read status, read as a plug-in read (interior
    // operation, called-from-read, no custom-entity relations); 3 when no
    // plug-in is registered.
    int readDwgFile(KcDbDatabase* database, const char* fileName);
    // The reader's write status; 3 when no plug-in is registered.
    int writeDwgFile(KcDbDatabase* database, const char* fileName);

    // Loads the plug-in module "KyLibredwg.so" of the engine folder, else of
    // its "DWG" sub-folder, once; the engine itself never calls it. True when
    // it was loaded before, else what its "Init" answers (the module stays
    // loaded even when that is false). False when neither file is there, it
    // cannot be loaded or it exports no "Init" (it is freed again).
    static bool AtuoLoad();
    // Calls the module's "Uninit" (when it has one) and frees it; nothing
    // when it is not loaded.
    static void UnLoad();

    // The registered object; null when none. lifetime: until Uinit.
    static IKyLibredwg* s_pKyLibredwg;
    // The module AtuoLoad loaded; null when none.
    static void* s_hKyLibredwgLib;

private:
    IKyLibredwg* m_reader;
};

namespace Ky
{
// Whether the second DWG reader has registered itself.
KYCAD_API bool IsValidLibreDwgModule();
} // namespace Ky
