#pragma once

#include <cstdint>
#include <cstdio>

#include "KyExport.h"

// A file on disk behind the engine's small virtual file interface. Every
// stream it opens is close-on-exec, so child processes inherit none of them.
// Sizes and positions are 32-bit: files of 4 GiB and more are not its business.
class KYCAD_API KyFile
{
public:
    // Open flags, combined with '|'.
    enum OpenFlags : uint32_t {
        modeWrite = 0x0001,     // write only
        modeReadWrite = 0x0002, // read and write
        modeCreate = 0x1000,    // create, emptying an existing file
        modeAppend = 0x2000,    // with modeCreate: keep the contents, write at the end
        modeCreateNew = 0x4000, // with modeCreate: fail when anything, a symbolic link included, is
                                // already at the path; the new file gets a plain create's permissions
        typeBinary = 0x8000,    // accepted for the callers' sake: files have no text mode here
    };

    KyFile() = default;
    virtual ~KyFile();
    KyFile(const KyFile&) = delete;
    KyFile& operator=(const KyFile&) = delete;

    virtual void Close();
    // Moves to `offset` from `origin` (0 start, 1 current, 2 end). Returns the new
    // position, or 0 when the seek fails or no file is open.
    virtual uint32_t Seek(int32_t offset, uint32_t origin);
    // Reads up to `count` bytes. Returns how many were read; 0 when count is 0,
    // `buffer` is null, no file is open or the stream reports an error.
    virtual uint32_t Read(void* buffer, uint32_t count);
    // True only when `data` is not null and all `count` bytes were written.
    virtual bool Write(const void* data, uint32_t count);
    // Hands the bytes the C library still buffers to the system. False when no
    // file is open or the system refuses them (a full disk shows here, not in Write).
    bool Flush();
    // Opens `path` (closing what was open first):
    //   modeCreate "w+", modeCreate|modeWrite "w", modeCreate|modeAppend "a+",
    //   modeCreate|modeAppend|modeWrite "a", modeWrite "a", modeReadWrite "r+",
    //   no flag "r"; modeCreateNew makes a create exclusive. False for a null
    //   path or when the file cannot be opened.
    virtual bool Open(const char* path, uint32_t flags);
    // The length found by seeking to the end and back; 0 when a step fails.
    virtual uint32_t GetLength();
    virtual uint32_t GetPosition();
    // True when no file is open.
    virtual bool IsEmpty();

private:
    std::FILE* m_file = nullptr;
};
