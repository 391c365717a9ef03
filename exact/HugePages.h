// Large buffers backed by huge pages: first-touch page faults on buffers of
// tens or hundreds of megabytes otherwise cost more than the algorithms
// that fill them.
#pragma once

#include <cstddef>
#include <vector>

namespace exact {

// Asks the kernel to back a large, not yet touched buffer with huge pages.
void adviseHugePages(const void* data, std::size_t bytes);

// Reserves room for at least `n` entries and advises huge pages for the
// part not yet written.
template <typename T>
void reserveAdvised(std::vector<T>& v, std::size_t n)
{
    if (n <= v.capacity())
        return;
    v.reserve(n);
    adviseHugePages(v.data() + v.size(), (v.capacity() - v.size()) * sizeof(T));
}

// A vector of n value-initialised entries on advised pages.
template <typename T>
void resizeAdvised(std::vector<T>& v, std::size_t n)
{
    reserveAdvised(v, n);
    v.resize(n);
}

}  // namespace exact
