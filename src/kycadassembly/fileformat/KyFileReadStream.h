#pragma once

#include <cstdint>
#include <memory>

#include "KyFile.h"
#include "fileformat/KyStream.h"

// A file read through one buffer of 10,240 bytes, refilled as it empties. A
// read larger than what the buffer holds grows the buffer to the next multiple
// of its capacity above the part still missing, unless the file cannot hold
// that part: such a read fails at once and the buffer stays as it is.
// A failed read has still moved the position by the whole length and copied
// what the file had. Both coordinate options are off until set.
class KyFileReadStream : public KyStream
{
public:
    static constexpr uint32_t kInitialCapacity = 10240;

    KyFileReadStream();
    ~KyFileReadStream() override;

    // Closes what was open, then opens `path` for reading and fills the buffer
    // at once. False when the file cannot be opened or is longer than
    // kMaxLength.
    bool open(const char* path);
    // Closes the file; the buffer stays until the stream ends. Always true.
    bool close();

    // Writing is refused with 3.
    Kcad::ErrorStatus write(const void* data, uint32_t length) override;
    // Reading 0 bytes succeeds; any other read from an empty buffer (nothing
    // opened, an empty file, the end reached) gives 360.
    Kcad::ErrorStatus read(void* buffer, uint32_t length) override;
    // Moves and refills the buffer, except that seek(0, 1) changes nothing.
    // False, changing nothing, when no file is open, the origin is unknown or
    // the place lies before the start of the file or beyond its end.
    bool seek(int32_t offset, int origin) override;
    uint32_t tell() override { return m_position; }
    bool isOpen() override { return m_file != nullptr; }
    // The file's length when it was opened.
    uint32_t length() override { return m_fileLength; }

    // The buffer's size now.
    uint32_t capacity() const { return m_capacity; }
    // The file under the buffer, for reading the rest of it in one piece: seek
    // it to tell() first, since the buffer has read ahead. Null when closed.
    // lifetime: until close.
    KyFile* file() const { return m_file.get(); }

private:
    void refill();

    std::unique_ptr<KyFile> m_file;
    std::unique_ptr<unsigned char[]> m_buffer;
    uint32_t m_filled = 0;       // bytes in the buffer
    uint32_t m_readPosition = 0; // next byte of the buffer
    uint32_t m_position = 0;     // the stream's position in the file
    uint32_t m_filePosition = 0; // where the file itself stands
    uint32_t m_fileLength = 0;
    uint32_t m_capacity = kInitialCapacity;
};
