/*
 * Collects bytes in an in-memory buffer, with helpers that append 32- and 16-bit values in
 * little-endian order, and puts nothing on disk until SaveAs. SaveAs writes the whole buffer to a
 * new temporary file beside the target and renames it over the target. On any failure it removes
 * the temporary file instead.
 */
#include "foundation/KyIconvDataWriter.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

bool KyIconvDataWriter::Write(const void* data, uint32_t count)
{
    if (!data)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), bytes, bytes + count);
    return true;
}

bool KyIconvDataWriter::WriteUInt32(uint32_t value)
{
    // Low byte first whatever the host order: 0x11223344 is stored as 44 33 22 11.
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
    // The names tried are path.tmp0 through path.tmp99. Because "x" makes fopen fail on an
    // existing name, a leftover temporary file moves the attempt to the next suffix, and SaveAs
    // fails once all 100 names exist.
    for (int attempt = 0; attempt < 100 && !out; ++attempt) {
        temporary = std::string(path) + ".tmp" + std::to_string(attempt);
        out = std::fopen(temporary.c_str(), "wbx");
    }
    if (!out)
        return false;
    // An empty buffer skips fwrite and yields an empty file.
    bool written = m_bytes.empty() || std::fwrite(m_bytes.data(), 1, m_bytes.size(), out) == m_bytes.size();
    // Flush and close run even after a failed write, so the handle is always released while the
    // failure is still carried in written.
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
