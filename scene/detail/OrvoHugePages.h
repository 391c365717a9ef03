#pragma once

#include <QList>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace detail {

// Asks the kernel to back a large, not yet touched buffer with huge pages.
// Mesh lists run to hundreds of megabytes, and first-touch page faults would
// otherwise cost more than the algorithms that fill them.
void adviseHugePages(const void* data, std::size_t bytes);

// Makes room for `extra` more entries with geometric growth, so that many
// small runs stay linear, and advises huge pages for a large new buffer or a
// reserved one still empty.
template <typename T>
void reserveMore(QList<T>& list, qsizetype extra)
{
    const qsizetype needed = list.size() + extra;
    if (extra <= 0)
        return;
    if (needed <= list.capacity()) {
        // A caller may have reserved the list already; its first run still
        // deserves the advice, as nothing has touched the buffer yet.
        if (list.isEmpty())
            adviseHugePages(list.constData(), std::size_t(list.capacity()) * sizeof(T));
        return;
    }
    list.reserve(std::max(needed, list.capacity() * 2));
    adviseHugePages(list.constData() + list.size(),
                    std::size_t(list.capacity() - list.size()) * sizeof(T));
}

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

}  // namespace detail
