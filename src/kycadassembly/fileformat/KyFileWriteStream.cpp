/*
 * Implements the buffered, length-limited file stream, two memory streams, and a snappy compressor
 * that feeds a file stream. The file and snappy streams let callers put bytes straight into their
 * buffer through m_putAt and m_putEnd, so every entry point first calls takePutBytes to count what
 * was put. Calls that accept more bytes then call givePutRoom to hand out the free part again. The
 * snappy stream compresses 64 KiB blocks into its target, which must stay open until finish writes
 * the plain length and closes it.
 */
#include "fileformat/KyFileWriteStream.h"

#include <cstring>
#include <new>

#include <snappy.h>

// A block size of 0 falls back to kInitialCapacity; the buffer itself is only made at open, with
// m_blockSize bytes.
KyFileWriteStream::KyFileWriteStream(bool floatCoordinates, bool twoDimensional, uint32_t lengthLimit,
                                     uint32_t blockSize)
    : KyStream(floatCoordinates, twoDimensional), m_blockSize(blockSize == 0 ? kInitialCapacity : blockSize),
      m_lengthLimit(lengthLimit)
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
    // Closing first writes out and releases any earlier file, so a failed open leaves no file open
    // at all.
    close();
    std::unique_ptr<KyFile> file(new KyFile());
    if (!file->Open(path, flags))
        return false;
    m_file = std::move(file);
    // Each open starts with a buffer of the block size again, dropping one grown by a large write
    // to an earlier file.
    m_capacity = m_blockSize;
    m_buffer.reset(new unsigned char[m_capacity]);
    m_used = m_total = 0;
    m_failed = m_tooLarge = false;
    givePutRoom();
    return true;
}

void KyFileWriteStream::takePutBytes()
{
    if (!m_putAt)
        return;
    // The bytes put directly are those between the buffer's free part and m_putAt: with m_used 100
    // and m_putAt at buffer + 130, 30 bytes are added to m_used and m_total.
    const uint32_t put = uint32_t(m_putAt - (m_buffer.get() + m_used));
    m_used += put;
    m_total += put;
    m_putAt = m_putEnd = nullptr;
}

void KyFileWriteStream::givePutRoom()
{
    // Without a file, a buffer, or once the limit is passed, the put pointers stay null, so every
    // byte must come through write.
    if (!m_file || !m_buffer || m_tooLarge)
        return;
    const uint32_t room = m_capacity - m_used;
    // m_total never exceeds m_lengthLimit, so this cannot wrap; the put end is the nearer of
    // buffer end and limit.
    const uint32_t allowed = m_lengthLimit - m_total;
    m_putAt = m_buffer.get() + m_used;
    m_putEnd = m_putAt + (room < allowed ? room : allowed);
}

uint32_t KyFileWriteStream::tell()
{
    if (m_putAt)
        return m_total + uint32_t(m_putAt - (m_buffer.get() + m_used));
    return m_total;
}

bool KyFileWriteStream::close()
{
    // Bytes still put but not counted must reach m_used before the buffer is written.
    takePutBytes();
    // With no file this only reports the remembered failure, which a write made without a file
    // also sets.
    if (!m_file)
        return !m_failed;
    writeBuffer();
    m_file->Close();
    m_file.reset();
    return !m_failed;
}

KyFile* KyFileWriteStream::writeBufferedBytes()
{
    // The file position then sits after every byte written; the put pointers stay null, so nothing
    // more can be put.
    takePutBytes();
    if (!m_file)
        return nullptr;
    writeBuffer();
    return m_file.get();
}

void KyFileWriteStream::writeBuffer()
{
    if (m_used == 0)
        return;
    // Each write is flushed, so a full disk shows on this block rather than at close.
    if (!m_file->Write(m_buffer.get(), m_used) || !m_file->Flush())
        m_failed = true;
    // The buffer is emptied even when the write failed: those bytes are lost and only the flag
    // remains.
    m_used = 0;
}

Kcad::ErrorStatus KyFileWriteStream::write(const void* data, uint32_t length)
{
    // Counting puts first keeps the block from being copied over bytes already put.
    takePutBytes();
    const Kcad::ErrorStatus status = writeBlock(data, length);
    givePutRoom();
    return status;
}

