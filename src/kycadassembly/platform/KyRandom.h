#pragma once

#include <cstdint>

// The engine's own pseudo-random generator, in place of the C library's rand
// and srand: x = x * 214013 + 2531011, result (x >> 16) & 0x7FFF, so values
// stay in 0..32767 on every platform. One process-wide state; the host's rand
// state is never touched.
void kySrand(uint32_t seed);
int kyRand();

constexpr int KY_RAND_MAX = 32767;
