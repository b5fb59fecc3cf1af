#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "KyExport.h"
#include "KyStringA.h"

// Maps the name of a file that a drawing refers to onto a local file that
// stands for it, so that loaders of referenced files can ask for the local
// copy. On this platform nothing registers files, so every lookup finds
// nothing; the lookups are still the way loaders ask.
//
// Should registration ever be used, the local files must be ones the engine
// itself fetched or extracted, never names taken from a drawing: a drawing
// must not be able to point the engine at an arbitrary local file.
// thread: the thread that opens drawings; no lock.
class KYCAD_API KyFetchFileManager
{
public:
    // Called with whether a local file is registered for the path; the number,
    // flag and text are not used on this platform (0, false, "").
    using FetchCallback = std::function<void(bool found, int32_t number, bool flag, const char* text)>;

    // lifetime: until destroyInstance.
    static KyFetchFileManager* getInstance();
    static void destroyInstance();

    KyFetchFileManager(const KyFetchFileManager&) = default;
    KyFetchFileManager& operator=(const KyFetchFileManager&) = default;
    virtual ~KyFetchFileManager() = default;

    // Answers at once, on the calling thread, before it returns.
    void fetchFile(const char* path, const FetchCallback& callback) const;
    // The local file registered for exactly `path`, or "".
    KyStringA getTempFile(const char* path) const;
    // The local file registered under the bare file name `name` (with its
    // extension, any case), or "". A null name counts as empty.
    KyStringA getTempFileFormName(const char* name) const;
    void clearData();

protected:
    KyFetchFileManager() = default;

    // Registers `localFile` for `path` and for the path's lower-cased file
    // name; a key already registered keeps its first local file.
    void addFilePath(const KyStringA& path, const KyStringA& localFile);

private:
    static KyFetchFileManager* s_pInstance;

    std::map<KyStringA, KyStringA> m_byPath;
    std::map<KyStringA, KyStringA> m_byName;
};
