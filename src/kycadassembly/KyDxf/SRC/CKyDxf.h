#pragma once

#include "IKyDxf.h"

// The DXF plug-in object the engine calls: one static instance, registered
// by the module's "Init". Reads and writes answer eOk for success and
// eInvalidInput for failure, as ints, never an exception; a refused read
// says why on the debugger output (IKyDxf::kReadFailure).
class CKyDxf : public IKyDxf
{
public:
    CKyDxf();
    ~CKyDxf() override;
    CKyDxf(const CKyDxf&) = delete;
    CKyDxf& operator=(const CKyDxf&) = delete;

    // The plug-in's one object. lifetime: the loaded plug-in's.
    static CKyDxf& instance();

    int read(KcDbDatabase* database, const char* fileName) override;
    // Writes the drawing as an AC1015 DXF file, replacing the file at the
    // path only when the whole file was written.
    int write(KcDbDatabase* database, const char* fileName) override;
    // 0; the engine never calls it.
    int reserved() override;
};

// The module's exports: "Init" registers the plug-in and fills its tables
// (true); "Uninit" withdraws it, the tables keep their contents.
extern "C" __attribute__((visibility("default"))) bool Init();
extern "C" __attribute__((visibility("default"))) void Uninit();
