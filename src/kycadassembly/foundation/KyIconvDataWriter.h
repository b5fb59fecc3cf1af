#pragma once

#include <cstdint>
#include <string>
#include <vector>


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
