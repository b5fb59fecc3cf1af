/*
 * Holds a whole data file in memory and reads it through a clamped position. It also gathers bytes
 * to write in memory and saves them through a temporary file that is renamed over the target.
 */
#include "foundation/KyIconvDataFile.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

bool KyIconvDataFile::Open(const char* path)
{
    Close();
    if (!path)
        return false;
    // Opened at the end so that tellg gives the size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    if (size < 0 || uint64_t(size) > std::numeric_limits<uint32_t>::max())
        return false;
    m_bytes.resize(size_t(size));
    in.seekg(0);
    // An empty file opens with no bytes held.
    if (size > 0 && !in.read(reinterpret_cast<char*>(m_bytes.data()), size)) {
        Close();
        return false;
    }
    return true;
}

void KyIconvDataFile::Close()
{
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    m_position = 0;
}

// Example: with 100 bytes, origin 2 and offset 10 give 90; an unknown origin keeps the current
// position.
uint32_t KyIconvDataFile::Seek(int64_t offset, uint32_t origin)
{
    const int64_t length = int64_t(m_bytes.size());
    int64_t target = m_position;
    if (origin == 0)
        target = offset;
    else if (origin == 1)
        target = int64_t(m_position) + offset;
    else if (origin == 2)
        target = length - offset;
    if (target < 0)
        target = 0;
    if (target > length)
        target = length;
    m_position = uint32_t(target);
    return m_position;
}

uint32_t KyIconvDataFile::Read(void* buffer, uint32_t count)
{
    if (!buffer || count == 0)
        return 0;
    // The position never passes the length, so left cannot wrap; at 98 of 100 bytes, a 4-byte read
    // copies 2.
    const uint32_t left = GetLength() - m_position;
    const uint32_t taken = count < left ? count : left;
    if (taken > 0)
        std::memcpy(buffer, m_bytes.data() + m_position, taken);
    m_position += taken;
    return taken;
}

bool KyIconvDataWriter::Write(const void* data, uint32_t count)
{
    if (!data)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Appends only; nothing is written to disk before SaveAs.
    m_bytes.insert(m_bytes.end(), bytes, bytes + count);
    return true;
}

bool KyIconvDataWriter::WriteUInt32(uint32_t value)
{
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    return Write(bytes, 4);
}

bool KyIconvDataWriter::WriteUShort(uint16_t value)
{
    const uint8_t bytes[2] = {uint8_t(value), uint8_t(value >> 8)};
    return Write(bytes, 2);
}

bool KyIconvDataWriter::SaveAs(const char* path) const
{
    if (!path || !*path)
        return false;
    // An exclusive create ("x") never reuses a file that someone else placed there.
    std::string temporary;
    std::FILE* out = nullptr;
    // Tries path.tmp0 to path.tmp99 and takes the first name that does not exist yet.
    for (int attempt = 0; attempt < 100 && !out; ++attempt) {
        temporary = std::string(path) + ".tmp" + std::to_string(attempt);
        out = std::fopen(temporary.c_str(), "wbx");
    }
    if (!out)
        return false;
    bool written = m_bytes.empty() || std::fwrite(m_bytes.data(), 1, m_bytes.size(), out) == m_bytes.size();
    // fflush and fclose run even after a failed write, so the file is always closed before the
    // rename or the removal.
    written = (std::fflush(out) == 0) && written;
    written = (std::fclose(out) == 0) && written;
    std::error_code ec;
    if (written)
        std::filesystem::rename(temporary, path, ec);
    if (!written || ec) {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}
