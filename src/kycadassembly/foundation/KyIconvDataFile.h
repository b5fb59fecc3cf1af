#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Byte access of the character-map data file, kept behind this one pair of
// classes so the converter can move to the engine's general file classes
// without touching its parsing.

// A data file read whole into memory, read with a position like a file.
class KyIconvDataFile
{
public:
    // Reads the whole file; false (and nothing held) when it cannot be read or is
    // larger than a 32-bit length can address.
    bool Open(const char* path);
    void Close();

    // origin 0 from the start, 1 from the position, 2 from the end (offset counted
    // back); the result is held to 0 ... length. Returns the new position.
    uint32_t Seek(int64_t offset, uint32_t origin);
    // Copies up to `count` bytes from the position and advances it; returns the count copied.
    uint32_t Read(void* buffer, uint32_t count);
    uint32_t GetLength() const { return uint32_t(m_bytes.size()); }
    uint32_t GetPosition() const { return m_position; }
    bool IsEmpty() const { return m_bytes.empty(); }

private:
    std::vector<uint8_t> m_bytes;
    uint32_t m_position = 0;
};

// Collects a data file in memory and saves it in one step: the bytes go to a
// temporary file beside the target, which replaces the target only when every
// write succeeded.
class KyIconvDataWriter
{
public:
    bool Write(const void* data, uint32_t count);
    bool WriteUInt32(uint32_t value);
    bool WriteUShort(uint16_t value);
    uint64_t GetPosition() const { return m_bytes.size(); }

    // False, leaving any old file as it was, when the file cannot be written.
    bool SaveAs(const char* path) const;

private:
    std::vector<uint8_t> m_bytes;
};
