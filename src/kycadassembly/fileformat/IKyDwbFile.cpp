/*
 * Connects the DWB file plug-in: Init stores its interface in the shared ArxData, and each
 * CKyDwbFileImp copies that pointer when built, forwarding Read and saveAs to it or answering
 * eInvalidInput when none was registered. Reads run inside a plug-in read scope; saves do not.
 */
#include "IKyDwbFile.h"

#include "ArxData.h"
#include "fileformat/KyPlugInReadScope.h"

IKyDwbFile::~IKyDwbFile() = default;

void IKyDwbFile::Init(IKyDwbFile* file)
{
    Ky::arxData().dwbFileInterface = file;
}

CKyDwbFileImp::CKyDwbFileImp() : m_file(Ky::arxData().dwbFileInterface) {}

CKyDwbFileImp::~CKyDwbFileImp() = default;

Kcad::ErrorStatus CKyDwbFileImp::Read(KcDbDatabase* database, const char* path, const char* text, void* userData)
{
    if (!m_file)
        return Kcad::eInvalidInput;
    KyPlugInReadScope reading;
    return m_file->Read(database, path, text, userData);
}

Kcad::ErrorStatus CKyDwbFileImp::saveAs(KcDbDatabase* database, const char* path, const char* text,
                                        int32_t contentHash, KcDbExtents* extents, bool flag, void* userData,
                                        sutWriteFileParam* param)
{
    if (!m_file)
        return Kcad::eInvalidInput;
    return m_file->saveAs(database, path, text, contentHash, extents, flag, userData, param);
}
