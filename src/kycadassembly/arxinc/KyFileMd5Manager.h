#pragma once

#include <functional>
#include <map>

#include "KyExport.h"
#include "KyStringA.h"

// Caches the MD5 digest of each file path it is asked about, so that a file
// is hashed once; a changed file keeps its old digest until clear.
// thread: the thread that opens drawings; no lock.
class KYCAD_API KyFileMd5Manager
{
public:
    // Makes the manager that Instance installs; it must return a heap object.
    using Factory = std::function<KyFileMd5Manager*()>;

    // Creates the manager on first use, through the factory when one is
    // installed, and arranges for it to be destroyed at process exit.
    // lifetime: until destroyInstance.
    static KyFileMd5Manager* Instance();
    // Installs the factory for the next creation; with createNow, creates now.
    static void init(bool createNow, Factory factory);
    static void destroyInstance();

    KyFileMd5Manager() = default;
    KyFileMd5Manager(const KyFileMd5Manager&) = default;
    KyFileMd5Manager(KyFileMd5Manager&&) = default;
    KyFileMd5Manager& operator=(const KyFileMd5Manager&) = default;
    KyFileMd5Manager& operator=(KyFileMd5Manager&&) = default;
    virtual ~KyFileMd5Manager() = default;

    // The digest of the file as 32 lower-case hex digits, from the cache when
    // present. "" for a missing, empty or unreadable file; that is not cached.
    KyStringA getFileMd5(const char* path);
    // The cached digest, or ""; never reads the file.
    KyStringA haveFileMd5(const KyStringA& path) const;
    // Stores `md5` for `path`, replacing an earlier digest.
    void addFileMd5(const KyStringA& path, const KyStringA& md5);
    void clear();

private:
    std::map<KyStringA, KyStringA> m_md5ByPath;
};
