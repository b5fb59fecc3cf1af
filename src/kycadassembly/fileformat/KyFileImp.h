#pragma once

#include "IKyFile.h"
#include "KyExport.h"
#include "sutWriteFileParam.h"

// The engine's own file format as the database reaches it. The least the
// host shell needs: it is registered at start-up, and reading and writing
// answer 3 until the kyweb body reader and writer come.
class KYCAD_API KyFileImp : public IKyFile
{
public:
    KyFileImp() = default;
    ~KyFileImp() override;

    // 3.
    Kcad::ErrorStatus read(KcDbDatabase* database, const char* path, const char* text, void* userData) override;
    // 3.
    Kcad::ErrorStatus write(KcDbDatabase* database, const char* path, const char* text, int32_t contentHash,
                            KcDbExtents* extents, bool flag, void* userData, sutWriteFileParam* param) override;
};
