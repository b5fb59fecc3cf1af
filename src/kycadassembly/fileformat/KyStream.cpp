/*
 * Supplies KyStream's default key hooks and its option setters. By default a key travels as 8 raw
 * bytes in machine order, and a key maps to the live id with that raw value. A setter given an
 * empty function restores the default, so a stream never holds an empty hook and readKey, writeKey
 * and keyToId call theirs unchecked.
 */
#include "fileformat/KyStream.h"

#include <cstring>
#include <utility>

namespace
{
Kcad::ErrorStatus readStoredKey(KyStream& stream, int64_t& key)
{
    unsigned char bytes[8];
    // Any failure of get becomes eMemoryFilerExhausted, whatever get answered.
    if (stream.get(bytes, 8) != Kcad::eOk)
        return Kcad::eMemoryFilerExhausted;
    std::memcpy(&key, bytes, 8);
    return Kcad::eOk;
}

Kcad::ErrorStatus writeRawValue(KyStream& stream, int64_t idValue)
{
    return stream.put(&idValue, 8);
}

KcDbObjectId liveIdOfKey(int64_t key)
{
    KcDbObjectId id;
    id.setFromOldId(key);
    return id;
}
} // namespace

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "kyweb values are stored in the machine's byte order");

KyStream::KyStream(bool floatCoordinates, bool twoDimensional)
    : m_readKey(readStoredKey), m_writeKey(writeRawValue), m_keyId(liveIdOfKey),
      m_floatCoordinates(floatCoordinates), m_twoDimensional(twoDimensional)
{
}

KyStream::~KyStream() = default;

uint32_t KyStream::bytesLeft()
{
    const uint32_t size = length();
    const uint32_t position = tell();
    // A position past the length, such as 120 in a 100-byte stream, gives 0 instead of wrapping to
    // a huge unsigned value.
    return position < size ? size - position : 0;
}

void KyStream::setOptions(bool floatCoordinates, bool twoDimensional)
{
    m_floatCoordinates = floatCoordinates;
    m_twoDimensional = twoDimensional;
}

void KyStream::setReadKeyFunction(ReadKeyFunction function)
{
    m_readKey = function ? std::move(function) : ReadKeyFunction(readStoredKey);
}

void KyStream::setWriteKeyFunction(WriteKeyFunction function)
{
    m_writeKey = function ? std::move(function) : WriteKeyFunction(writeRawValue);
}

void KyStream::setKeyIdFunction(KeyIdFunction function)
{
    m_keyId = function ? std::move(function) : KeyIdFunction(liveIdOfKey);
}
