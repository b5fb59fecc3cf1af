#pragma once

#include <cstdint>

#include "KyExport.h"

// A reusable zero-filled scratch buffer that one user at a time borrows,
// normally through KyTempMemoryBufferPointer. The in-use mark is a plain
// value: one thread at a time uses a buffer.
class KYCAD_API KyTempMemoryBuffer
{
public:
    KyTempMemoryBuffer() = default;
    virtual ~KyTempMemoryBuffer();

    KyTempMemoryBuffer(const KyTempMemoryBuffer&) = delete;
    KyTempMemoryBuffer& operator=(const KyTempMemoryBuffer&) = delete;

    // Replaces the buffer by `size` zero bytes. False, keeping the old buffer,
    // while it is lent or when `size` is not positive; false, with no buffer
    // left, when the storage cannot be had.
    bool AllocBuffer(int32_t size);

    // Lends the buffer when it is free and holds at least `size` bytes;
    // otherwise null.
    void* GetUseRight(int32_t size);

    // Takes the buffer back and zeroes it. False when it was not lent or
    // there is no buffer.
    bool FreeUseRight();

private:
    void* m_buffer = nullptr;
    int32_t m_length = 0;
    bool m_inUse = false;
};

// Borrows a KyTempMemoryBuffer for its own lifetime.
class KYCAD_API KyTempMemoryBufferPointer
{
public:
    // Asks `buffer` (may be null) for `size` bytes.
    KyTempMemoryBufferPointer(KyTempMemoryBuffer* buffer, int32_t size);
    // Gives the buffer back when it was granted.
    virtual ~KyTempMemoryBufferPointer();

    KyTempMemoryBufferPointer(const KyTempMemoryBufferPointer&) = delete;
    KyTempMemoryBufferPointer& operator=(const KyTempMemoryBufferPointer&) = delete;

    // The borrowed bytes, or null when the buffer was refused.
    // lifetime: until this object is destroyed.
    void* data() const { return m_data; }

private:
    void* m_data = nullptr;
    KyTempMemoryBuffer* m_buffer = nullptr;
};
