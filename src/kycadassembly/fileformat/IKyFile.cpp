/*
 * Registers one process-wide file interface in the arx data and forwards reads and writes to it.
 * CKyArxFileImp copies that pointer when it is constructed, so Init must run before the object
 * exists. Without one, both calls return eInvalidInput, and a read runs inside a
 * KyPlugInReadScope.
 */
#include "IKyFile.h"

#include "ArxData.h"
#include "fileformat/KyPlugInReadScope.h"

IKyFile::~IKyFile() = default;

void IKyFile::Init(IKyFile* file)
{
    Ky::arxData().fileInterface = file;
}

// Captured once: an Init after construction does not reach this object.
CKyArxFileImp::CKyArxFileImp() : m_file(Ky::arxData().fileInterface) {}

CKyArxFileImp::~CKyArxFileImp() = default;

Kcad::ErrorStatus CKyArxFileImp::read(KcDbDatabase* database, const char* path, const char* text, void* userData)
{
    if (!m_file)
        return Kcad::eInvalidInput;
    KyPlugInReadScope reading;
    return m_file->read(database, path, text, userData);
}

Kcad::ErrorStatus CKyArxFileImp::write(KcDbDatabase* database, const char* path, const char* text,
                                       int32_t contentHash, KcDbExtents* extents, bool flag, void* userData,
                                       sutWriteFileParam* param)
{
    if (!m_file)
        return Kcad::eInvalidInput;
    return m_file->write(database, path, text, contentHash, extents, flag, userData, param);
}
