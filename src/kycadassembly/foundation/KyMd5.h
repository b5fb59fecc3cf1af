#pragma once

#include <cstdint>

// MD5 as RFC 1321 defines it, for file fingerprints; not for anything secret.
struct KyMd5State
{
    uint32_t count[2];   // processed bits, low word first
    uint32_t abcd[4];    // chaining words A, B, C, D
    uint8_t buffer[64];  // the block being filled
};

void md5Init(KyMd5State& state);
// Processes `length` bytes; nothing when length is below 1.
void md5Append(KyMd5State& state, const uint8_t* data, int64_t length);
// Pads, appends the bit length and stores the 16 digest bytes.
void md5Finish(KyMd5State& state, uint8_t digest[16]);
