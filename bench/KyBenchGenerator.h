#pragma once

#include <cstdint>

// The engine's own generator (x = x * 214013 + 2531011, result 0..32767), so
// that benchmark inputs are the same on every run.
class KyBenchGenerator
{
public:
    uint32_t next()
    {
        m_state = m_state * 214013u + 2531011u;
        return (m_state >> 16) & 0x7FFFu;
    }
    // 0 .. 2^30 - 1.
    double coordinate() { return double((next() << 15) | next()); }

private:
    uint32_t m_state = 12345;
};
