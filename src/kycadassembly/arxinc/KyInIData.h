#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "KyExport.h"
#include "KyStringA.h"

// The reading and saving options of "kycad_ini.json" in the engine folder.
// The file is read only when the host calls readIni.
class KYCAD_API KyInIData
{
public:
    using Factory = std::function<KyInIData*()>;

    KyInIData() = default;
    KyInIData(const KyInIData&) = default;
    KyInIData(KyInIData&&) = default;
    KyInIData& operator=(const KyInIData&) = default;
    KyInIData& operator=(KyInIData&&) = default;
    virtual ~KyInIData() = default;

    // The singleton, made on first use (by the factory when one is installed).
    static KyInIData* Instance();
    static KyInIData* getInstance() { return Instance(); }
    // Installs the factory (it returns a heap object); with createNow the
    // singleton is made at once.
    static void init(bool createNow, Factory factory);
    static void destroyInstance();

    // Reads "<engine folder>kycad_ini.json" and applies it; false when the file
    // is missing or empty, or does not parse.
    bool readIni();
    // mode 0: without bit 0x20000; mode 1: with it; other modes: unchanged.
    uint32_t getDwgReadContent(int mode) const;
    // The extension of the engine's own drawing files, with a leading "." on request.
    KyStringA getKyCADFileExName(bool withDot) const;

    uint32_t readOptions = 0x301C2;
    bool supportTz = false;
    bool oleBase64 = false;
    int32_t oleImageSize = 500;
    bool createPreloadingData = false;
    // Only stored: a server on this port binds to loopback and authenticates its peers.
    int32_t cppServerPort = 3090;
    bool linuxReplaceArialFont = false;
    bool fileNewZip = true;
    KyStringA webCadFileExtName = "kyweb";
    bool extractOleImage = false;
    bool useSystemFonts = true;

protected:
    // Applies one JSON text; false, with "kycad_ini.json format error" on the
    // debugger output, when it does not parse.
    bool initSet(const std::string& text);

private:
    static KyInIData* s_pInstance;
};
