#include "CKyDxf.h"

#include <new>

#include "KyDebugText.h"
#include "KyDxfData.h"
#include "KyLineTypeData.h"
#include "KyReadOpt.h"
#include "KyWriteOpt.h"

namespace
{
// The plug-in's static objects, constructed in this order when the module is
// loaded and destroyed in the reverse order when it is unloaded.
CKyDxf g_kyDxfPlugIn;
KyDxfData g_kyDxfHeaderCodes;
KyLineTypeData g_kyDxfLineTypes;

constexpr int kKyDxfOk = 0;
constexpr int kKyDxfFailed = 3;

// Says why the file was not read, in the one message a host can look for.
void tellReadFailure(const char* fileName, const char* reason)
{
    KyT::BugEx("%s%s: %s", IKyDxf::kReadFailure, fileName ? fileName : "", *reason ? reason : "no reason known");
}
} // namespace

CKyDxf::CKyDxf() = default;

CKyDxf::~CKyDxf() = default;

CKyDxf& CKyDxf::instance()
{
    return g_kyDxfPlugIn;
}

KyDxfData& KyDxfData::instance()
{
    return g_kyDxfHeaderCodes;
}

KyLineTypeData& KyLineTypeData::getInstance()
{
    return g_kyDxfLineTypes;
}

int CKyDxf::read(KcDbDatabase* database, const char* fileName)
{
    if (!database) {
        tellReadFailure(fileName, "there is no drawing to read into");
        return kKyDxfFailed;
    }
    // Nothing may leave the plug-in towards the engine; what the read created
    // before an exception stays (reads are not transactions).
    KyReadOpt reader;
    try {
        if (reader.readDxf(database, fileName))
            return kKyDxfOk;
        tellReadFailure(fileName, reader.errorText().c_str());
    } catch (const std::bad_alloc&) {
        tellReadFailure(fileName, "out of memory");
    } catch (...) {
        tellReadFailure(fileName, "the read stopped on an unexpected error");
    }
    return kKyDxfFailed;
}

int CKyDxf::write(KcDbDatabase* database, const char* fileName)
{
    if (!database)
        return kKyDxfFailed;
    try {
        KyWriteOpt writer;
        return writer.writeDxf(database, fileName) ? kKyDxfOk : kKyDxfFailed;
    } catch (...) {
        // Nothing may leave the plug-in towards the engine; the target keeps
        // its old bytes and the temporary file is gone.
        return kKyDxfFailed;
    }
}

int CKyDxf::reserved()
{
    return kKyDxfOk;
}

extern "C" bool Init()
{
    IKyDxf::Init(&g_kyDxfPlugIn);
    g_kyDxfHeaderCodes.initDefaultCodes();
    g_kyDxfLineTypes.init();
    return true;
}

extern "C" void Uninit()
{
    IKyDxf::Uinit();
}
