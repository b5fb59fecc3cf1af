/*
 * Wraps a C stdio stream behind KyFile's open, read, write, seek and length calls, turning the
 * open flags into an fopen mode string. Every call on a closed file returns 0 or false. The stream
 * is closed by Close, by a new Open, or by the destructor.
 */
#include "KyFile.h"

#include <string>

#include "platform/KyPlatformFiles.h"

namespace
{
// The stream mode for the open flags; glibc has no text mode, so only the
// binary flag adds a letter.
std::string modeForFlags(uint32_t flags)
{
    std::string mode;
    if (flags & KyFile::modeCreate) {
        // With create, append keeps the existing content; without the write flag the stream is
        // also opened for reading.
        if (flags & KyFile::modeAppend)
            mode = (flags & KyFile::modeWrite) ? "a" : "a+";
        else
            mode = (flags & KyFile::modeWrite) ? "w" : "w+";
    } else if (flags & KyFile::modeWrite) {
        // Write without create opens for appending, which creates a missing file and keeps
        // existing bytes.
        mode = "a";
    } else if (flags & KyFile::modeReadWrite) {
        mode = "r+";
    } else {
        mode = "r";
    }
    if (flags & KyFile::typeBinary)
        mode += 'b';
    // An exclusive create neither reuses nor follows what is already there.
    if ((flags & KyFile::modeCreate) && (flags & KyFile::modeCreateNew))
        mode += 'x';
    return mode;
}
} // namespace

KyFile::~KyFile()
{
    KyFile::Close();
}

void KyFile::Close()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

uint32_t KyFile::Seek(int32_t offset, uint32_t origin)
{
    if (!m_file || origin > 2)
        return 0;
    // Origins 0, 1 and 2 map to start, current and end. A failed seek also returns 0, the same
    // value as position 0.
    static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (std::fseek(m_file, offset, whence[origin]) != 0)
        return 0;
    const long position = std::ftell(m_file);
    return position < 0 ? 0 : uint32_t(position);
}

uint32_t KyFile::Read(void* buffer, uint32_t count)
{
    if (!m_file || !buffer || count == 0)
        return 0;
    const size_t n = std::fread(buffer, 1, count, m_file);
    // A read error discards the count, so bytes read before the error are reported as 0.
    if (std::ferror(m_file))
        return 0;
    return uint32_t(n);
}

bool KyFile::Write(const void* data, uint32_t count)
{
    if (!m_file || !data)
        return false;
    // A count of 0 succeeds, because fwrite then returns 0.
    return std::fwrite(data, 1, count, m_file) == count;
}

bool KyFile::Flush()
{
    return m_file && std::fflush(m_file) == 0;
}

bool KyFile::Open(const char* path, uint32_t flags)
{
    if (!path)
        return false;
    Close();
    m_file = KyPlatform::OpenFile(path, modeForFlags(flags).c_str());
    return m_file != nullptr;
}

uint32_t KyFile::GetLength()
{
    if (!m_file)
        return 0;
    const long current = std::ftell(m_file);
    // The current position is saved and restored around the seek to the end, so measuring does not
    // move the read point.
    if (current < 0 || std::fseek(m_file, 0, SEEK_END) != 0)
        return 0;
    const long end = std::ftell(m_file);
    if (std::fseek(m_file, current, SEEK_SET) != 0 || end < 0)
        return 0;
    return uint32_t(end);
}

uint32_t KyFile::GetPosition()
{
    if (!m_file)
        return 0;
    const long position = std::ftell(m_file);
    return position < 0 ? 0 : uint32_t(position);
}

bool KyFile::IsEmpty()
{
    // True only when no stream is open; an open file of zero length is not empty here.
    return m_file == nullptr;
}
