#pragma once

#include <cstdint>
#include <memory>

#include "KyFile.h"
#include "fileformat/KyStream.h"

// A file read through one buffer of 10,240 bytes, or of the block size given,
// refilled as it empties. A
// read larger than what the buffer holds grows the buffer to the next multiple
// of its capacity above the part still missing, unless the file cannot hold
// that part: such a read fails at once and the buffer stays as it is.
// A failed read has still moved the position by the whole length and copied
// what the file had. Both coordinate options are off until set.
class KyFileReadStream : public KyStream
{
public:
    static constexpr uint32_t kInitialCapacity = 10240;
    // The block whole drawings are read through: few reads from the system.
    static constexpr uint32_t kDrawingBlockSize = 1u << 20;

    explicit KyFileReadStream(uint32_t blockSize = kInitialCapacity);
    ~KyFileReadStream() override;

    // Closes what was open, then opens `path` for reading and fills the buffer
    // at once. False when the file cannot be opened or is longer than
    // kMaxLength.
    bool open(const char* path);
    // Reads `length` bytes at `data` as if they were a file's, taking the
    // buffer's pieces from them in place. False for null data or more than
    // kMaxLength bytes. lifetime: the bytes outlive the reading.
    bool openMemory(const char* data, uint32_t length);
    // Closes the file; the buffer stays until the stream ends. Always true.
    bool close();

    // Writing is refused with eInvalidInput.
    Kcad::ErrorStatus write(const void* data, uint32_t length) override;
    // Reading 0 bytes succeeds; any other read from an empty buffer (nothing
    // opened, an empty file, the end reached) gives eMemoryFilerExhausted.
    Kcad::ErrorStatus read(void* buffer, uint32_t length) override;
    // Moves and refills the buffer, except that seek(0, 1) changes nothing.
    // False, changing nothing, when no file is open, the origin is unknown or
    // the place lies before the start of the file or beyond its end.
    bool seek(int32_t offset, int origin) override;
    uint32_t tell() override;
    bool isOpen() override { return m_file != nullptr || m_memory != nullptr; }
    // The file's length when it was opened.
    uint32_t length() override { return m_fileLength; }

    // The buffer's size now.
    uint32_t capacity() const { return m_capacity; }
    // The file under the buffer, for reading the rest of it in one piece: seek
    // it to tell() first, since the buffer has read ahead. Null when closed
    // and for bytes in memory.
    // lifetime: until close.
    KyFile* file() const { return m_file.get(); }

private:
    void refill();
    // Counts the bytes taken from the buffer directly, and gives get the
    // unread part of the buffer.
    void takeGotBytes();
    void giveGetBytes();
    Kcad::ErrorStatus readBlock(void* buffer, uint32_t length);
    bool seekBlock(int32_t offset, int origin);
    // Moves the file, or the place in memory, as KyFile::Seek does.
    void moveFile(int32_t offset, int origin);

    std::unique_ptr<KyFile> m_file;
    std::unique_ptr<unsigned char[]> m_buffer;
    const unsigned char* m_memory = nullptr; // the bytes read in place of a file
    const unsigned char* m_data = nullptr;   // the buffer's bytes: m_buffer's, or in m_memory
    uint32_t m_filled = 0;       // bytes in the buffer
    uint32_t m_readPosition = 0; // next byte of the buffer
    uint32_t m_position = 0;     // the stream's position in the file
    uint32_t m_filePosition = 0; // where the file itself stands
    uint32_t m_fileLength = 0;
    uint32_t m_capacity = kInitialCapacity;
    uint32_t m_blockSize;
};
