/*
 * Implements the IKyFile read and write entry points by passing each call, with its database, path
 * and user data, straight on to KyFileOpt.
 */
#include "fileformat/KyFileImp.h"

#include "KyFileOpt.h"

KyFileImp::~KyFileImp() = default;

Kcad::ErrorStatus KyFileImp::read(KcDbDatabase* database, const char* path, const char*, void* userData)
{
    return KyFileOpt::readFile(path, database, userData);
}

Kcad::ErrorStatus KyFileImp::write(KcDbDatabase* database, const char* path, const char*, int32_t contentHash,
                                   KcDbExtents* extents, bool flag, void* userData, sutWriteFileParam* param)
{
    return KyFileOpt::saveAs(database, path, nullptr, 1, false, contentHash, extents, flag, userData, param);
}
