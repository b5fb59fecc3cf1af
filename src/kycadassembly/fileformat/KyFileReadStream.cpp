/*
 * Reads a file, or bytes in memory, through one buffer window. refill loads the next window and
 * moves m_filePosition past it. readBlock copies from the window, refilling it when it empties or
 * growing it for a long read, and seekBlock moves the file and reloads the window. Callers may
 * also take bytes straight from the window through m_getAt and m_getEnd, so every public read or
 * seek first counts those bytes with takeGotBytes and afterwards offers the new unread part with
 * giveGetBytes.
 */
#include "fileformat/KyFileReadStream.h"

#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

// A block size of 0 falls back to kInitialCapacity, so the capacity is never 0 and the modulo in
// readBlock never divides by zero.
KyFileReadStream::KyFileReadStream(uint32_t blockSize)
    : KyStream(false, false), m_blockSize(blockSize == 0 ? kInitialCapacity : blockSize)
{
}

KyFileReadStream::~KyFileReadStream() = default;

bool KyFileReadStream::openMemory(const char* data, uint32_t length)
{
    // What was open is closed first, and the heap buffer is freed because memory bytes are read in
    // place; the reset comes before the argument check, so a refused call leaves the stream
    // closed.
    close();
    m_getAt = m_getEnd = nullptr;
    m_buffer.reset();
    m_capacity = m_blockSize;
    m_filled = m_readPosition = m_position = m_filePosition = 0;
    if (!data || length > kMaxLength)
        return false;
    m_memory = reinterpret_cast<const unsigned char*>(data);
    m_fileLength = length;
    // Points the window at the first min(length, block size) bytes without copying them.
    refill();
    giveGetBytes();
    return true;
}

bool KyFileReadStream::open(const char* path)
{
    close();
    m_getAt = m_getEnd = nullptr;
    m_capacity = m_blockSize;
    // A fresh buffer at the block size replaces one that a long read had grown.
    m_buffer.reset(new unsigned char[m_capacity]);
    m_filled = m_readPosition = m_position = m_filePosition = m_fileLength = 0;
    // A file longer than a kyweb position reaches is no body the format
    // can describe; its length would not even fit the stream's positions.
    std::error_code error;
    // A null path is checked as an empty one; when the size cannot be found the check is skipped
    // and Open alone decides.
    const std::uintmax_t size = std::filesystem::file_size(path ? path : "", error);
    if (!error && size > kMaxLength)
        return false;
    m_file.reset(new KyFile());
    if (!m_file->Open(path, KyFile::typeBinary)) {
        m_file.reset();
        return false;
    }
    m_fileLength = m_file->GetLength();
    // The first window is read at once, so an empty file leaves m_filled at 0 and the first read
    // answers eMemoryFilerExhausted.
    refill();
    giveGetBytes();
    return true;
}

void KyFileReadStream::takeGotBytes()
{
    if (!m_getAt)
        return;
    // Bytes taken directly run from the read position up to m_getAt; if m_getAt stands 40 bytes
    // past m_readPosition, both counters move by 40, and clearing the pointers keeps them from
    // being counted twice.
    const uint32_t got = uint32_t(m_getAt - (m_data + m_readPosition));
    m_readPosition += got;
    m_position += got;
    m_getAt = m_getEnd = nullptr;
}

void KyFileReadStream::giveGetBytes()
{
    if (!m_data)
        return;
    // Before any window exists nothing is offered.
    m_getAt = m_data + m_readPosition;
    m_getEnd = m_data + m_filled;
}

uint32_t KyFileReadStream::tell()
{
    // Adds the bytes taken directly since giveGetBytes, which m_position does not count yet.
    if (m_getAt)
        return m_position + uint32_t(m_getAt - (m_data + m_readPosition));
    return m_position;
}

bool KyFileReadStream::close()
{
    if (m_file) {
        m_file->Close();
        m_file.reset();
    }
    // The buffer and counters remain until open or openMemory resets them.
    m_memory = nullptr;
    return true;
}

Kcad::ErrorStatus KyFileReadStream::write(const void*, uint32_t)
{
    return Kcad::eInvalidInput;
}

void KyFileReadStream::refill()
{
    // Loads the window that begins at m_filePosition and moves m_filePosition past it: with
    // capacity 10240 and a 25000-byte file the windows hold 10240, 10240, 4520 and then 0 bytes,
    // and that 0 is the end readBlock sees.
    m_readPosition = 0;
    if (m_memory) {
        // The bytes in memory are the buffer's, as far as its capacity goes.
        const uint32_t left = m_fileLength > m_filePosition ? m_fileLength - m_filePosition : 0;
        m_data = m_memory + m_filePosition;
        m_filled = left < m_capacity ? left : m_capacity;
    } else {
        m_data = m_buffer.get();
        m_filled = m_file ? m_file->Read(m_buffer.get(), m_capacity) : 0;
    }
    m_filePosition += m_filled;
}

