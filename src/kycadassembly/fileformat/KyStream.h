#pragma once

#include <cstdint>
#include <cstring>
#include <functional>

#include "KcDbObjectId.h"
#include "KcadErrorStatus.h"

// The byte stream every byte of a kyweb file goes through. Besides bytes it
// carries the coordinate options of the body (coordinates as 4-byte floats,
// points with two coordinates) and the hooks through which object keys come
// and go, so that a reader or writer can put its own key map in one place:
// - read key: takes the 8 stored bytes of a key (eMemoryFilerExhausted when
//   the stream ends);
// - write key: stores the key of an id given by its raw value; by default the
//   raw value itself;
// - key id: the id a key names when a record asks for ids in key mode; by
//   default the live id with that raw value, else the null id. A key from a
//   file never becomes an id by itself.
// thread: the one thread that reads or writes the file.
class KyStream
{
public:
    using ReadKeyFunction = std::function<Kcad::ErrorStatus(KyStream& stream, int64_t& key)>;
    using WriteKeyFunction = std::function<Kcad::ErrorStatus(KyStream& stream, int64_t idValue)>;
    using KeyIdFunction = std::function<KcDbObjectId(int64_t key)>;

    // The longest body a kyweb file can have: positions, lengths and seek
    // offsets of the format are 32-bit and seeks from the start signed.
    static constexpr uint32_t kMaxLength = 0x7FFFFFFF;

    // The default key hooks are installed.
    KyStream(bool floatCoordinates, bool twoDimensional);
    virtual ~KyStream();
    KyStream(const KyStream&) = delete;
    KyStream& operator=(const KyStream&) = delete;

    // Appends bytes; eOk on success, eInvalidInput on a stream that only reads.
    virtual Kcad::ErrorStatus write(const void* data, uint32_t length) = 0;
    // Takes bytes; eOk on success, eMemoryFilerExhausted when the data ends
    // first, eInvalidInput on a stream that only writes.
    virtual Kcad::ErrorStatus read(void* buffer, uint32_t length) = 0;
    // origin 0 start, 1 current position, 2 end. Streams that only write do
    // nothing and answer false.
    virtual bool seek(int32_t offset, int origin) = 0;
    virtual uint32_t tell() = 0;
    // Whether a file or buffer is attached.
    virtual bool isOpen() = 0;
    // The bytes the stream holds: a read stream's file length, a write
    // stream's bytes written so far.
    virtual uint32_t length() = 0;

    // What write and read do, but bytes that fit into the stream's own buffer
    // short of its end are copied there without a virtual call: the calls
    // that move a record's fields take these.
    Kcad::ErrorStatus put(const void* data, uint32_t length)
    {
        if (data && length < uint32_t(m_putEnd - m_putAt)) {
            std::memcpy(m_putAt, data, length);
            m_putAt += length;
            return Kcad::eOk;
        }
        return write(data, length);
    }
    Kcad::ErrorStatus get(void* buffer, uint32_t length)
    {
        if (buffer && length < uint32_t(m_getEnd - m_getAt)) {
            std::memcpy(buffer, m_getAt, length);
            m_getAt += length;
            return Kcad::eOk;
        }
        return read(buffer, length);
    }

    // The bytes between the position and the length; 0 past the end. Every
    // length read from a file is checked against it before anything is
    // allocated for it.
    uint32_t bytesLeft();

    bool floatCoordinates() const { return m_floatCoordinates; }
    bool twoDimensional() const { return m_twoDimensional; }
    // Sets both options; the key hooks stay as they are.
    void setOptions(bool floatCoordinates, bool twoDimensional);

    Kcad::ErrorStatus readKey(int64_t& key) { return m_readKey(*this, key); }
    Kcad::ErrorStatus writeKey(int64_t idValue) { return m_writeKey(*this, idValue); }
    KcDbObjectId keyToId(int64_t key) const { return m_keyId(key); }

    // An empty function puts the default back.
    void setReadKeyFunction(ReadKeyFunction function);
    void setWriteKeyFunction(WriteKeyFunction function);
    void setKeyIdFunction(KeyIdFunction function);

protected:
    // The free part of a write buffer and the unread part of a read buffer
    // that put and get use; empty ranges send every call to write and read.
    // A stream that sets them takes the bytes moved there into account in
    // every other call.
    unsigned char* m_putAt = nullptr;
    unsigned char* m_putEnd = nullptr;
    const unsigned char* m_getAt = nullptr;
    const unsigned char* m_getEnd = nullptr;

private:
    ReadKeyFunction m_readKey;
    WriteKeyFunction m_writeKey;
    KeyIdFunction m_keyId;
    bool m_floatCoordinates;
    bool m_twoDimensional;
};
