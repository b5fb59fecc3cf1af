#pragma once

// Reading a kyweb file through the engine's own format in tests whose
// process registers another (or none): the engine's format is registered for
// the read and whatever was registered before is put back.

#include "ArxData.h"
#include "IKyFile.h"
#include "KcDbDatabase.h"
#include "fileformat/KyFileImp.h"

inline Kcad::ErrorStatus readKywebWithEngineFormat(KcDbDatabase& target, const char* path)
{
    KyFileImp format;
    IKyFile* registered = Ky::arxData().fileInterface;
    IKyFile::Init(&format);
    const Kcad::ErrorStatus status = target.readKyFile(path, nullptr, nullptr);
    IKyFile::Init(registered);
    return status;
}
