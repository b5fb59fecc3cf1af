#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "KcDbObject.h"
#include "fileformat/KyFileContext.h"
#include "fileformat/KyFileFiler.h"
#include "fileformat/KyStream.h"

// A kyweb body stream over bytes in memory: writes overwrite or extend at the
// position, reads take bytes from it and answer 360, taking nothing, past the
// end. 8-byte coordinates, 3-D points.
class KyMemoryStream : public KyStream
{
public:
    KyMemoryStream() : KyStream(false, false) {}

    Kcad::ErrorStatus write(const void* data, uint32_t length) override
    {
        if (m_position + length > bytes.size())
            bytes.resize(m_position + length);
        std::memcpy(&bytes[m_position], data, length);
        m_position += length;
        return Kcad::eOk;
    }
    Kcad::ErrorStatus read(void* buffer, uint32_t length) override
    {
        if (length > bytes.size() - m_position)
            return Kcad::eMemoryFilerExhausted;
        std::memcpy(buffer, bytes.data() + m_position, length);
        m_position += length;
        return Kcad::eOk;
    }
    bool seek(int32_t offset, int origin) override
    {
        const int64_t base = origin == 0 ? 0 : origin == 1 ? int64_t(m_position) : int64_t(bytes.size());
        const int64_t target = base + offset;
        if (target < 0 || target > int64_t(bytes.size()))
            return false;
        m_position = size_t(target);
        return true;
    }
    uint32_t tell() override { return uint32_t(m_position); }
    bool isOpen() override { return true; }
    uint32_t length() override { return uint32_t(bytes.size()); }

    std::string bytes;

private:
    size_t m_position = 0;
};

// The engine's drawing-file filer (filer type 0) over a memory stream, at the
// entity file version a test chooses: the stream is the file context's
// current one and the context's level is the version while the filer lives.
// Reads past the end answer 360 and give 0; a colour read keeps the colour.
class KyMemoryFileFiler
{
public:
    explicit KyMemoryFileFiler(int entityFileVersion = KyFileContext::kCurrentLevel)
        : m_current(&stream), m_savedLevel(setLevel(entityFileVersion)), m_filer(nullptr, 1, nullptr, false)
    {
    }
    ~KyMemoryFileFiler() { KyFileContext::current().level = m_savedLevel; }
    KyMemoryFileFiler(const KyMemoryFileFiler&) = delete;
    KyMemoryFileFiler& operator=(const KyMemoryFileFiler&) = delete;

    KcDbDwgFiler* filer() { return &m_filer; }
    // Back to the first byte.
    void rewind() { stream.seek(0, 0); }

    KyMemoryStream stream;

private:
    // Sets the context's level and answers the one before.
    static int setLevel(int level)
    {
        const int saved = KyFileContext::current().level;
        KyFileContext::current().level = level;
        return saved;
    }

    KyTempCurrentStream m_current;
    int m_savedLevel;
    KyFileFiler m_filer;
};

// The bytes `object` files through the drawing-file filer at `version`.
inline std::string fileRecord(const KcDbObject& object, int version)
{
    KyMemoryFileFiler file(version);
    const Kcad::ErrorStatus status = object.dwgOutFields(file.filer());
    return status == Kcad::eOk ? file.stream.bytes : std::string();
}

// Reads `bytes` at `version` into `object`; the status, and in `next` the
// byte after what the object read (-1 when there is none).
inline Kcad::ErrorStatus readRecord(KcDbObject& object, const std::string& bytes, int version, int* next = nullptr)
{
    KyMemoryFileFiler file(version);
    file.stream.bytes = bytes;
    const Kcad::ErrorStatus status = object.dwgInFields(file.filer());
    if (next) {
        uint8_t byte = 0;
        *next = file.filer()->readUInt8(&byte) == Kcad::eOk ? byte : -1;
    }
    return status;
}
