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

    // The registered object; null when none. lifetime: until Uinit.
    static IKyLibredwg* s_pKyLibredwg;

private:
    IKyLibredwg* m_reader;
};

namespace Ky
{
// Whether the second DWG reader has registered itself.
KYCAD_API bool IsValidLibreDwgModule();
} // namespace Ky
