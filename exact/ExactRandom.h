// The engine's own pseudo-random generator. It is reseeded at the start of
// every operation, so the same input always gives the same offsets, ray
// directions and pivots (and the same result bytes), whatever else the
// process draws from the C library's generator.
#pragma once

#include <cstdint>

namespace exact {

class ExactRandom
{
public:
    explicit ExactRandom(std::uint64_t seed = 0) { reseed(seed); }

    // The process-wide generator; use it only under the engine mutex.
    static ExactRandom& engine();

    void reseed(std::uint64_t seed) { m_state = seed; }

    // splitmix64: full 2^64 period, one add and three mixing rounds.
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, bound) for bound > 0, without modulo bias.
    std::uint64_t below(std::uint64_t bound);

    // Uniform whole number in [-k, k].
    std::int64_t symmetric(std::int64_t k) { return std::int64_t(below(std::uint64_t(2 * k + 1))) - k; }

    // Uniform in [0, 1) with 53 random bits.
    double unit() { return double(next() >> 11) * 0x1p-53; }

private:
    std::uint64_t m_state = 0;
};

}  // namespace exact
