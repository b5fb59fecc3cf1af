/*
 * Rabin fingerprint over GF(2) modulo x^32 + P for the polynomial P given to the constructor. The
 * constructor precomputes four 256-entry tables so that shifting the running value by 32 bits and
 * reducing it takes four lookups per 32-bit word. hash() first shifts in the length % 4 leading
 * bytes one at a time, then consumes the rest as big-endian words, and `w` lets a hash continue
 * across calls. hashFile() streams a file in chunks and gets the same value as one hash() over all
 * of its bytes.
 */
#include "RabinHashFunction32.h"

#include <vector>

#include "KyFile.h"

RabinHashFunction32::RabinHashFunction32(uint32_t p) : m_p(p)
{
    // m[i] = x^(32 + i) modulo x^32 + P.
    uint32_t m[32];
    // x^32 reduced modulo x^32 + P is P itself; each further entry multiplies by x and subtracts P
    // when bit 31 is shifted out.
    m[0] = p;
    for (int i = 1; i < 32; ++i)
        m[i] = (m[i - 1] << 1) ^ ((m[i - 1] & 0x80000000u) ? p : 0u);
    // Table l, entry b is the reduced contribution of byte b sitting at bits 8l to 8l+7 after a
    // 32-bit shift: the XOR of m[8l + k] over the set bits k of b.
    for (int l = 0; l < 4; ++l) {
        m_tables[l] = new uint32_t[256];
        for (uint32_t b = 0; b < 256; ++b) {
            uint32_t entry = 0;
            for (int k = 0; k < 8; ++k)
                if (b & (1u << k))
                    entry ^= m[k + 8 * l];
            m_tables[l][b] = entry;
        }
    }
}

RabinHashFunction32::~RabinHashFunction32()
{
    for (uint32_t* table : m_tables)
        delete[] table;
}

// Multiplies w by x^32 modulo the polynomial by combining one table lookup per byte.
uint32_t RabinHashFunction32::computeWShifted(uint32_t w) const
{
    return m_tables[3][w >> 24] ^ m_tables[2][(w >> 16) & 0xFF] ^ m_tables[1][(w >> 8) & 0xFF] ^
           m_tables[0][w & 0xFF];
}

uint32_t RabinHashFunction32::hash(const void* data, int32_t length) const
{
    return hash(data, 0, length, 0);
}

uint32_t RabinHashFunction32::hash(const void* data, int32_t start, int32_t length, uint32_t w) const
{
    // Null data, length 0 or below, or a negative start return the seed `w` unchanged.
    if (!data || length <= 0 || start < 0)
        return w;
    const unsigned char* bytes = static_cast<const unsigned char*>(data) + start;
    const int32_t lead = length % 4;
    int32_t i = 0;
    // Shifting bytes in first leaves a multiple of 4, so the word loop never reads past `length`.
    for (; i < lead; ++i)
        w = (w << 8) ^ bytes[i];
    for (; i < length; i += 4)
        w = computeWShifted(w) ^ (uint32_t(bytes[i]) << 24) ^ (uint32_t(bytes[i + 1]) << 16) ^
            (uint32_t(bytes[i + 2]) << 8) ^ uint32_t(bytes[i + 3]);
    return w;
}

// 0 is returned on an open failure, an empty file or a short read, and is also a possible real
// hash.
uint32_t RabinHashFunction32::hashFile(const char* path) const
{
    KyFile file;
    if (!file.Open(path, KyFile::typeBinary))
        return 0;
    const uint32_t length = file.GetLength();
    if (length == 0)
        return 0;
    // 4000 is a multiple of 4, so no word straddles two chunks.
    static constexpr uint32_t kChunk = 4000;
    std::vector<unsigned char> chunk(kChunk);
    // Example: 4005 bytes give 1 lead byte, then chunks of 4000 and 4, the same order hash() uses
    // on the whole buffer.
    const uint32_t lead = length % 4;
    uint32_t w = 0;
    if (lead > 0) {
        if (file.Read(chunk.data(), lead) != lead)
            return 0;
        w = hash(chunk.data(), 0, int32_t(lead), 0);
    }
    for (uint32_t left = length - lead; left > 0;) {
        const uint32_t want = left < kChunk ? left : kChunk;
        if (file.Read(chunk.data(), want) != want)
            return 0;
        w = hash(chunk.data(), 0, int32_t(want), w);
        left -= want;
    }
    return w;
}