Kcad::ErrorStatus KyFileWriteStream::writeBlock(const void* data, uint32_t length)
{
    if (length == 0)
        return Kcad::eOk;
    // Neither case returns an error here; the flag makes close report false.
    if (!m_file || !data) {
        m_failed = true;
        return Kcad::eOk;
    }
    // Past the limit the file could not be read back: it is not written on.
    if (m_tooLarge || length > m_lengthLimit - m_total) {
        m_failed = m_tooLarge = true;
        return Kcad::eKyWebBodyTooLarge;
    }
    // m_total counts bytes accepted, even if their later write to the file fails.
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
    // The buffer grows to the multiple of its capacity above the rest: capacity 10240 and rest
    // 25000 give 25000 + 10240 - 4520 = 30720; a rest of exactly 20480 also gives 30720.
    if (rest > m_capacity) {
        const uint32_t grown = rest + m_capacity - rest % m_capacity;
        unsigned char* bigger = new (std::nothrow) unsigned char[grown];
        // The buffer is empty here after writeBuffer, so the old one stays usable for later
        // writes.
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
    // Only a rest equal to the capacity fills the buffer, since a grown buffer is always larger
    // than the rest.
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
    // The old buffer goes first, so old and new are never held together; on failure capacity is 0
    // and every write is dropped.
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
    // m_used never exceeds m_capacity, so the subtraction cannot wrap; a write that does not fit
    // is dropped whole, yet still answers eOk.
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
    // The data is never read, so only the length counts.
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

namespace
{
// A 32-bit value takes at most five bytes at seven bits a byte.
constexpr uint32_t kSnappyLongestLength = 5;
// From this many plain bytes on the length takes four bytes or five.
constexpr uint32_t kSnappyFourByteLength = 1u << 21;
// From this many on it takes five.
constexpr uint32_t kSnappyFiveByteLength = 1u << 28;

// The bytes of snappy's variable-length form of `value`: seven bits a byte,
// the lowest first, every byte but the last with its top bit set.
uint32_t snappyLengthBytes(uint32_t value, unsigned char* out)
{
    // For 300 this gives 0xAC then 0x02, count 2.
    uint32_t count = 0;
    while (value >= 0x80) {
        out[count++] = static_cast<unsigned char>(value | 0x80);
        value >>= 7;
    }
    out[count++] = static_cast<unsigned char>(value);
    return count;
}

// Moves the bytes of the open file from `from` to its end one byte on, the
// last piece first, so that no piece overwrites bytes not yet moved.
bool snappyMoveTailOneOn(KyFile& file, uint32_t from)
{
    const uint32_t end = file.GetLength();
    if (end < from)
        return false;
    // The move goes in pieces of 1 MiB, so the tail is never held whole.
    constexpr uint32_t kPiece = 1u << 20;
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[kPiece]);
    if (!buffer)
        return false;
    // With a tail of 2.5 MiB, the last 1 MiB moves first, then the middle one, then the first 0.5
    // MiB; each piece's new last byte lands on the first byte of a piece already moved.
    for (uint32_t left = end - from; left != 0;) {
        const uint32_t piece = left < kPiece ? left : kPiece;
        left -= piece;
        const uint32_t at = from + left;
        // Seek gives the new position and Read the count read; anything short ends the move with
        // false.
        if (file.Seek(int32_t(at), 0) != at || file.Read(buffer.get(), piece) != piece)
            return false;
        if (file.Seek(int32_t(at + 1), 0) != at + 1 || !file.Write(buffer.get(), piece))
            return false;
    }
    return true;
}
} // namespace

KyFileSnappyWriteStream::KyFileSnappyWriteStream(bool floatCoordinates, bool twoDimensional,
                                                 KyFileWriteStream& target)
    : KyStream(floatCoordinates, twoDimensional), m_target(target),
      m_block(new char[kBlockSize]), m_compressed(new char[snappy::MaxCompressedLength(kBlockSize)])
{
    givePutRoom();
}

KyFileSnappyWriteStream::~KyFileSnappyWriteStream() = default;

void KyFileSnappyWriteStream::takePutBytes()
{
    if (!m_putAt)
        return;
    const uint32_t put = uint32_t(m_putAt - reinterpret_cast<unsigned char*>(m_block.get() + m_used));
    m_used += put;
    m_total += put;
    m_putAt = m_putEnd = nullptr;
}

void KyFileSnappyWriteStream::givePutRoom()
{
    if (m_tooLarge)
        return;
    const uint32_t room = kBlockSize - m_used;
    const uint32_t allowed = kMaxLength - m_total;
    m_putAt = reinterpret_cast<unsigned char*>(m_block.get() + m_used);
    m_putEnd = m_putAt + (room < allowed ? room : allowed);
}

uint32_t KyFileSnappyWriteStream::tell()
{
    if (m_putAt)
        return m_total + uint32_t(m_putAt - reinterpret_cast<unsigned char*>(m_block.get() + m_used));
    return m_total;
}

void KyFileSnappyWriteStream::compressBlock()
{
    if (m_used == 0)
        return;
    // A block alone compresses as one fragment of a whole body does; only
    // its own length in front is left out.
    size_t size = 0;
    // RawCompress puts the block's own length, as a variable-length number, before the compressed
    // data.
    snappy::RawCompress(m_block.get(), m_used, m_compressed.get(), &size);
    size_t skip = 0;
    // The number's bytes with the top bit set are skipped, then one more: a block of 65536 bytes
    // has three (0x80 0x80 0x04).
    while (skip < size && (static_cast<unsigned char>(m_compressed[skip]) & 0x80))
        ++skip;
    ++skip;
    m_used = 0;
    if (skip >= size)
        return;
    // The target's status is not checked here; its failures reach finish through its close.
    if (m_streaming) {
        m_target.write(m_compressed.get() + skip, uint32_t(size - skip));
        return;
    }
    m_held.append(m_compressed.get() + skip, size - skip);
    // Once the body is this long its length takes four bytes at least: the
    // file gets room for four and what was held.
    if (m_total >= kSnappyFourByteLength) {
        const unsigned char room[4] = {};
        // m_lengthAt is the target's offset since its open, where finish later puts the length.
        m_lengthAt = m_target.tell();
        m_target.write(room, sizeof room);
        m_target.write(m_held.data(), uint32_t(m_held.size()));
        // Assigning a fresh string releases the held memory, which clear might keep.
        m_held = std::string();
        m_streaming = true;
    }
}

Kcad::ErrorStatus KyFileSnappyWriteStream::write(const void* data, uint32_t length)
{
    takePutBytes();
    if (length == 0)
        return Kcad::eOk;
    // Null data marks failure but returns eOk; finish reports it.
    if (!data) {
        m_failed = true;
        givePutRoom();
        return Kcad::eOk;
    }
    // Past the limit the body could not be read back: nothing more is taken.
    if (m_tooLarge || length > kMaxLength - m_total) {
        m_tooLarge = true;
        return Kcad::eKyWebBodyTooLarge;
    }
    const char* in = static_cast<const char*>(data);
    // With m_used 60000 and length 10000, 5536 bytes fill the block, it is compressed, and 4464
    // start a new one.
    while (length != 0) {
        const uint32_t room = kBlockSize - m_used;
        const uint32_t piece = length < room ? length : room;
        std::memcpy(m_block.get() + m_used, in, piece);
        m_used += piece;
        m_total += piece;
        in += piece;
        length -= piece;
        if (m_used == kBlockSize)
            compressBlock();
    }
    givePutRoom();
    return Kcad::eOk;
}

Kcad::ErrorStatus KyFileSnappyWriteStream::read(void*, uint32_t)
{
    return Kcad::eInvalidInput;
}

bool KyFileSnappyWriteStream::seek(int32_t, int)
{
    return false;
}

bool KyFileSnappyWriteStream::finish()
{
    takePutBytes();
    // The last, shorter block is compressed now; a body ending on a full block has none left.
    compressBlock();
    m_putAt = m_putEnd = nullptr;
    unsigned char number[kSnappyLongestLength];
    // m_total is the plain length, which the reader's snappy form expects in front.
    const uint32_t count = snappyLengthBytes(m_total, number);
    bool placed = true;
    // A body under 2 MiB was held whole, so its length can go first in order.
    if (!m_streaming) {
        m_target.write(number, count);
        m_target.write(m_held.data(), uint32_t(m_held.size()));
        m_held = std::string();
    } else {
        // The length goes into its room in the file itself, which is open
        // for reading and writing; a five-byte one moves the blocks on.
        KyFile* file = m_target.writeBufferedBytes();
        placed = file != nullptr;
        // Only four bytes were reserved; a five-byte length moves everything after them one byte
        // on, and its fifth byte covers the byte left behind.
        if (placed && m_total >= kSnappyFiveByteLength)
            placed = snappyMoveTailOneOn(*file, m_lengthAt + 4);
        placed = placed && file->Seek(int32_t(m_lengthAt), 0) == m_lengthAt && file->Write(number, count) &&
                 file->Flush();
    }
    // The target is closed even when the length could not be placed.
    const bool written = m_target.close();
    return placed && written && !m_tooLarge && !m_failed;
}
