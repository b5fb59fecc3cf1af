#include "fileformat/KyFileImp.h"

KyFileImp::~KyFileImp() = default;

Kcad::ErrorStatus KyFileImp::read(KcDbDatabase*, const char*, const char*, void*)
{
    return Kcad::eInvalidInput;
}

Kcad::ErrorStatus KyFileImp::write(KcDbDatabase*, const char*, const char*, int32_t, KcDbExtents*, bool, void*,
                                   sutWriteFileParam*)
{
    return Kcad::eInvalidInput;
}
