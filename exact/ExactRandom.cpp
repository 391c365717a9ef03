#include "exact/ExactRandom.h"

namespace exact {

ExactRandom& ExactRandom::engine()
{
    static ExactRandom generator;
    return generator;
}

std::uint64_t ExactRandom::below(std::uint64_t bound)
{
    // Reject the top partial block of 2^64 so every remainder is equally likely.
    const std::uint64_t limit = std::uint64_t(0) - (std::uint64_t(0) - bound) % bound;
    for (;;) {
        const std::uint64_t r = next();
        if (limit == 0 || r < limit)
            return r % bound;
    }
}

}  // namespace exact
