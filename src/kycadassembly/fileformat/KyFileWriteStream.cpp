#include "fileformat/KyFileWriteStream.h"

#include <cstring>
#include <new>

KyFileWriteStream::KyFileWriteStream(bool floatCoordinates, bool twoDimensional, uint32_t lengthLimit)
    : KyStream(floatCoordinates, twoDimensional), m_lengthLimit(lengthLimit)
{
}

KyFileWriteStream::~KyFileWriteStream()
{
    close();
}

bool KyFileWriteStream::open(const char* path)
{
    return openFile(path, KyFile::modeCreate | KyFile::typeBinary);
}

bool KyFileWriteStream::openNew(const char* path)
{
    return openFile(path, KyFile::modeCreate | KyFile::modeCreateNew | KyFile::typeBinary);
}

bool KyFileWriteStream::openFile(const char* path, uint32_t flags)
{
    close();
    std::unique_ptr<KyFile> file(new KyFile());
    if (!file->Open(path, flags))
        return false;
    m_file = std::move(file);
    m_capacity = kInitialCapacity;
    m_buffer.reset(new unsigned char[m_capacity]);
    m_used = m_total = 0;
    m_failed = m_tooLarge = false;
    return true;
}

bool KyFileWriteStream::close()
{
    if (!m_file)
        return !m_failed;
    writeBuffer();
    m_file->Close();
    m_file.reset();
    return !m_failed;
}

void KyFileWriteStream::writeBuffer()
{
    if (m_used == 0)
        return;
    if (!m_file->Write(m_buffer.get(), m_used) || !m_file->Flush())
        m_failed = true;
    m_used = 0;
}

Kcad::ErrorStatus KyFileWriteStream::write(const void* data, uint32_t length)
{
    if (length == 0)
        return Kcad::eOk;
    if (!m_file || !data) {
        m_failed = true;
        return Kcad::eOk;
    }
    // Past the limit the file could not be read back: it is not written on.
    if (m_tooLarge || length > m_lengthLimit - m_total) {
        m_failed = m_tooLarge = true;
        return Kcad::eKyWebBodyTooLarge;
    }
    m_total += length;
    const unsigned char* in = static_cast<const unsigned char*>(data);
    const uint32_t room = m_capacity - m_used;
    if (length <= room) {
        std::memcpy(m_buffer.get() + m_used, in, length);
        m_used += length;
        if (m_used == m_capacity)
            writeBuffer();
        return Kcad::eOk;
    }
    std::memcpy(m_buffer.get() + m_used, in, room);
    m_used = m_capacity;
    writeBuffer();
    const uint32_t rest = length - room;
    if (rest > m_capacity) {
        const uint32_t grown = rest + m_capacity - rest % m_capacity;
        unsigned char* bigger = new (std::nothrow) unsigned char[grown];
        if (!bigger) {
            // No room to keep the rest: it goes to the file directly.
            if (!m_file->Write(in + room, rest) || !m_file->Flush())
                m_failed = true;
            return Kcad::eOk;
        }
        m_buffer.reset(bigger);
        m_capacity = grown;
    }
    std::memcpy(m_buffer.get(), in + room, rest);
    m_used = rest;
    if (m_used == m_capacity)
        writeBuffer();
    return Kcad::eOk;
}

Kcad::ErrorStatus KyFileWriteStream::read(void*, uint32_t)
{
    return Kcad::eInvalidInput;
}

bool KyFileWriteStream::seek(int32_t, int)
{
    return false;
}

KyFileWriteStreamMemory::KyFileWriteStreamMemory() : KyStream(false, false) {}

KyFileWriteStreamMemory::~KyFileWriteStreamMemory() = default;

bool KyFileWriteStreamMemory::reserve(size_t size)
{
    m_buffer.reset();
    m_used = 0;
    m_capacity = 0;
    m_buffer.reset(new (std::nothrow) char[size]);
    if (!m_buffer)
        return false;
    m_capacity = size;
    return true;
}

Kcad::ErrorStatus KyFileWriteStreamMemory::write(const void* data, uint32_t length)
{
    if (m_buffer && data && length <= m_capacity - m_used) {
        std::memcpy(m_buffer.get() + m_used, data, length);
        m_used += length;
    }
    return Kcad::eOk;
}

Kcad::ErrorStatus KyFileWriteStreamMemory::read(void*, uint32_t)
{
    return Kcad::eInvalidInput;
}

bool KyFileWriteStreamMemory::seek(int32_t, int)
{
    return false;
}

KyFileWriteStreamMemorySize::KyFileWriteStreamMemorySize() : KyStream(false, false) {}

KyFileWriteStreamMemorySize::~KyFileWriteStreamMemorySize() = default;

Kcad::ErrorStatus KyFileWriteStreamMemorySize::write(const void*, uint32_t length)
{
    m_count += length;
    return Kcad::eOk;
}

Kcad::ErrorStatus KyFileWriteStreamMemorySize::read(void*, uint32_t)
{
    return Kcad::eInvalidInput;
}

bool KyFileWriteStreamMemorySize::seek(int32_t, int)
{
    return false;
}
