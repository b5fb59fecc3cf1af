#pragma once

#include <cstdint>
#include <string>

// The random source and the plainest mutations of the fuzz programs. Mutation
// i seeds its own generator with i, so every run makes the same mutations.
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

// Flips 1 to 16 bits at random places of a non-empty text.
inline void flipBits(std::string& bytes, Generator& random)
{
    for (uint32_t flips = 1 + random.below(16); flips > 0; --flips)
        bytes[random.below(uint32_t(bytes.size()))] ^= char(1 << random.below(8));
}

// Cuts the text short at a random length below its own.
inline void cutShort(std::string& bytes, Generator& random)
{
    bytes.resize(random.below(uint32_t(bytes.size())));
}
