/*
 * Lends one reusable heap block to one user at a time. AllocBuffer replaces the block only while
 * it is not lent, GetUseRight lends it when it is at least the requested size, and FreeUseRight
 * takes it back and zeroes it, so every borrower starts from zeroed memory.
 * KyTempMemoryBufferPointer borrows in its constructor and returns the block in its destructor.
 */
#include "KyTempMemoryBuffer.h"

#include <cstdlib>
#include <cstring>

KyTempMemoryBuffer::~KyTempMemoryBuffer()
{
    std::free(m_buffer);
}

bool KyTempMemoryBuffer::AllocBuffer(int32_t size)
{
    if (m_inUse || size <= 0)
        return false;
    // The old block is freed first; if malloc then fails, the object has no block and length 0.
    std::free(m_buffer);
    m_buffer = nullptr;
    m_length = 0;
    m_buffer = std::malloc(size_t(size));
    if (!m_buffer)
        return false;
    std::memset(m_buffer, 0, size_t(size));
    m_length = size;
    return true;
}

// `size` is a minimum: asking for 100 bytes from a 256-byte block succeeds and lends all 256.
void* KyTempMemoryBuffer::GetUseRight(int32_t size)
{
    if (m_inUse || !m_buffer || m_length < size)
        return nullptr;
    m_inUse = true;
    return m_buffer;
}

bool KyTempMemoryBuffer::FreeUseRight()
{
    if (!m_inUse)
        return false;
    m_inUse = false;
    if (!m_buffer)
        return false;
    std::memset(m_buffer, 0, size_t(m_length));
    return true;
}

// m_buffer is set only when the loan succeeded, so the destructor returns only a block it actually
// borrowed; callers check m_data for null.
KyTempMemoryBufferPointer::KyTempMemoryBufferPointer(KyTempMemoryBuffer* buffer, int32_t size)
{
    if (!buffer)
        return;
    m_data = buffer->GetUseRight(size);
    if (m_data)
        m_buffer = buffer;
}

KyTempMemoryBufferPointer::~KyTempMemoryBufferPointer()
{
    if (m_buffer)
        m_buffer->FreeUseRight();
}