Kcad::ErrorStatus KyFileReadStream::read(void* buffer, uint32_t length)
{
    takeGotBytes();
    const Kcad::ErrorStatus status = readBlock(buffer, length);
    giveGetBytes();
    return status;
}

Kcad::ErrorStatus KyFileReadStream::readBlock(void* buffer, uint32_t length)
{
    if (length == 0)
        return Kcad::eOk;
    if (m_filled == 0)
        return Kcad::eMemoryFilerExhausted;
    // The position moves by the whole length before anything can fail.
    m_position += length;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    const uint32_t left = m_filled - m_readPosition;
    if (left >= length) {
        std::memcpy(out, m_data + m_readPosition, length);
        m_readPosition += length;
        // Refilling as soon as the window is used up lets the next read see the end through
        // m_filled being 0.
        if (m_readPosition == m_filled)
            refill();
        return Kcad::eOk;
    }
    std::memcpy(out, m_data + m_readPosition, left);
    const uint32_t rest = length - left;
    if (rest > m_capacity) {
        // A length read from a damaged file must not make the buffer huge.
        const uint32_t inFile = m_fileLength > m_filePosition ? m_fileLength - m_filePosition : 0;
        if (rest > inFile) {
            refill();
            return Kcad::eMemoryFilerExhausted;
        }
        // The next multiple of the capacity above rest: capacity 10240 and rest 25000 give 25000 +
        // 10240 - 4520 = 30720; an exact multiple still gains one more block.
        const uint32_t grown = rest + m_capacity - rest % m_capacity;
        // Bytes in memory need no allocation: a larger capacity only widens the window refill
        // points into.
        if (!m_memory) {
            unsigned char* bigger = new (std::nothrow) unsigned char[grown];
            if (!bigger) {
                refill();
                return Kcad::eMemoryFilerExhausted;
            }
            m_buffer.reset(bigger);
        }
        m_capacity = grown;
    }
    // The new window starts right after the old one, so its first rest bytes continue the copy; a
    // file that ends sooner fails the read.
    refill();
    if (m_filled < rest)
        return Kcad::eMemoryFilerExhausted;
    std::memcpy(out + left, m_data, rest);
    m_readPosition = rest;
    if (m_readPosition == m_filled)
        refill();
    return Kcad::eOk;
}

bool KyFileReadStream::seek(int32_t offset, int origin)
{
    takeGotBytes();
    const bool moved = seekBlock(offset, origin);
    giveGetBytes();
    return moved;
}

void KyFileReadStream::moveFile(int32_t offset, int origin)
{
    if (m_file) {
        m_file->Seek(offset, uint32_t(origin));
        m_filePosition = m_file->GetPosition();
        return;
    }
    // For memory, m_filePosition itself is the place: origin 0 counts from the start, 1 from
    // m_filePosition, 2 from the end.
    const int64_t base = origin == 0 ? 0 : origin == 1 ? int64_t(m_filePosition) : int64_t(m_fileLength);
    m_filePosition = uint32_t(base + offset);
}

bool KyFileReadStream::seekBlock(int32_t offset, int origin)
{
    if (!m_file && !m_memory)
        return false;
    // A place before the start of the file or beyond its end cannot be
    // reached: such a seek answers false and leaves the stream as it was.
    switch (origin) {
    case 0:
        // The end itself is a valid place; a read there answers eMemoryFilerExhausted.
        if (offset < 0 || uint32_t(offset) > m_fileLength)
            return false;
        m_position = uint32_t(offset);
        moveFile(offset, 0);
        break;
    case 1: {
        if (offset == 0)
            return true;
        // The file stands behind the bytes still unread in the buffer.
        const int64_t relative = int64_t(offset) - int64_t(m_filled - m_readPosition);
        // With 10240 bytes in the window, 1000 read and offset 500, 9240 are unread, so the file
        // moves by 500 - 9240 = -8740 to land 500 bytes past the stream's position.
        const int64_t target = int64_t(m_position) + offset;
        // Both the file's new place and the stream's target must lie inside the file, and the
        // file's move must fit moveFile's int32 offset.
        if (int64_t(m_filePosition) + relative < 0 || relative < INT32_MIN || target < 0 ||
            target > int64_t(m_fileLength))
            return false;
        m_position += uint32_t(offset);
        moveFile(int32_t(relative), 1);
        break;
    }
    case 2:
        // Only offsets from minus the length up to 0 stay inside the file.
        if (int64_t(m_fileLength) + offset < 0 || offset > 0)
            return false;
        m_position = m_fileLength + uint32_t(offset);
        moveFile(offset, 2);
        break;
    default:
        return false;
    }
    // Each successful move drops the window and loads one at the file's new place, so the next
    // read starts at m_position.
    refill();
    return true;
}
