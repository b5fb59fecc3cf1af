#pragma once

#include <cstdint>

#include "KyExport.h"

// 32-bit Rabin fingerprints over GF(2): data read as a polynomial (the first
// byte's highest bit is the highest coefficient) reduced modulo x^32 + P. The
// engine always uses P = 1, for which the fingerprint is the xor of the leading
// length % 4 bytes (big-endian) with every following big-endian 32-bit word.
class KYCAD_API RabinHashFunction32
{
public:
    // `p` holds the coefficients of x^31 .. x^0; the x^32 term is implicit.
    explicit RabinHashFunction32(uint32_t p);
    ~RabinHashFunction32();
    RabinHashFunction32(const RabinHashFunction32&) = delete;
    RabinHashFunction32& operator=(const RabinHashFunction32&) = delete;

    uint32_t getP() const { return m_p; }

    // w * x^32 modulo x^32 + P.
    uint32_t computeWShifted(uint32_t w) const;

    // Fingerprint of `length` bytes of `data`.
    uint32_t hash(const void* data, int32_t length) const;
    // Fingerprint of `length` bytes from data[start], continuing from the
    // fingerprint `w` of what came before; `w` itself when length is not positive.
    // Continuing is exact when the earlier part's length is a multiple of 4.
    uint32_t hash(const void* data, int32_t start, int32_t length, uint32_t w) const;

    // Fingerprint of the whole file's bytes; 0 when the file cannot be opened,
    // cannot be read whole or is empty.
    uint32_t hashFile(const char* path) const;

private:
    uint32_t m_p;
    uint32_t* m_tables[4]; // T0..T3, 256 entries each
};
