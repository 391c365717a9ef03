// Two small soups from the input bytes through one of the five exact
// operations: bad indices, non-finite and degenerate coordinates included.
// Errors the engine throws are fine; crashes and sanitizer reports are not.
#include "exact/ExactEntry.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

// Hands out the input front to back and yields zeros once it is used up, so short inputs still
// build complete soups.
class ByteReader
{
public:
    ByteReader(const std::uint8_t* data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    std::uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    double coordinate()
    {
        const std::uint8_t kind = byte();
        // Kinds below 240 fall on a grid from -4 to 3.5 in steps of 0.5, which makes coinciding
        // points and flat triangles likely; kind 35 gives (3 - 8) * 0.5 = -2.5.
        if (kind < 240)
            return double(int(kind % 16) - 8) * 0.5;
        // The other kinds take the next eight bytes as the double's bit pattern, which is how NaN
        // and infinities get in.
        double raw = 0;
        for (std::size_t i = 0; i < sizeof raw; ++i)
            reinterpret_cast<std::uint8_t*>(&raw)[i] = byte();
        return raw;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// The soup points into this object's own vectors, so the object must outlive its use, and a copy's
// soup would still point into the original.
struct SoupArrays
{
    std::vector<std::uint32_t> indices;
    std::vector<double> coords;
    exact::ExactTriangleSoup soup;

    explicit SoupArrays(ByteReader& in)
    {
        const std::uint32_t vertices = in.byte() % 13;
        const std::uint32_t triangles = in.byte() % 17;
        for (std::uint32_t i = 0; i < 3 * vertices; ++i)
            coords.push_back(in.coordinate());
        // The two extra values give bad indices: with 4 vertices, 4 and 5 are out of range. They
        // also keep the divisor above zero when there are no vertices.
        for (std::uint32_t i = 0; i < 3 * triangles; ++i)
            indices.push_back(in.byte() % (vertices + 2));
        soup = exact::ExactTriangleSoup{triangles, vertices, triangles ? indices.data() : nullptr,
                                        vertices ? coords.data() : nullptr};
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Entry = void (*)(exact::ExactTriangleSoup, exact::ExactTriangleSoup, exact::ExactTriangleSoup*);
    static const Entry entries[5] = {exact::runExactUnion, exact::runExactDifference, exact::runExactIntersection,
                                     exact::runExactSymmetricDifference, exact::runExactResolveIntersections};
    ByteReader in(data, size);
    const Entry run = entries[in.byte() % 5];
    SoupArrays a(in), b(in);
    exact::ExactTriangleSoup out{};
    try {
        // Only std::runtime_error counts as a refusal; another exception type would escape and end
        // the run.
        run(a.soup, b.soup, &out);
    } catch (const std::runtime_error&) {
        return 0;
    }
    delete[] out.triangleIndices;
    delete[] out.vertexCoords;
    return 0;
}
