#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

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
