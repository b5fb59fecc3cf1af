// Reading and writing whole drawings: the database chooses the plug-in and
// settles the modified state and the document's file name around its call.
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"

#include "ArxData.h"
#include "IKyDwg.h"
#include "IKyDxf.h"
#include "IKyFile.h"
#include "IKyLibredwg.h"
#include "KcApDocument.h"
#include "KcDbExtents.h"
#include "KyArxScopeGuards.h"
#include "KyDatabaseBound.h"
#include "KyDebugText.h"
#include "KyFileUtils.h"
#include "KyNewLog.h"

namespace
{
// The reader a drawing file goes through.
enum class DrawingReader
{
    Dxf,
    SecondDwg,
    Dwg,
};

// Bits of the engine's reader priority.
constexpr int32_t kPreferredReaderMask = 0x3;
// Values of the low two priority bits, picked out by kPreferredReaderMask.
constexpr int32_t kPreferDxf = 1;
constexpr int32_t kPreferSecondDwg = 2;
// A separate bit. When it is set, the DWG plug-in is not used even if it is present.
constexpr int32_t kDwgPluginDisabled = 0x4;

// The preferred reader first when it is there, then the DWG plug-in, then
// whichever other reader is there; the DWG plug-in's path when none is.
DrawingReader chooseReader(bool isDxf, int32_t priority, bool dxfThere, bool secondDwgThere, bool dwgThere)
{
    // Example: priority 6 gives preferred 2 and sets the disable bit. A .dwg with the second
    // reader present picks SecondDwg. Without it, no reader is available, the last line returns
    // Dwg, and readDwgFile then refuses with eInvalidInput.
    const int32_t preferred = priority & kPreferredReaderMask;
    const bool dwgAvailable = dwgThere && (priority & kDwgPluginDisabled) == 0;
    // The DXF preference applies only to DXF files, but the second-reader preference applies to
    // any file.
    if (isDxf && preferred == kPreferDxf && dxfThere)
        return DrawingReader::Dxf;
    if (preferred == kPreferSecondDwg && secondDwgThere)
        return DrawingReader::SecondDwg;
    if (dwgAvailable)
        return DrawingReader::Dwg;
    if (isDxf && dxfThere)
        return DrawingReader::Dxf;
    if (secondDwgThere)
        return DrawingReader::SecondDwg;
    // Returns Dwg even when that plug-in is missing or disabled. The caller checks the disable
    // bit.
    return DrawingReader::Dwg;
}

// The reader of `fileName` by the engine's priority and the plug-ins there.
DrawingReader readerFor(const char* fileName)
{
    const bool isDxf = KyT::GetFileType(KyStringA(fileName), nullptr) == Ky::kFileTypeDxf;
    return chooseReader(isDxf, Ky::arxData().priorityDwgDxfLib, Ky::IsValidDxfModule(),
                        Ky::IsValidLibreDwgModule(), Ky::IsValidDwgModule());
}

void logReadFailure(const char* what, int status, const char* fileName)
{
    KyStringA line;
    line.Format("%s error:%d,%s", what, status, fileName);
    Ky::writeLog(line.c_str(), Ky::kLogError);
}
} // namespace

Kcad::ErrorStatus KcDbDatabaseImp::readDwgFile(const char* fileName, int value, bool flag, const char* text, bool,
                                               Kcad::ReadContent content, bool replaceContents,
                                               const std::function<KyStringA(const KyStringA&)>& mapName,
                                               Ky::stuReadDwgParam* param)
{
    KyInteriorAssert interior;
    // When replacing, the database is reinitialised before reading, even if the read later fails.
    if (replaceContents)
        ReInit();
    CKyDwgOpt dwg;
    int status = Kcad::eOk;
    // A null or empty name skips reading and leaves status at eOk.
    if (fileName && *fileName) {
        const int32_t priority = Ky::arxData().priorityDwgDxfLib;
        switch (readerFor(fileName)) {
        case DrawingReader::Dxf:
            status = KyDxfOpt().readDxfFile(m_database, fileName);
            if (status != Kcad::eOk)
                logReadFailure("readDxfFile", status, fileName);
            break;
        case DrawingReader::SecondDwg:
            status = KyLibredwgOpt().readDwgFile(m_database, fileName);
            if (status != Kcad::eOk)
                logReadFailure("readDwgFile2", status, fileName);
            break;
        case DrawingReader::Dwg:
            // Needed because chooseReader's final fallback can return Dwg with the plug-in
            // disabled.
            if (priority & kDwgPluginDisabled) {
                status = Kcad::eInvalidInput;
                break;
            }
            status = dwg.readDwgFile(m_database, fileName, value, flag, text, content, mapName, param);
            if (status != Kcad::eOk)
                logReadFailure("readDwgFile", status, fileName);
            break;
        }
    }
    if (m_document)
        m_document->SetFileName(status == Kcad::eOk ? fileName : "");
    // Marked unmodified whether or not the read succeeded.
    SetUnmodified();
    return Kcad::ErrorStatus(status);
}

