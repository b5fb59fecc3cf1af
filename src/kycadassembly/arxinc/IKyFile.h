#pragma once

#include <cstdint>

#include "KcadErrorStatus.h"
#include "KyExport.h"

class KcDbDatabase;
class KcDbExtents;
// The host's optional parameters of a drawing write, passed through unread.
struct sutWriteFileParam;

// The engine's own drawing-file format as the database reaches it. The host
// layer registers the one implementation with Init; nothing withdraws it and
// the engine never deletes it.
// thread: registration at engine start-up, on the host's thread.
class KYCAD_API IKyFile
{
public:
    IKyFile() = default;
    IKyFile(const IKyFile&) = default;
    IKyFile& operator=(const IKyFile&) = default;
    virtual ~IKyFile();

    // Reads the file into the database; 0 on success.
    virtual Kcad::ErrorStatus read(KcDbDatabase* database, const char* path, const char* text, void* userData) = 0;
    // Writes the database to the file; `extents` is the drawing's box, or null
    // when its current space has none. 0 on success.
    virtual Kcad::ErrorStatus write(KcDbDatabase* database, const char* path, const char* text, int32_t contentHash,
                                    KcDbExtents* extents, bool flag, void* userData, sutWriteFileParam* param) = 0;

    // Stores the file-format slot of the engine state.
    static void Init(IKyFile* file);
};

// Forwards to the file format registered when the forwarder was made; an
// object registered later is not seen by it. Made on the stack for one call
// sequence.
class KYCAD_API CKyArxFileImp
{
public:
    CKyArxFileImp();
    CKyArxFileImp(const CKyArxFileImp&) = default;
    CKyArxFileImp& operator=(const CKyArxFileImp&) = default;
    virtual ~CKyArxFileImp();

    // Whether the forwarder holds a file format.
    bool IsValid() const { return m_file != nullptr; }
    // The read status, read as a plug-in read (called-from-read, no
    // custom-entity relations); 3 without a registered format.
    Kcad::ErrorStatus read(KcDbDatabase* database, const char* path, const char* text, void* userData);
    // The write status; 3 without a registered format.
    Kcad::ErrorStatus write(KcDbDatabase* database, const char* path, const char* text, int32_t contentHash,
                            KcDbExtents* extents, bool flag, void* userData, sutWriteFileParam* param);

private:
    IKyFile* m_file;
};
