#pragma once

#include "IKyFile.h"
#include "KyExport.h"
#include "sutWriteFileParam.h"

// The engine's own drawing format as the database reaches it: reading and
// writing go to KyFileOpt. The host layer registers it at start-up.
class KYCAD_API KyFileImp : public IKyFile
{
public:
    KyFileImp() = default;
    ~KyFileImp() override;

    // KyFileOpt::readFile of the path; `text` is not read.
    Kcad::ErrorStatus read(KcDbDatabase* database, const char* path, const char* text, void* userData) override;
    // KyFileOpt::saveAs with mode 1 (compressed, unless `param` asks for
    // another mode), three coordinates per point and no text; `text` is not
    // read.
    Kcad::ErrorStatus write(KcDbDatabase* database, const char* path, const char* text, int32_t contentHash,
                            KcDbExtents* extents, bool flag, void* userData, sutWriteFileParam* param) override;
};
