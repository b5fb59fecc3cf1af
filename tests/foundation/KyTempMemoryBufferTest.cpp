/*
 * Checks the single-lender scratch buffer. AllocBuffer sizes it, GetUseRight lends it for any size
 * up to its capacity, and FreeUseRight gives it back. KyTempMemoryBufferPointer holds the loan for
 * its own lifetime.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "KyTempMemoryBuffer.h"

namespace
{
// True when every one of the size bytes is zero, and true for size 0.
bool allZero(const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}
} // namespace

TEST(TempMemoryBuffer, RefusesMoreThanItHoldsAndStaysFree)
{
    KyTempMemoryBuffer buffer;
    EXPECT_EQ(KyTempMemoryBufferPointer(&buffer, 1).data(), nullptr);   // no buffer yet
    ASSERT_TRUE(buffer.AllocBuffer(100));
    // One byte more than the 100 allocated is refused.
    EXPECT_EQ(buffer.GetUseRight(101), nullptr);
    void* whole = buffer.GetUseRight(100);
    ASSERT_NE(whole, nullptr);
    EXPECT_TRUE(allZero(whole, 100));
    EXPECT_TRUE(buffer.FreeUseRight());
}

TEST(TempMemoryBuffer, OneBorrowerAtATimeAndTheBufferComesBackZeroed)
{
    KyTempMemoryBuffer buffer;
    ASSERT_TRUE(buffer.AllocBuffer(64));
    void* first = nullptr;
    {
        KyTempMemoryBufferPointer holder(&buffer, 64);
        first = holder.data();
        ASSERT_NE(first, nullptr);
        std::memset(first, 0xAB, 64);
        // While the buffer is lent, both a second borrow and a reallocation are refused.
        EXPECT_EQ(KyTempMemoryBufferPointer(&buffer, 8).data(), nullptr);
        EXPECT_FALSE(buffer.AllocBuffer(128));   // lent: kept as it is
    }
    KyTempMemoryBufferPointer again(&buffer, 64);
    // The same memory comes back once the holder is destroyed, cleared of the 0xAB written into
    // it.
    ASSERT_EQ(again.data(), first);
    EXPECT_TRUE(allZero(again.data(), 64));
}

TEST(TempMemoryBuffer, GivingBackWhatWasNotLentFails)
{
    KyTempMemoryBuffer buffer;
    EXPECT_FALSE(buffer.FreeUseRight());
    ASSERT_TRUE(buffer.AllocBuffer(16));
    // Nothing is lent, so giving back fails even after a buffer exists.
    EXPECT_FALSE(buffer.FreeUseRight());
    EXPECT_FALSE(buffer.AllocBuffer(0));
    EXPECT_FALSE(buffer.AllocBuffer(-5));
    EXPECT_NE(buffer.GetUseRight(16), nullptr);   // the 16 bytes survived the refusals
    EXPECT_EQ(KyTempMemoryBufferPointer(nullptr, 1).data(), nullptr);
}
