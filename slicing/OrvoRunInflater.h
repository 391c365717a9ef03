#pragma once

#include <cstddef>
#include <cstdint>

// Inflates a zlib stream into runs of equal bytes. A copy at distance 1
// only lengthens the current run, so a long run costs one call however many
// bytes it spans, and the window is written with at most its last 32 KiB.
// Other copies and literals of varying value go out as bytes. Strict: any
// stream zlib would refuse is refused, and so is a window other than 32 KiB,
// a bad checksum or a byte after the checksum.
class OrvoRunInflater
{
public:
    class Sink
    {
    public:
        virtual ~Sink() = default;
        // count >= 1 bytes of value; false stops the inflate.
        virtual bool run(std::uint8_t value, std::uint64_t count) = 0;
        virtual bool bytes(const std::uint8_t* data, std::size_t count) = 0;
    };

    // True when the whole stream was valid and the sink took all of it.
    static bool inflate(const std::uint8_t* data, std::size_t size, Sink& sink);
};
