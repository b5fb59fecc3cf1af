/*
 * Thin wrappers around KyFile. The input counts the bytes it has read so that bytesLeft can answer
 * without asking the file. The output keeps a failure flag that close reports, because write
 * returns only a count.
 */
#include "fileformat/KyFileSeqStreams.h"

bool KyFileSeqInStream::open(const char* path)
{
    // The counters are cleared before opening, so a failed open leaves the length at 0.
    m_length = m_position = 0;
    if (!m_file.Open(path, KyFile::typeBinary))
        return false;
    m_length = m_file.GetLength();
    return true;
}

void KyFileSeqInStream::close()
{
    m_file.Close();
}

uint32_t KyFileSeqInStream::readSome(void* buffer, uint32_t size)
{
    const uint32_t got = m_file.Read(buffer, size);
    m_position += got;
    return got;
}

bool KyFileSeqInStream::readExact(void* buffer, uint32_t size)
{
    unsigned char* out = static_cast<unsigned char*>(buffer);
    uint32_t done = 0;
    // One read may return fewer bytes than asked; a read of 0 means the end or an error and stops
    // the loop.
    while (done < size) {
        const uint32_t got = readSome(out + done, size - done);
        if (got == 0)
            return false;
        done += got;
    }
    return true;
}

bool KyFileSeqOutStream::create(const char* path)
{
    m_failed = false;
    return m_file.Open(path, KyFile::modeCreate | KyFile::typeBinary);
}

bool KyFileSeqOutStream::close()
{
    // With nothing open, only an earlier failure is reported.
    if (m_file.IsEmpty())
        return !m_failed;
    if (!m_file.Flush())
        m_failed = true;
    m_file.Close();
    return !m_failed;
}

uint32_t KyFileSeqOutStream::write(const void* data, uint32_t size)
{
    // An empty write touches neither the file nor the failure flag.
    if (size == 0)
        return 0;
    if (!m_file.Write(data, size)) {
        m_failed = true;
        return 0;
    }
    return size;
}
