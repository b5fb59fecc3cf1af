#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "KyInIData.h"
#include "KyTestSupport.h"
#include "fileformat/KyFileContext.h"
#include "fileformat/KyFileReadStream.h"
#include "fileformat/KyFileWriteStream.h"

// `size` bytes in which no short run repeats, so that a misplaced piece shows.
inline std::string patternedBytes(size_t size, uint32_t seed = 1)
{
    std::string bytes(size, '\0');
    uint32_t x = seed;
    for (size_t i = 0; i < size; ++i) {
        x = x * 214013u + 2531011u;
        bytes[i] = char((x >> 16) & 0xFF);
    }
    return bytes;
}

template <typename T>
std::string bytesOf(T value)
{
    return std::string(reinterpret_cast<const char*>(&value), sizeof(T));
}

template <typename T>
T valueAt(const std::string& bytes, size_t offset)
{
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// A head block made byte by byte.
struct HandMadeHead
{
    std::string magic = std::string("KyWeb10\0", 8);
    uint8_t flags = 0;
    int32_t extraSize = 0;
    std::string extra;
    std::vector<std::string> entries;
    std::vector<int32_t> lengths; // per entry; the entry's size when absent
    int8_t extentsKind = 0;
    int16_t blockSize = 80;
    int32_t blockFlags = 0;
    std::string afterBlock;

    std::string bytes() const
    {
        std::string head(96, '\0');
        head.replace(0, magic.size(), magic);
        head.replace(32, 7, "0(1).6.");
        head[64] = 6;
        head[65] = 2;
        head[66] = 12;
        head[67] = char(flags);
        head[71] = 1;
        head.replace(72, 4, bytesOf(extraSize));
        head.replace(76, 4, bytesOf<int32_t>(-5));
        head.replace(80, 8, bytesOf<uint64_t>(0x20));
        std::string out = head + extra + bytesOf<int16_t>(int16_t(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i)
            out += bytesOf<int32_t>(i < lengths.size() ? lengths[i] : int32_t(entries[i].size())) + entries[i];
        std::string block(80, '\0');
        block.replace(0, 2, bytesOf(blockSize));
        block.replace(4, 4, bytesOf(blockFlags));
        const double corners[6] = {-1, -2, -3, 4, 5, 6};
        block.replace(32, 48, std::string(reinterpret_cast<const char*>(corners), 48));
        return out + char(extentsKind) + block + afterBlock;
    }
};

// Files written through the engine's streams in a scratch folder, with the
// written stream current while the writing runs.
class KywebFiles
{
public:
    // Writes `name` through a write stream with the given options and returns
    // the file's bytes.
    std::string write(const std::string& name, bool floatCoordinates, bool twoDimensional,
                      const std::function<void(KyStream&)>& body) const
    {
        KyFileWriteStream stream(floatCoordinates, twoDimensional);
        EXPECT_TRUE(stream.open(path(name).c_str()));
        {
            KyTempCurrentStream current(&stream);
            body(stream);
        }
        EXPECT_TRUE(stream.close());
        return fileContents(path(name));
    }

    // Puts `bytes` into `name` and reads it through a read stream with the
    // given options, current while the reading runs.
    void read(const std::string& name, const std::string& bytes, bool floatCoordinates, bool twoDimensional,
              const std::function<void(KyFileReadStream&)>& body) const
    {
        m_folder.write(name, bytes);
        KyFileReadStream stream;
        ASSERT_TRUE(stream.open(path(name).c_str()));
        stream.setOptions(floatCoordinates, twoDimensional);
        KyTempCurrentStream current(&stream);
        body(stream);
    }

    std::string path(const std::string& name) const { return m_folder.file(name); }
    void put(const std::string& name, const std::string& bytes) const { m_folder.write(name, bytes); }

private:
    ScratchFolder m_folder;
};

// The names in `folder`, sorted.
inline std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Gives the engine a private temporary folder of its own for a scope, so that
// a test sees only the temporary files it made itself.
class PrivateTempScope
{
public:
    PrivateTempScope() : m_folder(m_scratch.file("private"))
    {
        std::error_code ec;
        std::filesystem::create_directory(m_folder, ec);
        std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all, ec);
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        m_had = old != nullptr;
        if (m_had)
            m_old = old;
        setenv("XDG_RUNTIME_DIR", m_folder.c_str(), 1);
    }
    ~PrivateTempScope()
    {
        if (m_had)
            setenv("XDG_RUNTIME_DIR", m_old.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
    PrivateTempScope(const PrivateTempScope&) = delete;
    PrivateTempScope& operator=(const PrivateTempScope&) = delete;

    // The names in the folder, sorted.
    std::vector<std::string> entries() const { return folderEntries(m_folder); }

private:
    ScratchFolder m_scratch;
    std::string m_folder;
    bool m_had = false;
    std::string m_old;
};

// Sets the compression of new files for a scope.
class NewFileCompression
{
public:
    explicit NewFileCompression(bool snappy) : m_previous(KyInIData::Instance()->fileNewZip)
    {
        KyInIData::Instance()->fileNewZip = snappy;
    }
    ~NewFileCompression() { KyInIData::Instance()->fileNewZip = m_previous; }
    NewFileCompression(const NewFileCompression&) = delete;
    NewFileCompression& operator=(const NewFileCompression&) = delete;

private:
    bool m_previous;
};
