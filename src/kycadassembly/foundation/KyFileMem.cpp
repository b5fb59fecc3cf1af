/*
 * Serves reads and seeks from a malloc'd buffer, filled either from a whole file or from caller
 * bytes that are copied in, behind the same interface as KyFile. Writing always fails. Close frees
 * the buffer and resets size and position.
 */
#include "KyFileMem.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "KyFileUtils.h"

KyFileMem::~KyFileMem()
{
    KyFileMem::Close();
}

void KyFileMem::Close()
{
    std::free(m_data);
    m_data = nullptr;
    m_size = 0;
    m_position = 0;
}

uint32_t KyFileMem::Seek(int32_t offset, uint32_t origin)
{
    int64_t position = m_position;
    switch (origin) {
    case 0:
        position = offset;
        break;
    case 1:
        position = int64_t(m_position) + offset;
        break;
    case 2:
        // From the end the offset counts backward, and the result is clamped to 0..size, e.g.
        // offset 10 on 100 bytes gives 90 and offset 150 gives 0.
        position = int64_t(m_size) - offset;
        break;
    default:
        break;
    }
    m_position = uint32_t(std::clamp<int64_t>(position, 0, m_size));
    return m_position;
}

uint32_t KyFileMem::Read(void* buffer, uint32_t count)
{
    if (!buffer || count == 0 || m_position >= m_size)
        return 0;
    // Reads stop at the end, e.g. 10 bytes requested at position 95 of 100 copy 5.
    const uint32_t n = std::min(count, m_size - m_position);
    std::memcpy(buffer, m_data + m_position, n);
    m_position += n;
    return n;
}

bool KyFileMem::Write(const void*, uint32_t)
{
    return false;
}

bool KyFileMem::Open(const char* path, uint32_t)
{
    // The flags are ignored; a failed read leaves the object closed with size 0.
    Close();
    char* data = nullptr;
    uint32_t size = 0;
    if (!KyT::readFileData(path, size, data))
        return false;
    m_data = reinterpret_cast<unsigned char*>(data);
    m_size = size;
    return true;
}

uint32_t KyFileMem::GetLength()
{
    return m_size;
}

uint32_t KyFileMem::GetPosition()
{
    return m_position;
}

bool KyFileMem::IsEmpty()
{
    return m_size == 0;
}

bool KyFileMem::InitData(const void* data, uint32_t size)
{
    Close();
    if (!data || size == 0)
        return false;
    m_data = static_cast<unsigned char*>(std::malloc(size));
    if (!m_data)
        return false;
    std::memcpy(m_data, data, size);
    m_size = size;
    return true;
}
