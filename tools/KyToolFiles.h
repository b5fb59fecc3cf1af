#pragma once

// What the build's generators in tools/ share: writing the file they make
// and keeping it only when it reads back.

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

// Writes `bytes` to `path` as writeFileReplacing does, then has `readsBack`
// read the written file (saying itself why it refuses it). A file it refuses
// is removed again: what the engine cannot read back must not stay as the
// build's output. False, with `problem` set when the write failed, when
// either failed.
template <class ReadsBack>
bool writeFileReadBack(const std::string& path, const std::string& bytes, ReadsBack readsBack, std::string& problem)
{
    if (!writeFileReplacing(path, bytes)) {
        problem = "cannot write " + path;
        return false;
    }
    if (readsBack())
        return true;
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return false;
}
