#pragma once

// What the build's generators in tools/ share: writing the file they make.

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

// Writes `bytes` to `path`. They go to a file beside it first, which replaces
// `path` only when every byte was written: a failed run leaves an old file as
// it was. False when the file cannot be written.
inline bool writeFileReplacing(const std::string& path, const std::string& bytes)
{
    const std::string temporary = path + ".tmp";
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        written = out.write(bytes.data(), std::streamsize(bytes.size())) && out.flush();
    }
    std::error_code ec;
    if (written)
        std::filesystem::rename(temporary, path, ec);
    if (!written || ec) {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}
