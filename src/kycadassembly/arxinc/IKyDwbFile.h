#pragma once

#include <cstdint>

#include "KcadErrorStatus.h"
#include "KyExport.h"

class KcDbDatabase;
class KcDbExtents;
struct sutWriteFileParam;

// An outside drawing-file format that a host may register; nothing in the
// engine registers one or calls it. Init stores the one object; nothing
// withdraws it and the engine never deletes it.
// thread: the host's thread.
class KYCAD_API IKyDwbFile
{
public:
    IKyDwbFile() = default;
    IKyDwbFile(const IKyDwbFile&) = default;
    IKyDwbFile& operator=(const IKyDwbFile&) = default;
    virtual ~IKyDwbFile();

    // Reads the file into the database; 0 on success.
    virtual Kcad::ErrorStatus Read(KcDbDatabase* database, const char* path, const char* text, void* userData) = 0;
    // Writes the database to the file; 0 on success.
    virtual Kcad::ErrorStatus saveAs(KcDbDatabase* database, const char* path, const char* text, int32_t contentHash,
                                     KcDbExtents* extents, bool flag, void* userData, sutWriteFileParam* param) = 0;

    // Stores the outside-format slot of the engine state (null empties it).
    static void Init(IKyDwbFile* file);
};

// Forwards to the outside format registered when the forwarder was made; an
// object registered later is not seen by it. Made on the stack for one call
// sequence.
class KYCAD_API CKyDwbFileImp
{
public:
    CKyDwbFileImp();
    CKyDwbFileImp(const CKyDwbFileImp&) = default;
    CKyDwbFileImp& operator=(const CKyDwbFileImp&) = default;
    virtual ~CKyDwbFileImp();

    // Whether the forwarder holds a format.
    bool IsValid() const { return m_file != nullptr; }
    // The read status, read as a plug-in read (called-from-read, no
    // custom-entity relations); 3 without a registered format.
    Kcad::ErrorStatus Read(KcDbDatabase* database, const char* path, const char* text, void* userData);
    // The write status; 3 without a registered format.
    Kcad::ErrorStatus saveAs(KcDbDatabase* database, const char* path, const char* text, int32_t contentHash,
                             KcDbExtents* extents, bool flag, void* userData, sutWriteFileParam* param);

private:
    IKyDwbFile* m_file;
};
