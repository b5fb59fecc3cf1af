/*
 * Computes MD5 digests incrementally. md5Init sets the chaining words and zeroes the counters.
 * md5Append buffers input into 64-byte blocks and passes each full block through processBlock's
 * four rounds of 16 steps. md5Finish pads, appends the 64-bit bit count and stores the digest
 * little-endian. Partial blocks carry over in the state, so append may be called any number of
 * times between init and finish.
 */
#include "foundation/KyMd5.h"

#include <algorithm>
#include <cstring>

namespace
{
// floor(|sin(i + 1)| * 2^32) for i = 0..63.
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee,
    0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be,
    0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa,
    0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
    0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c,
    0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05,
    0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039,
    0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1,
    0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Rotation amounts of the four rounds, four per round.
constexpr uint32_t kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// n comes from kShift and is always between 4 and 23, so neither shift is by 0 or 32.
inline uint32_t rotateLeft(uint32_t x, uint32_t n)
{
    return (x << n) | (x >> (32 - n));
}

void processBlock(uint32_t abcd[4], const uint8_t block[64])
{
    uint32_t x[16];
    // The 16 message words are read little-endian.
    for (int i = 0; i < 16; ++i)
        x[i] = uint32_t(block[4 * i]) | uint32_t(block[4 * i + 1]) << 8 | uint32_t(block[4 * i + 2]) << 16 |
               uint32_t(block[4 * i + 3]) << 24;

    uint32_t a = abcd[0], b = abcd[1], c = abcd[2], d = abcd[3];
    for (int i = 0; i < 64; ++i) {
        // The round picks the mixing function and the order in which message words are used; for
        // example, step 17 in round 1 uses word (85 + 1) % 16 = 6.
        const int round = i / 16;
        uint32_t f;
        int k;
        switch (round) {
        case 0:
            f = (b & c) | (~b & d);
            k = i;
            break;
        case 1:
            f = (b & d) | (c & ~d);
            k = (5 * i + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            k = (3 * i + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            k = (7 * i) % 16;
            break;
        }
        const uint32_t rotated = rotateLeft(a + f + x[k] + kSine[i], kShift[round][i % 4]);
        // The registers rotate: A takes D, D takes C, C takes B, and B becomes B plus the rotated
        // sum.
        a = d;
        d = c;
        c = b;
        b = b + rotated;
    }
    // The block's result is added onto the chaining words rather than replacing them.
    abcd[0] += a;
    abcd[1] += b;
    abcd[2] += c;
    abcd[3] += d;
}
} // namespace

void md5Init(KyMd5State& state)
{
    state.count[0] = state.count[1] = 0;
    state.abcd[0] = 0x67452301;
    state.abcd[1] = 0xefcdab89;
    state.abcd[2] = 0x98badcfe;
    state.abcd[3] = 0x10325476;
    std::memset(state.buffer, 0, sizeof(state.buffer));
}

void md5Append(KyMd5State& state, const uint8_t* data, int64_t length)
{
    if (!data || length < 1)
        return;
    // Bytes already waiting in the buffer: after 100 earlier bytes the count is 800 bits, so the
    // offset is 36.
    size_t offset = (state.count[0] >> 3) & 63;
    // The bit count is kept as one 64-bit number split into two words, and wraps modulo 2^64.
    const uint64_t bits = (uint64_t(state.count[1]) << 32 | state.count[0]) + (uint64_t(length) << 3);
    state.count[0] = uint32_t(bits);
    state.count[1] = uint32_t(bits >> 32);

    size_t left = size_t(length);
    while (left > 0) {
        // Copies only up to the end of the current block; a full block is processed and the buffer
        // refilled from offset 0.
        const size_t take = std::min(left, 64 - offset);
        std::memcpy(state.buffer + offset, data, take);
        data += take;
        left -= take;
        offset += take;
        if (offset == 64) {
            processBlock(state.abcd, state.buffer);
            offset = 0;
        }
    }
}

void md5Finish(KyMd5State& state, uint8_t digest[16])
{
    // The length is captured before padding, because the padding appends raise the count.
    uint8_t length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = uint8_t(state.count[i / 4] >> (8 * (i % 4)));

    static const uint8_t padding[64] = {0x80};
    const size_t offset = (state.count[0] >> 3) & 63;
    // Pads with 0x80 and zeros so that the 8 length bytes end on a block boundary: offset 36 takes
    // 20 bytes to reach 56, and offset 60 takes 60 bytes to reach 120.
    md5Append(state, padding, int64_t(offset < 56 ? 56 - offset : 120 - offset));
    md5Append(state, length, 8);

    // Digest bytes come from A to D, each word low byte first.
    for (int i = 0; i < 16; ++i)
        digest[i] = uint8_t(state.abcd[i / 4] >> (8 * (i % 4)));
}