bool KcDbDatabaseImp::readsSavedView(const char* fileName) const
{
    // True for no name at all and for any reader other than DXF.
    return !fileName || !*fileName || readerFor(fileName) != DrawingReader::Dxf;
}

Kcad::ErrorStatus KcDbDatabaseImp::readKyFile(const char* fileName, const char* text, bool replaceContents,
                                              void* userData)
{
    if (replaceContents)
        ReInit();
    const Kcad::ErrorStatus status = CKyArxFileImp().read(m_database, fileName, text, userData);
    if (m_document) {
        // Unlike readDwgFile, the name is kept even after a failure. The failure is reported only
        // when a document is attached.
        m_document->SetFileName(fileName);
        if (status != Kcad::eOk)
            KyT::BugEx("readKyFile error:%d,%s", int(status), fileName ? fileName : "");
    }
    SetUnmodified();
    return status;
}

Kcad::ErrorStatus KcDbDatabaseImp::writeKyFile(const char* fileName, KcDb::KcDbKygVersion, const char* text, int,
                                               int32_t contentHash, bool flag, void* userData,
                                               sutWriteFileParam* param)
{
    double minX, minY, minZ, maxX, maxY, maxZ;
    KcDbExtents extents;
    // The extents are passed only when a bound was found; otherwise the writer gets null.
    const bool hasExtents =
        Ky::GetKcDbDatabaseBound(m_database, minX, minY, minZ, maxX, maxY, maxZ, KcDbObjectId::kNull);
    if (hasExtents)
        extents.set(KcGePoint3d(minX, minY, minZ), KcGePoint3d(maxX, maxY, maxZ));
    const Kcad::ErrorStatus status = CKyArxFileImp().write(m_database, fileName, text, contentHash,
                                                           hasExtents ? &extents : nullptr, flag, userData, param);
    // On failure, neither the document name nor the modified state changes.
    if (status != Kcad::eOk)
        return status;
    if (m_document)
        m_document->SetFileName(fileName);
    SetUnmodified();
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDatabaseImp::readDwfFile(const char*, bool, uint32_t*, bool replaceContents)
{
    // Nothing is read, yet the contents are still replaced and marked unmodified, and
    // eNotApplicable comes back.
    if (replaceContents)
        ReInit();
    SetUnmodified();
    return Kcad::eNotApplicable;
}

Kcad::ErrorStatus KcDbDatabase::readDwgFile(const char* fileName, int value, bool flag, const char* text, int content,
                                            const std::function<KyStringA(const KyStringA&)>& mapName)
{
    // Public reads always replace the current contents and pass no read parameters.
    return m_pImp->readDwgFile(fileName, value, flag, text, true, Kcad::ReadContent(content), true, mapName,
                               nullptr);
}

Kcad::ErrorStatus KcDbDatabase::readKyFile(const char* fileName, const char* text, void* userData)
{
    return m_pImp->readKyFile(fileName, text, true, userData);
}

Kcad::ErrorStatus KcDbDatabase::writeKyFile(const char* fileName, KcDb::KcDbKygVersion version, const char* text,
                                            int value, int32_t contentHash, bool flag, void* userData,
                                            sutWriteFileParam* param)
{
    return m_pImp->writeKyFile(fileName, version, text, value, contentHash, flag, userData, param);
}

Kcad::ErrorStatus KcDbDatabase::saveAs(const char* fileName, const void* data, const char* text,
                                       KcDb::KcDbDwgVersion version, KcDb::SaveType saveType, unsigned char** buffer,
                                       int32_t* length)
{
    const Kcad::ErrorStatus status = CKyDwgOpt().saveAs(this, fileName, data, text, version, saveType);
    if (status != Kcad::eOk)
        return status;
    KcApDocument* document = m_pImp->GetDocument();
    // When both buffer and length are given, the document keeps its current name.
    if (!(buffer && length) && document)
        document->SetFileName(fileName);
    m_pImp->SetUnmodified();
    return Kcad::eOk;
}
