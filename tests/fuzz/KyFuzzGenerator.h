#pragma once

#include <cstdint>

// The random source of the mutation fuzz programs: mutation i seeds its own
// generator with i, so every run makes the same mutations.
// The engine's generator: x = x * 214013 + 2531011, values 0..32767.
class Generator
{
public:
    explicit Generator(uint32_t seed) : m_state(seed) {}
    uint32_t next()
    {
        m_state = m_state * 214013u + 2531011u;
        return (m_state >> 16) & 0x7FFF;
    }
    uint32_t next32() { return next() << 17 ^ next() << 2 ^ next(); }
    uint32_t below(uint32_t bound) { return bound ? next32() % bound : 0; }

private:
    uint32_t m_state;
};
