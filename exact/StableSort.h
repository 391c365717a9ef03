#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace exact {

// The order std::stable_sort gives, without its temporary buffer (whose
// allocation and release the address sanitizer of our compiler reports as
// mismatched): equal elements keep their places relative to each other.
template <class Iterator, class Less>
void stableSort(Iterator first, Iterator last, Less less)
{
    using Value = typename std::iterator_traits<Iterator>::value_type;
    std::vector<std::pair<Value, std::size_t>> tagged;
    tagged.reserve(std::size_t(last - first));
    std::size_t position = 0;
    for (Iterator it = first; it != last; ++it)
        tagged.emplace_back(std::move(*it), position++);
    std::sort(tagged.begin(), tagged.end(), [&less](const auto& a, const auto& b) {
        if (less(a.first, b.first))
            return true;
        if (less(b.first, a.first))
            return false;
        return a.second < b.second;
    });
    position = 0;
    for (Iterator it = first; it != last; ++it)
        *it = std::move(tagged[position++].first);
}

}  // namespace exact
