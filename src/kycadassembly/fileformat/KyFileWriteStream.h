#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "KyFile.h"
#include "fileformat/KyStream.h"

// A file written through one buffer of 10,240 bytes, or of the block size
// given. A full buffer goes to the file at once (and on to the system, so a
// full disk shows early); a write larger than the buffer's free part fills and
// writes it, then keeps the rest, growing the buffer to the next multiple of
// its capacity when the rest is larger. A short write or a refused flush is
// remembered and reported by close. The stream takes at most `lengthLimit` bytes: the write that would
// pass it, and every write after it, takes nothing and answers
// eKyWebBodyTooLarge, and close reports the failure too.
class KyFileWriteStream : public KyStream
{
public:
    static constexpr uint32_t kInitialCapacity = 10240;
    // The block whole drawings are saved through: few writes to the system.
    static constexpr uint32_t kDrawingBlockSize = 1u << 20;

    KyFileWriteStream(bool floatCoordinates, bool twoDimensional, uint32_t lengthLimit = kMaxLength,
                      uint32_t blockSize = kInitialCapacity);
    // Closes, and so writes, what is still buffered.
    ~KyFileWriteStream() override;

    // Closes what was open, then creates `path` (emptying an existing file).
    // False when it cannot be created.
    bool open(const char* path);
    // The same for a new file: false when anything, a symbolic link included,
    // is already at `path`.
    bool openNew(const char* path);
    // Writes what is buffered and closes the file. False when any write or
    // flush since open failed; true when nothing was open.
    bool close();
    // Writes what is buffered and gives the file, open for reading and
    // writing, to change bytes already written in place; nothing may be
    // written through the stream afterwards but close. Null when no file is
    // open. lifetime: until close.
    KyFile* writeBufferedBytes();

    // 0, or eKyWebBodyTooLarge once the length limit is passed.
    Kcad::ErrorStatus write(const void* data, uint32_t length) override;
    // Reading is refused with eInvalidInput.
    Kcad::ErrorStatus read(void* buffer, uint32_t length) override;
    bool seek(int32_t offset, int origin) override;
    // The bytes written since open, buffered ones included.
    uint32_t tell() override;
    bool isOpen() override { return m_file != nullptr; }
    uint32_t length() override { return tell(); }

    uint32_t capacity() const { return m_capacity; }
    // Whether a write since open would have passed the length limit.
    bool tooLarge() const { return m_tooLarge; }

private:
    bool openFile(const char* path, uint32_t flags);
    void writeBuffer();
    // Counts the bytes put into the buffer directly, and gives put the free
    // part of the buffer that the length limit allows.
    void takePutBytes();
    void givePutRoom();
    Kcad::ErrorStatus writeBlock(const void* data, uint32_t length);

    std::unique_ptr<KyFile> m_file;
    std::unique_ptr<unsigned char[]> m_buffer;
    uint32_t m_used = 0;
    uint32_t m_total = 0;
    uint32_t m_capacity = kInitialCapacity;
    uint32_t m_blockSize;
    uint32_t m_lengthLimit;
    bool m_failed = false;
    bool m_tooLarge = false;
};

// Bytes written into one buffer of a size reserved beforehand. A write that
// does not fit into what is left is dropped whole, and so is every write
// before reserve. Both coordinate options are off.
class KyFileWriteStreamMemory : public KyStream
{
public:
    KyFileWriteStreamMemory();
    ~KyFileWriteStreamMemory() override;

    // A new buffer of exactly `size` bytes in place of the old one, empty.
    // False, leaving no buffer, when it cannot be had.
    bool reserve(size_t size);

    Kcad::ErrorStatus write(const void* data, uint32_t length) override;
    Kcad::ErrorStatus read(void* buffer, uint32_t length) override;
    bool seek(int32_t offset, int origin) override;
    // The bytes used.
    uint32_t tell() override { return uint32_t(m_used); }
    bool isOpen() override { return m_buffer != nullptr; }
    uint32_t length() override { return uint32_t(m_used); }

    // The buffer: tell() bytes written, then room up to capacity().
    // lifetime: until the next reserve or the stream's end.
    char* data() const { return m_buffer.get(); }
    size_t capacity() const { return m_capacity; }

private:
    std::unique_ptr<char[]> m_buffer;
    size_t m_used = 0;
    size_t m_capacity = 10240;
};

// Counts the bytes written and keeps none: the size the same writes would give
// a file. Both coordinate options are off.
class KyFileWriteStreamMemorySize : public KyStream
{
public:
    KyFileWriteStreamMemorySize();
    ~KyFileWriteStreamMemorySize() override;

    Kcad::ErrorStatus write(const void* data, uint32_t length) override;
    Kcad::ErrorStatus read(void* buffer, uint32_t length) override;
    bool seek(int32_t offset, int origin) override;
    uint32_t tell() override { return m_count; }
    bool isOpen() override { return true; }
    uint32_t length() override { return m_count; }

private:
    uint32_t m_count = 0;
};

// A plain body compressed with snappy on its way into a file write stream, so
// that the file receives the raw snappy form of every byte written here: the
// plain length as snappy's variable-length number, then each block of 64 KiB
// (the last one shorter) compressed on its own, as snappy cuts a whole body.
// The length is known only at the end, so the compressed blocks of the first
// 2 MiB are held until the body is that long, which makes its length take
// four bytes; the file then gets room for four, and finish writes the length
// there (a body of 256 MiB or more, whose length takes five, moves its blocks
// one byte on). A shorter body is held whole, compressed, until finish. No
// larger copy of the body is kept. Positions and lengths are those of the
// plain body. The body takes at most kMaxLength bytes: the write that would
// pass it, and every write after it, takes nothing and answers
// eKyWebBodyTooLarge.
class KyFileSnappyWriteStream : public KyStream
{
public:
    static constexpr uint32_t kBlockSize = 1u << 16;

    // `target` is open, and stands where the compressed body starts.
    KyFileSnappyWriteStream(bool floatCoordinates, bool twoDimensional, KyFileWriteStream& target);
    ~KyFileSnappyWriteStream() override;

    // Compresses the last block, puts the plain length in its place and
    // closes the target. False when any write of the target failed, the
    // length could not be placed or the body grew too large.
    bool finish();

    Kcad::ErrorStatus write(const void* data, uint32_t length) override;
    // Reading is refused with eInvalidInput.
    Kcad::ErrorStatus read(void* buffer, uint32_t length) override;
    bool seek(int32_t offset, int origin) override;
    uint32_t tell() override;
    bool isOpen() override { return m_target.isOpen(); }
    uint32_t length() override { return tell(); }

    // Whether a write would have passed kMaxLength.
    bool tooLarge() const { return m_tooLarge; }

private:
    void takePutBytes();
    void givePutRoom();
    void compressBlock();

    KyFileWriteStream& m_target;
    std::unique_ptr<char[]> m_block;
    std::unique_ptr<char[]> m_compressed;
    std::string m_held;
    uint32_t m_used = 0;
    uint32_t m_total = 0;
    uint32_t m_lengthAt = 0;
    bool m_streaming = false;
    bool m_tooLarge = false;
    bool m_failed = false;
};
