#include "fileformat/KyFileReadStream.h"

#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

KyFileReadStream::KyFileReadStream() : KyStream(false, false) {}

KyFileReadStream::~KyFileReadStream() = default;

bool KyFileReadStream::open(const char* path)
{
    close();
    m_capacity = kInitialCapacity;
    m_buffer.reset(new unsigned char[m_capacity]);
    m_filled = m_readPosition = m_position = m_filePosition = m_fileLength = 0;
    // A file longer than a kyweb position reaches is no body the format
    // can describe; its length would not even fit the stream's positions.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path ? path : "", error);
    if (!error && size > kMaxLength)
        return false;
    m_file.reset(new KyFile());
    if (!m_file->Open(path, KyFile::typeBinary)) {
        m_file.reset();
        return false;
    }
    m_fileLength = m_file->GetLength();
    refill();
    return true;
}

bool KyFileReadStream::close()
{
    if (m_file) {
        m_file->Close();
        m_file.reset();
    }
    return true;
}

Kcad::ErrorStatus KyFileReadStream::write(const void*, uint32_t)
{
    return Kcad::eInvalidInput;
}

void KyFileReadStream::refill()
{
    m_readPosition = 0;
    m_filled = m_file ? m_file->Read(m_buffer.get(), m_capacity) : 0;
    m_filePosition += m_filled;
}

Kcad::ErrorStatus KyFileReadStream::read(void* buffer, uint32_t length)
{
    if (length == 0)
        return Kcad::eOk;
    if (m_filled == 0)
        return Kcad::eMemoryFilerExhausted;
    m_position += length;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    const uint32_t left = m_filled - m_readPosition;
    if (left >= length) {
        std::memcpy(out, m_buffer.get() + m_readPosition, length);
        m_readPosition += length;
        if (m_readPosition == m_filled)
            refill();
        return Kcad::eOk;
    }
    std::memcpy(out, m_buffer.get() + m_readPosition, left);
    const uint32_t rest = length - left;
    if (rest > m_capacity) {
        // A length read from a damaged file must not make the buffer huge.
        const uint32_t inFile = m_fileLength > m_filePosition ? m_fileLength - m_filePosition : 0;
        if (rest > inFile) {
            refill();
            return Kcad::eMemoryFilerExhausted;
        }
        const uint32_t grown = rest + m_capacity - rest % m_capacity;
        unsigned char* bigger = new (std::nothrow) unsigned char[grown];
        if (!bigger) {
            refill();
            return Kcad::eMemoryFilerExhausted;
        }
        m_buffer.reset(bigger);
        m_capacity = grown;
    }
    refill();
    if (m_filled < rest)
        return Kcad::eMemoryFilerExhausted;
    std::memcpy(out + left, m_buffer.get(), rest);
    m_readPosition = rest;
    if (m_readPosition == m_filled)
        refill();
    return Kcad::eOk;
}

bool KyFileReadStream::seek(int32_t offset, int origin)
{
    if (!m_file)
        return false;
    // A place before the start of the file or beyond its end cannot be
    // reached: such a seek answers false and leaves the stream as it was.
    switch (origin) {
    case 0:
        if (offset < 0 || uint32_t(offset) > m_fileLength)
            return false;
        m_position = uint32_t(offset);
        m_file->Seek(offset, 0);
        break;
    case 1: {
        if (offset == 0)
            return true;
        // The file stands behind the bytes still unread in the buffer.
        const int64_t relative = int64_t(offset) - int64_t(m_filled - m_readPosition);
        const int64_t target = int64_t(m_position) + offset;
        if (int64_t(m_filePosition) + relative < 0 || relative < INT32_MIN || target < 0 ||
            target > int64_t(m_fileLength))
            return false;
        m_position += uint32_t(offset);
        m_file->Seek(int32_t(relative), 1);
        break;
    }
    case 2:
        if (int64_t(m_fileLength) + offset < 0 || offset > 0)
            return false;
        m_position = m_fileLength + uint32_t(offset);
        m_file->Seek(offset, 2);
        break;
    default:
        return false;
    }
    m_filePosition = m_file->GetPosition();
    refill();
    return true;
}
